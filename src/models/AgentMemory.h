#pragma once

#include "AgentMemoryType.h"
#include "MemoryOwnership.h"
#include "MemoryStorage.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

// One memory of an agent, as read from its Markdown file.
struct AgentMemory {
    QUuid id = QUuid::createUuid();
    QString name;
    QString description;
    AgentMemoryType type = AgentMemoryType::Learned;
    QString content;
    QDateTime createdAt;
    QDateTime updatedAt;
    // The memory's Markdown file; empty while it has none.
    QString filePath;
    MemoryStorage storage = MemoryStorage::Shared;
    MemoryOwnership ownership = MemoryOwnership::Agent;
    bool pinned = false;
};
