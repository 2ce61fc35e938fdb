#include "ProjectScheduleTrust.h"

#include "AppPaths.h"
#include "GuardedFile.h"
#include "Logger.h"
#include "UuidText.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace {

const Logger kLog(QStringLiteral("ScheduleManager"));

std::optional<QJsonArray> entriesOf(const QByteArray& bytes)
{
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isArray())
        return std::nullopt;
    const QJsonArray array = document.array();
    if (!std::all_of(array.begin(), array.end(), [](const QJsonValue& value) { return value.isString(); }))
        return std::nullopt;
    return array;
}

GuardedFile guarded()
{
    return GuardedFile(ProjectScheduleTrust::path(),
                       [](const QByteArray& bytes) { return entriesOf(bytes).has_value(); }, kLog);
}

}  // namespace

ProjectScheduleTrust::ProjectScheduleTrust()
{
    QString error;
    const std::optional<QByteArray> bytes = guarded().read(&error);
    if (!bytes) {
        if (!error.isEmpty())
            kLog.warning(error);
        return;
    }
    const std::optional<QJsonArray> entries = entriesOf(*bytes);
    if (!entries) {
        kLog.warning(QStringLiteral("%1 is not a list of texts; no project schedule is trusted").arg(path()));
        return;
    }
    for (const QJsonValue& entry : *entries)
        m_keys.insert(entry.toString());
}

QString ProjectScheduleTrust::path()
{
    return AppPaths::appSupportDirectory() + QStringLiteral("/trusted_project_schedules.json");
}

bool ProjectScheduleTrust::isTrusted(const QString& projectPath, const QUuid& scheduleId) const
{
    return m_keys.contains(keyOf(projectPath, scheduleId));
}

void ProjectScheduleTrust::setTrusted(const QString& projectPath, const QUuid& scheduleId, bool trusted)
{
    const QString key = keyOf(projectPath, scheduleId);
    if (m_keys.contains(key) == trusted)
        return;
    if (trusted)
        m_keys.insert(key);
    else
        m_keys.remove(key);
    save();
}

QString ProjectScheduleTrust::keyOf(const QString& projectPath, const QUuid& scheduleId)
{
    return UuidText::format(scheduleId) + QLatin1Char(' ') + projectPath;
}

void ProjectScheduleTrust::save() const
{
    QStringList keys(m_keys.begin(), m_keys.end());
    keys.sort();
    QString error;
    if (!guarded().replace(QJsonDocument(QJsonArray::fromStringList(keys)).toJson(QJsonDocument::Compact), &error))
        kLog.warning(error);
}
