/*
 * Finds which transcript on disk belongs to a session, and which model a `claude` transcript last
 * named. Both searches for an id list the ".jsonl" files of the likely folders, take the id from
 * the file name, drop excluded ids and files created outside a time window, and let closest()
 * choose. For `claude` the folders follow from the working directory; for `codex` they follow from
 * the date alone, so there only time and the excluded ids tell sessions apart.
 */
#include "TranscriptLocator.h"

#include "Logger.h"
#include "RegularFile.h"
#include "ResumeIdentifier.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>

namespace {

// `claude` cuts longer folder names and adds a suffix of its own.
constexpr int kLongestClaudeFolderName = 200;
constexpr qint64 kModelReadBytes = 1024 * 1024;

// Takes off one slash at most; "/" becomes empty, which claudeProjectFolders() turns away.
QString withoutTrailingSlash(const QString& path)
{
    return path.endsWith(QLatin1Char('/')) ? path.chopped(1) : path;
}

// Every UTF-16 unit other than an ASCII letter or digit becomes "-", as `claude` names its folders.
QString toolEncoded(const QString& workingDirectory)
{
    // "/home/me/my.app" gives "-home-me-my-app". A character outside the 16-bit range is two units
    // and so gives two dashes.
    QString name = withoutTrailingSlash(workingDirectory);
    for (QChar& unit : name) {
        const ushort code = unit.unicode();
        const bool letterOrDigit =
            (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9');
        if (!letterOrDigit)
            unit = QLatin1Char('-');
    }
    return name;
}

// A folder that does not exist gives an empty list, so callers need not check for it first. The
// order is unspecified.
QFileInfoList transcriptFiles(const QString& folder)
{
    QFileInfoList transcripts;
    // Hidden files are left out: QDir::Hidden is not asked for.
    for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort)) {
        if (entry.suffix() == QLatin1String("jsonl"))
            transcripts << entry;
    }
    return transcripts;
}

// The offset is positive for a file created after `aroundTime`, and both ends count as inside:
// with a `maxDelay` of 60 s, a file 60000 ms later is in and one 60001 ms later is out.
bool insideWindow(const QDateTime& createdAt, const QDateTime& aroundTime, std::chrono::seconds maxDelay)
{
    const qint64 offsetMs = aroundTime.msecsTo(createdAt);
    return offsetMs >= -TranscriptLocator::windowBeforeStart.count()
           && offsetMs <= std::chrono::milliseconds(maxDelay).count();
}

// The day is taken in local time and padded with zeros: 7 March 2025 gives "/2025/03/07" below
// `sessions`.
QString codexDayFolder(const QString& sessions, const QDateTime& moment)
{
    const QDate day = moment.toLocalTime().date();
    return sessions + QStringLiteral("/%1/%2/%3")
                          .arg(day.year(), 4, 10, QLatin1Char('0'))
                          .arg(day.month(), 2, 10, QLatin1Char('0'))
                          .arg(day.day(), 2, 10, QLatin1Char('0'));
}

}  // namespace

QString TranscriptLocator::claudeFolderName(const QString& workingDirectory)
{
    return toolEncoded(workingDirectory).left(kLongestClaudeFolderName);
}

// Replaces slashes only, so "/home/me/my.app" gives "-home-me-my.app", where toolEncoded() would
// also change the dot.
QString TranscriptLocator::slashEncodedFolderName(const QString& workingDirectory)
{
    return withoutTrailingSlash(workingDirectory).replace(QLatin1Char('/'), QLatin1Char('-'));
}

// Returns only folders found on disk, two at most, the one under the tool's own naming first.
// latestClaudeModel() relies on that order, as it stops at the first transcript it can read.
QStringList TranscriptLocator::claudeProjectFolders(const QString& workingDirectory)
{
    if (withoutTrailingSlash(workingDirectory).isEmpty())
        return {};
    const QDir projects(QDir::homePath() + QStringLiteral("/.claude/projects"));
    QStringList folders;
    const QString toolName = toolEncoded(workingDirectory);
    if (toolName.size() <= kLongestClaudeFolderName) {
        if (projects.exists(toolName))
            folders << projects.filePath(toolName);
    } else {
        // The tool's suffix cannot be derived here: the one folder that begins with the cut name is
        // taken, and none when several directories share it.
        const QStringList matches = projects.entryList({claudeFolderName(workingDirectory) + QStringLiteral("-*")},
                                                       QDir::Dirs | QDir::NoDotAndDotDot);
        if (matches.size() == 1)
            folders << projects.filePath(matches.first());
    }
    // For a path of only ASCII letters, digits and slashes both namings agree; the comparison
    // keeps that folder from being listed, and its files from being gathered, twice.
    const QString slashName = slashEncodedFolderName(workingDirectory);
    if (slashName != toolName && QFileInfo(projects.filePath(slashName)).isDir())
        folders << projects.filePath(slashName);
    return folders;
}

std::optional<QString> TranscriptLocator::findClaudeSessionId(const QString& workingDirectory,
                                                              const QDateTime& aroundTime, std::chrono::seconds maxDelay,
                                                              const QSet<QString>& excludingIds)
{
    QList<Candidate> candidates;
    for (const QString& folder : claudeProjectFolders(workingDirectory)) {
        for (const QFileInfo& file : transcriptFiles(folder)) {
            // Only the last suffix is cut off, so the identifier is the whole name before
            // ".jsonl".
            const QString identifier = file.completeBaseName();
            if (!ResumeIdentifier::isValid(identifier) || excludingIds.contains(identifier))
                continue;
            const std::optional<QDateTime> createdAt = creationDate(file);
            if (createdAt && insideWindow(*createdAt, aroundTime, maxDelay))
                candidates.append({identifier, *createdAt});
        }
    }
    return closest(candidates, aroundTime, maxDelay);
}

std::optional<QString> TranscriptLocator::findCodexSessionId(const QDateTime& aroundTime, std::chrono::seconds maxDelay,
                                                             const QSet<QString>& excludingIds)
{
    // Anchored at the end of the name, so whatever stands before the UUID does not matter.
    static const QRegularExpression trailingUuid(
        QStringLiteral("([0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12})$"));
    const Logger log(QStringLiteral("ResumeID"));
    const QString sessions = codexSessionsDirectory();
    QList<Candidate> candidates;
    // The window reaches back before `aroundTime`, so just after midnight a matching file may lie
    // in the previous day's folder.
    for (const QDateTime& day : {aroundTime, aroundTime.addSecs(-86400)}) {
        for (const QFileInfo& file : transcriptFiles(codexDayFolder(sessions, day))) {
            const QString name = file.completeBaseName();
            const QRegularExpressionMatch match = trailingUuid.match(name);
            if (!match.hasMatch()) {
                log.info(QStringLiteral("findCodexSessionId: could not extract UUID from filename: ") + name);
                continue;
            }
            const QString identifier = match.captured(1);
            if (excludingIds.contains(identifier))
                continue;
            const std::optional<QDateTime> createdAt = creationDate(file);
            if (createdAt && insideWindow(*createdAt, aroundTime, maxDelay))
                candidates.append({identifier, *createdAt});
        }
    }
    const std::optional<QString> found = closest(candidates, aroundTime, maxDelay);
    log.info(QStringLiteral("findCodexSessionId: scanned ~/.codex/sessions/, found=%1, candidates=%2")
                 .arg(found.value_or(QStringLiteral("nil")))
                 .arg(candidates.size()));
    return found;
}

std::optional<QString> TranscriptLocator::latestClaudeModel(const QString& resumeId, const QString& workingDirectory)
{
    if (!ResumeIdentifier::isValid(resumeId))
        return std::nullopt;
    for (const QString& folder : claudeProjectFolders(workingDirectory)) {
        const auto read = RegularFile::readTail(folder + QLatin1Char('/') + resumeId + QStringLiteral(".jsonl"), kModelReadBytes);
        // A transcript missing from one folder is normal and passes silently; other read failures
        // are logged. Either way the next folder is tried.
        if (!read.ok()) {
            if (read.reason().reason != FileReadError::Reason::Missing)
                Logger(QStringLiteral("TranscriptLocator")).warning(read.error());
            continue;
        }
        const QList<QByteArray> lines = read.value().split('\n');
        // Goes from the last line backwards, so the newest entry that names a model wins.
        for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
            // A cheap test that spares parsing most other lines. The word may also occur inside
            // another entry's text, so the parsed type is checked as well.
            if (!line->contains("\"assistant\""))
                continue;
            // A line that is not whole JSON, such as one cut at the start of the tail or still
            // being written, parses to an empty object and is skipped by the type check.
            const QJsonObject entry = QJsonDocument::fromJson(*line).object();
            if (entry.value(QStringLiteral("type")).toString() != QLatin1String("assistant"))
                continue;
            const QString model =
                entry.value(QStringLiteral("message")).toObject().value(QStringLiteral("model")).toString();
            // An empty name, or one beginning with "<", does not end the search; an earlier entry
            // may still give the model.
            if (!model.isEmpty() && !model.startsWith(QLatin1Char('<')))
                return model;
        }
        // The first transcript read decides: when it names no model, the other folder is not
        // tried.
        return std::nullopt;
    }
    return std::nullopt;
}

// Applies the window itself, so the result lies inside it even for candidates that were not
// filtered before.
std::optional<QString> TranscriptLocator::closest(const QList<Candidate>& candidates, const QDateTime& aroundTime,
                                                  std::chrono::seconds maxDelay)
{
    QList<Candidate> inside;
    for (const Candidate& candidate : candidates) {
        if (insideWindow(candidate.createdAt, aroundTime, maxDelay))
            inside << candidate;
    }
    // Distance counts the same in both directions. Of two files 3 s before and 3 s after, the one
    // listed first wins, since the sort is stable.
    std::stable_sort(inside.begin(), inside.end(), [&](const Candidate& left, const Candidate& right) {
        return qAbs(aroundTime.msecsTo(left.createdAt)) < qAbs(aroundTime.msecsTo(right.createdAt));
    });
    if (inside.isEmpty())
        return std::nullopt;
    return inside.first().resumeId;
}

QString TranscriptLocator::codexSessionsDirectory()
{
    // A variable that is set but empty counts as unset.
    const QString codexHome = qEnvironmentVariable("CODEX_HOME");
    return (codexHome.isEmpty() ? QDir::homePath() + QStringLiteral("/.codex") : codexHome)
        + QStringLiteral("/sessions");
}

std::optional<QDateTime> TranscriptLocator::creationDate(const QFileInfo& file)
{
    const QDateTime born = file.birthTime();
    if (born.isValid())
        return born;
    // Not every file system records a creation time. The modification time stands in for it, but
    // it moves with each write, so a transcript still growing may drift out of the window.
    const QDateTime modified = file.lastModified();
    if (modified.isValid())
        return modified;
    return std::nullopt;
}
