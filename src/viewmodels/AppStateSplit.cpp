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

void AppState::moveSession(const QUuid& sessionId, PaneID toPane)
{
    const auto entry = std::find_if(m_activeSessions.begin(), m_activeSessions.end(),
                                    [&sessionId](const AgentSession& session) { return session.id == sessionId; });
    if (entry == m_activeSessions.end())
        return;
    if (toPane == PaneID::Secondary && !m_secondaryPane)
        return;
    const PaneID fromPane = entry->paneId;
    if (fromPane == toPane)
        return;
    entry->paneId = toPane;
    emit activeSessionsChanged();

    std::optional<QUuid> lastLeft;
    for (const AgentSession& session : m_activeSessions) {
        if (session.paneId == fromPane)
            lastLeft = session.id;
    }
    updatePane(fromPane, [&](PaneState& pane) {
        if (pane.selectedSessionId == sessionId)
            pane.selectedSessionId = lastLeft;
    });
    updatePane(toPane, [&sessionId](PaneState& pane) {
        pane.selectedSessionId = sessionId;
        pane.centerPane = CenterPane::Terminal;
    });
}

void AppState::moveOpenFile(const QUuid& fileId, PaneID toPane)
{
    const auto entry = std::find_if(m_openFiles.begin(), m_openFiles.end(),
                                    [&fileId](const OpenFile& file) { return file.id == fileId; });
    if (entry == m_openFiles.end())
        return;
    if (toPane == PaneID::Secondary && !m_secondaryPane)
        return;
    const PaneID fromPane = entry->paneId;
    if (fromPane == toPane)
        return;
    entry->paneId = toPane;
    emit openFilesChanged();

    std::optional<QUuid> lastLeft;
    for (const OpenFile& file : m_openFiles) {
        if (file.paneId == fromPane)
            lastLeft = file.id;
    }
    updatePane(fromPane, [&](PaneState& pane) {
        if (pane.selectedFileId == fileId)
            pane.selectedFileId = lastLeft;
        // With no file left, an empty file editor would be all the pane shows.
        if (!lastLeft && pane.centerPane == CenterPane::FileEditor)
            pane.centerPane = CenterPane::Terminal;
    });
    updatePane(toPane, [&fileId](PaneState& pane) {
        pane.selectedFileId = fileId;
        pane.centerPane = CenterPane::FileEditor;
    });
}
