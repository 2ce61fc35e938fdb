#pragma once

#include "AgentProcessStatus.h"
#include "AgentSession.h"
#include "PaneID.h"

#include <QObject>
#include <QUuid>

class AgentProcessManager;
class AppState;

// What is done to running session tabs (closing, renaming, sharing a terminal's text) and the state
// each one shows.
class SessionActions : public QObject {
    Q_OBJECT

public:
    explicit SessionActions(AppState& store, QObject* parent = nullptr);

    // Session tabs.
    // Closes the tab: finalises its history record, frees its schedule slot, drops a waiting handoff
    // prompt and moves its pane's selection to the pane's last remaining tab.
    void closeTab(const QUuid& sessionId);
    // Closes every tab of the agent, in tab order.
    void closeAllSessions(const QUuid& agentId);
    // The tab's own name; an empty name gives the tab its agent's name back. Stored as given.
    void renameSession(const QUuid& sessionId, const QString& name);
    // Removes every history record with the id; the file is written off the GUI thread.
    void deleteHistoryRecord(const QUuid& recordId);
    // Removes every history record.
    void clearHistory();

    // Writes the source session's terminal text to a new private file and asks the target session, by
    // typing into it, to read that file; then shows the target.
    void shareContext(const QUuid& from, const QUuid& to);
    // The state a tab shows: a chat tab runs while its chat controller is processing and otherwise
    // waits for input (also without a controller); any other tab has its process's status.
    AgentProcessStatus sessionStatus(const AgentSession& session) const;
    // The most significant state among the agent's tabs in both panes: running, then background, then
    // waiting for input; otherwise (also without tabs) stopped without an exit status.
    AgentProcessStatus bestStatus(const QUuid& agentId) const;
    // The number of the agent's tabs in both panes.
    int sessionCount(const QUuid& agentId) const;

    // Hand-off prompts, for the store's process wiring: types the session's prompt into it, once, when
    // the session first waits for input; drops it when the session ends first (closeTab drops it too).
    void deliverPendingHandoffPrompt(const QUuid& sessionId);
    void dropPendingHandoffPrompt(const QUuid& sessionId);
    // Types a prompt the app was handed (a split's, a schedule's) into the session and submits it. The
    // text typed, the session row's last prompt and the history's first prompt are the same cleaned
    // text: line endings as "\n", no other control characters.
    void submitPrompt(const QUuid& sessionId, const QString& prompt);

private:
    // Moves the pane's selection off a closed tab, to the pane's last remaining tab.
    void advanceSelectionAfterClose(const QUuid& closedSessionId, PaneID paneId);
    AgentProcessManager& processManager() const;

    AppState& m_store;
};
