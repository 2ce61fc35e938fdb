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
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <cstdio>
#include <optional>

namespace {

const QLatin1String kSeparator("\n---\n\n");

// What Brindlow last wrote to one AGENTS.md: a digest of the whole file and the project's own text in it.
struct WrittenRecord {
    QByteArray digest;
    std::optional<QString> projectText;
};

QByteArray digestOf(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

QString recordPath(const QString& agentsMdPath)
{
    return AppPaths::appSupportDirectory() + QStringLiteral("/temporary-agents-md/")
        + QString::fromLatin1(digestOf(QFile::encodeName(agentsMdPath))) + QStringLiteral(".json");
}

// AGENTS.md files larger than this are left alone.
constexpr qint64 kMaxAgentsMdBytes = 4 * 1024 * 1024;
// A record holds the project's text of such a file as JSON, where escapes may make each character six.
constexpr qint64 kMaxRecordBytes = 6 * kMaxAgentsMdBytes + 4096;

std::optional<WrittenRecord> readRecord(const QString& agentsMdPath)
{
    const auto bytes = RegularFile::read(recordPath(agentsMdPath), kMaxRecordBytes);
    const auto* content = std::get_if<QByteArray>(&bytes);
    if (!content)
        return std::nullopt;
    const QJsonObject object = QJsonDocument::fromJson(*content).object();
    if (!object.value(QStringLiteral("digest")).isString())
        return std::nullopt;
    WrittenRecord record {object.value(QStringLiteral("digest")).toString().toLatin1(), std::nullopt};
    if (object.value(QStringLiteral("projectText")).isString())
        record.projectText = object.value(QStringLiteral("projectText")).toString();
    return record;
}

void storeRecord(const QString& agentsMdPath, const QByteArray& written, const std::optional<QString>& projectText)
{
    QJsonObject object {{QStringLiteral("path"), agentsMdPath},
                        {QStringLiteral("digest"), QString::fromLatin1(digestOf(written))}};
    if (projectText)
        object.insert(QStringLiteral("projectText"), *projectText);
    QString error;
    if (!AtomicFile::write(recordPath(agentsMdPath), QJsonDocument(object).toJson(QJsonDocument::Compact), &error))
        Logger(QStringLiteral("AgentProcessManager")).warning(error);
}

// The project's own text inside a file that begins with the marker. When the file is exactly what was
// last written here, the record says; otherwise (edited since, or written elsewhere) everything below
// the marker line is kept, so that nothing of the project's is ever lost.
std::optional<QString> projectTextOfMarkedFile(const QString& path, const QString& text, const QByteArray& bytes)
{
    const std::optional<WrittenRecord> record = readRecord(path);
    if (record && record->digest == digestOf(bytes))
        return record->projectText;
    QString rest = text.mid(TemporaryAgentsMd::marker().size());
    if (rest.startsWith(QLatin1Char('\n')))
        rest.remove(0, 1);
    return rest;
}

// Replaces the file atomically; a link is replaced itself rather than the file it points to.
bool replaceFile(const QString& path, const QByteArray& bytes, QString* error)
{
    if (!QFileInfo(path).isSymLink())
        return AtomicFile::write(path, bytes, error);
    const QString sideFile = QFileInfo(path).path() + QStringLiteral("/.AGENTS.md.")
        + QUuid::createUuid().toString(QUuid::Id128);
    if (!AtomicFile::write(sideFile, bytes, error))
        return false;
    if (std::rename(QFile::encodeName(sideFile).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(sideFile);
        *error = QStringLiteral("Could not replace the link %1").arg(path);
        return false;
    }
    return true;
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

    std::optional<QString> projectText;
    // A link that leads nowhere reads as missing and is replaced like no file at all.
    const auto existing = RegularFile::read(path, kMaxAgentsMdBytes);
    const auto* existingBytes = std::get_if<QByteArray>(&existing);
    const std::optional<QString> text = existingBytes ? Utf8Text::decode(*existingBytes) : std::nullopt;
    const auto* refusal = std::get_if<FileReadError>(&existing);
    if (!text && !(refusal && refusal->reason == FileReadError::Reason::Missing)) {
        const QString reason = refusal ? refusal->reasonText() : QStringLiteral("it is not UTF-8 text");
        log.warning(QStringLiteral("%1 was not read (%2); left unchanged and the session starts without its "
                                   "agent prompt")
                        .arg(path, reason));
        return Outcome::LeftUnreadableFile;
    }
    if (text && text->startsWith(marker()))
        projectText = projectTextOfMarkedFile(path, *text, *existingBytes);
    else if (text)
        projectText = *text;

    const QString finalText = projectText ? newText + kSeparator + *projectText : newText;
    const QByteArray bytes = finalText.toUtf8();
    QString error;
    if (!replaceFile(path, bytes, &error)) {
        log.warning(error);
        return Outcome::WriteFailed;
    }
    storeRecord(path, bytes, projectText);
    return Outcome::Written;
}
