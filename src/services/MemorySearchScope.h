#pragma once

#include <QString>

// Which rows of a memory database a search may return.
enum class MemorySearchScope {
    Self,    // the agent key's rows and every global row
    Global,  // only global rows, of any agent
    All,     // every row
};

namespace MemorySearchScopes {

// "self", "global" or "all", compared exactly; anything else is the default, Self, so that a search
// never runs without the agent key it filters on.
MemorySearchScope fromText(const QString& text);
// Whether a row is searched in `scope`: whether it is global, and whether it is the searching agent's.
bool includes(MemorySearchScope scope, bool rowIsGlobal, bool rowIsTheAgents);

}  // namespace MemorySearchScopes
