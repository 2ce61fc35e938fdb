#include "AppState.h"

#include "FileWatcherService.h"
#include "SkillCatalog.h"

const QList<Skill>& AppState::skills() const
{
    return m_skillCatalog->skills();
}

bool AppState::skillHasChanges() const
{
    if (!m_editingSkill)
        return false;
    for (const Skill& skill : skills()) {
        if (skill.id == m_editingSkill->id)
            return !skill.contentEquals(*m_editingSkill);
    }
    return false;
}

void AppState::saveSkill(const Skill& skill)
{
    m_skillCatalog->saveSkill(skill);
}

void AppState::reloadSkills()
{
    m_skillCatalog->reloadSkills();
}

void AppState::savePendingEdits()
{
    if (skillHasChanges())
        saveSkill(*m_editingSkill);
}

void AppState::selectSkill(const Skill& skill)
{
    savePendingEdits();
    setSelectedAgentId(std::nullopt);
    setSelectedSkillId(skill.id);
    setEditingSkill(skill);
    setSkillEditorTabOpen(true);
    setSkillEditorTabName(skill.name);
    setViewingBundledFileURL(std::nullopt);
    setCenterPane(CenterPane::SkillEditor);
}

void AppState::endCreationSession()
{
    if (m_skillCreationPollTimer) {
        m_skillCreationPollTimer->stop();
        m_skillCreationPollTimer->deleteLater();
        m_skillCreationPollTimer = nullptr;
    }
    QList<QUuid> creationTabs;
    QList<AgentSession> remaining;
    for (const AgentSession& session : m_activeSessions) {
        if (session.isCreationSession)
            creationTabs.append(session.id);
        else
            remaining.append(session);
    }
    if (!creationTabs.isEmpty()) {
        setActiveSessions(remaining);
        const auto forgetCreationTabs = [&creationTabs](PaneState& pane) {
            if (pane.selectedSessionId && creationTabs.contains(*pane.selectedSessionId))
                pane.selectedSessionId.reset();
        };
        updatePane(PaneID::Primary, forgetCreationTabs);
        updatePane(PaneID::Secondary, forgetCreationTabs);
    }
    setCreationSession(std::nullopt);
}

QList<Project> AppState::skillProjects() const
{
    switch (m_projectSelection.selectionCase()) {
    case ProjectSelection::Case::Project:
        return {*m_projectSelection.project()};
    case ProjectSelection::Case::All:
        return m_projects;
    case ProjectSelection::Case::Home:
        break;
    }
    return {};
}

std::optional<Project> AppState::selectedProject() const
{
    return m_projectSelection.project();
}

bool AppState::isCreatingSkill() const
{
    return m_creationSession && m_creationSession->creationType == CreationType::Skill;
}

void AppState::clearSelectedAgentId()
{
    setSelectedAgentId(std::nullopt);
}

void AppState::watchDirectory(const QString& path)
{
    m_fileWatcher->watch(path);
}

void AppState::showError(const QString& message)
{
    setErrorMessage(message);
}

void AppState::showToast(const QString& message)
{
    setToastMessage(message);
}
