/*
 * Derives the project-only, user-only and per-project views of the agent and skill catalogues.
 * Each public method filters or groups the current catalogue list when called and returns a new
 * list, so nothing is cached here and a result does not follow a later reload. Agents and skills
 * share two templates, which need a `scope` and, for grouping, an optional `sourceProjectName`.
 */
#include "AppState.h"
#include "Catalogues.h"
#include "WorkspaceScope.h"

#include <QHash>

#include <algorithm>
#include <limits>

namespace {

// Catalogue order is kept; a scope with no definitions gives an empty list.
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
    QList<std::pair<QString, QList<Definition>>> groups;
    for (const Definition& definition : definitions) {
        if (definition.scope != AgentScope::Project)
            continue;
        // Definitions without a project name share one group, which a project really called
        // "Unknown" would join too.
        const QString name = definition.sourceProjectName.value_or(QStringLiteral("Unknown"));
        // The linear search keeps the groups in order of first appearance, which the stable sort
        // below relies on for ties.
        auto group = std::find_if(groups.begin(), groups.end(), [&name](const auto& entry) { return entry.first == name; });
        if (group == groups.end())
            groups.append({name, {definition}});
        else
            group->second.append(definition);
    }
    // With registered projects A, B, A the ranks are A=0 and B=1. A group named C has no rank,
    // gets the largest int and sorts behind both.
    QHash<QString, int> rank;
    for (int index = 0; index < projects.size(); ++index) {
        if (!rank.contains(projects.at(index).name))
            rank.insert(projects.at(index).name, index);
    }
    const auto rankOf = [&rank](const QString& name) { return rank.value(name, std::numeric_limits<int>::max()); };
    // Stability matters because all unregistered groups share one rank; a plain sort could shuffle
    // them between calls.
    std::stable_sort(groups.begin(), groups.end(),
                     [&rankOf](const auto& a, const auto& b) { return rankOf(a.first) < rankOf(b.first); });
    return groups;
}

}  // namespace

QList<Agent> AppState::projectAgents() const
{
    return withScope(catalogues().agents(), AgentScope::Project);
}

QList<Agent> AppState::userAgents() const
{
    return withScope(catalogues().agents(), AgentScope::User);
}

QList<Skill> AppState::projectSkills() const
{
    return withScope(catalogues().skills(), AgentScope::Project);
}

QList<Skill> AppState::userSkills() const
{
    return withScope(catalogues().skills(), AgentScope::User);
}

QList<ProjectAgentGroup> AppState::agentsByProject() const
{
    QList<ProjectAgentGroup> groups;
    for (const auto& [name, members] : groupedByProject(catalogues().agents(), scope().projects()))
        groups.append(ProjectAgentGroup {name, members});
    return groups;
}

QList<ProjectSkillGroup> AppState::skillsByProject() const
{
    QList<ProjectSkillGroup> groups;
    for (const auto& [name, members] : groupedByProject(catalogues().skills(), scope().projects()))
        groups.append(ProjectSkillGroup {name, members});
    return groups;
}
