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
    std::optional<QString> failure = m_memoryService->updateMemory(flipped, agent);
    if (!failure)
        failure = m_memoryService->rebuildIndex(agent);
    if (failure)
        setErrorMessage(failure);
}

void AppState::deleteMemory(const AgentMemory& memory, const Agent& agent)
{
    std::optional<QString> failure = m_memoryService->deleteMemory(memory, agent);
    if (!failure)
        failure = m_memoryService->rebuildIndex(agent);
    if (failure)
        setErrorMessage(failure);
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
