#include "AppState.h"
#include "PanesState.h"

std::optional<Agent> AppState::agentEditorSubject() const
{
    if (!m_agentEditorSubjectPath.isEmpty()) {
        for (const Agent& agent : agents()) {
            if (agent.filePath == m_agentEditorSubjectPath)
                return agent;
        }
        return std::nullopt;
    }
    if (m_agentEditorSubjectId)
        return listedAgent(*m_agentEditorSubjectId);
    return selectedAgent();
}

void AppState::editAgentEditorText(const QString& text)
{
    setEditingAgentContent(text);
    setAgentEditorHasChanges(true);
}

void AppState::revertAgentEditor()
{
    const std::optional<Agent> subject = agentEditorSubject();
    if (!subject)
        return;
    setEditingAgentContent(subject->systemPrompt);
    setAgentEditorHasChanges(false);
}

void AppState::saveAgentEditor()
{
    if (!m_editingAgentContent)
        return;
    // The text is written into the agent it was opened on. Selecting another agent while the editor
    // stays in front leaves that text on screen, and it must not become the new agent's prompt. An
    // agent whose file was deleted under unsaved text gets its file back.
    std::optional<Agent> subject = agentEditorSubject();
    if (!subject && !m_agentEditorSubjectPath.isEmpty())
        subject = m_agentEditorLastSubject;
    if (!subject)
        return;
    Agent saved = *subject;
    saved.systemPrompt = *m_editingAgentContent;
    const bool written = saveAgent(saved);
    if (m_editingAgent && m_editingAgent->id == saved.id) {
        // The inspector's pending edits of the same agent stay in the copy, still unsaved; only the
        // prompt follows the editor. After a failed write the copy differs from the catalogue, so the
        // next auto-save writes it again.
        updateEditingAgent([&saved](Agent& copy) { copy.systemPrompt = saved.systemPrompt; });
    } else if (m_panes->activePane().selectedAgentId == saved.id) {
        setEditingAgent(saved);
    }
    // After a failed write the text is still unsaved: closing the editor must try again, not drop it.
    if (written)
        setAgentEditorHasChanges(false);
}

void AppState::saveAgentEditorIfChanged()
{
    // Saving on the way elsewhere never brings back a file deleted under the text: only Save does, so
    // that the user hears of the deletion first.
    if (m_agentEditorHasChanges && agentEditorSubject())
        saveAgentEditor();
}

void AppState::updateEditingAgent(const std::function<void(Agent&)>& mutate)
{
    if (!m_editingAgent)
        return;
    mutate(*m_editingAgent);
    emit editingAgentChanged();
}

void AppState::updateEditingSkill(const std::function<void(Skill&)>& mutate)
{
    if (!m_editingSkill)
        return;
    mutate(*m_editingSkill);
    emit editingSkillChanged();
}
