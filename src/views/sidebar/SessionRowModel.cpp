/*
 * Gathers what a session row shows into one value, so the row itself need not query the
 * application state. `make` takes a snapshot from the tabs, panes, agents and processes; later
 * changes need a new model. The text methods work from that snapshot, and `==` tells whether two
 * snapshots would look different.
 */
#include "SessionRowModel.h"

#include "AgentProcess.h"
#include "SessionProcesses.h"
#include "AppState.h"
#include "PanesState.h"
#include "SessionTabsState.h"
#include "FolderTag.h"
#include "panes/PaneTabOrder.h"
#include "SidebarView.h"
#include "window/TabShortcutKeys.h"
#include "Catalogues.h"
#include "SessionActions.h"

SessionRowModel SessionRowModel::make(const AgentSession& session, const AppState& state)
{
    const SessionProcesses& manager = state.sessionProcesses();
    SessionRowModel model;
    model.session = session;
    model.displayName = PaneTabOrder::sessionDisplayName(state.sessionTabs().activeSessions(), session);
    model.status = state.sessionActions().sessionStatus(session);
    // Selected means selected in the active pane; a session selected in another pane does not
    // count. The unread dot below relies on this being set first.
    model.isSelected = state.panes().pane(state.panes().activePaneId()).selectedSessionId == session.id;

    // Stays null when the session's agent is not in the catalogue; the model then keeps its
    // default colour and finds no folder through the agent.
    const Agent* agent = nullptr;
    for (const Agent& candidate : state.catalogues().agents()) {
        if (candidate.id == session.agentId) {
            agent = &candidate;
            break;
        }
    }
    if (agent)
        model.agentColor = agent->color;

    // A session without a process keeps the model's defaults for the dot and the task count.
    // Unread output in the selected session gets no dot.
    if (const AgentProcess* process = manager.process(session.id)) {
        model.showsUnreadDot = process->hasUnreadOutput() && !model.isSelected;
        model.backgroundTaskCount = process->backgroundTasks().size();
    }

    // The session's own folder wins over its agent's. With neither, the folder stays unset and
    // `folderLabel` returns an empty text.
    if (!session.workingDirectory.isEmpty())
        model.folder = session.workingDirectory;
    else if (agent && !agent->effectiveDirectory().isEmpty())
        model.folder = agent->effectiveDirectory();

    model.lastPrompt = manager.lastUserPrompt(session.id);
    // Before any interaction is known, the time shown is when the session started.
    model.activityTime = manager.lastInteraction(session.id).value_or(session.startedAt);
    model.shortcutNumber = TabShortcutKeys::position(session.id, state.sessionTabs().activeSessions());
    return model;
}

QString SessionRowModel::folderLabel() const
{
    if (!folder)
        return QString();
    return FolderTag::textFor(*folder);
}

QString SessionRowModel::statusLineText(const L10n& l10n) const
{
    if (session.isCreationSession)
        return QStringLiteral("Creating...");
    // Three running tasks read "Background · 3" in English. With a count of 0 the plain status
    // text is used instead.
    if (status.statusCase() == AgentProcessStatus::Case::Background && backgroundTaskCount > 0)
        return l10n.text(QStringLiteral("Background"), QStringLiteral("BG実行中"))
            + QStringLiteral(" \u00B7 ") + QString::number(backgroundTaskCount);
    return SidebarView::statusText(status, l10n);
}

bool SessionRowModel::operator==(const SessionRowModel& other) const
{
    // Of the session itself only these four fields are compared; its folder and start time count
    // through `folder` and `activityTime`. Any newly displayed field must be added here, or models
    // differing only in it would be equal.
    return session.id == other.session.id && session.customName == other.session.customName
        && session.isScheduledSession == other.session.isScheduledSession
        && session.isCreationSession == other.session.isCreationSession && displayName == other.displayName
        && status == other.status && agentColor == other.agentColor && isSelected == other.isSelected
        && showsUnreadDot == other.showsUnreadDot && backgroundTaskCount == other.backgroundTaskCount
        && folder == other.folder && lastPrompt == other.lastPrompt && activityTime == other.activityTime
        && shortcutNumber == other.shortcutNumber;
}
