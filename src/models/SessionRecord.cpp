#include "SessionRecord.h"

#include <QDir>

namespace {

QString withoutOuterSlashes(QString path)
{
    while (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

}  // namespace

std::optional<QString> SessionRecord::deriveProjectPath(const std::optional<QString>& agentFilePath)
{
    if (!agentFilePath)
        return std::nullopt;
    // Drop the file name, its folder and the folder above it, as the path stands (no clean-up).
    QStringList parts = agentFilePath->split(QLatin1Char('/'));
    if (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    for (int dropped = 0; dropped < 3 && !parts.isEmpty(); ++dropped)
        parts.removeLast();
    QString folder = parts.join(QLatin1Char('/'));
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    if (withoutOuterSlashes(folder) == withoutOuterSlashes(QDir::homePath()))
        return std::nullopt;
    return folder;
}

bool SessionRecord::operator==(const SessionRecord& other) const
{
    return id == other.id && agentName == other.agentName && agentFilePath == other.agentFilePath
        && projectPath == other.projectPath && startedAt == other.startedAt && endedAt == other.endedAt
        && claudeResumeId == other.claudeResumeId && exitCode == other.exitCode
        && cliProviderType == other.cliProviderType && isScheduledSession == other.isScheduledSession
        && initialPrompt == other.initialPrompt && memoryExtracted == other.memoryExtracted;
}
