/*
 * Edits parent and child relations between agents and shows or closes the org chart.
 * proposeAgentRelation stores an acceptable pair at once or returns an outcome that calls for
 * confirmation, with copies of both agents. addAgentRelation repeats none of those checks. Adding
 * and removing work on a copy of the parent and reload the catalogue only on success.
 */
#include "AppState.h"
#include "PanesState.h"

#include "AgentRelationProposal.h"
#include "AgentRelationService.h"
#include "OrgChartNode.h"
#include "Catalogues.h"
#include "Navigation.h"
#include "WindowState.h"

void AppState::toggleOrgChart()
{
    // Decided by what is in front, so a chart that is open behind another tab is brought forward,
    // not closed.
    if (m_panes->centerPane() == CenterPane::OrgChart) {
        navigation().closeOrgChartTab(m_panes->activePaneId());
        return;
    }
    m_panes->setOrgChartTabOpen(true);
    navigation().showOrgChartTab(m_panes->activePaneId());
}

QList<AgentRelation> AppState::agentRelations() const
{
    return m_relationService->extractRelations(catalogues().agents());
}

std::optional<Agent> AppState::agentByStableKey(const QString& key) const
{
    for (const Agent& agent : catalogues().agents()) {
        if (OrgChartNode::stableKey(agent) == key)
            return agent;
    }
    return std::nullopt;
}

AgentRelationProposal AppState::proposeAgentRelation(const QUuid& parentId, const QUuid& childId)
{
    using Outcome = AgentRelationProposal::Outcome;
    AgentRelationProposal proposal;
    const QList<Agent>& listed = catalogues().agents();
    // If A is already the parent of B, proposing B as the parent of A is refused here, before
    // either agent is looked up.
    if (m_relationService->wouldCreateCycle(listed, parentId, childId)) {
        window().setErrorMessage(QStringLiteral("Cannot create relationship: would create a cycle."));
        proposal.outcome = Outcome::Refused;
        return proposal;
    }
    const auto byId = [&listed](const QUuid& id) -> const Agent* {
        const auto found = std::find_if(listed.cbegin(), listed.cend(), [&id](const Agent& agent) { return agent.id == id; });
        return found == listed.cend() ? nullptr : &*found;
    };
    const Agent* parent = byId(parentId);
    const Agent* child = byId(childId);
    // An unknown id returns the proposal with its default outcome and without a message.
    if (!parent || !child)
        return proposal;
    proposal.parent = *parent;
    proposal.child = *child;
    if (AgentRelationService::isCrossProject(*parent, *child)) {
        proposal.outcome = Outcome::NeedsCrossProjectConfirmation;
        return proposal;
    }
    // Applies in this direction only. The cross-project test comes first, so a pair that meets
    // both conditions reports just that one.
    if (parent->scope == AgentScope::User && child->scope == AgentScope::Project) {
        proposal.outcome = Outcome::NeedsCrossScopeConfirmation;
        return proposal;
    }
    catalogues().addAgentRelation(*parent, child->name);
    proposal.outcome = Outcome::Stored;
    return proposal;
}

void AppState::addAgentRelation(const Agent& parent, const QString& childName)
{
    Agent changed = parent;
    if (const auto error = m_relationService->addRelation(changed, childName)) {
        window().setErrorMessage(QStringLiteral("Failed to add relationship: ") + error->message());
        return;
    }
    // The reload may replace the list that parent and childName refer into, so neither may be used
    // after it.
    catalogues().reloadAgents();
}

void AppState::removeAgentRelation(const QString& parentStableKey, const QString& childName)
{
    const std::optional<Agent> parent = catalogues().agentByStableKey(parentStableKey);
    if (!parent)
        return;
    Agent changed = *parent;
    if (const auto error = m_relationService->removeRelation(changed, childName)) {
        window().setErrorMessage(QStringLiteral("Failed to remove relationship: ") + error->message());
        return;
    }
    catalogues().reloadAgents();
}
