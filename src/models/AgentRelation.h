#pragma once

#include <QUuid>

// A parent agent delegating to a child, derived from the parent's `Agent(...)` tools entry. Derived
// again at every use: the ids (its own and the agents') are only meaningful against the list of agents
// it came from.
struct AgentRelation {
    QUuid id = QUuid::createUuid();
    QUuid parentAgentId;
    QUuid childAgentId;

    bool operator==(const AgentRelation& other) const
    {
        return id == other.id && parentAgentId == other.parentAgentId && childAgentId == other.childAgentId;
    }
    bool operator!=(const AgentRelation& other) const { return !(*this == other); }
};

uint qHash(const AgentRelation& relation, uint seed = 0);
