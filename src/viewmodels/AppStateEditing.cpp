#include "AppState.h"
#include "PanesState.h"

#include "WorkingCopies.h"
#include "Catalogues.h"
#include "DefinitionEditing.h"

std::optional<Agent> AppState::agentEditorSubject() const
{
    const QString& subjectPath = m_copies->agentEditorSubjectPath();
    if (!subjectPath.isEmpty()) {
        for (const Agent& agent : catalogues().agents()) {
            if (agent.filePath == subjectPath)
                return agent;
        }
        return std::nullopt;
    }
    if (const std::optional<QUuid>& subjectId = m_copies->agentEditorSubjectId())
        return listedAgent(*subjectId);
    return catalogues().selectedAgent();
}

void AppState::revertAgentEditor()
{
    const std::optional<Agent> subject = editing().agentEditorSubject();
    if (!subject)
        return;
    m_copies->setEditingAgentContent(subject->systemPrompt);
    m_copies->setAgentEditorHasChanges(false);
}

void AppState::saveAgentEditor()
{
    if (!m_copies->editingAgentContent())
        return;
    // The text is written into the agent it was opened on. Selecting another agent while the editor
    // stays in front leaves that text on screen, and it must not become the new agent's prompt. An
    // agent whose file was deleted under unsaved text gets its file back.
    std::optional<Agent> subject = editing().agentEditorSubject();
    if (!subject && !m_copies->agentEditorSubjectPath().isEmpty())
        subject = m_copies->agentEditorLastSubject();
    if (!subject)
        return;
    Agent saved = *subject;
    saved.systemPrompt = *m_copies->editingAgentContent();
    const bool written = catalogues().saveAgent(saved);
    if (m_copies->editingAgent() && m_copies->editingAgent()->id == saved.id) {
        // The inspector's pending edits of the same agent stay in the copy, still unsaved; only the
        // prompt follows the editor. After a failed write the copy differs from the catalogue, so the
        // next auto-save writes it again.
        m_copies->setAgentSystemPrompt(saved.systemPrompt);
    } else if (m_panes->activePane().selectedAgentId == saved.id) {
        m_copies->setEditingAgent(saved);
    }
    // After a failed write the text is still unsaved: closing the editor must try again, not drop it.
    if (written)
        m_copies->setAgentEditorHasChanges(false);
}

void AppState::saveAgentEditorIfChanged()
{
    // Saving on the way elsewhere never brings back a file deleted under the text: only Save does, so
    // that the user hears of the deletion first.
    if (m_copies->agentEditorHasChanges() && editing().agentEditorSubject())
        editing().saveAgentEditor();
}
