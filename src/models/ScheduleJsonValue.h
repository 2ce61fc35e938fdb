#pragma once

#include "Result.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

// Reads the members of one object of the schedules' files. Every reader returns nothing when its member
// is missing or of the wrong kind, and failure() then names that member. Optional members that are
// absent or null give an empty optional and no failure.
class ScheduleJsonValue {
public:
    explicit ScheduleJsonValue(QJsonObject object) : m_object(std::move(object)) {}

    std::optional<QString> text(const char* key);
    std::optional<bool> boolean(const char* key);
    // A JSON number without a fraction that fits 64 bits exactly.
    std::optional<qint64> integer(const char* key);
    // The canonical 36-character form, either letter case.
    std::optional<QUuid> uuid(const char* key);
    // Internet date-time text in UTC with whole seconds.
    std::optional<QDateTime> date(const char* key);
    std::optional<QJsonObject> object(const char* key);

    bool isAbsent(const char* key) const;
    // False, with the failure kept, when the member is present and of the wrong kind.
    bool optionalText(const char* key, std::optional<QString>* value);
    bool optionalUuid(const char* key, std::optional<QUuid>* value);
    bool optionalDate(const char* key, std::optional<QDateTime>* value);

    // Why the last reader that returned nothing did ("\"id\" is missing"); only after one did.
    Failure failure() const { return Failure(m_failure); }

private:
    std::nullopt_t fail(const char* key, const char* expected);

    QJsonObject m_object;
    QString m_failure;
};
