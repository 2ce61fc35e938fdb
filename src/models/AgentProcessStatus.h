#pragma once

#include <optional>

// The run state of a session's child process. It is never stored.
class AgentProcessStatus {
public:
    enum class Case { Stopped, Running, WaitingForInput, Background };

    AgentProcessStatus() = default;  // stopped, without an exit status
    // `exitStatus` is the child's raw wait status as the terminal reported it, when it did.
    static AgentProcessStatus stopped(std::optional<int> exitStatus = std::nullopt);
    static AgentProcessStatus running() { return AgentProcessStatus(Case::Running); }
    static AgentProcessStatus waitingForInput() { return AgentProcessStatus(Case::WaitingForInput); }
    static AgentProcessStatus background() { return AgentProcessStatus(Case::Background); }

    Case statusCase() const { return m_case; }
    bool isStopped() const { return m_case == Case::Stopped; }
    std::optional<int> exitStatus() const { return m_exitStatus; }

    bool operator==(const AgentProcessStatus& other) const
    {
        return m_case == other.m_case && m_exitStatus == other.m_exitStatus;
    }
    bool operator!=(const AgentProcessStatus& other) const { return !(*this == other); }

private:
    explicit AgentProcessStatus(Case statusCase) : m_case(statusCase) {}

    Case m_case = Case::Stopped;
    std::optional<int> m_exitStatus;
};

inline AgentProcessStatus AgentProcessStatus::stopped(std::optional<int> exitStatus)
{
    AgentProcessStatus status(Case::Stopped);
    status.m_exitStatus = exitStatus;
    return status;
}
