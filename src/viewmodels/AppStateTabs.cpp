#include "AppState.h"
#include "SessionTabsState.h"

#include "AgentProcessManager.h"
#include "Catalogues.h"
#include "Navigation.h"
#include "SessionActions.h"
#include "SessionLauncher.h"

namespace {

// The gap between closing an agent's tabs and starting it again, so that the stopped children are gone.
constexpr std::chrono::milliseconds kRestartDelay {300};

}  // namespace

void AppState::duplicateSession(const QUuid& sessionId, const std::optional<CLIProviderType>& provider)
{
    const std::optional<AgentSession> found = m_sessionTabs->openTab(sessionId);
    if (!found)
        return;
    const AgentSession original = *found;
    const CLIProviderType tool = provider.value_or(original.cliProviderType);
    if (original.agentId != original.id) {
        if (const std::optional<Agent> agent = catalogues().agentForSession(original)) {
            launcher().startAgent(*agent, tool);
            return;
        }
    }

    // Not linked to an agent, or its agent is gone: the tool alone, in the same folder.
    const std::optional<QString> folder = sessionDirectory(
        original.workingDirectory.isEmpty() ? std::nullopt : std::optional<QString>(original.workingDirectory));
    withLaunchPath([this, folder, tool, name = original.agentName] {
        openLaunchedSession(m_processManager->startStandalone(AgentModel::inherit(), PermissionMode::Default, folder,
                                                              std::nullopt, std::nullopt, tool),
                            name, folder, tool);
    });
}

void AppState::restartAgent(const Agent& agent)
{
    sessionActions().closeAllSessions(agent.id);
    // On the agent's own default tool, whichever tool the closed tabs ran; a store that is gone by then
    // takes the call with it.
    m_clock.runAfter(kRestartDelay, this, [this, agent] { launcher().startAgent(agent); });
}

void AppState::renameSession(const QUuid& sessionId, const QString& name)
{
    m_sessionTabs->updateSession(sessionId, [&name](AgentSession& session) {
        session.customName = name.isEmpty() ? std::nullopt : std::optional<QString>(name);
    });
}

std::optional<Agent> AppState::providerSwitchableAgent(const QUuid& sessionId) const
{
    for (const AgentSession& session : m_sessionTabs->activeSessions()) {
        if (session.id != sessionId)
            continue;
        const bool linked = session.agentId != session.id;
        if (!linked || session.shellType || session.isCreationSession
            || session.displayMode != SessionDisplayMode::Terminal)
            return std::nullopt;
        const std::optional<Agent> agent = catalogues().agentForSession(session);
        // An agent with its own command line runs that command, whichever tool is asked for.
        if (!agent || (agent->rawCommand && !agent->rawCommand->isEmpty()))
            return std::nullopt;
        return agent;
    }
    return std::nullopt;
}

