#include "AppState.h"

#include "AgentMemoryService.h"
#include "MemoryDisplayOrder.h"
#include "MemoryInjectLimit.h"

QList<AgentMemory> AppState::memoriesForCard(const Agent& agent) const
{
    return MemoryDisplayOrder::sorted(m_memoryService->loadMemories(agent));
}

void AppState::toggleMemoryPin(const AgentMemory& memory, const Agent& agent)
{
    AgentMemory flipped = memory;
    flipped.pinned = !memory.pinned;
    (void)m_memoryService->updateMemory(flipped, agent);
    (void)m_memoryService->rebuildIndex(agent);
}

void AppState::deleteMemory(const AgentMemory& memory, const Agent& agent)
{
    (void)m_memoryService->deleteMemory(memory, agent);
    (void)m_memoryService->rebuildIndex(agent);
}

std::optional<QString> AppState::saveEditedMemory(const AgentMemory& memory, const Agent& agent)
{
    if (std::optional<QString> failure = m_memoryService->updateMemory(memory, agent))
        return failure;
    (void)m_memoryService->rebuildIndex(agent);
    return std::nullopt;
}

void AppState::setEditingAgentMemoryLimit(int entered)
{
    updateEditingAgent([entered](Agent& copy) { copy.memoryLimit = MemoryInjectLimit::stored(entered); });
}
