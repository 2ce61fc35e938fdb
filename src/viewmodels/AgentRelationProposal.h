#pragma once

#include "Agent.h"

// What became of a relation the user drew from a parent agent to a child agent.
struct AgentRelationProposal {
    enum class Outcome {
        // It would close a cycle: refused, and the store says so.
        Refused,
        // The parent or the child is no longer loaded.
        Ignored,
        // Stored (or already there); the agents were reloaded.
        Stored,
        // Not stored yet: the two agents belong to two different projects.
        NeedsCrossProjectConfirmation,
        // Not stored yet: a user-level parent of a project child.
        NeedsCrossScopeConfirmation,
    };

    Outcome outcome = Outcome::Ignored;
    Agent parent;
    Agent child;
};
