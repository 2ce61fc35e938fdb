/*
 * Implements the setters of a session's live record, each going through one helper that compares,
 * stores and then emits the signal of that field.
 */
#include "AgentProcess.h"

namespace {

// Stores `value` and announces it, unless the field already holds an equal value.
template <typename T, typename Signal>
void assign(AgentProcess* record, T& field, const T& value, Signal changed)
{
    // Two empty optionals compare equal, so clearing a field that is already clear stays silent.
    if (field == value)
        return;
    // Stored before the signal goes out, so a directly connected slot reads the new value through
    // the getter.
    field = value;
    emit(record->*changed)();
}

}  // namespace

// The record's id is freshly generated, so two records made for the same agent can be told apart.
AgentProcess::AgentProcess(const QUuid& agentId, QObject* parent)
    : QObject(parent), m_id(QUuid::createUuid()), m_agentId(agentId)
{
}

void AgentProcess::setPid(qint32 pid)
{
    assign(this, m_pid, pid, &AgentProcess::pidChanged);
}

void AgentProcess::setStatus(const AgentProcessStatus& status)
{
    assign(this, m_status, status, &AgentProcess::statusChanged);
}

void AgentProcess::setStartedAt(const QDateTime& startedAt)
{
    assign(this, m_startedAt, startedAt, &AgentProcess::startedAtChanged);
}

void AgentProcess::setStoppedAt(const std::optional<QDateTime>& stoppedAt)
{
    assign(this, m_stoppedAt, stoppedAt, &AgentProcess::stoppedAtChanged);
}

void AgentProcess::setClaudeResumeId(const std::optional<QString>& resumeId)
{
    assign(this, m_claudeResumeId, resumeId, &AgentProcess::claudeResumeIdChanged);
}

void AgentProcess::setCliProviderType(CLIProviderType provider)
{
    assign(this, m_cliProviderType, provider, &AgentProcess::cliProviderTypeChanged);
}

void AgentProcess::setHasUnreadOutput(bool unread)
{
    assign(this, m_hasUnreadOutput, unread, &AgentProcess::hasUnreadOutputChanged);
}

void AgentProcess::setBackgroundTasks(const QStringList& tasks)
{
    assign(this, m_backgroundTasks, tasks, &AgentProcess::backgroundTasksChanged);
}
