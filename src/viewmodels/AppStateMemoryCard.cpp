/*
 * Converts an entered memory limit with MemoryInjectLimit before storing it in the edited agent.
 */
#include "AppState.h"

#include "MemoryInjectLimit.h"

void AppState::setEditingAgentMemoryLimit(int entered)
{
    updateEditingAgent([entered](Agent& copy) { copy.memoryLimit = MemoryInjectLimit::stored(entered); });
}
