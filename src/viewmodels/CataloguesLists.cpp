/*
 * Derives the lists and relations that are shown of the two catalogues. The list methods filter,
 * group or sort copies of the catalogue lists, so the catalogue's own order stays untouched. The
 * relation methods look an agent up, let the relation service change its definition, and reload
 * the agents only when that succeeded; a failure goes to the window as an error message. Since a
 * reload may replace the list, references into it must not be used afterwards.
 */
#include "Catalogues.h"

#include "AppState.h"
#include "AgentRelationProposal.h"
#include "AgentRelationService.h"
#include "OrgChartNode.h"
#include "SessionHistoryService.h"
#include "StoreServices.h"
#include "WindowState.h"
#include "WorkspaceScope.h"

#include <QHash>

#include <algorithm>
#include <limits>

namespace {

// Works for agents and skills alike, as it needs only a scope member; the kept entries stay in
// their given order.
template <typename Definition>
QList<Definition> withScope(const QList<Definition>& definitions, AgentScope scope)
{
    QList<Definition> kept;
    for (const Definition& definition : definitions) {
        if (definition.scope == scope)
            kept.append(definition);
    }
    return kept;
}

// The project definitions by project name, in catalogue order within a group; groups ordered by the
// position of their project in the registered list (the first one of a shared name counts), groups of
// no registered project last, in the order they first appear.
template <typename Definition>
QList<std::pair<QString, QList<Definition>>> groupedByProject(const QList<Definition>& definitions,
                                                               const QList<Project>& projects)
{
    // A list rather than a hash, because the order of first appearance must survive for groups
    // that end up with equal rank.
    QList<std::pair<QString, QList<Definition>>> groups;
    for (const Definition& definition : definitions) {
        if (definition.scope != AgentScope::Project)
            continue;
        // Definitions without a project name share a group with those of a project that is really
        // called "Unknown".
        const QString name = definition.sourceProjectName.value_or(QStringLiteral("Unknown"));
        auto group = std::find_if(groups.begin(), groups.end(), [&name](const auto& entry) { return entry.first == name; });
        if (group == groups.end())
            groups.append({name, {definition}});
        else
            group->second.append(definition);
    }
    QHash<QString, int> rank;
    for (int index = 0; index < projects.size(); ++index) {
        // insert() would overwrite an earlier entry: for projects web, api, web the check keeps
        // web at 0 instead of moving it to 2.
        if (!rank.contains(projects.at(index).name))
            rank.insert(projects.at(index).name, index);
    }
    // Unregistered names all get the largest int, which puts them behind the registered ones and
    // level with each other.
    const auto rankOf = [&rank](const QString& name) { return rank.value(name, std::numeric_limits<int>::max()); };
    // The sort must be stable to keep level groups in order. With web and api registered, groups
    // found as tmp, api, web rank max, 1, 0 and come out as web, api, tmp.
    std::stable_sort(groups.begin(), groups.end(),
                     [&rankOf](const auto& a, const auto& b) { return rankOf(a.first) < rankOf(b.first); });
    return groups;
}

}  // namespace

QList<Agent> Catalogues::projectAgents() const
{
    return withScope(agents(), AgentScope::Project);
}

QList<Agent> Catalogues::userAgents() const
{
    return withScope(agents(), AgentScope::User);
}

QList<Skill> Catalogues::projectSkills() const
{
    return withScope(skills(), AgentScope::Project);
}

QList<Skill> Catalogues::userSkills() const
{
    return withScope(skills(), AgentScope::User);
}

QList<ProjectAgentGroup> Catalogues::agentsByProject() const
{
    QList<ProjectAgentGroup> groups;
    for (const auto& [name, members] : groupedByProject(agents(), m_store.scope().projects()))
        groups.append(ProjectAgentGroup {name, members});
    return groups;
}

QList<ProjectSkillGroup> Catalogues::skillsByProject() const
{
    QList<ProjectSkillGroup> groups;
    for (const auto& [name, members] : groupedByProject(skills(), m_store.scope().projects()))
        groups.append(ProjectSkillGroup {name, members});
    return groups;
}

void Catalogues::removeBrokenReference(const std::optional<QUuid>& parentId, const QString& childName)
{
    if (!parentId)
        return;
    const QList<Agent>& listed = agents();
    const auto parent =
        std::find_if(listed.cbegin(), listed.cend(), [&](const Agent& agent) { return agent.id == *parentId; });
    // The parent may have been deleted since the warnings were made.
    if (parent == listed.cend())
        return;
    // The listed agents are const, so the service gets a copy; the list shows the change only
    // after the reload.
    Agent changed = *parent;
    // Despite its name, error holds the result of the call, and the branch is taken when ok() is
    // false.
    if (const auto error = m_store.services().relationService().removeRelation(changed, childName); !error.ok()) {
        m_store.window().setErrorMessage(QStringLiteral("Failed to remove reference: ") + error.reason().message());
        return;
    }
    reloadAgents();
    m_store.window().setToastMessage(QStringLiteral("Removed broken reference \"%1\"").arg(childName));
}

QList<AgentRelation> Catalogues::agentRelations() const
{
    return m_store.services().relationService().extractRelations(agents());
}

std::optional<Agent> Catalogues::agentByStableKey(const QString& key) const
{
    // The key is computed anew for each agent on every call, and the first match in catalogue
    // order wins.
    for (const Agent& agent : agents()) {
        if (OrgChartNode::stableKey(agent) == key)
            return agent;
    }
    return std::nullopt;
}

AgentRelationProposal Catalogues::proposeAgentRelation(const QUuid& parentId, const QUuid& childId)
{
    using Outcome = AgentRelationProposal::Outcome;
    AgentRelationProposal proposal;
    const QList<Agent>& listed = agents();
    // The cycle check comes before the ids are looked up, so a refusal carries no parent or child
    // in the proposal.
    if (m_store.services().relationService().wouldCreateCycle(listed, parentId, childId)) {
        m_store.window().setErrorMessage(QStringLiteral("Cannot create relationship: would create a cycle."));
        proposal.outcome = Outcome::Refused;
        return proposal;
    }
    // The pointer leads into the catalogue's list and is good only until the agents are reloaded.
    const auto byId = [&listed](const QUuid& id) -> const Agent* {
        const auto found = std::find_if(listed.cbegin(), listed.cend(), [&id](const Agent& agent) { return agent.id == id; });
        return found == listed.cend() ? nullptr : &*found;
    };
    const Agent* parent = byId(parentId);
    const Agent* child = byId(childId);
    // When either agent is no longer listed, the proposal goes back with its default outcome and
    // no message is shown.
    if (!parent || !child)
        return proposal;
    // Copies, so that the proposal still holds both agents after the list has been reloaded.
    proposal.parent = *parent;
    proposal.child = *child;
    // Tested before the scopes, so a pair that meets both conditions is reported as cross-project.
    if (AgentRelationService::isCrossProject(*parent, *child)) {
        proposal.outcome = Outcome::NeedsCrossProjectConfirmation;
        return proposal;
    }
    if (parent->scope == AgentScope::User && child->scope == AgentScope::Project) {
        proposal.outcome = Outcome::NeedsCrossScopeConfirmation;
        return proposal;
    }
    // This may reload the agents, so neither parent nor child may be dereferenced below.
    addAgentRelation(*parent, child->name);
    proposal.outcome = Outcome::Stored;
    return proposal;
}

void Catalogues::addAgentRelation(const Agent& parent, const QString& childName)
{
    // The parent may be an entry of the list itself, as it is when proposeAgentRelation() calls;
    // the copy is what gets changed, and the reload comes last.
    Agent changed = parent;
    if (const auto error = m_store.services().relationService().addRelation(changed, childName); !error.ok()) {
        m_store.window().setErrorMessage(QStringLiteral("Failed to add relationship: ") + error.reason().message());
        return;
    }
    reloadAgents();
}

void Catalogues::removeAgentRelation(const QString& parentStableKey, const QString& childName)
{
    // The parent is found by stable key because an id held since before a reload may no longer be
    // listed.
    const std::optional<Agent> parent = agentByStableKey(parentStableKey);
    if (!parent)
        return;
    Agent changed = *parent;
    if (const auto error = m_store.services().relationService().removeRelation(changed, childName); !error.ok()) {
        m_store.window().setErrorMessage(QStringLiteral("Failed to remove relationship: ") + error.reason().message());
        return;
    }
    reloadAgents();
}

QList<Agent> Catalogues::agentsByRecentUse() const
{
    // The records are newest first, so a path's first record holds its last use.
    QHash<QString, QDateTime> lastUse;
    for (const SessionRecord& record : m_store.sessionHistoryService().records()) {
        if (record.agentFilePath && !lastUse.contains(*record.agentFilePath))
            lastUse.insert(*record.agentFilePath, record.startedAt);
    }
    // An agent without a file path is treated as never started, so it cannot pick up a record
    // whose path is empty.
    const auto lastUseOf = [&lastUse](const Agent& agent) -> std::optional<QDateTime> {
        const auto found = agent.filePath.isEmpty() ? lastUse.constEnd() : lastUse.constFind(agent.filePath);
        return found == lastUse.constEnd() ? std::nullopt : std::optional<QDateTime>(found.value());
    };

    QList<Agent> ordered = agents();
    // Stability keeps agents with equal times, or with none, in catalogue order. With A never
    // started, B last started at 10:00 and C at 12:00, the result is C, B, A.
    std::stable_sort(ordered.begin(), ordered.end(), [&lastUseOf](const Agent& a, const Agent& b) {
        const std::optional<QDateTime> aUse = lastUseOf(a);
        const std::optional<QDateTime> bUse = lastUseOf(b);
        if (aUse && bUse)
            return *aUse > *bUse;
        // True only when a alone has a use. Two unused agents must compare as equal, or the sort
        // would lose its strict ordering.
        return aUse.has_value() && !bUse.has_value();
    });
    return ordered;
}
