#include "DefinitionEditing.h"

#include "AppState.h"

DefinitionEditing::DefinitionEditing(AppState& store, QObject* parent)
    : QObject(parent)
    , m_store(store)
{
    connect(&store, &AppState::saveBundledSkillFileRequested, this, &DefinitionEditing::saveBundledSkillFileRequested);
    connect(&store, &AppState::bundledSkillFileChangedOnDisk, this, &DefinitionEditing::bundledSkillFileChangedOnDisk);
    connect(&store, &AppState::reloadBundledSkillFileRequested, this, &DefinitionEditing::reloadBundledSkillFileRequested);
}

bool DefinitionEditing::agentHasChanges() const
{
    return m_store.agentHasChanges();
}

bool DefinitionEditing::skillHasChanges() const
{
    return m_store.skillHasChanges();
}

bool DefinitionEditing::addSubAgent(const QString& name)
{
    return m_store.addSubAgent(name);
}

QList<Agent> DefinitionEditing::subAgentCandidates() const
{
    return m_store.subAgentCandidates();
}

void DefinitionEditing::revertEditingAgent()
{
    return m_store.revertEditingAgent();
}

bool DefinitionEditing::saveEditingAgent()
{
    return m_store.saveEditingAgent();
}

std::optional<Agent> DefinitionEditing::agentEditorSubject() const
{
    return m_store.agentEditorSubject();
}

QString DefinitionEditing::agentEditorFilePath() const
{
    return m_store.agentEditorFilePath();
}

void DefinitionEditing::deleteAgent(const Agent& agent)
{
    return m_store.deleteAgent(agent);
}

void DefinitionEditing::reportEditedSkillChangedOnDisk()
{
    return m_store.reportEditedSkillChangedOnDisk();
}

void DefinitionEditing::reportBundledSkillFileConflict()
{
    return m_store.reportBundledSkillFileConflict();
}

void DefinitionEditing::revertAgentEditor()
{
    return m_store.revertAgentEditor();
}

void DefinitionEditing::saveAgentEditor()
{
    return m_store.saveAgentEditor();
}

std::optional<QUrl> DefinitionEditing::activeBundledFileURL() const
{
    return m_store.activeBundledFileURL();
}

bool DefinitionEditing::canSaveFromMenu() const
{
    return m_store.canSaveFromMenu();
}

void DefinitionEditing::saveFromMenu()
{
    return m_store.saveFromMenu();
}
