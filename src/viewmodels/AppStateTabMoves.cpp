/*
 * Moves a session or an open file to the other pane. Both methods first change the pane recorded
 * on the tab itself, then repair the selection of the pane it left, which would otherwise name a
 * tab that is no longer there, and last select and show the tab in the pane it joins.
 */
#include "AppState.h"
#include "PanesState.h"
#include "SessionTabsState.h"
#include "FileTabsState.h"

void AppState::moveSession(const QUuid& sessionId, PaneID toPane)
{
    const std::optional<PaneID> fromPane = m_sessionTabs->paneOwningSession(sessionId);
    // An unknown session, a move to its own pane and a move to a secondary pane that is not open
    // change nothing.
    if (!fromPane || *fromPane == toPane || (toPane == PaneID::Secondary && !m_panes->secondaryPane()))
        return;
    m_sessionTabs->updateSession(sessionId, [toPane](AgentSession& session) { session.paneId = toPane; });
    std::optional<QUuid> lastLeft;
    // The moved session already carries the new pane, so it is passed over: of A, B and C, moving
    // C leaves B.
    for (const AgentSession& session : m_sessionTabs->activeSessions()) {
        if (session.paneId == *fromPane)
            lastLeft = session.id;
    }
    m_panes->updatePane(*fromPane, [&](PaneState& pane) {
        if (pane.selectedSessionId == sessionId)
            pane.selectedSessionId = lastLeft;
    });
    m_panes->updatePane(toPane, [&](PaneState& pane) {
        pane.selectedSessionId = sessionId;
        pane.centerPane = CenterPane::Terminal;
    });
}

void AppState::moveOpenFile(const QUuid& fileId, PaneID toPane)
{
    const std::optional<PaneID> fromPane = m_fileTabs->paneOwningFile(fileId);
    if (!fromPane || *fromPane == toPane || (toPane == PaneID::Secondary && !m_panes->secondaryPane()))
        return;
    QList<OpenFile> files = m_fileTabs->openFiles();
    std::optional<QUuid> lastLeft;
    for (OpenFile& file : files) {
        if (file.id == fileId)
            file.paneId = toPane;
        else if (file.paneId == *fromPane)
            lastLeft = file.id;
    }
    m_fileTabs->setOpenFiles(files);
    m_panes->updatePane(*fromPane, [&](PaneState& pane) {
        if (pane.selectedFileId != fileId)
            return;
        pane.selectedFileId = lastLeft;
        // With no file left to edit the pane falls back to its terminal.
        if (!lastLeft && pane.centerPane == CenterPane::FileEditor)
            pane.centerPane = CenterPane::Terminal;
    });
    m_panes->updatePane(toPane, [&](PaneState& pane) {
        pane.selectedFileId = fileId;
        pane.centerPane = CenterPane::FileEditor;
    });
}
