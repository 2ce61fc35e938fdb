#include "SessionHistoryFile.h"

#include "AppPaths.h"
#include "Logger.h"

namespace {

const Logger kLog(QStringLiteral("SessionHistory"));

GuardedFile guarded(const QString& path)
{
    return GuardedFile(
        path, [](const QByteArray& bytes) { return SessionRecord::decodeList(bytes).has_value(); }, kLog);
}

std::optional<QList<SessionRecord>> recordsOf(const GuardedFile& file)
{
    QString error;
    const std::optional<QByteArray> bytes = file.read(&error);
    return bytes ? SessionRecord::decodeList(*bytes) : std::nullopt;
}

}  // namespace

QString SessionHistoryFile::path()
{
    return AppPaths::appSupportDirectory() + QStringLiteral("/session_history.json");
}

QString SessionHistoryFile::backupPath()
{
    return path() + QStringLiteral(".bak");
}

std::optional<QList<SessionRecord>> SessionHistoryFile::load() const
{
    if (auto records = recordsOf(guarded(path())))
        return records;
    auto restored = recordsOf(guarded(backupPath()));
    if (restored)
        kLog.info(QStringLiteral("Primary file corrupted, restored from backup (%1 records)").arg(restored->size()));
    return restored;
}

void SessionHistoryFile::save(const QList<SessionRecord>& records) const
{
    const GuardedFile primary = guarded(path());
    const GuardedFile backup = guarded(backupPath());
    // The backup is a copy of a file that decodes, so that it can always stand in for the primary file.
    QString error;
    const std::optional<QByteArray> previous = primary.read(&error);
    if (previous && SessionRecord::decodeList(*previous))
        backup.replace(*previous, &error);
    else
        backup.remove(&error);
    if (!primary.replace(SessionRecord::encodeList(records), &error))
        kLog.info(QStringLiteral("Failed to save the session history: ") + error);
}
