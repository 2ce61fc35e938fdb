#include "AppState.h"

#include "AgentMemoryService.h"

std::optional<QString> AppState::launchMemoryContext(const Agent& agent) const
{
    if (!agent.memoryEnabled)
        return std::nullopt;
    const QString block = m_memoryService->buildMemoryContext(agent, std::nullopt);
    return block.isEmpty() ? std::nullopt : std::optional<QString>(block);
}

void AppState::startAgentChat(const Agent& agent)
{
    ChatSessionManager::Config config;
    config.agentName = agent.name;
    config.model = agent.model;
    config.permissionMode = agent.permissionMode;
    const QString folder = agent.effectiveDirectory();
    if (!folder.isEmpty())
        config.workingDirectory = folder;
    config.memoryContext = launchMemoryContext(agent);

    AgentSession session;
    session.id = QUuid::createUuid();
    session.agentId = agent.id;
    session.agentName = agent.name;
    if (!agent.filePath.isEmpty())
        session.agentFilePath = agent.filePath;
    session.startedAt = m_clock.now();
    session.workingDirectory = folder;
    session.displayMode = SessionDisplayMode::Chat;
    session.cliProviderType = CLIProviderType::Claude;

    m_chatManagers.insert(session.id, new ChatSessionManager(config, this));
    emit chatManagersChanged();
    appendStartedSession(session);
    showSessionInActivePane(session.id);
    updatePane(m_activePaneId, [&agent](PaneState& pane) { pane.selectedAgentId = agent.id; });
}
