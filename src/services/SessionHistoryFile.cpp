#include "SessionHistoryFile.h"

#include "AppPaths.h"
#include "Logger.h"

#include <QFileInfo>

namespace {

const Logger kLog(QStringLiteral("SessionHistory"));

// What is no regular file is moved aside too: left in place, it would refuse every save for ever.
GuardedFile guarded(const QString& path)
{
    return GuardedFile(
        path, [](const QByteArray& bytes) { return SessionRecord::decodeList(bytes).ok(); }, kLog,
        GuardedFile::Refused::MoveAside);
}

// The records of the file; nothing when it is missing or empty; a failure when it cannot be read or
// decoded.
Result<std::optional<QList<SessionRecord>>> recordsOf(const GuardedFile& file)
{
    const Result<std::optional<QByteArray>> read = file.read();
    if (!read.ok())
        return read.reason();
    const std::optional<QByteArray>& bytes = read.value();
    if (!bytes)
        return std::optional<QList<SessionRecord>>();
    Result<QList<SessionRecord>> records = SessionRecord::decodeList(*bytes);
    if (records.ok())
        return std::optional<QList<SessionRecord>>(std::move(records).value());
    if (!bytes->trimmed().isEmpty())
        return Failure(QStringLiteral("%1 is not a session history this version can read").arg(file.path()));
    return std::optional<QList<SessionRecord>>();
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

Result<std::optional<QList<SessionRecord>>> SessionHistoryFile::load() const
{
    const auto primary = recordsOf(guarded(path()));
    if (primary.ok() && primary.value())
        return primary;
    const auto backup = recordsOf(guarded(backupPath()));
    if (backup.ok() && backup.value()) {
        kLog.info(QStringLiteral("Primary file corrupted, restored from backup (%1 records)").arg(backup.value()->size()));
        return backup;
    }
    if (primary.ok() && backup.ok())
        return std::optional<QList<SessionRecord>>();
    return Failure(QStringLiteral("The session history could not be read (%1). It starts empty; the unreadable file "
                                  "is kept beside it as \"%2.bad\" when the next session is recorded.")
                       .arg(primary.ok() ? backup.error() : primary.error(),
                            QFileInfo(primary.ok() ? backupPath() : path()).fileName()));
}

Result<void> SessionHistoryFile::save(const QList<SessionRecord>& records) const
{
    const GuardedFile primary = guarded(path());
    const GuardedFile backup = guarded(backupPath());
    // The backup is a copy of a file that decodes, so that it can always stand in for the primary file;
    // an older backup is the only good copy until the new file is in place.
    const Result<std::optional<QByteArray>> read = primary.read();
    const std::optional<QByteArray> previous = read.ok() ? read.value() : std::nullopt;
    const bool previousDecodes = previous && SessionRecord::decodeList(*previous).ok();
    if (previousDecodes)
        (void)backup.replace(*previous);
    if (const Result<void> written = primary.replace(SessionRecord::encodeList(records)); !written.ok()) {
        const QString error = written.error();
        kLog.info(QStringLiteral("Failed to save the session history: ") + error);
        return Failure {QStringLiteral("The session history could not be saved (%1), so new sessions are not "
                                       "recorded. Move away what is at %2, or free the folder, then start a "
                                       "session again.")
                            .arg(error, path())};
    }
    if (!previousDecodes)
        (void)backup.remove();
    return {};
}
