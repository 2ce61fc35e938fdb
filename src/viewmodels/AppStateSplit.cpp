#include "AppState.h"
#include "PanesState.h"
#include "SessionTabsState.h"
#include "FileTabsState.h"

#include <QMetaObject>

void AppState::openSecondaryPane()
{
    PaneState secondary(PaneID::Secondary);
    secondary.centerPane = m_panes->primaryPane().centerPane;
    m_panes->setSecondaryPane(secondary);
    m_panes->setActivePaneId(PaneID::Secondary);
    pushVisibleSessionsLater();
}

void AppState::closeSecondaryPane()
{
    bool movedSession = false;
    QList<AgentSession> sessions = m_sessionTabs->activeSessions();
    for (AgentSession& session : sessions) {
        if (session.paneId == PaneID::Secondary) {
            session.paneId = PaneID::Primary;
            movedSession = true;
        }
    }
    if (movedSession)
        m_sessionTabs->setActiveSessions(sessions);
    QList<OpenFile> files = m_fileTabs->openFiles();
    for (OpenFile& file : files) {
        if (file.paneId == PaneID::Secondary)
            file.paneId = PaneID::Primary;
    }
    m_fileTabs->setOpenFiles(files);
    // What the pane held (its selections, editor tabs, schedule being edited) goes with it.
    m_panes->setSecondaryPane(std::nullopt);
    m_panes->setActivePaneId(PaneID::Primary);
    pushVisibleSessionsLater();
}

void AppState::pushVisibleSessionsLater()
{
    // Sent as computed now, compared with nothing; opening or closing the split clears no unread mark.
    const QSet<QUuid> visible = m_panes->visibleSessionIds();
    QMetaObject::invokeMethod(
        this, [this, visible] { pushVisibleSessions(visible, {}); }, Qt::QueuedConnection);
}
