#include "ToolRun.h"

#include "LoginShell.h"
#include "PipeExchange.h"
#include "SpawnedChild.h"

#include <csignal>
#include <optional>

#include <sys/wait.h>

ToolRun::Result ToolRun::run(const QString& command, const QProcessEnvironment& environment)
{
    return run(Invocation{LoginShell::program(), LoginShell::arguments(command), environment, {}, {}});
}

ToolRun::Result ToolRun::run(const Invocation& invocation)
{
    Result result;
    const SpawnedChild::Launch launch {invocation.program,
                                       invocation.arguments,
                                       invocation.environment.toStringList(),
                                       invocation.workingDirectory,
                                       !invocation.standardInput.isEmpty(),
                                       invocation.mergeChannels};
    std::optional<SpawnedChild> child;
    {
        // Started and listed in one step, so that a stop() meanwhile either refuses it or ends it.
        std::lock_guard lock(m_mutex);
        if (m_stopped) {
            result.stopped = true;
            return result;
        }
        auto started = SpawnedChild::start(launch);
        if (!started.ok())
            return result;
        child.emplace(std::move(started).value());
        m_runningGroups.insert(child->pid());
    }
    result.started = true;

    // The output is read as it comes, so that a huge output is never held whole past the limit.
    PipeExchange exchange(*child, invocation.standardInput, invocation.outputLimit);
    const PipeExchange::Ending ending = exchange.run(std::chrono::steady_clock::now() + m_timeLimit);
    if (ending != PipeExchange::Ending::ChildEnded)
        child->signalGroup(SIGKILL);
    // Off the list before it is collected: until then its group's number cannot go to another process.
    child->waitForEnd();
    {
        std::lock_guard lock(m_mutex);
        m_runningGroups.remove(child->pid());
        result.stopped = m_stopped;
    }
    const std::optional<int> status = child->reap();

    result.timedOut = ending == PipeExchange::Ending::DeadlinePassed;
    result.outputLimitReached = ending == PipeExchange::Ending::OutputLimitPassed;
    result.standardOutput = exchange.standardOutput();
    if (result.outputLimitReached)
        result.standardOutput.truncate(int(invocation.outputLimit));
    result.standardError = exchange.standardError();
    if (!result.timedOut && !result.stopped && !result.outputLimitReached && status && WIFEXITED(*status))
        result.exitCode = WEXITSTATUS(*status);
    return result;
}

void ToolRun::stop()
{
    std::lock_guard lock(m_mutex);
    m_stopped = true;
    for (const qint64 running : std::as_const(m_runningGroups))
        ::kill(-pid_t(running), SIGKILL);
}
