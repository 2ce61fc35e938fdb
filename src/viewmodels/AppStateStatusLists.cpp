#include "AppState.h"
#include "SessionTabsState.h"

#include "AgentProcessManager.h"
#include "CLIProviderAvailability.h"
#include "SessionHistoryService.h"
#include "Catalogues.h"
#include "SessionActions.h"

#include <QHash>

#include <algorithm>

namespace {

// The higher, the more a tab's state says about its agent; a stopped tab says least.
int significance(const AgentProcessStatus& status)
{
    switch (status.statusCase()) {
    case AgentProcessStatus::Case::Running:
        return 3;
    case AgentProcessStatus::Case::Background:
        return 2;
    case AgentProcessStatus::Case::WaitingForInput:
        return 1;
    case AgentProcessStatus::Case::Stopped:
        break;
    }
    return 0;
}

}  // namespace

void AppState::setupAvailableCLIProviders()
{
    m_cliProviderAvailability = std::make_unique<CLIProviderAvailability>(m_processManager->cliPathResolver());
    connect(m_cliProviderAvailability.get(), &CLIProviderAvailability::providersChanged, this,
            &AppState::availableCLIProvidersChanged);
    m_cliProviderAvailability->refresh();
}

const QList<CLIProviderType>& AppState::availableCLIProviders() const
{
    m_cliProviderAvailability->recheckSoon();
    return m_cliProviderAvailability->providers();
}

AgentProcessStatus AppState::sessionStatus(const AgentSession& session) const
{
    if (session.displayMode == SessionDisplayMode::Chat) {
        const ChatSessionManager* chat = m_sessionTabs->chatManagers().value(session.id);
        return chat && chat->isProcessing() ? AgentProcessStatus::running() : AgentProcessStatus::waitingForInput();
    }
    return m_processManager->status(session.id);
}

AgentProcessStatus AppState::bestStatus(const QUuid& agentId) const
{
    int best = 0;
    AgentProcessStatus result;
    for (const AgentSession& session : m_sessionTabs->activeSessions()) {
        if (session.agentId != agentId)
            continue;
        const AgentProcessStatus status = sessionActions().sessionStatus(session);
        if (significance(status) > best) {
            best = significance(status);
            result = status;
        }
    }
    // A stopped tab's exit status is its own; the agent's mark is plain "stopped".
    return result.isStopped() ? AgentProcessStatus::stopped() : result;
}

int AppState::sessionCount(const QUuid& agentId) const
{
    return static_cast<int>(std::count_if(m_sessionTabs->activeSessions().cbegin(), m_sessionTabs->activeSessions().cend(),
                                          [&agentId](const AgentSession& session) { return session.agentId == agentId; }));
}
