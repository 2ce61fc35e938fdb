/*
 * Opens a chat tab for an agent: withLaunchMemory delivers the memory text to a callback, which
 * builds the chat configuration and a matching session record, registers the chat manager and
 * shows the session in the active pane. The agent is captured by value, as the caller's reference
 * may be gone by then.
 */
#include "AppState.h"
#include "PanesState.h"
#include "SessionTabsState.h"

void AppState::startAgentChat(const Agent& agent)
{
    // The memory block is read off the GUI thread, as for a terminal session; the tab opens once it is.
    withLaunchMemory(agent, std::nullopt, [this, agent](const std::optional<QString>& memoryContext,
                                                       const std::optional<QString>&) {
        ChatSessionManager::Config config;
        config.agentName = agent.name;
        config.model = agent.model;
        config.permissionMode = agent.permissionMode;
        const QString folder = agent.effectiveDirectory();
        // An agent without a directory leaves the configuration's folder unset, while the session
        // records the empty string.
        if (!folder.isEmpty())
            config.workingDirectory = folder;
        if (agent.memoryEnabled && memoryContext && !memoryContext->isEmpty())
            config.memoryContext = memoryContext;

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

        // Registered before the session is appended, so that whatever reacts to the new tab can
        // already find its manager by id.
        m_sessionTabs->addChatManager(session.id, new ChatSessionManager(config, this));
        appendStartedSession(session);
        showSessionInActivePane(session.id);
        m_panes->updatePane(m_panes->activePaneId(), [&agent](PaneState& pane) { pane.selectedAgentId = agent.id; });
    });
}
