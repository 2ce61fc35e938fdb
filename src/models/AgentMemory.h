#pragma once

#include "AgentMemoryType.h"
#include "MemoryOwnership.h"
#include "MemoryStorage.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

// One memory of an agent, as held in one Markdown file of a memory folder. The id never appears in
// the file: it is derived from the file's path, so every reading of the same file gives the same id.
struct AgentMemory {
    QUuid id = QUuid::createUuid();
    QString name;
    QString description;
    AgentMemoryType type = AgentMemoryType::Learned;
    QString content;
    QDateTime createdAt;
    QDateTime updatedAt;
    // Empty for a memory not saved yet.
    QString filePath;
    MemoryStorage storage = MemoryStorage::Shared;
    MemoryOwnership ownership = MemoryOwnership::Agent;
    bool pinned = false;

    bool operator==(const AgentMemory& other) const
    {
        return id == other.id && name == other.name && description == other.description && type == other.type
            && content == other.content && createdAt == other.createdAt && updatedAt == other.updatedAt
            && filePath == other.filePath && storage == other.storage && ownership == other.ownership
            && pinned == other.pinned;
    }
    bool operator!=(const AgentMemory& other) const { return !(*this == other); }
};
