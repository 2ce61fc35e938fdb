#include "MemorySearchScope.h"

MemorySearchScope MemorySearchScopes::fromText(const QString& text)
{
    if (text == QLatin1String("global"))
        return MemorySearchScope::Global;
    if (text == QLatin1String("all"))
        return MemorySearchScope::All;
    return MemorySearchScope::Self;
}

const char* MemorySearchScopes::filterClause(MemorySearchScope scope)
{
    switch (scope) {
    case MemorySearchScope::Global:
        return "AND m.ownership = 'global'";
    case MemorySearchScope::All:
        return "";
    case MemorySearchScope::Self:
        break;
    }
    return "AND (m.agent_name = ? OR m.ownership = 'global')";
}
