#pragma once

#include "AgentProcessStatus.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

class AgentProcess;
class AgentProcessManager;
class SessionTerminal;

// The sessions' children as the window shows them: each session's status, unread mark, background
// tasks and resume id, its terminal and its latest turn, each change announced with the session it
// concerns. Views read here; only the store starts, stops or forgets a session.
class SessionProcesses : public QObject {
    Q_OBJECT
public:
    explicit SessionProcesses(AgentProcessManager& manager, QObject* parent = nullptr);

    // The record of every session that has one, by session id; the process manager alone changes
    // them. Views read the fields below instead, each change announced with its session.
    QHash<QUuid, AgentProcess*> processes() const;
    AgentProcess* process(const QUuid& sessionId) const;
    // Stopped without an exit status for a session without a record.
    AgentProcessStatus status(const QUuid& sessionId) const;
    // True while the session has a record that is not stopped.
    bool isRunning(const QUuid& sessionId) const;
    // A turn ended, or the tool asked for input, while the session was not visible; false without a record.
    bool hasUnreadOutput(const QUuid& sessionId) const;
    // Background tasks the tool's stop hook reported; none without a record.
    QStringList backgroundTasks(const QUuid& sessionId) const;
    // The agent tool's own session identifier once learned; none without a record.
    std::optional<QString> resumeId(const QUuid& sessionId) const;

    // When each session's current turn started; the session lists sort by it.
    QHash<QUuid, QDateTime> lastInteractions() const;
    std::optional<QDateTime> lastInteraction(const QUuid& sessionId) const;
    // The last prompt typed into the session.
    std::optional<QString> lastUserPrompt(const QUuid& sessionId) const;

    // The session's terminal, or none (also once a window that showed it has ended it).
    SessionTerminal* terminal(const QUuid& sessionId) const;

signals:
    // A session's record came or went (or was replaced).
    void processesChanged();
    void statusChanged(const QUuid& sessionId);
    void unreadOutputChanged(const QUuid& sessionId);
    void backgroundTasksChanged(const QUuid& sessionId);
    void resumeIdChanged(const QUuid& sessionId);
    void terminalsChanged();
    void lastInteractionChanged();
    void lastUserPromptChanged();

private:
    // Follows the records that arrived since the last call, each under its session id.
    void followNewRecords();

    AgentProcessManager& m_manager;
    QSet<const AgentProcess*> m_followed;
};
