#include "DefinitionEditing.h"

#include "AppState.h"
#include "AgentCatalog.h"
#include "AgentRelationService.h"
#include "Catalogues.h"
#include "FileOperations.h"
#include "L10n.h"
#include "PanesState.h"
#include "StoreServices.h"
#include "WindowState.h"
#include "WorkingCopies.h"

#include <QSet>

DefinitionEditing::DefinitionEditing(AppState& store, QObject* parent)
    : QObject(parent)
    , m_store(store)
{
    connect(&store.catalogues(), &Catalogues::agentsChanged, this, &DefinitionEditing::followAgentEditorSubject);
}

bool DefinitionEditing::agentHasChanges() const
{
    return m_store.services().agentCatalog().agentHasChanges();
}

bool DefinitionEditing::skillHasChanges() const
{
    if (!m_store.copies().editingSkill())
        return false;
    for (const Skill& skill : m_store.catalogues().skills()) {
        if (skill.id == m_store.copies().editingSkill()->id)
            return !skill.contentEquals(*m_store.copies().editingSkill());
    }
    return false;
}

std::optional<Agent> DefinitionEditing::agentEditorSubject() const
{
    const QString& subjectPath = m_store.copies().agentEditorSubjectPath();
    if (!subjectPath.isEmpty()) {
        for (const Agent& agent : m_store.catalogues().agents()) {
            if (agent.filePath == subjectPath)
                return agent;
        }
        return std::nullopt;
    }
    if (const std::optional<QUuid>& subjectId = m_store.copies().agentEditorSubjectId())
        return m_store.catalogues().listedAgent(*subjectId);
    return m_store.catalogues().selectedAgent();
}

void DefinitionEditing::revertAgentEditor()
{
    const std::optional<Agent> subject = agentEditorSubject();
    if (!subject)
        return;
    m_store.copies().setEditingAgentContent(subject->systemPrompt);
    m_store.copies().setAgentEditorHasChanges(false);
}

void DefinitionEditing::saveAgentEditor()
{
    if (!m_store.copies().editingAgentContent())
        return;
    // The text is written into the agent it was opened on. Selecting another agent while the editor
    // stays in front leaves that text on screen, and it must not become the new agent's prompt. An
    // agent whose file was deleted under unsaved text gets its file back.
    std::optional<Agent> subject = agentEditorSubject();
    if (!subject && !m_store.copies().agentEditorSubjectPath().isEmpty())
        subject = m_store.copies().agentEditorLastSubject();
    if (!subject)
        return;
    Agent saved = *subject;
    saved.systemPrompt = *m_store.copies().editingAgentContent();
    const bool written = m_store.catalogues().saveAgent(saved).ok();
    if (m_store.copies().editingAgent() && m_store.copies().editingAgent()->id == saved.id) {
        // The inspector's pending edits of the same agent stay in the copy, still unsaved; only the
        // prompt follows the editor. After a failed write the copy differs from the catalogue, so the
        // next auto-save writes it again.
        m_store.copies().setAgentSystemPrompt(saved.systemPrompt);
    } else if (m_store.panes().activePane().selectedAgentId == saved.id) {
        m_store.copies().setEditingAgent(saved);
    }
    // After a failed write the text is still unsaved: closing the editor must try again, not drop it.
    if (written)
        m_store.copies().setAgentEditorHasChanges(false);
}

void DefinitionEditing::saveAgentEditorIfChanged()
{
    // Saving on the way elsewhere never brings back a file deleted under the text: only Save does, so
    // that the user hears of the deletion first.
    if (m_store.copies().agentEditorHasChanges() && agentEditorSubject())
        saveAgentEditor();
}

bool DefinitionEditing::addSubAgent(const QString& name)
{
    if (!m_store.copies().editingAgent())
        return false;
    for (const Agent& agent : m_store.catalogues().agents()) {
        if (agent.name != name)
            continue;
        if (m_store.services().relationService().wouldCreateCycle(m_store.catalogues().agents(), m_store.copies().editingAgent()->id, agent.id)) {
            const L10n l10n = L10n::fromSettings();
            m_store.window().setErrorMessage(l10n.text(QStringLiteral("Cannot add: circular dependency detected"),
                                      QStringLiteral("追加できません: 循環参照が検出されました")));
            return false;
        }
        break;
    }
    const std::optional<QStringList> tools = AgentRelationService::toolsAddingRelation(m_store.copies().editingAgent()->tools, name);
    if (!tools)
        return false;
    m_store.copies().setAgentTools(*tools);
    return true;
}

QList<Agent> DefinitionEditing::subAgentCandidates() const
{
    QSet<QString> taken;
    if (m_store.copies().editingAgent()) {
        taken.insert(m_store.copies().editingAgent()->name);
        for (const QString& name : m_store.copies().editingAgent()->subAgentNames())
            taken.insert(name);
    }
    QList<Agent> candidates;
    for (const Agent& agent : m_store.catalogues().agents()) {
        if (!taken.contains(agent.name))
            candidates.append(agent);
    }
    return candidates;
}

void DefinitionEditing::revertEditingAgent()
{
    const std::optional<Agent> stored = m_store.catalogues().selectedAgent();
    if (stored && m_store.copies().editingAgent() && m_store.copies().editingAgent()->id == stored->id) {
        // Assigning a copy of the same agent would not be announced.
        m_store.copies().replaceEditingAgent(*stored);
        return;
    }
    m_store.copies().setEditingAgent(stored);
}

bool DefinitionEditing::saveEditingAgent()
{
    return m_store.copies().editingAgent() && m_store.catalogues().saveAgent(*m_store.copies().editingAgent()).ok();
}

std::optional<QUrl> DefinitionEditing::activeBundledFileURL() const
{
    const PaneState active = m_store.panes().activePane();
    return active.centerPane == CenterPane::SkillEditor ? active.viewingBundledFileURL : std::nullopt;
}

bool DefinitionEditing::canSaveFromMenu() const
{
    return agentHasChanges() || skillHasChanges() || m_store.copies().agentEditorHasChanges() || m_store.files().activeEditorFile().has_value()
        || activeBundledFileURL().has_value();
}

void DefinitionEditing::saveFromMenu()
{
    // A file tab in front takes the command, also when it is clean and nothing is written.
    if (const std::optional<OpenFile> file = m_store.files().activeEditorFile()) {
        if (file->hasChanges)
            m_store.files().saveFile(file->id);
        return;
    }
    if (const std::optional<QUrl> bundledFile = activeBundledFileURL()) {
        emit saveBundledSkillFileRequested(*bundledFile);
        return;
    }
    const SidePanelTarget inspected = m_store.panes().inspectorTarget();
    // Copies: a save replaces the catalogue and may replace the working copies.
    if (inspected == SidePanelTarget::Agent && m_store.copies().editingAgent())
        m_store.catalogues().saveAgent(Agent(*m_store.copies().editingAgent()));
    else if (inspected == SidePanelTarget::Skill && m_store.copies().editingSkill())
        m_store.catalogues().saveSkill(Skill(*m_store.copies().editingSkill()));

    switch (m_store.panes().centerPane()) {
    case CenterPane::AgentEditor:
        saveAgentEditor();
        break;
    case CenterPane::SkillEditor:
        if (inspected != SidePanelTarget::Skill && m_store.copies().editingSkill())
            m_store.catalogues().saveSkill(Skill(*m_store.copies().editingSkill()));
        break;
    case CenterPane::Terminal:
    case CenterPane::OrgChart:
    case CenterPane::ScheduleEditor:
    case CenterPane::FileEditor:
    case CenterPane::Settings:
        break;
    }
}
