#pragma once

#include "AgentScope.h"
#include "CreationType.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

// The one AI-assisted creation of an agent or skill that may be running. Lives only in memory;
// identified by its id.
struct CreationSession {
    QUuid id = QUuid::createUuid();
    QDateTime startedAt;
    AgentScope targetScope = AgentScope::Project;
    // The folder in which the new definition is expected to appear.
    QString targetDirectory;
    CreationType creationType = CreationType::Agent;

    bool operator==(const CreationSession& other) const { return id == other.id; }
    bool operator!=(const CreationSession& other) const { return id != other.id; }
};
