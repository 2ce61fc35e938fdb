/*
 * Gathers what a row shows about a session from several stores into one plain value, words parts
 * of it and compares two such values. A model does not follow later changes, so a fresh one has to
 * be made to see them. Equality then tells whether anything that counts for the row differs.
 */
#include "sessions/SessionRowModel.h"
#include "lists/SessionStatusText.h"

#include "SessionProcesses.h"
#include "PanesState.h"
#include "SessionTabsState.h"
#include "lists/FolderTag.h"
#include "panes/PaneTabOrder.h"
#include "commands/TabShortcutKeys.h"
#include "Catalogues.h"
#include "SessionActions.h"

SessionRowModel SessionRowModel::make(const AgentSession& session, const SessionTabsState& tabs,
                                      const SessionProcesses& processes, const PanesState& panes,
                                      const Catalogues& catalogues, const SessionActions& actions)
{
    const SessionProcesses& manager = processes;
    SessionRowModel model;
    model.session = session;
    model.displayName = PaneTabOrder::sessionDisplayName(tabs.activeSessions(), session);
    model.status = actions.sessionStatus(session);
    model.isSelected = panes.pane(panes.activePaneId()).selectedSessionId == session.id;

    const Agent* agent = nullptr;
    for (const Agent& candidate : catalogues.agents()) {
        if (candidate.id == session.agentId) {
            agent = &candidate;
            break;
        }
    }
    if (agent)
        model.agentColor = agent->color;

    // Needs isSelected from above: the selected session shows no dot even when it has unread
    // output.
    model.showsUnreadDot = manager.hasUnreadOutput(session.id) && !model.isSelected;
    model.backgroundTaskCount = manager.backgroundTasks(session.id).size();

    // An empty directory counts as none. With "" for the session and "/work" for its agent the
    // folder is "/work"; with both empty it stays unset rather than becoming an empty string.
    if (!session.workingDirectory.isEmpty())
        model.folder = session.workingDirectory;
    else if (agent && !agent->effectiveDirectory().isEmpty())
        model.folder = agent->effectiveDirectory();

    model.lastPrompt = manager.lastUserPrompt(session.id);
    // A session without any interaction yet shows the time it started.
    model.activityTime = manager.lastInteraction(session.id).value_or(session.startedAt);
    model.shortcutNumber = TabShortcutKeys::position(session.id, tabs.activeSessions());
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
    // Tested first, so a creation session reads this whatever its process status is.
    if (session.isCreationSession)
        return QStringLiteral("Creating...");
    // Three tasks read "Background · 3" in English; a background status with no tasks falls
    // through to the plain status word.
    if (status.statusCase() == AgentProcessStatus::Case::Background && backgroundTaskCount > 0)
        return l10n.text(QStringLiteral("Background"), QStringLiteral("BG実行中"))
            + QStringLiteral(" \u00B7 ") + QString::number(backgroundTaskCount);
    return sessionStatusText(status, l10n);
}

bool SessionRowModel::operator==(const SessionRowModel& other) const
{
    // Of the session itself only the id, the custom name and two flags are compared. Its working
    // directory counts only through folder. A newly shown field must be added here, or
    // SessionRowView::setModel will take the changed model for the old one.
    return session.id == other.session.id && session.customName == other.session.customName
        && session.isScheduledSession == other.session.isScheduledSession
        && session.isCreationSession == other.session.isCreationSession && displayName == other.displayName
        && status == other.status && agentColor == other.agentColor && isSelected == other.isSelected
        && showsUnreadDot == other.showsUnreadDot && backgroundTaskCount == other.backgroundTaskCount
        && folder == other.folder && lastPrompt == other.lastPrompt && activityTime == other.activityTime
        && shortcutNumber == other.shortcutNumber;
}
