#pragma once

#include "AgentScope.h"
#include "Result.h"
#include "ScheduleType.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

// One local schedule: which agent to start, the prompt to type into it, when, how many of its
// sessions may run at once, and in which scope (which file) it lives.
struct AgentSchedule {
    QUuid id = QUuid::createUuid();
    // The agent to start; only compared with agent names and used as the stem of its definition file.
    QString agentName;
    QString prompt;
    ScheduleType scheduleType;
    bool isEnabled = true;
    qint64 maxConcurrentSessions = 1;
    AgentScope scope = AgentScope::User;
    // The project folder of a project schedule.
    std::optional<QString> projectPath;
    QDateTime createdAt;
    // The time of the check (or "Run Now") that made the last successful start.
    std::optional<QDateTime> lastExecutedAt;
    std::optional<QString> lastError;

    // The definition file the schedule names: `<home or project>/.claude/agents/<agentName>.md`;
    // nothing for a cloud schedule or a project schedule without a project path.
    std::optional<QString> agentFilePath() const;

    QJsonObject toJson() const;
    // Fails naming the first missing or malformed member.
    static Result<AgentSchedule> fromJson(const QJsonObject& object);

    // What a schedules file holds: the entries read, and those that could not be, as they stand in
    // the file with their reasons ("schedule 2: ..."), so that a rewrite of the file keeps them.
    struct FileEntries {
        QList<AgentSchedule> schedules;
        QList<QJsonValue> unreadable;
        QStringList reasons;
    };

    // The schedules file's form: pretty-printed with sorted keys, " : " and "\/"; `unreadable`
    // entries follow the schedules unchanged.
    static QByteArray encodeList(const QList<AgentSchedule>& schedules, const QList<QJsonValue>& unreadable = {});
    // Every entry of the array that reads, one that does not being set aside with its reason; a failure
    // that says why when the text is no JSON array at all.
    static Result<FileEntries> decodeList(const QByteArray& json);

    bool operator==(const AgentSchedule& other) const;
    bool operator!=(const AgentSchedule& other) const { return !(*this == other); }
};
