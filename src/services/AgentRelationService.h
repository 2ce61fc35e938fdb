#pragma once

#include "Agent.h"
#include "AgentConfigError.h"
#include "AgentRelation.h"
#include "RelationWarning.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

class AgentConfigService;

// Parent/child relations between agents. They live only in the parents' tools lists, as entries
// `Agent(name, name, ...)`, so everything here is derived from the list of agents it is given; ids are
// only meaningful against that list. Hand-edited files can form cycles: every walk bounds itself.
class AgentRelationService {
public:
    // A name in a parent's `Agent(...)` entry that matches no agent.
    struct BrokenReference {
        Agent parent;
        QString childName;
    };

    explicit AgentRelationService(const AgentConfigService& configService);

    // The tools a parent gets when its empty list ("all tools") must take an `Agent(...)` entry.
    static const QStringList& defaultTools();

    // Parents in list order, each parent's relations in the order of its names.
    QList<AgentRelation> extractRelations(const QList<Agent>& agents) const;
    // Whether `parentId` can already be reached from `childId`, or they are the same agent.
    bool wouldCreateCycle(const QList<Agent>& agents, const QUuid& parentId, const QUuid& childId) const;

    // The tools with the name added to the first `Agent(...)` entry, or a new one appended; an empty
    // list ("all tools") is first given the default tools. None when the first entry already names it.
    static std::optional<QStringList> toolsAddingRelation(const QStringList& tools, const QString& childName);
    // The tools with the name taken out of every `Agent(...)` entry, dropping entries left empty. None
    // when no entry names it.
    static std::optional<QStringList> toolsRemovingRelation(const QStringList& tools, const QString& childName);

    // Adds the name to the parent's first `Agent(...)` entry (or a new one) and saves the parent's file.
    // The parent is read back from its file first, so that a copy older than the file (kept while the
    // user confirmed) never writes the older definition back; `parent` becomes that record, changed.
    // A failed save leaves it changed and the file as it was.
    [[nodiscard]] Result<void, AgentConfigError> addRelation(Agent& parent, const QString& childName) const;
    // Removes the name from every `Agent(...)` entry of the parent (read back from its file first, as
    // above) and saves the parent's file when anything changed.
    [[nodiscard]] Result<void, AgentConfigError> removeRelation(Agent& parent, const QString& childName) const;

    // True when both are project agents of two different, known projects.
    static bool isCrossProject(const Agent& parent, const Agent& child);
    QList<BrokenReference> findBrokenReferences(const QList<Agent>& agents) const;
    // Cross-scope and cross-project warnings in relation order, then the broken references.
    QList<RelationWarning> findAllWarnings(const QList<Agent>& agents) const;

private:
    // Replaces `parent` with what its file holds now, keeping what never comes from the file.
    Result<void, AgentConfigError> readBack(Agent& parent) const;

    const AgentConfigService& m_configService;
};
