#pragma once

#include "CLIProviderType.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

// One entry of the session history: what is kept about a session after it was started, so that it
// can be listed, resumed or forked later. Equal when every field is.
struct SessionRecord {
    // The id of the session tab the record was made for.
    QUuid id;
    QString agentName;
    // The agent definition file as a plain path; none for sessions without one.
    std::optional<QString> agentFilePath;
    // The session's working folder, else the project folder of its agent file; none for a user agent
    // without a working folder.
    std::optional<QString> projectPath;
    QDateTime startedAt;
    std::optional<QDateTime> endedAt;
    // The agent tool's own session identifier, of either tool.
    std::optional<QString> claudeResumeId;
    std::optional<int> exitCode;
    std::optional<CLIProviderType> cliProviderType;
    bool isScheduledSession = false;
    std::optional<QString> initialPrompt;
    std::optional<bool> memoryExtracted;

    // The project folder (ending in "/") of a definition file in `<project>/.claude/agents`: the path
    // without its last three components. None for no path and for a file under the home folder's
    // `.claude/agents`.
    static std::optional<QString> deriveProjectPath(const std::optional<QString>& agentFilePath);

    bool operator==(const SessionRecord& other) const;
    bool operator!=(const SessionRecord& other) const { return !(*this == other); }
};
