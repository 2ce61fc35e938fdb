#include "AppState.h"

#include <QMetaObject>

void AppState::openSecondaryPane()
{
    PaneState secondary(PaneID::Secondary);
    secondary.centerPane = m_primaryPane.centerPane;
    setSecondaryPane(secondary);
    setActivePaneId(PaneID::Secondary);
    pushVisibleSessionsLater();
}

void AppState::closeSecondaryPane()
{
    bool movedSession = false;
    for (AgentSession& session : m_activeSessions) {
        if (session.paneId == PaneID::Secondary) {
            session.paneId = PaneID::Primary;
            movedSession = true;
        }
    }
    if (movedSession)
        emit activeSessionsChanged();
    bool movedFile = false;
    for (OpenFile& file : m_openFiles) {
        if (file.paneId == PaneID::Secondary) {
            file.paneId = PaneID::Primary;
            movedFile = true;
        }
    }
    if (movedFile)
        emit openFilesChanged();
    // What the pane held (its selections, editor tabs, schedule being edited) goes with it.
    setSecondaryPane(std::nullopt);
    setActivePaneId(PaneID::Primary);
    pushVisibleSessionsLater();
}

void AppState::pushVisibleSessionsLater()
{
    // Sent as computed now, compared with nothing; opening or closing the split clears no unread mark.
    const QSet<QUuid> visible = visibleSessionIds();
    QMetaObject::invokeMethod(
        this, [this, visible] { pushVisibleSessions(visible, {}); }, Qt::QueuedConnection);
}
