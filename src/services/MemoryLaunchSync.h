#pragma once

#include "Agent.h"

#include <QList>
#include <QString>

class AgentMemoryService;
class MemoryIndex;

// Mirrors the agents' memory files into the memory databases at launch and after every change of the
// workspace scope: user-level agents into the global database, project agents into their project's,
// then the missing embeddings. First it lists in each memory index the memory files it lacks, which a
// save cut short (a kill between the file and its line) leaves out. Runs on a worker thread over a
// snapshot of the agents.
namespace MemoryLaunchSync {

void run(const QList<Agent>& agents, MemoryIndex& index, const AgentMemoryService& memoryService);

}  // namespace MemoryLaunchSync
