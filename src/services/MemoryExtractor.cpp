#include "MemoryExtractor.h"

#include "Logger.h"
#include "MemoryExtractionLog.h"
#include "ResumeIdentifier.h"
#include "TranscriptLocator.h"

#include <QDir>
#include <QFileInfo>

void MemoryExtractor::extractFromTranscript(const QString& jsonlPath, const QString& agentName, const Agent& agent,
                                            CLIProviderType provider, const AgentModel& model)
{
    Q_UNUSED(jsonlPath)
    Q_UNUSED(agentName)
    Q_UNUSED(agent)
    Q_UNUSED(provider)
    Q_UNUSED(model)
}

void MemoryExtractor::extractFromTerminalText(const QString& terminalText, const QString& agentName,
                                              const Agent& agent, CLIProviderType provider, const AgentModel& model)
{
    Q_UNUSED(terminalText)
    Q_UNUSED(agentName)
    Q_UNUSED(agent)
    Q_UNUSED(provider)
    Q_UNUSED(model)
}

std::optional<QString> MemoryExtractor::resolveTranscriptPath(const QString& claudeSessionId,
                                                              const std::optional<QString>& workingDirectory)
{
    if (!workingDirectory || workingDirectory->isEmpty())
        return std::nullopt;
    const QString fileName = claudeSessionId + QStringLiteral(".jsonl");
    // The identifier comes from the tool's output: one that is no plain identifier names no transcript.
    if (ResumeIdentifier::isValid(claudeSessionId)) {
        for (const QString& folder : TranscriptLocator::claudeProjectFolders(*workingDirectory)) {
            const QString path = folder + QLatin1Char('/') + fileName;
            if (QFileInfo(path).isFile())
                return path;
        }
    }
    const QString expected = QDir::homePath() + QStringLiteral("/.claude/projects/")
        + TranscriptLocator::claudeFolderName(*workingDirectory) + QLatin1Char('/') + fileName;
    Logger(QStringLiteral("MemoryExtractor")).warning(QStringLiteral("Transcript not found: ") + expected);
    MemoryExtractionLog::shared().log(QStringLiteral("WARN: Transcript not found: ") + expected);
    return std::nullopt;
}
