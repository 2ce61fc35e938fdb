#include "AppState.h"

void AppState::moveSession(const QUuid& sessionId, PaneID toPane)
{
    const std::optional<PaneID> fromPane = paneOwningSession(sessionId);
    if (!fromPane || *fromPane == toPane || (toPane == PaneID::Secondary && !m_secondaryPane))
        return;
    updateSession(sessionId, [toPane](AgentSession& session) { session.paneId = toPane; });
    std::optional<QUuid> lastLeft;
    for (const AgentSession& session : m_activeSessions) {
        if (session.paneId == *fromPane)
            lastLeft = session.id;
    }
    updatePane(*fromPane, [&](PaneState& pane) {
        if (pane.selectedSessionId == sessionId)
            pane.selectedSessionId = lastLeft;
    });
    updatePane(toPane, [&](PaneState& pane) {
        pane.selectedSessionId = sessionId;
        pane.centerPane = CenterPane::Terminal;
    });
}

void AppState::moveOpenFile(const QUuid& fileId, PaneID toPane)
{
    const std::optional<PaneID> fromPane = paneOwningFile(fileId);
    if (!fromPane || *fromPane == toPane || (toPane == PaneID::Secondary && !m_secondaryPane))
        return;
    QList<OpenFile> files = m_openFiles;
    std::optional<QUuid> lastLeft;
    for (OpenFile& file : files) {
        if (file.id == fileId)
            file.paneId = toPane;
        else if (file.paneId == *fromPane)
            lastLeft = file.id;
    }
    setOpenFiles(files);
    updatePane(*fromPane, [&](PaneState& pane) {
        if (pane.selectedFileId != fileId)
            return;
        pane.selectedFileId = lastLeft;
        if (!lastLeft && pane.centerPane == CenterPane::FileEditor)
            pane.centerPane = CenterPane::Terminal;
    });
    updatePane(toPane, [&](PaneState& pane) {
        pane.selectedFileId = fileId;
        pane.centerPane = CenterPane::FileEditor;
    });
}
