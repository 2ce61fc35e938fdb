#pragma once

#include "MemoryDatabaseError.h"

struct sqlite3;

// The tables of `memory.db`. The memory server that agent tools start opens the same file, so every
// name, column, default and trigger text here is shared with it and never changes. Creating and
// upgrading is idempotent; the file carries no version number.
namespace MemoryDatabaseSchema {

// Creates what is missing and adds the `embedding` column to an older `memories` table. Runs inside
// the caller's transaction; the first failure ends it.
Result<void, MemoryDatabaseError> migrate(sqlite3* connection);

}  // namespace MemoryDatabaseSchema
