/*
 * Closes session tabs and decides what their pane shows next. A creation session is handed to the
 * launcher, while shell, chat and agent sessions each have their own teardown. In those three the
 * tab leaves the active list before the pane's selection advances, because the successor is picked
 * from that list.
 */
#include "AppState.h"
#include "PanesState.h"
#include "SessionTabsState.h"

#include "AgentProcessManager.h"
#include "ScheduleManager.h"
#include "SessionHistoryService.h"
#include "SessionActions.h"
#include "SessionLauncher.h"

void AppState::closeTab(const QUuid& sessionId)
{
    if (m_sessionTabs->creationSession() && m_sessionTabs->creationSession()->id == sessionId) {
        launcher().endCreationSession();
        return;
    }
    // Looked up while the tab is still listed; afterwards its pane could not be found. A session
    // without a pane falls back to the active one.
    const PaneID owningPane = m_sessionTabs->paneOwningSession(sessionId).value_or(m_panes->activePaneId());
    const auto removeTab = [this, &sessionId] {
        QList<AgentSession> remaining;
        for (const AgentSession& session : m_sessionTabs->activeSessions()) {
            if (session.id != sessionId)
                remaining.append(session);
        }
        m_sessionTabs->setActiveSessions(remaining);
    };

    bool isShell = false;
    for (const AgentSession& session : m_sessionTabs->activeSessions()) {
        if (session.id == sessionId) {
            isShell = session.shellType.has_value();
            break;
        }
    }
    // Shells leave here, before the history, schedule and handoff steps that agent sessions go
    // through.
    if (isShell) {
        if (m_processManager->isRunning(sessionId))
            m_processManager->stop(sessionId, QStringLiteral("sessionActions().closeTab(shell)"));
        m_processManager->removeProcess(sessionId);
        removeTab();
        advanceSelectionAfterClose(sessionId, owningPane);
        return;
    }
    if (ChatSessionManager* chat = m_sessionTabs->chatManagers().value(sessionId)) {
        chat->cancel();
        // Deletion waits for the event loop, so the manager can still finish a call that is in
        // progress.
        chat->deleteLater();
        m_sessionTabs->removeChatManager(sessionId);
        removeTab();
        advanceSelectionAfterClose(sessionId, owningPane);
        return;
    }
    if (m_processManager->isRunning(sessionId))
        m_processManager->stop(sessionId, QStringLiteral("closeTab"));
    // Exit code, resume id and terminal text are passed as unknown; just the end time is given.
    m_sessionHistoryService->finalizeSession(sessionId, std::nullopt, std::nullopt, std::nullopt, m_clock.now());
    m_scheduleManager->handleSessionTerminated(sessionId);
    dropPendingHandoffPrompt(sessionId);
    removeTab();
    // The view leaves the window before the process is removed, since that removal is deferred and
    // the tab is already gone.
    if (SessionTerminal* terminal = m_processManager->terminalView(sessionId))
        terminal->detachFromWindow();
    m_processManager->removeProcessLater(sessionId);
    advanceSelectionAfterClose(sessionId, owningPane);
}

void AppState::closeAllSessions(const QUuid& agentId)
{
    // The ids are collected first because each close replaces the active session list.
    QList<QUuid> tabs;
    for (const AgentSession& session : m_sessionTabs->activeSessions()) {
        if (session.agentId == agentId)
            tabs.append(session.id);
    }
    for (const QUuid& sessionId : tabs)
        sessionActions().closeTab(sessionId);
}

void AppState::advanceSelectionAfterClose(const QUuid& closedSessionId, PaneID paneId)
{
    // The last match wins: if the pane holds A, B and C and C was selected and closed, B is
    // selected.
    std::optional<AgentSession> lastRemaining;
    for (const AgentSession& session : m_sessionTabs->activeSessions()) {
        if (session.paneId == paneId)
            lastRemaining = session;
    }
    m_panes->updatePane(paneId, [&](PaneState& pane) {
        // Closing a background tab must not move the user away from the selected one.
        if (pane.selectedSessionId && *pane.selectedSessionId != closedSessionId)
            return;
        if (!lastRemaining) {
            pane.selectedSessionId.reset();
            pane.selectedAgentId.reset();
            return;
        }
        pane.selectedSessionId = lastRemaining->id;
        // A creation session leaves the pane's agent selection as it is.
        if (!lastRemaining->isCreationSession)
            pane.selectedAgentId = lastRemaining->agentId;
    });
}
