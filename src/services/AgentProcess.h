#pragma once

#include "AgentProcessStatus.h"
#include "CLIProviderType.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QUuid>

#include <optional>

// The live record of one session's child process, shared by the process manager and the views. Every
// field but the two ids announces its changes; assigning the value a field already holds announces
// nothing.
class AgentProcess : public QObject {
    Q_OBJECT
public:
    // A new record: a new id, process id 0, running, claude, nothing else set; its starter sets when it
    // started, from the app's clock.
    explicit AgentProcess(const QUuid& agentId, QObject* parent = nullptr);

    // The record's own identity; never the session id it is stored under.
    QUuid id() const { return m_id; }
    QUuid agentId() const { return m_agentId; }

    // The login shell that runs the session's command.
    qint32 pid() const { return m_pid; }
    void setPid(qint32 pid);

    AgentProcessStatus status() const { return m_status; }
    void setStatus(const AgentProcessStatus& status);

    QDateTime startedAt() const { return m_startedAt; }
    void setStartedAt(const QDateTime& startedAt);

    std::optional<QDateTime> stoppedAt() const { return m_stoppedAt; }
    void setStoppedAt(const std::optional<QDateTime>& stoppedAt);

    // The agent tool's own session identifier once learned (for either tool).
    std::optional<QString> claudeResumeId() const { return m_claudeResumeId; }
    void setClaudeResumeId(const std::optional<QString>& resumeId);

    CLIProviderType cliProviderType() const { return m_cliProviderType; }
    void setCliProviderType(CLIProviderType provider);

    // A turn ended, or the tool asked for input, while the session was not visible.
    bool hasUnreadOutput() const { return m_hasUnreadOutput; }
    void setHasUnreadOutput(bool unread);

    // Background tasks the tool's stop hook reported.
    QStringList backgroundTasks() const { return m_backgroundTasks; }
    void setBackgroundTasks(const QStringList& tasks);

signals:
    void pidChanged();
    void statusChanged();
    void startedAtChanged();
    void stoppedAtChanged();
    void claudeResumeIdChanged();
    void cliProviderTypeChanged();
    void hasUnreadOutputChanged();
    void backgroundTasksChanged();

private:
    const QUuid m_id;
    const QUuid m_agentId;
    qint32 m_pid = 0;
    AgentProcessStatus m_status = AgentProcessStatus::running();
    QDateTime m_startedAt;
    std::optional<QDateTime> m_stoppedAt;
    std::optional<QString> m_claudeResumeId;
    CLIProviderType m_cliProviderType = CLIProviderType::Claude;
    bool m_hasUnreadOutput = false;
    QStringList m_backgroundTasks;
};
