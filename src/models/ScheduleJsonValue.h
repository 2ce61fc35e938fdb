#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

// Reads the members of one object of the schedules' files, naming the first member that is missing or
// of the wrong kind in `error`. Optional members that are absent or null give an empty optional and no
// error; every reader returns nothing with `error` set on failure.
class ScheduleJsonValue {
public:
    ScheduleJsonValue(QJsonObject object, QString* error) : m_object(std::move(object)), m_error(error) {}

    std::optional<QString> text(const char* key) const;
    std::optional<bool> boolean(const char* key) const;
    // A JSON number without a fraction that fits 64 bits exactly.
    std::optional<qint64> integer(const char* key) const;
    // The canonical 36-character form, either letter case.
    std::optional<QUuid> uuid(const char* key) const;
    // Internet date-time text in UTC with whole seconds.
    std::optional<QDateTime> date(const char* key) const;
    std::optional<QJsonObject> object(const char* key) const;

    bool isAbsent(const char* key) const;
    // False with `error` set when the member is present and of the wrong kind.
    bool optionalText(const char* key, std::optional<QString>* value) const;
    bool optionalUuid(const char* key, std::optional<QUuid>* value) const;
    bool optionalDate(const char* key, std::optional<QDateTime>* value) const;

private:
    std::nullopt_t fail(const char* key, const char* expected) const;

    QJsonObject m_object;
    QString* m_error;
};
