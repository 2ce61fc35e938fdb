#include "NewSessionStart.h"

#include "AppState.h"
#include "SidebarStoreOperations.h"

#include <QDateTime>

void NewSessionStart::run(AppState& state, const NewSessionPlan& plan)
{
    if (const auto* manual = std::get_if<ManualSessionPlan>(&plan))
        SidebarStoreOperations::startManualSession(state, manual->name, manual->rawCommand, manual->workingDirectory);
    else
        runStandalone(state, std::get<StandaloneSessionPlan>(plan));
}

std::optional<QUuid> NewSessionStart::runStandalone(AppState& state, const StandaloneSessionPlan& plan)
{
    const std::optional<QUuid> sessionId = SidebarStoreOperations::startStandalone(state, plan);
    if (!sessionId)
        return std::nullopt;

    AgentSession session;
    session.id = *sessionId;
    session.agentId = *sessionId;
    session.agentName = plan.name;
    session.startedAt = state.clock().now();
    session.workingDirectory = plan.workingDirectory.value_or(QString());
    session.displayMode = SessionDisplayMode::Terminal;
    session.cliProviderType = plan.provider;
    state.openStartedSession(session);
    return session.id;
}
