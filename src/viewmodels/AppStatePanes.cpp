#include "AppState.h"
#include "PanesState.h"


#include "AgentProcessManager.h"
#include "WorkingCopies.h"
#include "Catalogues.h"
#include "DefinitionEditing.h"

#include <QMetaObject>

void AppState::handleSelectedAgentChange(const std::optional<QUuid>& newId)
{
    // Runs after the operation that moved the selection has returned. The editor's text is saved
    // only when it held unsaved edits as the selection moved: what is typed after that belongs to
    // the editor's own Save (a file deleted under it meanwhile must be told first, not written back).
    const bool editorHadChanges = m_copies->agentEditorHasChanges();
    QMetaObject::invokeMethod(
        this,
        [this, newId, editorHadChanges] {
            if (editorHadChanges)
                saveAgentEditorIfChanged();
            if (editing().agentHasChanges() && m_copies->editingAgent())
                catalogues().saveAgent(*m_copies->editingAgent());
            if (!newId) {
                if (m_copies->editingAgent())
                    m_copies->setEditingAgent(std::nullopt);
                return;
            }
            for (const Agent& agent : catalogues().agents()) {
                if (agent.id != *newId)
                    continue;
                if (!m_copies->editingAgent() || m_copies->editingAgent()->id != *newId)
                    m_copies->setEditingAgent(agent);
                return;
            }
        },
        Qt::QueuedConnection);
}

void AppState::pushVisibleSessions(const QSet<QUuid>& visible, const QSet<QUuid>& newlyVisible)
{
    // Sessions that left the screen keep their marks; only the end of their next turn is now unseen.
    for (const QUuid& sessionId : newlyVisible) {
        if (AgentProcess* process = m_processManager->process(sessionId))
            process->setHasUnreadOutput(false);
    }
    m_processManager->setViewingSessionIds(visible);
}
