/*
 * Holds the SQL that creates the memory, transcript and recall log tables, and the steps that
 * bring a file up to that shape. migrate() runs them in a fixed order, because triggers and the
 * added column need their base table first. Statements with IF NOT EXISTS run each time; the
 * others run only after a look at the catalogue finds their table or column missing. The full-text
 * tables keep no text of their own and follow their base tables through triggers. The first
 * failing statement or check is handed back to the caller.
 */
#include "MemoryDatabaseSchema.h"

#include "SqliteStatement.h"

#include <initializer_list>

namespace {

// This text has no embedding column: new and old files alike get it from kAddEmbeddingColumn. A
// column added only here would never reach an existing file, since IF NOT EXISTS skips the whole
// statement when the table is there.
constexpr const char* kCreateMemories = "CREATE TABLE IF NOT EXISTS memories (\n"
                                        "    id TEXT PRIMARY KEY,\n"
                                        "    agent_name TEXT NOT NULL,\n"
                                        "    name TEXT NOT NULL,\n"
                                        "    description TEXT,\n"
                                        "    type TEXT NOT NULL,\n"
                                        "    content TEXT NOT NULL,\n"
                                        "    file_path TEXT NOT NULL,\n"
                                        "    ownership TEXT NOT NULL DEFAULT 'agent',\n"
                                        "    storage TEXT NOT NULL,\n"
                                        "    pinned INTEGER DEFAULT 0,\n"
                                        "    created_at TEXT NOT NULL,\n"
                                        "    updated_at TEXT NOT NULL\n"
                                        ")";
// Lets a lookup of one agent's rows avoid reading the whole table.
constexpr const char* kIndexMemoriesAgent = "CREATE INDEX IF NOT EXISTS idx_memories_agent ON memories(agent_name)";
constexpr const char* kIndexMemoriesOwnership =
    "CREATE INDEX IF NOT EXISTS idx_memories_ownership ON memories(ownership)";

// With content=memories the index stores no copy of the text and reads column values back from
// memories by rowid, so the column names must match that table's. The unicode61 tokenizer folds
// case and strips accents: "cafe" finds "Café".
constexpr const char* kCreateMemoriesFts = "CREATE VIRTUAL TABLE memories_fts USING fts5(\n"
                                           "    agent_name, name, description, content,\n"
                                           "    content=memories,\n"
                                           "    tokenize='unicode61'\n"
                                           ")";
// The index row takes the rowid of the memory row. The searches depend on this, as they look up a
// match in memories by the rowid the index returns.
constexpr const char* kCreateMemoriesInsertTrigger =
    "CREATE TRIGGER memories_ai AFTER INSERT ON memories BEGIN\n"
    "    INSERT INTO memories_fts(rowid, agent_name, name, description, content)\n"
    "    VALUES (new.rowid, new.agent_name, new.name, new.description, new.content);\n"
    "END";
// Writing 'delete' into the column named like the table is the FTS5 command to remove an entry. It
// must get the old values exactly as they were indexed, or words of the removed row stay in the
// index.
constexpr const char* kCreateMemoriesDeleteTrigger =
    "CREATE TRIGGER memories_ad AFTER DELETE ON memories BEGIN\n"
    "    INSERT INTO memories_fts(memories_fts, rowid, agent_name, name, description, content)\n"
    "    VALUES ('delete', old.rowid, old.agent_name, old.name, old.description, old.content);\n"
    "END";
// The old entry is removed before the new one goes in under the same rowid. No column list narrows
// the trigger, so an update that touches only the embedding also indexes the row again.
constexpr const char* kCreateMemoriesUpdateTrigger =
    "CREATE TRIGGER memories_au AFTER UPDATE ON memories BEGIN\n"
    "    INSERT INTO memories_fts(memories_fts, rowid, agent_name, name, description, content)\n"
    "    VALUES ('delete', old.rowid, old.agent_name, old.name, old.description, old.content);\n"
    "    INSERT INTO memories_fts(rowid, agent_name, name, description, content)\n"
    "    VALUES (new.rowid, new.agent_name, new.name, new.description, new.content);\n"
    "END";

// Unlike in memories, agent_name may be null here.
constexpr const char* kCreateTranscripts = "CREATE TABLE IF NOT EXISTS transcripts (\n"
                                           "    id TEXT PRIMARY KEY,\n"
                                           "    session_id TEXT NOT NULL,\n"
                                           "    agent_name TEXT,\n"
                                           "    content TEXT NOT NULL,\n"
                                           "    created_at TEXT NOT NULL\n"
                                           ")";
// Only the content can be searched; session and agent have to be read from transcripts through the
// rowid.
constexpr const char* kCreateTranscriptsFts = "CREATE VIRTUAL TABLE transcripts_fts USING fts5(\n"
                                              "    content,\n"
                                              "    content=transcripts,\n"
                                              "    tokenize='unicode61'\n"
                                              ")";
constexpr const char* kCreateTranscriptsInsertTrigger =
    "CREATE TRIGGER transcripts_ai AFTER INSERT ON transcripts BEGIN\n"
    "    INSERT INTO transcripts_fts(rowid, content) VALUES (new.rowid, new.content);\n"
    "END";
constexpr const char* kCreateTranscriptsDeleteTrigger =
    "CREATE TRIGGER transcripts_ad AFTER DELETE ON transcripts BEGIN\n"
    "    INSERT INTO transcripts_fts(transcripts_fts, rowid, content) VALUES ('delete', old.rowid, old.content);\n"
    "END";

// SQLite has no IF NOT EXISTS for an added column and fails on a duplicate, so this may run only
// after columnExists() has said no. Rows already in the table read as NULL in the new column.
constexpr const char* kAddEmbeddingColumn = "ALTER TABLE memories ADD COLUMN embedding BLOB";

// No foreign key ties a log row to a memory, so deleting a memory leaves the logs as they are.
constexpr const char* kCreateRecallLogs = "CREATE TABLE IF NOT EXISTS recall_logs (\n"
                                          "    id TEXT PRIMARY KEY,\n"
                                          "    session_id TEXT NOT NULL,\n"
                                          "    agent_name TEXT NOT NULL,\n"
                                          "    query TEXT NOT NULL,\n"
                                          "    scope TEXT NOT NULL DEFAULT 'self',\n"
                                          "    result_count INTEGER NOT NULL,\n"
                                          "    results_json TEXT NOT NULL,\n"
                                          "    created_at TEXT NOT NULL\n"
                                          ")";
constexpr const char* kIndexRecallLogsSession =
    "CREATE INDEX IF NOT EXISTS idx_recall_logs_session ON recall_logs(session_id)";

// Runs the statements in list order and stops at the first failure. Those before it have already
// taken effect; undoing them is up to the caller's transaction.
Result<void, MemoryDatabaseError> executeAll(sqlite3* connection, std::initializer_list<const char*> statements)
{
    for (const char* sql : statements) {
        if (auto done = SqliteStatement::execute(connection, sql); !done.ok())
            return done;
    }
    return {};
}

// Both names are bound as values, so no name is ever spliced into the statement.
Result<bool, MemoryDatabaseError> tableExists(sqlite3* connection, const char* table)
{
    // Full-text tables are listed with type 'table' too, so this query finds them.
    SqliteStatement statement(connection, "SELECT count(*) FROM sqlite_master WHERE type='table' AND name=?");
    statement.bind(1, QString::fromLatin1(table));
    // count(*) returns one row even when nothing matches, so a step without a row means an error.
    // outcome() tells that apart from a table that is just missing.
    const bool found = statement.step() && statement.integer(0) > 0;
    if (auto done = statement.outcome(); !done.ok())
        return done.reason();
    return found;
}

Result<bool, MemoryDatabaseError> columnExists(sqlite3* connection, const char* table, const char* column)
{
    SqliteStatement statement(connection, "SELECT count(*) FROM pragma_table_info(?) WHERE name = ?");
    statement.bind(1, QString::fromLatin1(table));
    statement.bind(2, QString::fromLatin1(column));
    const bool found = statement.step() && statement.integer(0) > 0;
    if (auto done = statement.outcome(); !done.ok())
        return done.reason();
    return found;
}

// Runs `statements` when `exists` says the thing they create is missing.
Result<void, MemoryDatabaseError> createUnless(sqlite3* connection, const Result<bool, MemoryDatabaseError>& exists,
                                               std::initializer_list<const char*> statements)
{
    // A check that failed is passed on and not read as "missing"; otherwise the statements would
    // run against a table that may well exist.
    if (!exists.ok())
        return exists.reason();
    if (exists.value())
        return {};
    return executeAll(connection, statements);
}

}  // namespace

Result<void, MemoryDatabaseError> MemoryDatabaseSchema::migrate(sqlite3* connection)
{
    // This comes first: the memory triggers and the embedding column below both need the memories
    // table.
    if (auto done = executeAll(connection, {kCreateMemories, kIndexMemoriesAgent, kIndexMemoriesOwnership});
        !done.ok())
        return done;
    // The full-text tables and their triggers have no IF NOT EXISTS: they are only ever made together.
    if (auto done = createUnless(connection, tableExists(connection, "memories_fts"),
                                 {kCreateMemoriesFts, kCreateMemoriesInsertTrigger, kCreateMemoriesDeleteTrigger,
                                  kCreateMemoriesUpdateTrigger});
        !done.ok())
        return done;
    if (auto done = executeAll(connection, {kCreateTranscripts}); !done.ok())
        return done;
    // The transcripts table was made in the step before, as the triggers in this list are attached
    // to it.
    if (auto done = createUnless(connection, tableExists(connection, "transcripts_fts"),
                                 {kCreateTranscriptsFts, kCreateTranscriptsInsertTrigger,
                                  kCreateTranscriptsDeleteTrigger});
        !done.ok())
        return done;
    // Runs for a new file as well, where the table has just been created without the column.
    if (auto done = createUnless(connection, columnExists(connection, "memories", "embedding"), {kAddEmbeddingColumn});
        !done.ok())
        return done;
    return executeAll(connection, {kCreateRecallLogs, kIndexRecallLogsSession});
}
