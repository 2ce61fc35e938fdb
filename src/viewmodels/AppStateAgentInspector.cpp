#include "AppState.h"

#include "AgentRelationService.h"
#include "L10n.h"
#include "Settings.h"
#include "SharedSettingKeys.h"

#include <QSet>

void AppState::setEditingAgentProvider(CLIProviderType provider)
{
    updateEditingAgent([provider](Agent& copy) {
        copy.defaultProvider = provider;
        if (!AgentModel::allCases(provider).contains(copy.model))
            copy.model = AgentModel::inherit();
    });
}

bool AppState::addSubAgent(const QString& name)
{
    if (!m_editingAgent)
        return false;
    for (const Agent& agent : agents()) {
        if (agent.name != name)
            continue;
        if (m_relationService->wouldCreateCycle(agents(), m_editingAgent->id, agent.id)) {
            const L10n l10n = L10n::fromStoredText(Settings::shared().value(SharedSettingKeys::appLanguage));
            setErrorMessage(l10n.text(QStringLiteral("Cannot add: circular dependency detected"),
                                      QStringLiteral("追加できません: 循環参照が検出されました")));
            return false;
        }
        break;
    }
    const std::optional<QStringList> tools = AgentRelationService::toolsAddingRelation(m_editingAgent->tools, name);
    if (!tools)
        return false;
    updateEditingAgent([&tools](Agent& copy) { copy.tools = *tools; });
    return true;
}

void AppState::removeSubAgent(const QString& name)
{
    if (!m_editingAgent)
        return;
    const std::optional<QStringList> tools = AgentRelationService::toolsRemovingRelation(m_editingAgent->tools, name);
    if (tools)
        updateEditingAgent([&tools](Agent& copy) { copy.tools = *tools; });
}

QList<Agent> AppState::subAgentCandidates() const
{
    QSet<QString> taken;
    if (m_editingAgent) {
        taken.insert(m_editingAgent->name);
        for (const QString& name : m_editingAgent->subAgentNames())
            taken.insert(name);
    }
    QList<Agent> candidates;
    for (const Agent& agent : agents()) {
        if (!taken.contains(agent.name))
            candidates.append(agent);
    }
    return candidates;
}

void AppState::revertEditingAgent()
{
    const std::optional<Agent> stored = selectedAgent();
    if (stored && m_editingAgent && m_editingAgent->id == stored->id) {
        // Assigning a copy of the same agent would not be announced.
        updateEditingAgent([&stored](Agent& copy) { copy = *stored; });
        return;
    }
    setEditingAgent(stored);
}

bool AppState::saveEditingAgent()
{
    return m_editingAgent && saveAgent(*m_editingAgent);
}
