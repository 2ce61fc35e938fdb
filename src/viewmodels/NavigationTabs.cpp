/*
 * Turns what the user does on a tab strip, and the opening and closing of the split, into changes
 * of the panes' state. Session and file tabs carry their pane in their own `paneId`, while a
 * PaneState holds the selected ids and what its centre shows, so a tab that changes pane needs
 * both brought up to date. The tab lists are changed first and the panes after. Opening or closing
 * the split also queues a message about which sessions are on screen.
 */
#include "Navigation.h"

#include "AppState.h"
#include "Catalogues.h"
#include "FileTabsState.h"
#include "PanesState.h"
#include "PaneUpdates.h"
#include "SessionTabsState.h"
#include "WorkingCopies.h"

#include <QMetaObject>


void Navigation::showOrgChartTab(PaneID paneId)
{
    PaneUpdates::apply(m_store.panes(), paneId, [](PaneState& pane) { pane.centerPane = CenterPane::OrgChart; });
}

void Navigation::showAgentEditorTab(PaneID paneId)
{
    PaneUpdates::apply(m_store.panes(), paneId, [](PaneState& pane) { pane.centerPane = CenterPane::AgentEditor; });
    if (m_store.panes().pane(paneId).selectedAgentId || !m_store.copies().editingAgent())
        return;
    const QUuid agentId = m_store.copies().editingAgent()->id;
    PaneUpdates::apply(m_store.panes(), paneId, [&agentId](PaneState& pane) {
        // The skill is dropped in the same update that sets the agent, so this path does not leave
        // the pane with both selected.
        pane.selectedSkillId.reset();
        pane.selectedAgentId = agentId;
    });
}

void Navigation::showSkillEditorTab(PaneID paneId)
{
    PaneUpdates::apply(m_store.panes(), paneId, [](PaneState& pane) {
        pane.viewingBundledFileURL.reset();
        pane.centerPane = CenterPane::SkillEditor;
    });
    if (m_store.panes().pane(paneId).selectedSkillId || !m_store.copies().editingSkill())
        return;
    const QUuid skillId = m_store.copies().editingSkill()->id;
    PaneUpdates::apply(m_store.panes(), paneId, [&skillId](PaneState& pane) {
        pane.selectedAgentId.reset();
        pane.selectedSkillId = skillId;
    });
}

void Navigation::showScheduleEditorTab(PaneID paneId)
{
    PaneUpdates::apply(m_store.panes(), paneId, [](PaneState& pane) { pane.centerPane = CenterPane::ScheduleEditor; });
}

void Navigation::showSettingsTab(PaneID paneId)
{
    PaneUpdates::apply(m_store.panes(), paneId, [](PaneState& pane) {
        // The open flag and the centre change in one update, so the pane is not seen showing a
        // settings tab that its strip lacks.
        pane.settingsTabOpen = true;
        pane.centerPane = CenterPane::Settings;
    });
}

void Navigation::closeOrgChartTab(PaneID paneId)
{
    PaneUpdates::apply(m_store.panes(), paneId, [](PaneState& pane) {
        pane.orgChartTabOpen = false;
        // Closing a tab that is open behind another one must not change what the user is looking
        // at, hence the test.
        if (pane.centerPane == CenterPane::OrgChart)
            pane.centerPane = CenterPane::Terminal;
    });
}

void Navigation::closeSettingsTab(PaneID paneId)
{
    PaneUpdates::apply(m_store.panes(), paneId, [](PaneState& pane) {
        pane.settingsTabOpen = false;
        if (pane.centerPane == CenterPane::Settings)
            pane.centerPane = CenterPane::Terminal;
    });
}

void Navigation::toggleSettings()
{
    // Going back to the terminal only changes the centre; the settings tab stays in the strip,
    // unlike after closeSettingsTab().
    if (m_store.panes().centerPane() == CenterPane::Settings)
        m_store.panes().setCenterPane(CenterPane::Terminal);
    else
        showSettingsTab(m_store.panes().activePaneId());
}

void Navigation::selectSessionTab(const QUuid& sessionId)
{
    // This must come first: it makes the session's pane the active one, and selectAgent() below
    // works on the active pane.
    const std::optional<AgentSession> session = showSessionInItsPane(sessionId);
    if (!session || session->isCreationSession)
        return;
    // Without a matching agent the pane's selection is cleared, so that the previous tab's agent
    // does not stay selected beside this session.
    if (const std::optional<Agent> agent = m_store.catalogues().agentForSession(*session))
        selectAgent(*agent);
    else
        PaneUpdates::apply(m_store.panes(), session->paneId, [](PaneState& pane) { pane.selectedAgentId.reset(); });
}

void Navigation::selectSessionByIndex(int index)
{
    // With three tabs, 0 to 2 pass; a negative index or 3 is ignored before at() is reached.
    if (index < 0 || index >= m_store.sessionTabs().activeSessions().size())
        return;
    selectSession(m_store.sessionTabs().activeSessions().at(index).id);
}

void Navigation::selectFileTab(const QUuid& fileId)
{
    const std::optional<PaneID> owner = m_store.fileTabs().paneOwningFile(fileId);
    if (!owner)
        return;
    m_store.panes().setActivePaneId(*owner);
    PaneUpdates::apply(m_store.panes(), *owner, [&fileId](PaneState& pane) {
        pane.selectedFileId = fileId;
        pane.centerPane = CenterPane::FileEditor;
    });
}

void Navigation::moveSession(const QUuid& sessionId, PaneID toPane)
{
    const std::optional<PaneID> fromPane = m_store.sessionTabs().paneOwningSession(sessionId);
    if (!fromPane || *fromPane == toPane || (toPane == PaneID::Secondary && !m_store.panes().secondaryPane()))
        return;
    // The new owner is stored before the loop below, so the moved tab no longer counts among those
    // left. With A, B and C in the pane, moving B leaves C as the last one, moving C leaves B, and
    // moving a lone tab leaves none.
    m_store.sessionTabs().updateSession(sessionId, [toPane](AgentSession& session) { session.paneId = toPane; });
    std::optional<QUuid> lastLeft;
    for (const AgentSession& session : m_store.sessionTabs().activeSessions()) {
        if (session.paneId == *fromPane)
            lastLeft = session.id;
    }
    // The pane keeps its selection when it was showing another tab than the one moved.
    PaneUpdates::apply(m_store.panes(), *fromPane, [&](PaneState& pane) {
        if (pane.selectedSessionId == sessionId)
            pane.selectedSessionId = lastLeft;
    });
    PaneUpdates::apply(m_store.panes(), toPane, [&](PaneState& pane) {
        pane.selectedSessionId = sessionId;
        pane.centerPane = CenterPane::Terminal;
    });
}

void Navigation::moveOpenFile(const QUuid& fileId, PaneID toPane)
{
    const std::optional<PaneID> fromPane = m_store.fileTabs().paneOwningFile(fileId);
    if (!fromPane || *fromPane == toPane || (toPane == PaneID::Secondary && !m_store.panes().secondaryPane()))
        return;
    // A copy of the list is edited and stored back once. The moved file takes the first branch of
    // the loop, so it cannot become `lastLeft` itself.
    QList<OpenFile> files = m_store.fileTabs().openFiles();
    std::optional<QUuid> lastLeft;
    for (OpenFile& file : files) {
        if (file.id == fileId)
            file.paneId = toPane;
        else if (file.paneId == *fromPane)
            lastLeft = file.id;
    }
    m_store.fileTabs().setOpenFiles(files);
    PaneUpdates::apply(m_store.panes(), *fromPane, [&](PaneState& pane) {
        if (pane.selectedFileId != fileId)
            return;
        pane.selectedFileId = lastLeft;
        // A file editor with no file left has nothing to show. moveSession() needs no such step,
        // since sessions are shown in the terminal centre anyway.
        if (!lastLeft && pane.centerPane == CenterPane::FileEditor)
            pane.centerPane = CenterPane::Terminal;
    });
    PaneUpdates::apply(m_store.panes(), toPane, [&](PaneState& pane) {
        pane.selectedFileId = fileId;
        pane.centerPane = CenterPane::FileEditor;
    });
}

void Navigation::openSecondaryPane()
{
    PaneState secondary(PaneID::Secondary);
    // Only the centre is taken over; the selections stay as a new PaneState has them.
    secondary.centerPane = m_store.panes().primaryPane().centerPane;
    m_store.panes().setSecondaryPane(secondary);
    m_store.panes().setActivePaneId(PaneID::Secondary);
    pushVisibleSessionsLater();
}

void Navigation::closeSecondaryPane()
{
    bool movedSession = false;
    // The tabs are handed over before the pane is removed, so none is left belonging to a pane
    // that is gone. Only `paneId` changes, which keeps the order of the tabs.
    QList<AgentSession> sessions = m_store.sessionTabs().activeSessions();
    for (AgentSession& session : sessions) {
        if (session.paneId == PaneID::Secondary) {
            session.paneId = PaneID::Primary;
            movedSession = true;
        }
    }
    if (movedSession)
        m_store.sessionTabs().setActiveSessions(sessions);
    QList<OpenFile> files = m_store.fileTabs().openFiles();
    for (OpenFile& file : files) {
        if (file.paneId == PaneID::Secondary)
            file.paneId = PaneID::Primary;
    }
    m_store.fileTabs().setOpenFiles(files);
    // What the pane held (its selections, editor tabs, schedule being edited) goes with it.
    m_store.panes().setSecondaryPane(std::nullopt);
    m_store.panes().setActivePaneId(PaneID::Primary);
    pushVisibleSessionsLater();
}

void Navigation::pushVisibleSessionsLater()
{
    // Sent as computed now, compared with nothing; opening or closing the split clears no unread mark.
    const QSet<QUuid> visible = m_store.panes().visibleSessionIds();
    // Passing `this` as the context makes Qt drop the queued call if this object is destroyed
    // before the event loop gets to it.
    QMetaObject::invokeMethod(
        this, [this, visible] { pushVisibleSessions(visible, {}); }, Qt::QueuedConnection);
}

void Navigation::toggleOrgChart()
{
    if (m_store.panes().centerPane() == CenterPane::OrgChart) {
        closeOrgChartTab(m_store.panes().activePaneId());
        return;
    }
    // showOrgChartTab() changes only the centre, so the tab has to be marked open here first.
    m_store.panes().setOrgChartTabOpen(true);
    showOrgChartTab(m_store.panes().activePaneId());
}
