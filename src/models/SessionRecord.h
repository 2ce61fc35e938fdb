#pragma once

#include "CLIProviderType.h"
#include "Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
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

    // Every field under its own name, the optional ones only when present; dates as internet date-time
    // text in UTC.
    QJsonObject toJson() const;
    // Nothing when `id`, `agentName`, `startedAt` or `isScheduledSession` is missing, a member has
    // another type, a date is not in the written form or the tool is unknown. Missing or null optional
    // members are absent; other members are ignored.
    static std::optional<SessionRecord> fromJson(const QJsonValue& value);
    // An indented JSON array in list order, with "/" written as "\/".
    static QByteArray encodeList(const QList<SessionRecord>& records);
    // The whole list, or a failure that says why when any part fails.
    static Result<QList<SessionRecord>> decodeList(const QByteArray& json);

    bool operator==(const SessionRecord& other) const;
    bool operator!=(const SessionRecord& other) const { return !(*this == other); }
};
