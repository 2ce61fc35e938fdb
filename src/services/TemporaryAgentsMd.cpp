#include "TemporaryAgentsMd.h"

#include "AppPaths.h"
#include "AtomicFile.h"
#include "Logger.h"
#include "RegularFile.h"
#include "Utf8Text.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <cstdio>
#include <mutex>
#include <optional>

namespace {

const QLatin1String kSeparator("\n---\n\n");

// What Brindlow has written to one AGENTS.md: the project's own text carried in it, and the whole texts
// of the file as this app last left it and as it is about to leave it (newest first). The record goes to
// disk before the file changes, so that whichever of the two texts a launch cut short leaves behind, it
// is recognised as ours.
struct WrittenRecord {
    std::optional<QString> projectText;
    QStringList texts;
};

// Serialises the writes and removals of every block, so that a removal never reads a half-made pair.
std::mutex g_agentsMdMutex;

QString recordFolder()
{
    return AppPaths::appSupportDirectory() + QStringLiteral("/temporary-agents-md");
}

QString recordPath(const QString& agentsMdPath)
{
    const QByteArray pathDigest =
        QCryptographicHash::hash(QFile::encodeName(agentsMdPath), QCryptographicHash::Sha256).toHex();
    return recordFolder() + QLatin1Char('/') + QString::fromLatin1(pathDigest) + QStringLiteral(".json");
}

// AGENTS.md files larger than this are left alone.
constexpr qint64 kMaxAgentsMdBytes = 4 * 1024 * 1024;
// A record holds the project's text and two whole texts of such a file as JSON, where escapes may make
// each character six.
constexpr qint64 kMaxRecordBytes = 3 * 6 * kMaxAgentsMdBytes + 4096;

std::optional<WrittenRecord> readRecord(const QString& agentsMdPath)
{
    const auto bytes = RegularFile::read(recordPath(agentsMdPath), kMaxRecordBytes);
    if (!bytes.ok())
        return std::nullopt;
    const QJsonObject object = QJsonDocument::fromJson(bytes.value()).object();
    const QJsonValue texts = object.value(QStringLiteral("texts"));
    if (!texts.isArray())
        return std::nullopt;
    WrittenRecord record;
    for (const QJsonValue& text : texts.toArray()) {
        if (text.isString())
            record.texts.append(text.toString());
    }
    if (object.value(QStringLiteral("projectText")).isString())
        record.projectText = object.value(QStringLiteral("projectText")).toString();
    return record;
}

Result<void> storeRecord(const QString& agentsMdPath, const WrittenRecord& record)
{
    QJsonObject object {{QStringLiteral("path"), agentsMdPath},
                        {QStringLiteral("texts"), QJsonArray::fromStringList(record.texts)}};
    if (record.projectText)
        object.insert(QStringLiteral("projectText"), *record.projectText);
    return AtomicFile::write(recordPath(agentsMdPath), QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString belowMarkerLine(const QString& text)
{
    QString rest = text.mid(TemporaryAgentsMd::marker().size());
    if (rest.startsWith(QLatin1Char('\n')))
        rest.remove(0, 1);
    return rest;
}

// The project's own text inside a file that begins with the marker.
// - A text this app wrote: the record says.
// - One of those texts with more added below it by hand: everything below the marker line is kept.
// - Otherwise our block was changed (a record older than the file, as after a restore from a backup):
//   the project's text recorded is still recognised at the end of the file, and a file that carried
//   none carries none now.
// - A file written elsewhere (no record here), or whose project text was edited: everything below the
//   marker line is kept, so that nothing of the project's is ever lost.
std::optional<QString> projectTextOfMarkedFile(const QString& text, const std::optional<WrittenRecord>& record)
{
    if (!record)
        return belowMarkerLine(text);
    if (record->texts.contains(text))
        return record->projectText;
    for (const QString& written : record->texts) {
        if (text.startsWith(written))
            return belowMarkerLine(text);
    }
    if (!record->projectText)
        return std::nullopt;
    if (text.endsWith(kSeparator + *record->projectText))
        return record->projectText;
    return belowMarkerLine(text);
}

// The file's text with our block taken out, when what is ours can still be told apart: the project's
// text and whatever was added below our last text by hand. An empty inner value: no file is left.
std::optional<std::optional<QString>> textWithoutBlock(const QString& text, const WrittenRecord& record)
{
    using Kept = std::optional<QString>;
    if (record.texts.contains(text))
        return Kept(record.projectText);
    for (const QString& written : record.texts) {
        if (text.startsWith(written))
            return Kept(record.projectText.value_or(QString()) + text.mid(written.size()));
    }
    if (record.projectText && text.endsWith(kSeparator + *record.projectText))
        return Kept(record.projectText);
    return std::nullopt;
}

// Replaces the file atomically; a link is replaced itself rather than the file it points to.
Result<void> replaceFile(const QString& path, const QByteArray& bytes)
{
    if (!QFileInfo(path).isSymLink())
        return AtomicFile::write(path, bytes);
    const QString sideFile = QFileInfo(path).path() + QStringLiteral("/.AGENTS.md.")
        + QUuid::createUuid().toString(QUuid::Id128);
    if (Result<void> sideWritten = AtomicFile::write(sideFile, bytes); !sideWritten.ok())
        return sideWritten;
    if (std::rename(QFile::encodeName(sideFile).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(sideFile);
        return Failure(QStringLiteral("Could not replace the link %1").arg(path));
    }
    return {};
}

}  // namespace

QString TemporaryAgentsMd::marker()
{
    return QStringLiteral("<!-- brindlow-temporary -->");
}

TemporaryAgentsMd::Outcome TemporaryAgentsMd::write(const QString& prompt, const QString& workingDirectory)
{
    if (workingDirectory.isEmpty())
        return Outcome::NoWorkingDirectory;
    const Logger log(QStringLiteral("AgentProcessManager"));
    const QString path = QDir(workingDirectory).filePath(QStringLiteral("AGENTS.md"));
    const QString newText = marker() + QLatin1Char('\n') + prompt + QLatin1Char('\n');

    const std::lock_guard lock(g_agentsMdMutex);
    std::optional<QString> projectText;
    std::optional<QString> markedText;
    // A link that leads nowhere reads as missing and is replaced like no file at all.
    const auto existing = RegularFile::read(path, kMaxAgentsMdBytes);
    const std::optional<QString> text = existing.ok() ? Utf8Text::decode(existing.value()) : std::nullopt;
    if (!text && !(!existing.ok() && existing.reason().reason == FileReadError::Reason::Missing)) {
        const QString reason = !existing.ok() ? existing.reason().reasonText() : QStringLiteral("it is not UTF-8 text");
        log.warning(QStringLiteral("%1 was not read (%2); left unchanged and the session starts without its "
                                   "agent prompt")
                        .arg(path, reason));
        return Outcome::LeftUnreadableFile;
    }
    if (text && text->startsWith(marker())) {
        markedText = *text;
        projectText = projectTextOfMarkedFile(*text, readRecord(path));
    } else if (text) {
        projectText = *text;
    }

    const QString finalText = projectText ? newText + kSeparator + *projectText : newText;
    WrittenRecord record {projectText, {finalText}};
    if (markedText)
        record.texts.append(*markedText);
    if (const Result<void> stored = storeRecord(path, record); !stored.ok()) {
        log.warning(QStringLiteral("%1; AGENTS.md in %2 is left unchanged and the session starts without its agent "
                                   "prompt. Check that the folder %3 can be written.")
                        .arg(stored.error(), workingDirectory, QFileInfo(recordPath(path)).path()));
        return Outcome::WriteFailed;
    }
    if (const Result<void> replaced = replaceFile(path, finalText.toUtf8()); !replaced.ok()) {
        log.warning(replaced.error());
        return Outcome::WriteFailed;
    }
    return Outcome::Written;
}

namespace {

void removeLocked(const QString& path)
{
    const Logger log(QStringLiteral("AgentProcessManager"));
    const std::optional<WrittenRecord> record = readRecord(path);
    QFile::remove(recordPath(path));
    if (!record)
        return;
    const auto existing = RegularFile::read(path, kMaxAgentsMdBytes);
    const std::optional<QString> text = existing.ok() ? Utf8Text::decode(existing.value()) : std::nullopt;
    if (!text || !text->startsWith(TemporaryAgentsMd::marker()))
        return;
    const std::optional<std::optional<QString>> kept = textWithoutBlock(*text, *record);
    if (!kept) {
        log.warning(QStringLiteral("%1 was changed after the session's prompt was put in; it is left as it is. "
                                   "Remove the part from the line %2 on by hand.")
                        .arg(path, TemporaryAgentsMd::marker()));
        return;
    }
    const Result<void> taken = *kept ? replaceFile(path, (*kept)->toUtf8())
        : QFile::remove(path)        ? Result<void>()
                                     : Result<void>(Failure(QStringLiteral("it could not be removed")));
    if (!taken.ok())
        log.warning(QStringLiteral("The session's prompt could not be taken out of %1 again: %2").arg(path, taken.error()));
}

}  // namespace

void TemporaryAgentsMd::remove(const QString& workingDirectory)
{
    if (workingDirectory.isEmpty())
        return;
    const std::lock_guard lock(g_agentsMdMutex);
    removeLocked(QDir(workingDirectory).filePath(QStringLiteral("AGENTS.md")));
}

namespace {

// The AGENTS.md a record file is about; empty when it cannot be read or does not name its own file (the
// record's name is the digest of the path).
QString recordedPath(const QFileInfo& recordFile)
{
    const auto bytes = RegularFile::read(recordFile.filePath(), kMaxRecordBytes);
    const QString path = bytes.ok() ? QJsonDocument::fromJson(bytes.value()).object().value(QStringLiteral("path")).toString()
                                    : QString();
    return !path.isEmpty() && recordPath(path) == recordFile.filePath() ? path : QString();
}

QFileInfoList recordFiles()
{
    return QDir(recordFolder()).entryInfoList({QStringLiteral("*.json")}, QDir::Files);
}

}  // namespace

void TemporaryAgentsMd::removeLeftovers(const QDateTime& startedAt)
{
    const std::lock_guard lock(g_agentsMdMutex);
    for (const QFileInfo& recordFile : recordFiles()) {
        if (recordFile.lastModified() >= startedAt)
            continue;
        const QString path = recordedPath(recordFile);
        if (!path.isEmpty())
            removeLocked(path);
    }
}

QList<TemporaryAgentsMd::HeldBlock> TemporaryAgentsMd::heldBlocks(const QString& folder)
{
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty())
        return {};
    const QString rootPrefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    const std::lock_guard lock(g_agentsMdMutex);
    QList<HeldBlock> blocks;
    for (const QFileInfo& recordFile : recordFiles()) {
        const QString path = recordedPath(recordFile);
        const QString canonical = path.isEmpty() ? QString() : QFileInfo(path).canonicalFilePath();
        if (canonical.isEmpty() || !canonical.startsWith(rootPrefix))
            continue;
        const std::optional<WrittenRecord> record = readRecord(path);
        const auto existing = RegularFile::read(path, kMaxAgentsMdBytes);
        const std::optional<QString> text = existing.ok() ? Utf8Text::decode(existing.value()) : std::nullopt;
        if (!record || !text || !text->startsWith(marker()))
            continue;
        HeldBlock block;
        block.path = canonical;
        if (const std::optional<std::optional<QString>> kept = textWithoutBlock(*text, *record)) {
            block.without = *kept ? HeldBlock::Without::ProjectText : HeldBlock::Without::NoFile;
            block.projectText = kept->value_or(QString()).toUtf8();
        }
        blocks.append(block);
    }
    return blocks;
}
