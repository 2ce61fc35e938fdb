#pragma once

#include "AgentProcessStatus.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>

class AgentProcess;
class AgentProcessManager;
class SessionTerminal;

// The sessions' children as the window shows them: each session's live record (status, unread mark,
// background tasks), its terminal and its latest turn, each change announced. Views read here; only
// the store starts, stops or forgets a session.
class SessionProcesses : public QObject {
    Q_OBJECT
public:
    explicit SessionProcesses(AgentProcessManager& manager, QObject* parent = nullptr);

    // The record of every session that has one, by session id. Views read the records and follow
    // their signals; the process manager alone changes them.
    QHash<QUuid, AgentProcess*> processes() const;
    AgentProcess* process(const QUuid& sessionId) const;
    // Stopped without an exit status for a session without a record.
    AgentProcessStatus status(const QUuid& sessionId) const;
    // True while the session has a record that is not stopped.
    bool isRunning(const QUuid& sessionId) const;

    // When each session's current turn started; the session lists sort by it.
    QHash<QUuid, QDateTime> lastInteractions() const;
    std::optional<QDateTime> lastInteraction(const QUuid& sessionId) const;
    // The last prompt typed into the session.
    std::optional<QString> lastUserPrompt(const QUuid& sessionId) const;

    // The session's terminal, or none (also once a window that showed it has ended it).
    SessionTerminal* terminal(const QUuid& sessionId) const;

signals:
    void processesChanged();
    void terminalsChanged();
    void lastInteractionChanged();
    void lastUserPromptChanged();

private:
    AgentProcessManager& m_manager;
};
