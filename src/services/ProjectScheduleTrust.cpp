/*
 * Keeps a set of text keys in memory, each joining a schedule id and a project path, and mirrors
 * it to a JSON array on disk. Construction can fill the set through read(), and lookups consult
 * only a set, never the file. A change alters the set first and then queues a rewrite of the
 * complete list on the worker. Reading and replacing go through the same guarded file, whose
 * content check is the parser that read() uses.
 */
#include "ProjectScheduleTrust.h"

#include "AppPaths.h"
#include "BackgroundWorker.h"
#include "GuardedFile.h"
#include "Logger.h"
#include "UuidText.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace {

const Logger kLog(QStringLiteral("ScheduleManager"));

// One element that is not a string rejects the whole array, so ["a", 1] gives nothing rather than
// just "a". An empty array passes and gives an empty list.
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

ProjectScheduleTrust::ProjectScheduleTrust() : ProjectScheduleTrust(read())
{
}

ProjectScheduleTrust::ProjectScheduleTrust(QSet<QString> entries)
    : m_keys(std::move(entries)), m_writes(std::make_unique<BackgroundWorker>())
{
}

ProjectScheduleTrust::~ProjectScheduleTrust() = default;

QSet<QString> ProjectScheduleTrust::read()
{
    const Result<std::optional<QByteArray>> read = guarded().read();
    if (!read.ok())
        kLog.warning(read.error());
    // A read can succeed and still hold no bytes; that gives an empty set without a warning.
    if (!read.ok() || !read.value())
        return {};
    const std::optional<QJsonArray> entries = entriesOf(*read.value());
    if (!entries) {
        kLog.warning(QStringLiteral("%1 is not a list of texts; no project schedule is trusted").arg(path()));
        return {};
    }
    QSet<QString> keys;
    for (const QJsonValue& entry : *entries)
        keys.insert(entry.toString());
    return keys;
}

QString ProjectScheduleTrust::path()
{
    return AppPaths::appSupportDirectory() + QStringLiteral("/trusted_project_schedules.json");
}

bool ProjectScheduleTrust::isTrusted(const QSet<QString>& entries, const QString& projectPath, const QUuid& scheduleId)
{
    return entries.contains(keyOf(projectPath, scheduleId));
}

bool ProjectScheduleTrust::isTrusted(const QString& projectPath, const QUuid& scheduleId) const
{
    return isTrusted(m_keys, projectPath, scheduleId);
}

void ProjectScheduleTrust::setTrusted(const QString& projectPath, const QUuid& scheduleId, bool trusted)
{
    const QString key = keyOf(projectPath, scheduleId);
    // Equal means the set already agrees with the choice, such as withdrawing a key it does not
    // hold, so no write is queued.
    if (m_keys.contains(key) == trusted)
        return;
    if (trusted)
        m_keys.insert(key);
    else
        m_keys.remove(key);
    save();
}

void ProjectScheduleTrust::finishWrites()
{
    m_writes->finishAll();
}

// The path goes in exactly as given: two spellings of one folder make two different keys.
QString ProjectScheduleTrust::keyOf(const QString& projectPath, const QUuid& scheduleId)
{
    return UuidText::format(scheduleId) + QLatin1Char(' ') + projectPath;
}

void ProjectScheduleTrust::save()
{
    // The worker gets its own copy of the keys, so later changes to m_keys cannot reach a write
    // already queued. A QSet has no fixed order; sorting makes equal sets give equal bytes.
    QStringList keys(m_keys.begin(), m_keys.end());
    keys.sort();
    // The sync and rename of a replacement wait for the disk; one worker thread keeps the writes in order.
    m_writes->run([keys]() -> BackgroundWorker::Finish {
        const QByteArray bytes = QJsonDocument(QJsonArray::fromStringList(keys)).toJson(QJsonDocument::Compact);
        if (const Result<void> written = guarded().replace(bytes); !written.ok())
            kLog.warning(written.error());
        return {};
    });
}
