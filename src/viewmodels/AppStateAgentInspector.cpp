/*
 * Works on the agent copy held by m_copies: adds a sub-agent to it, lists the agents it could
 * still take, reverts it or saves it. Sub-agents are kept as entries in the copy's tools, so an
 * added one stays in the copy until saveEditingAgent hands it to the catalogue.
 */
#include "AppState.h"

#include "AgentRelationService.h"
#include "L10n.h"
#include "Settings.h"
#include "SharedSettingKeys.h"
#include "WorkingCopies.h"
#include "Catalogues.h"
#include "WindowState.h"

#include <QSet>

bool AppState::addSubAgent(const QString& name)
{
    if (!m_copies->editingAgent())
        return false;
    // The cycle check needs an id, so the name is looked up first and the first match decides. A
    // name the catalogue lacks skips the check and still goes on to the tools.
    for (const Agent& agent : catalogues().agents()) {
        if (agent.name != name)
            continue;
        if (m_relationService->wouldCreateCycle(catalogues().agents(), m_copies->editingAgent()->id, agent.id)) {
            const L10n l10n = L10n::fromStoredText(Settings::shared().value(SharedSettingKeys::appLanguage));
            window().setErrorMessage(l10n.text(QStringLiteral("Cannot add: circular dependency detected"),
                                      QStringLiteral("追加できません: 循環参照が検出されました")));
            return false;
        }
        break;
    }
    const std::optional<QStringList> tools = AgentRelationService::toolsAddingRelation(m_copies->editingAgent()->tools, name);
    if (!tools)
        return false;
    m_copies->setAgentTools(*tools);
    return true;
}

QList<Agent> AppState::subAgentCandidates() const
{
    // Matching is by name, as in addSubAgent, which may still refuse a candidate listed here
    // because of a cycle.
    QSet<QString> taken;
    if (m_copies->editingAgent()) {
        taken.insert(m_copies->editingAgent()->name);
        for (const QString& name : m_copies->editingAgent()->subAgentNames())
            taken.insert(name);
    }
    QList<Agent> candidates;
    for (const Agent& agent : catalogues().agents()) {
        if (!taken.contains(agent.name))
            candidates.append(agent);
    }
    return candidates;
}

void AppState::revertEditingAgent()
{
    const std::optional<Agent> stored = catalogues().selectedAgent();
    if (stored && m_copies->editingAgent() && m_copies->editingAgent()->id == stored->id) {
        // Assigning a copy of the same agent would not be announced.
        m_copies->replaceEditingAgent(*stored);
        return;
    }
    // Reached when another agent or none is being edited; with no selection the working copy is
    // emptied.
    m_copies->setEditingAgent(stored);
}

bool AppState::saveEditingAgent()
{
    return m_copies->editingAgent() && catalogues().saveAgent(*m_copies->editingAgent());
}
