/*
 * Turns a scope's text into the enum and decides from two facts about a row whether that scope
 * covers it.
 */
#include "MemorySearchScope.h"

MemorySearchScope MemorySearchScopes::fromText(const QString& text)
{
    if (text == QLatin1String("global"))
        return MemorySearchScope::Global;
    if (text == QLatin1String("all"))
        return MemorySearchScope::All;
    return MemorySearchScope::Self;
}

bool MemorySearchScopes::includes(MemorySearchScope scope, bool rowIsGlobal, bool rowIsTheAgents)
{
    switch (scope) {
    case MemorySearchScope::All:
        return true;
    case MemorySearchScope::Global:
        return rowIsGlobal;
    case MemorySearchScope::Self:
        break;
    }
    // Another agent's row still counts under Self when it is global.
    return rowIsGlobal || rowIsTheAgents;
}
