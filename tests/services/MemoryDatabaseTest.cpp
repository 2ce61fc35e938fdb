/*
 * Drives MemoryDatabase on a file below a temporary home folder and then reads that file through a
 * separate SQLite connection, so schema, stored text forms and full-text rows are checked as they
 * stand on disk. A typical test opens the database, makes a few calls, and compares rows fetched
 * by RawConnection or hits counted by ftsMatches. The raw side also prepares states such as an
 * older table, a dropped trigger, a held lock or a refusing trigger. The two connections share
 * only the file, so a write has to be committed before the raw side can see it.
 */
#include "JsonDate.h"
#include "MemoryDatabase.h"
#include "SqliteStatement.h"
#include "TempHomeTest.h"
#include "UuidText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cstring>
#include <tuple>

namespace {

// A second connection to the same file, for looking at what the database wrote.
class RawConnection {
public:
    // The handle is used without looking at the open result; a failed open shows up at the first
    // statement, which then cannot be prepared and fails the test.
    explicit RawConnection(const QString& path) { sqlite3_open(QFile::encodeName(path).constData(), &m_connection); }
    // The _v2 close accepts a null handle, and if a statement is still open it puts off the real
    // close until that statement is finalized.
    ~RawConnection() { sqlite3_close_v2(m_connection); }
    sqlite3* get() const { return m_connection; }

    // Every row of `sql`, each column as text ("NULL" for NULL).
    QList<QStringList> rows(const char* sql, const QStringList& values = {}) const
    {
        sqlite3_stmt* statement = nullptr;
        // A fatal assertion cannot be used in a function that returns a value, so this only
        // records the failure. The statement then stays null, stepping it does not give
        // SQLITE_ROW, and the caller gets an empty list.
        EXPECT_EQ(sqlite3_prepare_v2(m_connection, sql, -1, &statement, nullptr), SQLITE_OK) << sql;
        // SQLite counts parameters from 1, hence index + 1. SQLITE_TRANSIENT makes it copy the
        // bytes at once, which is needed because the toUtf8() temporary is gone when the call's
        // statement ends.
        for (int index = 0; index < values.size(); ++index)
            sqlite3_bind_text(statement, index + 1, values[index].toUtf8().constData(), -1, SQLITE_TRANSIENT);
        QList<QStringList> result;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            QStringList row;
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                // SQLite converts numbers to text here, so an INTEGER 1 compares as "1". The
                // pointer is valid only until the next step, so the text is copied into the row.
                // An SQL NULL and the stored word NULL look the same in the result.
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
                row.append(text ? QString::fromUtf8(text) : QStringLiteral("NULL"));
            }
            result.append(row);
        }
        sqlite3_finalize(statement);
        return result;
    }
    // A failed assertion leaves only this function: the calling test is marked as failed but
    // carries on with its next line.
    void execute(const char* sql) const
    {
        const auto done = SqliteStatement::execute(m_connection, sql);
        ASSERT_TRUE(done.ok()) << done.error().toStdString();
    }

private:
    sqlite3* m_connection = nullptr;
};

// The id is not set here but left as AgentMemory's own default; tests that store two memories side
// by side rely on those ids being different.
AgentMemory memoryNamed(const QString& name, const QString& content)
{
    AgentMemory memory;
    memory.name = name;
    memory.description = QStringLiteral("about ") + name;
    memory.type = AgentMemoryType::Feedback;
    memory.content = content;
    memory.createdAt = QDateTime(QDate(2026, 3, 1), QTime(9, 0, 0), Qt::UTC);
    // The 600 milliseconds show how a fraction is stored: 10:30:15.600 is expected back as
    // 10:30:15Z, cut off and not rounded up to 16.
    memory.updatedAt = QDateTime(QDate(2026, 3, 2), QTime(10, 30, 15, 600), Qt::UTC);
    memory.filePath = QStringLiteral("/home/me/app/.claude/agent-memory/dev.memory/") + name + QStringLiteral(".md");
    return memory;
}

// Gives the floats' bytes in the machine's own order, the form expected of the embedding column.
// Three floats of 4 bytes give 12 bytes.
QByteArray vectorBytes(const QVector<float>& values)
{
    // The buffer may start uninitialized because the copy below fills all of it.
    QByteArray bytes(int(values.size() * sizeof(float)), Qt::Uninitialized);
    std::memcpy(bytes.data(), values.constData(), size_t(bytes.size()));
    return bytes;
}

}  // namespace

class MemoryDatabaseTest : public TempHomeTest {
protected:
    // Two folder levels below home, so opening has to create both unless a test has made them
    // beforehand.
    QString databasePath() const { return home() + QStringLiteral("/data/project/memory.db"); }

    // Returns null after recording the failure, so callers assert on the pointer before using it.
    // The caller owns the database: ASSERT_TRUE(openDatabase()) opens it and destroys it again
    // within one statement, while a test that goes on calling it keeps the pointer in a variable.
    std::unique_ptr<MemoryDatabase> openDatabase(std::chrono::milliseconds busyTimeout = MemoryDatabase::kBusyTimeout)
    {
        auto opened = MemoryDatabase::open(databasePath(), busyTimeout);
        if (!opened.ok()) {
            ADD_FAILURE() << opened.error().toStdString();
            return nullptr;
        }
        // The unique_ptr cannot be copied, so the result is turned into an rvalue to move the
        // pointer out of it.
        return std::move(opened).value();
    }

    // Returns one row per indexed row that matches. The table name is spliced into the SQL because
    // SQLite cannot bind identifiers, so pass only fixed names; the expression itself is bound.
    // Naming the table on the left of MATCH searches all its indexed columns. A new connection for
    // each call means the answer reflects what is committed at that moment.
    QList<QStringList> ftsMatches(const char* table, const QString& expression) const
    {
        RawConnection raw(databasePath());
        const QByteArray sql = QByteArray("SELECT rowid FROM ") + table + " WHERE " + table + " MATCH ?";
        return raw.rows(sql.constData(), {expression});
    }
};

TEST_F(MemoryDatabaseTest, OpeningCreatesTheFolderTheSharedSchemaAndTheConnectionSetUp)
{
    auto database = openDatabase();
    ASSERT_TRUE(database);
    EXPECT_TRUE(QFileInfo(databasePath()).isFile());

    RawConnection raw(databasePath());
    // WAL mode is recorded in the database file, unlike settings that belong to one connection, so
    // a second connection can confirm it.
    EXPECT_EQ(raw.rows("PRAGMA journal_mode"), QList<QStringList>{{QStringLiteral("wal")}});

    // name, declared type, not null, default, primary key
    const QList<std::tuple<const char*, QList<QStringList>>> tables = {
        {"memories",
         {{"id", "TEXT", "0", "NULL", "1"},
          {"agent_name", "TEXT", "1", "NULL", "0"},
          {"name", "TEXT", "1", "NULL", "0"},
          {"description", "TEXT", "0", "NULL", "0"},
          {"type", "TEXT", "1", "NULL", "0"},
          {"content", "TEXT", "1", "NULL", "0"},
          {"file_path", "TEXT", "1", "NULL", "0"},
          {"ownership", "TEXT", "1", "'agent'", "0"},
          {"storage", "TEXT", "1", "NULL", "0"},
          {"pinned", "INTEGER", "0", "0", "0"},
          {"created_at", "TEXT", "1", "NULL", "0"},
          {"updated_at", "TEXT", "1", "NULL", "0"},
          {"embedding", "BLOB", "0", "NULL", "0"}}},
        {"transcripts",
         {{"id", "TEXT", "0", "NULL", "1"},
          {"session_id", "TEXT", "1", "NULL", "0"},
          {"agent_name", "TEXT", "0", "NULL", "0"},
          {"content", "TEXT", "1", "NULL", "0"},
          {"created_at", "TEXT", "1", "NULL", "0"}}},
        {"recall_logs",
         {{"id", "TEXT", "0", "NULL", "1"},
          {"session_id", "TEXT", "1", "NULL", "0"},
          {"agent_name", "TEXT", "1", "NULL", "0"},
          {"query", "TEXT", "1", "NULL", "0"},
          {"scope", "TEXT", "1", "'self'", "0"},
          {"result_count", "INTEGER", "1", "NULL", "0"},
          {"results_json", "TEXT", "1", "NULL", "0"},
          {"created_at", "TEXT", "1", "NULL", "0"}}},
    };
    for (const auto& [table, columns] : tables) {
        EXPECT_EQ(raw.rows("SELECT name, type, \"notnull\", COALESCE(dflt_value, 'NULL'), pk FROM pragma_table_info(?)",
                           {QString::fromLatin1(table)}),
                  columns)
            << table;
    }

    // Indexes that SQLite makes by itself for the TEXT primary keys have no SQL text, so the
    // filter leaves just those created by name.
    EXPECT_EQ(raw.rows("SELECT name, tbl_name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL ORDER BY name"),
              (QList<QStringList>{{"idx_memories_agent", "memories"},
                                  {"idx_memories_ownership", "memories"},
                                  {"idx_recall_logs_session", "recall_logs"}}));
    // The stored SQL is compared character by character, so even a changed line break or indent in
    // the schema fails here. Both tables use external content: the index keeps no copy of the text
    // and depends on being told about changes in the content table.
    EXPECT_EQ(raw.rows("SELECT sql FROM sqlite_master WHERE name IN ('memories_fts', 'transcripts_fts') ORDER BY name"),
              (QList<QStringList>{{"CREATE VIRTUAL TABLE memories_fts USING fts5(\n    agent_name, name, description, "
                                   "content,\n    content=memories,\n    tokenize='unicode61'\n)"},
                                  {"CREATE VIRTUAL TABLE transcripts_fts USING fts5(\n    content,\n    "
                                   "content=transcripts,\n    tokenize='unicode61'\n)"}}));
    // An external-content index can drop a row only when it is given the same values that were
    // indexed, so memories_au first sends 'delete' with the old values and then inserts the new
    // ones. The transcripts table has insert and delete triggers but none for updates, so an
    // in-place change of its content reaches the index only if the writer sees to it.
    EXPECT_EQ(
        raw.rows("SELECT name, tbl_name, sql FROM sqlite_master WHERE type = 'trigger' ORDER BY name"),
        (QList<QStringList>{
            {"memories_ad", "memories",
             "CREATE TRIGGER memories_ad AFTER DELETE ON memories BEGIN\n    INSERT INTO memories_fts(memories_fts, "
             "rowid, agent_name, name, description, content)\n    VALUES ('delete', old.rowid, old.agent_name, "
             "old.name, old.description, old.content);\nEND"},
            {"memories_ai", "memories",
             "CREATE TRIGGER memories_ai AFTER INSERT ON memories BEGIN\n    INSERT INTO memories_fts(rowid, "
             "agent_name, name, description, content)\n    VALUES (new.rowid, new.agent_name, new.name, "
             "new.description, new.content);\nEND"},
            {"memories_au", "memories",
             "CREATE TRIGGER memories_au AFTER UPDATE ON memories BEGIN\n    INSERT INTO memories_fts(memories_fts, "
             "rowid, agent_name, name, description, content)\n    VALUES ('delete', old.rowid, old.agent_name, "
             "old.name, old.description, old.content);\n    INSERT INTO memories_fts(rowid, agent_name, name, "
             "description, content)\n    VALUES (new.rowid, new.agent_name, new.name, new.description, "
             "new.content);\nEND"},
            {"transcripts_ad", "transcripts",
             "CREATE TRIGGER transcripts_ad AFTER DELETE ON transcripts BEGIN\n    INSERT INTO "
             "transcripts_fts(transcripts_fts, rowid, content) VALUES ('delete', old.rowid, old.content);\nEND"},
            {"transcripts_ai", "transcripts",
             "CREATE TRIGGER transcripts_ai AFTER INSERT ON transcripts BEGIN\n    INSERT INTO transcripts_fts(rowid, "
             "content) VALUES (new.rowid, new.content);\nEND"}}));
}

TEST_F(MemoryDatabaseTest, ReopeningChangesNothingAndAnOlderTableGainsTheVectorColumnOnceAtTheEnd)
{
    // SQLite creates a missing file but not a missing folder, and here the raw connection comes
    // before MemoryDatabase.
    QDir().mkpath(QFileInfo(databasePath()).absolutePath());
    {
        // The table is built without the embedding column, and the block closes this connection
        // before MemoryDatabase opens the file.
        RawConnection raw(databasePath());
        raw.execute("CREATE TABLE memories (id TEXT PRIMARY KEY, agent_name TEXT NOT NULL, name TEXT NOT NULL, "
                    "description TEXT, type TEXT NOT NULL, content TEXT NOT NULL, file_path TEXT NOT NULL, "
                    "ownership TEXT NOT NULL DEFAULT 'agent', storage TEXT NOT NULL, pinned INTEGER DEFAULT 0, "
                    "created_at TEXT NOT NULL, updated_at TEXT NOT NULL)");
        raw.execute("INSERT INTO memories VALUES ('A', 'dev', 'n', 'd', 'user', 'c', '', 'agent', 'shared', 0, "
                    "'2026-01-01T00:00:00Z', '2026-01-01T00:00:00Z')");
    }
    ASSERT_TRUE(openDatabase());
    RawConnection raw(databasePath());
    const auto schema = raw.rows("SELECT type, name, sql FROM sqlite_master ORDER BY name");
    // The highest cid is the last column. A new database has embedding last as well, so both kinds
    // of file end up with the same column order.
    EXPECT_EQ(raw.rows("SELECT name FROM pragma_table_info('memories') ORDER BY cid DESC LIMIT 1"),
              QList<QStringList>{{QStringLiteral("embedding")}});
    // The row from before the upgrade must survive, with no vector yet: IS NULL gives 1.
    EXPECT_EQ(raw.rows("SELECT id, embedding IS NULL FROM memories"), (QList<QStringList>{{"A", "1"}}));

    // The whole schema is compared with the snapshot taken after the first open, so adding the
    // column a second time or rewriting a trigger would show up.
    ASSERT_TRUE(openDatabase());
    EXPECT_EQ(raw.rows("SELECT type, name, sql FROM sqlite_master ORDER BY name"), schema);
}

// Once memories_fts exists, opening does not check the triggers one by one: a trigger that was
// dropped stays away after the next open.
TEST_F(MemoryDatabaseTest, AFileThatHasTheFullTextTableGetsNoNewTriggers)
{
    ASSERT_TRUE(openDatabase());
    // The temporary connection lives for this statement only, so the drop is committed and the
    // file closed before the next open.
    RawConnection(databasePath()).execute("DROP TRIGGER memories_au");
    ASSERT_TRUE(openDatabase());
    EXPECT_EQ(RawConnection(databasePath()).rows("SELECT count(*) FROM sqlite_master WHERE name = 'memories_au'"),
              QList<QStringList>{{QStringLiteral("0")}});
}

TEST_F(MemoryDatabaseTest, UpsertWritesTheTextFormsAndASecondWriteKeepsKeyCreationDateAndVector)
{
    auto database = openDatabase();
    ASSERT_TRUE(database);
    AgentMemory memory = memoryNamed(QStringLiteral("parser"), QStringLiteral("the parser skips comments"));
    memory.storage = MemoryStorage::Private;
    // Deliberately different from the Global passed to upsertMemory below: the stored row says
    // "global", so the argument decides and not the field.
    memory.ownership = MemoryOwnership::Agent;
    memory.pinned = true;
    ASSERT_TRUE(database->upsertMemory(memory, QStringLiteral("dev"), MemoryOwnership::Global).ok());
    const QString id = UuidText::format(memory.id);
    // 384 floats of 4 bytes are 1536 bytes. The length is read again after the second upsert to
    // prove that the vector was kept.
    ASSERT_TRUE(database->updateEmbedding(id, QVector<float>(384, 0.5f)).ok());

    RawConnection raw(databasePath());
    // Enumerations are stored as lowercase words, the pinned flag as 1, and dates as UTC text
    // ending in Z.
    const QList<QStringList> firstRow = {{id, "dev", "parser", "about parser", "feedback", "the parser skips comments",
                                          memory.filePath, "global", "private", "1", "2026-03-01T09:00:00Z",
                                          "2026-03-02T10:30:15Z"}};
    EXPECT_EQ(raw.rows("SELECT id, agent_name, name, description, type, content, file_path, ownership, storage, "
                       "pinned, created_at, updated_at FROM memories"),
              firstRow);
    // The key is the uppercase form. Text keys compare byte by byte under SQLite's default rules,
    // so a lowercase id would name a different row.
    EXPECT_EQ(id, id.toUpper());

    // The copy keeps its id, so the next upsert meets the existing row. Agent name and creation
    // date are changed as well, to show that they are not taken over: the row stays with "dev" and
    // 2026-03-01, while the update date moves from 2 to 7 March and pinned goes from 1 to 0.
    AgentMemory changed = memory;
    changed.name = QStringLiteral("lexer");
    changed.description = QStringLiteral("about lexer");
    changed.content = QStringLiteral("the lexer keeps comments");
    changed.createdAt = changed.createdAt.addDays(5);
    changed.updatedAt = changed.updatedAt.addDays(5);
    changed.pinned = false;
    ASSERT_TRUE(database->upsertMemory(changed, QStringLiteral("other"), MemoryOwnership::Agent).ok());
    EXPECT_EQ(raw.rows("SELECT agent_name, name, content, ownership, pinned, created_at, updated_at, length(embedding) "
                       "FROM memories"),
              (QList<QStringList>{{"dev", "lexer", "the lexer keeps comments", "agent", "0", "2026-03-01T09:00:00Z",
                                   "2026-03-07T10:30:15Z", "1536"}}));
    // Name, description and content all lost the word "parser", so a hit here would mean that the
    // old text was still indexed.
    EXPECT_EQ(ftsMatches("memories_fts", QStringLiteral("parser")).size(), 0);
    EXPECT_EQ(ftsMatches("memories_fts", QStringLiteral("lexer")).size(), 1);
}

TEST_F(MemoryDatabaseTest, AMemoryWithoutFileOrDescriptionIsStoredWithEmptyTexts)
{
    auto database = openDatabase();
    ASSERT_TRUE(database);
    AgentMemory memory = memoryNamed(QStringLiteral("loose"), QStringLiteral("body"));
    // A null QString must not become an SQL NULL: file_path is declared NOT NULL and would refuse
    // the row. The description column would accept NULL, yet it too is expected as an empty text,
    // which rows() tells apart from "NULL".
    memory.filePath = QString();
    memory.description = QString();
    ASSERT_TRUE(database->upsertMemory(memory, QStringLiteral("dev"), MemoryOwnership::Agent).ok());
    EXPECT_EQ(RawConnection(databasePath()).rows("SELECT file_path, description FROM memories"),
              (QList<QStringList>{{"", ""}}));
}

TEST_F(MemoryDatabaseTest, DeleteRemovesTheRowAndItsIndexEntryAndAnUnknownIdIsNoError)
{
    auto database = openDatabase();
    ASSERT_TRUE(database);
    const AgentMemory kept = memoryNamed(QStringLiteral("kept"), QStringLiteral("alpha words"));
    // Both memories contain "alpha" but only this one contains "things", so the two searches after
    // the delete show which index entry went away.
    const AgentMemory gone = memoryNamed(QStringLiteral("gone"), QStringLiteral("alpha things"));
    ASSERT_TRUE(database->upsertMemory(kept, QStringLiteral("dev"), MemoryOwnership::Agent).ok());
    ASSERT_TRUE(database->upsertMemory(gone, QStringLiteral("dev"), MemoryOwnership::Agent).ok());
    EXPECT_EQ(ftsMatches("memories_fts", QStringLiteral("alpha")).size(), 2);

    ASSERT_TRUE(database->deleteMemory(UuidText::format(gone.id)).ok());
    // A delete that matches no row counts as success, so callers need not check first whether the
    // id exists.
    EXPECT_TRUE(database->deleteMemory(QStringLiteral("no such id")).ok());
    EXPECT_EQ(ftsMatches("memories_fts", QStringLiteral("alpha")).size(), 1);
    EXPECT_EQ(ftsMatches("memories_fts", QStringLiteral("things")).size(), 0);
    // The index agrees with its content table row for row.
    RawConnection(databasePath()).execute("INSERT INTO memories_fts(memories_fts, rank) VALUES('integrity-check', 1)");
}

TEST_F(MemoryDatabaseTest, VectorsStampsAndEmbeddingTextReadBackAsWritten)
{
    auto database = openDatabase();
    ASSERT_TRUE(database);
    AgentMemory first = memoryNamed(QStringLiteral("first"), QStringLiteral("one"));
    AgentMemory second = memoryNamed(QStringLiteral("second"), QStringLiteral("two"));
    ASSERT_TRUE(database->upsertMemory(first, QStringLiteral("dev"), MemoryOwnership::Agent).ok());
    ASSERT_TRUE(database->upsertMemory(second, QStringLiteral("ops"), MemoryOwnership::Agent).ok());
    const QString firstId = UuidText::format(first.id);
    const QString secondId = UuidText::format(second.id);

    // The lists are compared with their order, so the ids are expected in the order in which the
    // memories were stored.
    EXPECT_EQ(database->memoriesWithoutEmbedding(50).value(), (QStringList{firstId, secondId}));
    const QVector<float> vector{1.0f, -2.5f, 3.25f};
    ASSERT_TRUE(database->updateEmbedding(firstId, vector).ok());
    EXPECT_EQ(database->memoriesWithoutEmbedding(50).value(), QStringList{secondId});
    // hex() gives uppercase digits and toHex() lowercase, hence toUpper(). On a little-endian
    // machine 1.0f reads 0000803F, and the three floats make 24 digits.
    EXPECT_EQ(RawConnection(databasePath()).rows("SELECT hex(embedding) FROM memories WHERE id = ?", {firstId}),
              QList<QStringList>{{QString::fromLatin1(vectorBytes(vector).toHex().toUpper())}});

    using Stamps = QHash<QString, QString>;
    // Only the memory of "dev" may appear, keyed by id with the stored update time as text; the
    // second one belongs to "ops".
    EXPECT_EQ(database->memoryStamps(QStringLiteral("dev")).value(),
              (Stamps{{firstId, QStringLiteral("2026-03-02T10:30:15Z")}}));
    // The text is name, description and content joined by single spaces: "first" + "about first" +
    // "one".
    EXPECT_EQ(database->memoryContent(firstId).value(),
              std::optional<QString>(QStringLiteral("first about first one")));
    // With a NULL description the joining spaces stay, so "first" and "one" end up two spaces
    // apart. The result must not turn into null as a whole, as plain SQL concatenation with NULL
    // would.
    RawConnection(databasePath()).execute("UPDATE memories SET description = NULL");
    EXPECT_EQ(database->memoryContent(firstId).value(),
              std::optional<QString>(QStringLiteral("first  one")));
    // An unknown id is a successful call without a value, not an error.
    EXPECT_EQ(database->memoryContent(QStringLiteral("missing")).value(), std::nullopt);
}

TEST_F(MemoryDatabaseTest, ASecondTranscriptSaveReplacesContentAndKeepsTheIndexInStep)
{
    auto database = openDatabase();
    ASSERT_TRUE(database);
    ASSERT_TRUE(database->upsertTranscript(QStringLiteral("S1"), QStringLiteral("S1"), QStringLiteral("dev"),
                                           QStringLiteral("we fixed the tokenizer"), QDateTime::currentDateTime())
                    .ok());
    RawConnection raw(databasePath());
    // Moves the creation time into the past, so that a second save that overwrote it with the
    // current time would be noticed. It leaves the content alone, so the index is not affected.
    raw.execute("UPDATE transcripts SET created_at = '2026-01-01T00:00:00Z'");
    // Same id, but another session id and no agent name. Of these only the content is taken over;
    // the row keeps S1, "dev" and its creation time.
    ASSERT_TRUE(database->upsertTranscript(QStringLiteral("S1"), QStringLiteral("S9"), std::nullopt,
                                           QStringLiteral("we rewrote the scheduler"), QDateTime::currentDateTime())
                    .ok());
    ASSERT_TRUE(database->upsertTranscript(QStringLiteral("S2"), QStringLiteral("S2"), std::nullopt,
                                           QStringLiteral("tokenizer notes"), QDateTime::currentDateTime())
                    .ok());

    // The second row was stamped with the current time, so its expected value is read back from
    // the table instead of being written out.
    EXPECT_EQ(raw.rows("SELECT id, session_id, agent_name, content, created_at FROM transcripts ORDER BY id"),
              (QList<QStringList>{{"S1", "S1", "dev", "we rewrote the scheduler", "2026-01-01T00:00:00Z"},
                                  {"S2", "S2", "NULL", "tokenizer notes",
                                   raw.rows("SELECT created_at FROM transcripts WHERE id = 'S2'")[0][0]}}));
    EXPECT_EQ(ftsMatches("transcripts_fts", QStringLiteral("scheduler")).size(), 1);
    // The single hit is S2. If the old words of S1 were still indexed there would be two.
    EXPECT_EQ(ftsMatches("transcripts_fts", QStringLiteral("tokenizer")).size(), 1);
    // With rank 1 the check also compares the index with its content table; a mismatch makes the
    // statement fail, and with it the test.
    raw.execute("INSERT INTO transcripts_fts(transcripts_fts, rank) VALUES('integrity-check', 1)");
}

TEST_F(MemoryDatabaseTest, RecallCleanUpDropsRowsOlderThanTheCutOffOnly)
{
    auto database = openDatabase();
    ASSERT_TRUE(database);
    RawConnection raw(databasePath());
    const QDateTime now = QDateTime::currentDateTime();
    // One row on each side of the 30-day limit: 29 days must stay and 31 days must go. Both are
    // counted from the same "now" that is handed to the clean-up, so the time the test takes does
    // not matter.
    for (const auto& [id, daysAgo] : QList<std::pair<QString, int>>{{"recent", 29}, {"old", 31}}) {
        SqliteStatement insert(raw.get(), "INSERT INTO recall_logs (id, session_id, agent_name, query, result_count, "
                                          "results_json, created_at) VALUES (?, 's', 'dev', 'q', 0, '[]', ?)");
        insert.bind(1, id);
        insert.bind(2, JsonDate::toInternetDateTime(now.addDays(-daysAgo)));
        insert.step();
        ASSERT_TRUE(insert.outcome().ok());
    }
    ASSERT_TRUE(database->cleanupOldRecallLogs(30, now).ok());
    EXPECT_EQ(raw.rows("SELECT id FROM recall_logs"), QList<QStringList>{{QStringLiteral("recent")}});
}

TEST_F(MemoryDatabaseTest, ALockedDatabaseReportsBusyAndAFailedWriteLeavesTheFileAsItWas)
{
    // With no busy timeout the blocked write fails at once instead of waiting for the lock.
    auto database = openDatabase(std::chrono::milliseconds(0));
    ASSERT_TRUE(database);
    const AgentMemory memory = memoryNamed(QStringLiteral("held"), QStringLiteral("text"));
    RawConnection other(databasePath());
    // IMMEDIATE takes the write lock straight away, without needing a write first. In WAL mode
    // others may still read, but a second writer is told that the database is busy.
    other.execute("BEGIN IMMEDIATE");

    const auto written = database->upsertMemory(memory, QStringLiteral("dev"), MemoryOwnership::Agent);
    ASSERT_FALSE(written.ok());
    // A reference into the result, so written has to stay alive while the error is examined.
    const MemoryDatabaseError& error = written.reason();
    EXPECT_TRUE(error.isBusy());
    EXPECT_TRUE(error.message().contains(QStringLiteral("locked by another program"))) << error.message().toStdString();

    other.execute("ROLLBACK");
    // The same database object is used again, which shows that the failed attempt left its
    // connection fit for further writes.
    EXPECT_TRUE(database->upsertMemory(memory, QStringLiteral("dev"), MemoryOwnership::Agent).ok());
    EXPECT_EQ(other.rows("SELECT count(*) FROM memories"), QList<QStringList>{{QStringLiteral("1")}});
}

TEST_F(MemoryDatabaseTest, AFailingStatementRollsTheWholeWriteBack)
{
    auto database = openDatabase();
    ASSERT_TRUE(database);
    RawConnection raw(databasePath());
    // A trigger that refuses every second-agent row, after the insert trigger indexed it.
    raw.execute("CREATE TRIGGER refuse AFTER INSERT ON memories WHEN new.agent_name = 'refused' BEGIN "
                "SELECT RAISE(ABORT, 'refused'); END");
    const auto written = database->upsertMemory(memoryNamed(QStringLiteral("x"), QStringLiteral("lost words")),
                                                QStringLiteral("refused"), MemoryOwnership::Agent);
    ASSERT_FALSE(written.ok());
    // The index keeps its data in tables of its own, so an undone row in memories does not by
    // itself prove an undone index entry; both are checked.
    EXPECT_EQ(raw.rows("SELECT count(*) FROM memories"), QList<QStringList>{{QStringLiteral("0")}});
    EXPECT_EQ(ftsMatches("memories_fts", QStringLiteral("lost")).size(), 0);
}

TEST_F(MemoryDatabaseTest, ACorruptFileIsReportedInsteadOfOpened)
{
    QDir().mkpath(QFileInfo(databasePath()).absolutePath());
    QFile file(databasePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // These bytes do not start with the SQLite file header, so SQLite refuses the file as not
    // being a database.
    file.write(QByteArray(8192, 'x'));
    file.close();

    auto opened = MemoryDatabase::open(databasePath());
    ASSERT_FALSE(opened.ok());
    const MemoryDatabaseError& error = opened.reason();
    // Damage must not look like a lock, because waiting and trying again would not help.
    EXPECT_FALSE(error.isBusy());
    EXPECT_TRUE(error.message().contains(QStringLiteral("damaged"))) << error.message().toStdString();
    EXPECT_TRUE(error.message().contains(databasePath()));
}

TEST_F(MemoryDatabaseTest, AFolderThatCannotBeMadeIsReported)
{
    // With a plain file named "data" in the way, data/project cannot be created, and opening fails
    // before SQLite has a file to work on. The code 0 equals SQLITE_OK, so this error carries no
    // SQLite failure code.
    writeHomeFile(QStringLiteral("data"), "a file where the folder should be");
    auto opened = MemoryDatabase::open(databasePath());
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.reason().code, 0);
}
