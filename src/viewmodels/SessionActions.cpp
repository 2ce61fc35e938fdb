/*
 * Carries out what a user does to session tabs: closing, renaming, sharing a conversation and
 * submitting prompts, and works out the status shown for a tab or an agent. The state lives in the
 * store, in its tabs, panes, process manager and history service, and is fetched through it on
 * each call. Closing has separate paths for creation, shell, chat and agent terminal tabs; the
 * last three remove the tab and then let advanceSelectionAfterClose pick the pane's next one.
 * Prompts, handed over or direct, end in submitPrompt, which types them and records them.
 */
#include "SessionActions.h"

#include "AppState.h"
#include "ChatSessionManager.h"
#include "PanesState.h"
#include "PaneUpdates.h"
#include "SessionTabsState.h"
#include "StoreServices.h"

#include "AgentProcessManager.h"
#include "AppPaths.h"
#include "AtomicFile.h"
#include "ScheduleManager.h"
#include "SessionHistoryService.h"
#include "SessionLauncher.h"
#include "SessionTerminal.h"
#include "TypedText.h"
#include "WindowState.h"

#include <QDir>

#include <algorithm>

namespace {

// A new name for every share; the file's folder is this user's own, so no other user can read the
// conversation or put a file in its place.
QString newContextFilePath(const QString& folder)
{
    // The first eight characters of the id are hex digits, before its first hyphen: an id starting
    // 3f2a9c1e gives agent-context-3F2A9C1E.md.
    const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toUpper();
    return QDir(folder).filePath(QStringLiteral("agent-context-%1.md").arg(token));
}

// Writes the context file, never over an existing one, and gives its path.
Result<QString> writeContextFile(const QByteArray& content)
{
    const QString folder = AppPaths::privateTemporaryDirectory();
    if (folder.isEmpty())
        return Failure(QStringLiteral("there is no private temporary folder; check that $XDG_RUNTIME_DIR or $TMPDIR is "
                                      "a folder of your own"));
    const QString path = newContextFilePath(folder);
    AtomicFile::Options options;
    // The folder must exist already; a missing one is reported as a failure instead of being
    // created.
    options.createParentDirectories = false;
    // Read and write for the owner alone, since the file holds a whole conversation.
    options.permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (const auto created = AtomicFile::createNew(path, content, options); !created.ok())
        return Failure(created.error());
    return path;
}

// The higher, the more a tab's state says about its agent; a stopped tab says least.
int significance(const AgentProcessStatus& status)
{
    // There is no default case, so a compiler can warn when a new state is added without a rank.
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

SessionActions::SessionActions(AppState& store, QObject* parent)
    : QObject(parent)
    , m_store(store)
{
}

void SessionActions::closeTab(const QUuid& sessionId)
{
    // The creation session is ended by the launcher, so this path leaves before any of the tab,
    // process or history steps below.
    if (m_store.sessionTabs().creationSession() && m_store.sessionTabs().creationSession()->id == sessionId) {
        m_store.launcher().endCreationSession();
        return;
    }
    // Looked up before the tab is removed, while the session can still be traced to its pane. The
    // active pane stands in when no pane owns it.
    const PaneID owningPane =
        m_store.sessionTabs().paneOwningSession(sessionId).value_or(m_store.panes().activePaneId());
    // Builds a new list and sets it whole. The other tabs keep their order, and an id that is not
    // listed leaves the same tabs.
    const auto removeTab = [this, &sessionId] {
        QList<AgentSession> remaining;
        for (const AgentSession& session : m_store.sessionTabs().activeSessions()) {
            if (session.id != sessionId)
                remaining.append(session);
        }
        m_store.sessionTabs().setActiveSessions(remaining);
    };

    bool isShell = false;
    for (const AgentSession& session : m_store.sessionTabs().activeSessions()) {
        if (session.id == sessionId) {
            isShell = session.shellType.has_value();
            break;
        }
    }
    // A shell tab has no history record to finalize here and no schedule to notify, so stopping
    // and removing its process is enough.
    if (isShell) {
        if (processManager().isRunning(sessionId))
            processManager().stop(sessionId, QStringLiteral("closeTab(shell)"));
        processManager().removeProcess(sessionId);
        removeTab();
        advanceSelectionAfterClose(sessionId, owningPane);
        return;
    }
    // A missing entry gives a null pointer, which sends the tab on to the terminal path.
    if (ChatSessionManager* chat = m_store.sessionTabs().chatManagers().value(sessionId)) {
        chat->cancel();
        // deleteLater defers the deletion to the event loop, so the manager still exists while it
        // is taken out of the map and the tab is closed.
        chat->deleteLater();
        m_store.sessionTabs().removeChatManager(sessionId);
        removeTab();
        advanceSelectionAfterClose(sessionId, owningPane);
        return;
    }
    // Agent terminal path. The process is stopped first, then the history record is closed with
    // the current time and the schedule manager learns that the session has ended.
    if (processManager().isRunning(sessionId))
        processManager().stop(sessionId, QStringLiteral("closeTab"));
    m_store.sessionHistoryService().finalizeSession(sessionId, std::nullopt, std::nullopt, std::nullopt,
                                                    m_store.clock().now());
    m_store.services().scheduleManager().handleSessionTerminated(sessionId);
    // A prompt still waiting for this session has nowhere to go once the tab is closed.
    dropPendingHandoffPrompt(sessionId);
    removeTab();
    // The view is fetched while the process entry is still there, and leaves the window before
    // that entry is scheduled for removal.
    if (SessionTerminal* terminal = processManager().terminalView(sessionId))
        terminal->detachFromWindow();
    processManager().removeProcessLater(sessionId);
    advanceSelectionAfterClose(sessionId, owningPane);
}

void SessionActions::closeAllSessions(const QUuid& agentId)
{
    // The ids are collected first because closeTab replaces the list of active sessions, which
    // must not happen while it is being walked.
    QList<QUuid> tabs;
    for (const AgentSession& session : m_store.sessionTabs().activeSessions()) {
        if (session.agentId == agentId)
            tabs.append(session.id);
    }
    for (const QUuid& sessionId : tabs)
        closeTab(sessionId);
}

// Must run after the tab has left the active list, or the closed session itself could be chosen
// again.
void SessionActions::advanceSelectionAfterClose(const QUuid& closedSessionId, PaneID paneId)
{
    std::optional<AgentSession> lastRemaining;
    // Keeps overwriting, so the last tab of the pane in list order wins: with A, B, C open and B
    // closed, C is selected, not the neighbour A.
    for (const AgentSession& session : m_store.sessionTabs().activeSessions()) {
        if (session.paneId == paneId)
            lastRemaining = session;
    }
    PaneUpdates::apply(m_store.panes(), paneId, [&](PaneState& pane) {
        // Closing a background tab leaves the user's selection alone. A pane with nothing selected
        // goes on and takes the last remaining tab.
        if (pane.selectedSessionId && *pane.selectedSessionId != closedSessionId)
            return;
        if (!lastRemaining) {
            pane.selectedSessionId.reset();
            pane.selectedAgentId.reset();
            return;
        }
        pane.selectedSessionId = lastRemaining->id;
        // For a creation session the pane's selected agent is left as it was.
        if (!lastRemaining->isCreationSession)
            pane.selectedAgentId = lastRemaining->agentId;
    });
}

void SessionActions::renameSession(const QUuid& sessionId, const QString& name)
{
    m_store.sessionTabs().updateSession(sessionId, [&name](AgentSession& session) {
        // An empty name clears the custom name instead of storing an empty one.
        session.customName = name.isEmpty() ? std::nullopt : std::optional<QString>(name);
    });
}

void SessionActions::deleteHistoryRecord(const QUuid& recordId)
{
    m_store.sessionHistoryService().deleteRecord(recordId);
}

void SessionActions::clearHistory()
{
    m_store.sessionHistoryService().deleteAllRecords();
}

void SessionActions::shareContext(const QUuid& from, const QUuid& to)
{
    // Read before anything is written, so a source without text leaves neither a file nor a
    // changed selection.
    const std::optional<QString> text = processManager().getTerminalText(from);
    if (!text) {
        m_store.window().setErrorMessage(QStringLiteral("Could not retrieve text from the source session."));
        return;
    }
    const std::optional<AgentSession> source = m_store.sessionTabs().openTab(from);
    // The source tab may be gone although its text could still be read; the heading and the
    // message then use a placeholder name.
    const QString sourceName = source ? source->agentName : QStringLiteral("unknown");
    const std::optional<AgentSession> target = m_store.sessionTabs().openTab(to);

    const QString content = QStringLiteral("# Conversation with %1\n\n").arg(sourceName) + *text;
    const Result<QString> written = writeContextFile(content.toUtf8());
    if (!written.ok()) {
        m_store.window().setErrorMessage(QStringLiteral("Failed to write context file: ") + written.error());
        return;
    }

    // Without a terminal nothing is typed, yet the file stays written and the target is still
    // selected below.
    if (SessionTerminal* terminal = processManager().terminalView(to)) {
        // The agent's name and the file path become keystrokes here, so control characters are
        // taken out first. The line feed that submits the message is added after this filtering.
        QString message = TypedText::withoutControlCharacters(
            QStringLiteral("Sharing conversation context from %1. Please read %2 "
                           "and proceed with your work based on the content.")
                .arg(sourceName, written.value()));
        // A shell would run the sentence as a command line at the line feed; there it waits for the
        // user's own Return.
        if (!target || !target->shellType)
            message += QLatin1Char('\n');
        terminal->sendText(message);
    }

    // A pane selects only its own tabs: the target is shown in its pane, which takes the focus.
    const PaneID paneId = target ? target->paneId : m_store.panes().activePaneId();
    m_store.panes().setActivePaneId(paneId);
    PaneUpdates::apply(m_store.panes(), paneId, [&](PaneState& pane) {
        pane.selectedSessionId = to;
        // With no open tab for the target, its agent is not known and the pane keeps the one it
        // had.
        if (target)
            pane.selectedAgentId = target->agentId;
        pane.centerPane = CenterPane::Terminal;
    });
}

AgentProcessStatus SessionActions::sessionStatus(const AgentSession& session) const
{
    // Chat tabs are judged by their chat manager and not by a process. One without a manager
    // counts as waiting for input.
    if (session.displayMode == SessionDisplayMode::Chat) {
        const ChatSessionManager* chat = m_store.sessionTabs().chatManagers().value(session.id);
        return chat && chat->isProcessing() ? AgentProcessStatus::running() : AgentProcessStatus::waitingForInput();
    }
    return processManager().status(session.id);
}

AgentProcessStatus SessionActions::bestStatus(const QUuid& agentId) const
{
    // Stopped tabs rank 0 and so never replace the starting result. The comparison is strict, so
    // among equal ranks the first tab wins: waiting, running, background gives ranks 1, 3, 2 and
    // ends as running.
    int best = 0;
    AgentProcessStatus result;
    for (const AgentSession& session : m_store.sessionTabs().activeSessions()) {
        if (session.agentId != agentId)
            continue;
        const AgentProcessStatus status = sessionStatus(session);
        if (significance(status) > best) {
            best = significance(status);
            result = status;
        }
    }
    // A stopped tab's exit status is its own; the agent's mark is plain "stopped".
    return result.isStopped() ? AgentProcessStatus::stopped() : result;
}

int SessionActions::sessionCount(const QUuid& agentId) const
{
    // Counts open tabs of any kind or state, stopped ones included.
    const QList<AgentSession>& sessions = m_store.sessionTabs().activeSessions();
    return static_cast<int>(std::count_if(sessions.cbegin(), sessions.cend(),
                                          [&agentId](const AgentSession& session) { return session.agentId == agentId; }));
}

void SessionActions::deliverPendingHandoffPrompt(const QUuid& sessionId)
{
    // Taken out of the store, not just read, so a second call does not submit the same prompt
    // again.
    const std::optional<QString> pending = m_store.sessionTabs().takeHandoffPrompt(sessionId);
    if (!pending)
        return;
    submitPrompt(sessionId, *pending);
}

void SessionActions::submitPrompt(const QUuid& sessionId, const QString& prompt)
{
    // One converted text serves the terminal, the process manager and the history, so what is
    // recorded matches what was typed.
    const QString typed = TypedText::pastedPrompt(prompt);
    if (SessionTerminal* terminal = processManager().terminalView(sessionId)) {
        terminal->sendAsInput(typed);
        // The carriage return is what the Return key sends. It goes separately after the text, so
        // that it submits the finished prompt.
        terminal->sendText(QStringLiteral("\r"));
    }
    // Reached without a terminal too, so the prompt is still reported and recorded when there was
    // no view to type it into.
    processManager().handlePromptSubmitted(sessionId, typed);
    m_store.sessionHistoryService().setInitialPrompt(sessionId, typed);
}

void SessionActions::dropPendingHandoffPrompt(const QUuid& sessionId)
{
    // Taking the prompt and ignoring the result is what discards it.
    m_store.sessionTabs().takeHandoffPrompt(sessionId);
}

AgentProcessManager& SessionActions::processManager() const
{
    return m_store.services().processManager();
}
