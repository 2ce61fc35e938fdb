/*
 * Works out which agents may call which from the `Agent(...)` items in their tools lists, and
 * edits those items to add or remove a relation. Relations are recomputed from agent names on each
 * call, and both the cycle check and the warnings build on that result, so they see the same
 * choice among agents of one name. An edit rereads the parent's file into the record, computes a
 * new tools list with a helper that touches no file, and saves only when that list differs.
 */
#include "AgentRelationService.h"

#include "AgentConfigService.h"
#include "DefinitionFile.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace {

// {"a", "b"} becomes "Agent(a, b)", one tools item for all the names.
QString relationItem(const QStringList& names)
{
    return QStringLiteral("Agent(") + names.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// Which of several agents of one name a parent means: one of its own scope (other than itself),
// else a project agent, else the first.
const Agent* resolveChild(const Agent& parent, const QList<const Agent*>& candidates)
{
    // A sole candidate is taken even when it is the parent itself, so an agent naming itself
    // yields a relation to itself.
    if (candidates.size() == 1)
        return candidates.first();
    for (const Agent* candidate : candidates) {
        if (candidate->scope == parent.scope && candidate->id != parent.id)
            return candidate;
    }
    for (const Agent* candidate : candidates) {
        if (candidate->scope == AgentScope::Project)
            return candidate;
    }
    // Needs a non-empty list; extractRelations() passes only lists that received at least one
    // agent. "First" follows the order of the agents given by the caller.
    return candidates.first();
}

}  // namespace

AgentRelationService::AgentRelationService(const AgentConfigService& configService)
    : m_configService(configService)
{
}

const QStringList& AgentRelationService::defaultTools()
{
    static const QStringList tools {"Read", "Edit", "Write", "Bash", "Grep", "Glob", "WebSearch", "WebFetch"};
    return tools;
}

QList<AgentRelation> AgentRelationService::extractRelations(const QList<Agent>& agents) const
{
    // The pointers refer into `agents`, which must stay unchanged while the map is in use.
    QHash<QString, QList<const Agent*>> byName;
    for (const Agent& agent : agents)
        byName[agent.name].append(&agent);

    QList<AgentRelation> relations;
    for (const Agent& parent : agents) {
        for (const QString& name : parent.subAgentNames()) {
            const auto candidates = byName.constFind(name);
            // A name no agent bears gives no relation here; findBrokenReferences() reports it.
            if (candidates == byName.cend())
                continue;
            AgentRelation relation;
            relation.parentAgentId = parent.id;
            relation.childAgentId = resolveChild(parent, *candidates)->id;
            relations.append(relation);
        }
    }
    return relations;
}

// Walks depth-first from the proposed child and looks for the parent. With A → B present, asking
// for parent B and child A starts at A, reaches B and returns true. Equal ids return true at the
// first step.
bool AgentRelationService::wouldCreateCycle(const QList<Agent>& agents, const QUuid& parentId,
                                            const QUuid& childId) const
{
    QHash<QUuid, QList<QUuid>> children;
    for (const AgentRelation& relation : extractRelations(agents))
        children[relation.parentAgentId].append(relation.childAgentId);
    children[parentId].append(childId);

    QList<QUuid> stack {childId};
    QSet<QUuid> visited;
    while (!stack.isEmpty()) {
        const QUuid current = stack.takeLast();
        if (current == parentId)
            return true;
        // Without this check a cycle already present among other agents would keep the walk going
        // forever.
        if (visited.contains(current))
            continue;
        visited.insert(current);
        stack += children.value(current);
    }
    return false;
}

// Returns the new list, or nullopt when the relation item found already names the child and
// nothing needs saving.
std::optional<QStringList> AgentRelationService::toolsAddingRelation(const QStringList& tools,
                                                                    const QString& childName)
{
    // An empty list is first filled with the defaults, so adding "a" gives the eight default tools
    // followed by "Agent(a)" and not a list of that item alone.
    QStringList added = tools.isEmpty() ? defaultTools() : tools;
    for (QString& tool : added) {
        const auto names = Agent::relationItemNames(tool);
        if (!names)
            continue;
        if (names->contains(childName))
            return std::nullopt;
        // The first relation item is extended in place, "Agent(a)" to "Agent(a, b)", which keeps
        // the order of the tools.
        tool = relationItem(*names + QStringList {childName});
        return added;
    }
    added.append(relationItem({childName}));
    return added;
}

// Takes the child out of every relation item: removing "b" from "Read", "Agent(a, b)", "Agent(b)"
// leaves "Read", "Agent(a)". Returns nullopt when no item named it.
std::optional<QStringList> AgentRelationService::toolsRemovingRelation(const QStringList& tools,
                                                                      const QString& childName)
{
    QStringList remainingTools = tools;
    bool changed = false;
    // Runs backwards because removeAt() shifts the later items, which have been handled by then.
    for (int i = remainingTools.size() - 1; i >= 0; --i) {
        const auto names = Agent::relationItemNames(remainingTools.at(i));
        if (!names || !names->contains(childName))
            continue;
        QStringList remaining = *names;
        remaining.removeAll(childName);
        if (remaining.isEmpty())
            remainingTools.removeAt(i);
        else
            remainingTools[i] = relationItem(remaining);
        changed = true;
    }
    if (!changed)
        return std::nullopt;
    return remainingTools;
}

// Refreshes the parent from its file before an edit, so that saving does not undo changes made
// there since the record was loaded. On failure the record is left as it was and the callers stop
// before saving.
Result<void, AgentConfigError> AgentRelationService::readBack(Agent& parent) const
{
    // A record whose file is not (or no longer) there is all there is to go by.
    if (parent.filePath.isEmpty() || !QFileInfo::exists(parent.filePath))
        return {};
    const auto text = DefinitionFile::readText(parent.filePath);
    if (!text.ok())
        return AgentConfigError {AgentConfigError::Kind::ReadFailed, parent.filePath};
    Result<Agent> current = AgentConfigService::parseAgentContent(text.value(), parent.filePath, parent.scope);
    if (!current.ok())
        return AgentConfigError {AgentConfigError::Kind::ReadFailed, parent.filePath};
    // What does not come from the file stays as the caller knows it.
    current.value().id = parent.id;
    current.value().localDirectory = parent.localDirectory;
    current.value().sourceProjectName = parent.sourceProjectName;
    parent = std::move(current).value();
    return {};
}

// `parent` is updated in place: even when the child is already named and nothing is saved, it
// holds what the file says. The new tools list is set before the save, so it stays in the record
// if saving fails.
Result<void, AgentConfigError> AgentRelationService::addRelation(Agent& parent, const QString& childName) const
{
    if (auto read = readBack(parent); !read.ok())
        return read;
    const std::optional<QStringList> tools = toolsAddingRelation(parent.tools, childName);
    if (!tools)
        return {};
    parent.tools = *tools;
    return m_configService.saveAgent(parent);
}

Result<void, AgentConfigError> AgentRelationService::removeRelation(Agent& parent, const QString& childName) const
{
    if (auto read = readBack(parent); !read.ok())
        return read;
    const std::optional<QStringList> tools = toolsRemovingRelation(parent.tools, childName);
    if (!tools)
        return {};
    parent.tools = *tools;
    return m_configService.saveAgent(parent);
}

// False as well when either agent has no source project name, since there is then nothing to
// compare.
bool AgentRelationService::isCrossProject(const Agent& parent, const Agent& child)
{
    return parent.scope == AgentScope::Project && child.scope == AgentScope::Project && parent.sourceProjectName
        && child.sourceProjectName && *parent.sourceProjectName != *child.sourceProjectName;
}

QList<AgentRelationService::BrokenReference> AgentRelationService::findBrokenReferences(const QList<Agent>& agents) const
{
    // Scope plays no part: a name counts as known as soon as one agent in the list bears it.
    QSet<QString> names;
    for (const Agent& agent : agents)
        names.insert(agent.name);
    QList<BrokenReference> broken;
    for (const Agent& agent : agents) {
        for (const QString& name : agent.subAgentNames()) {
            if (!names.contains(name))
                broken.append({agent, name});
        }
    }
    return broken;
}

QList<RelationWarning> AgentRelationService::findAllWarnings(const QList<Agent>& agents) const
{
    QHash<QUuid, const Agent*> byId;
    for (const Agent& agent : agents)
        byId.insert(agent.id, &agent);

    QList<RelationWarning> warnings;
    for (const AgentRelation& relation : extractRelations(agents)) {
        const Agent* parent = byId.value(relation.parentAgentId);
        const Agent* child = byId.value(relation.childAgentId);
        if (!parent || !child)
            continue;
        RelationWarning warning;
        warning.parentAgentId = parent->id;
        warning.childAgentId = child->id;
        // Reached only when no other user agent has the child's name, because resolveChild()
        // prefers the parent's own scope.
        if (parent->scope == AgentScope::User && child->scope == AgentScope::Project) {
            warning.kind = RelationWarningKind::crossScopeUserToProject();
            warning.message = QStringLiteral("\"%1\" (user) \u2192 \"%2\" (project): only works in the current project.")
                                  .arg(parent->name, child->name);
        } else if (isCrossProject(*parent, *child)) {
            warning.kind = RelationWarningKind::crossProjectReference();
            // Both project names can be dereferenced because isCrossProject() has checked that
            // they are set.
            warning.message = QStringLiteral("\"%1\" (%2) \u2192 \"%3\" (%4): agents are in different projects.")
                                  .arg(parent->name, *parent->sourceProjectName, child->name, *child->sourceProjectName);
        } else {
            continue;
        }
        warnings.append(warning);
    }
    for (const BrokenReference& broken : findBrokenReferences(agents)) {
        RelationWarning warning;
        warning.kind = RelationWarningKind::brokenReference(broken.parent.name, broken.childName);
        // The child id keeps its default, as no agent exists to take it from; the kind carries the
        // missing name instead.
        warning.parentAgentId = broken.parent.id;
        warning.message = QStringLiteral("\"%1\" references sub-agent \"%2\" which doesn't exist.")
                              .arg(broken.parent.name, broken.childName);
        warnings.append(warning);
    }
    return warnings;
}
