/*
 * Checks where memory databases live, when they are opened or created, and how memories and their
 * vectors get into them. Each fixture test works in a temporary home with a manager whose embedder
 * is a fake, shared with the test so that its behaviour can be changed midway. Results are read
 * through a separate SQLite connection, so the tests see what is stored in the file and not what
 * the manager remembers. Start-up syncs and most embedding passes run in the background, so a test
 * has to wait for that work before it looks at rows, log lines or captured variables.
 */
#include "ConsoleLines.h"
#include "ManualRuntimeClock.h"
#include "MemoryDatabaseManager.h"
#include "TempHomeTest.h"
#include "UuidText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace {

// Vectors from a table: a text listed as failing gets an error, any other a fixed vector.
class FixedEmbedder : public MemoryEmbedder {
public:
    bool available = true;
    // Matched as parts of the text: "memory07" hits one memory, while "content" hits every memory
    // built by memoryNamed.
    QStringList failingTexts;

    bool isModelAvailable() const override { return available; }
    Result<QVector<float>> embed(const QString& text) override
    {
        for (const QString& failing : failingTexts) {
            if (text.contains(failing))
                return Failure {QStringLiteral("no vector for ") + failing};
        }
        // The values don't matter to these tests, only that a vector of the full size is there.
        return QVector<float>(MemoryDatabase::kEmbeddingDimensions, 0.25f);
    }
    // Queries and stored texts fail by the same list.
    Result<QVector<float>> embedQuery(const QString& text) override { return embed(text); }
};

// Both times are the same and the content is derived from the name, so a row can be recognised by
// either.
AgentMemory memoryNamed(const QString& name, const QDateTime& updatedAt)
{
    AgentMemory memory;
    memory.name = name;
    memory.content = QStringLiteral("content of ") + name;
    memory.createdAt = updatedAt;
    memory.updatedAt = updatedAt;
    return memory;
}

// What one column of a database holds, row by row in rowid order.
QStringList column(const QString& databasePath, const char* sql)
{
    sqlite3* connection = nullptr;
    // A connection of its own, independent of the one the manager holds.
    sqlite3_open(QFile::encodeName(databasePath).constData(), &connection);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(connection, sql, -1, &statement, nullptr);
    QStringList values;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        // The returned pointer is valid only until the next step, so the text is copied into a
        // QString at once. SQL NULL comes as a null pointer and is written as "NULL"; numbers come
        // as text, so a count of zero reads "0".
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        values.append(text ? QString::fromUtf8(text) : QStringLiteral("NULL"));
    }
    // Finalized before the close, as a connection closed with an open statement lingers until that
    // statement is gone.
    sqlite3_finalize(statement);
    sqlite3_close_v2(connection);
    return values;
}

// A whole second with no milliseconds, so adding 900 ms stays within the same second.
const QDateTime kMonday(QDate(2026, 3, 2), QTime(10, 0, 0), Qt::UTC);

}  // namespace

class MemoryDatabaseManagerTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // The fixture keeps its own pointer to the embedder, so a test can switch the model off or
        // add failing texts after the manager has been built.
        m_embedder = std::make_shared<FixedEmbedder>();
        m_manager = std::make_unique<MemoryDatabaseManager>(m_clock, baseDirectory(), m_embedder);
    }
    void TearDown() override
    {
        // The manager goes before the temporary home does, so it no longer holds databases in a
        // folder that is being removed.
        m_manager.reset();
        TempHomeTest::TearDown();
    }

    QString baseDirectory() const { return home() + QStringLiteral("/data/memory"); }

    // The definition path is taken relative to the home; an empty one leaves the agent without a
    // file path, and so without a place to find its project.
    Agent agentAt(const QString& name, const QString& definitionPath, AgentScope scope = AgentScope::Project) const
    {
        Agent agent;
        agent.name = name;
        agent.scope = scope;
        agent.filePath = definitionPath.isEmpty() ? QString() : home() + definitionPath;
        return agent;
    }

    // Opens the database of the project at "app" in the home, creating it if needed. Agents
    // defined under /app/.claude/agents are mapped to this same database.
    std::shared_ptr<MemoryDatabase> projectDatabase()
    {
        return m_manager->database(MemoryDatabaseManager::databaseHash(home() + QStringLiteral("/app"))).value();
    }

    ManualRuntimeClock m_clock;
    std::shared_ptr<FixedEmbedder> m_embedder;
    std::unique_ptr<MemoryDatabaseManager> m_manager;
};

TEST(MemoryDatabaseHashTest, TheRootPathWithDashesForSlashesAndNoneAtTheEnds)
{
    // Only the ends are trimmed: "/-odd-/name-" first becomes "--odd--name-" and then "odd--name",
    // with the inner pair kept. The name can't be turned back into a path, since "/a-b/c" and
    // "/a/b-c" both give "a-b-c". The bare root leaves nothing.
    const QList<std::pair<QString, QString>> cases = {
        {"/home/me/src/app", "home-me-src-app"},
        {"/home/me/src/app/", "home-me-src-app"},
        {"/-odd-/name-", "odd--name"},
        {"/a-b/c", "a-b-c"},
        {"/a/b-c", "a-b-c"},
        {"/", ""},
    };
    for (const auto& [root, hash] : cases)
        EXPECT_EQ(MemoryDatabaseManager::databaseHash(root), hash) << root.toStdString();
}

TEST_F(MemoryDatabaseManagerTest, AgentsFindTheirProjectsDatabaseOrTheSharedOneOfUserAgents)
{
    const Agent projectAgent = agentAt("dev", "/app/.claude/agents/dev.md");
    const Agent userAgent = agentAt("helper", "/.claude/agents/helper.md", AgentScope::User);
    const QString projectPath =
        baseDirectory() + QLatin1Char('/') + MemoryDatabaseManager::databaseHash(home() + "/app") + "/memory.db";

    EXPECT_EQ(m_manager->databasePath(projectAgent).value(), std::optional<QString>(projectPath));
    // User agents don't belong to a project, so they share one database in the "_global" folder.
    EXPECT_EQ(m_manager->databasePath(userAgent).value(), std::optional<QString>(baseDirectory() + "/_global/memory.db"));
    // Without an agent the project root that is passed in decides; with one, the agent's own
    // project wins, as the "/elsewhere" call shows.
    EXPECT_EQ(m_manager->databasePath(std::nullopt, home() + QStringLiteral("/app")).value(), std::optional<QString>(projectPath));
    EXPECT_EQ(m_manager->databasePath(projectAgent, QStringLiteral("/elsewhere")).value(), std::optional<QString>(projectPath));
    // Asking for the path also creates the file, so a path that is handed out can be opened.
    EXPECT_TRUE(QFileInfo(projectPath).isFile());
}

TEST_F(MemoryDatabaseManagerTest, WithoutARootOrAPathThereIsNoDatabaseAndNothingIsCreated)
{
    // Having no database is a successful result that holds nothing, not a failure. The second
    // agent has a path, but its file is not in a .claude/agents folder, so no project root follows
    // from it.
    EXPECT_EQ(m_manager->databasePath(agentAt("loose", QString())).value(), std::nullopt);
    EXPECT_EQ(m_manager->databasePath(agentAt("stray", "/app/notes/stray.md")).value(), std::nullopt);
    EXPECT_EQ(m_manager->databasePath(std::nullopt, std::nullopt).value(), std::nullopt);
    // A path whose name would step out of the memory folder.
    EXPECT_EQ(m_manager->databasePath(std::nullopt, QStringLiteral("/..")).value(), std::nullopt);
    // The root path gives an empty name, which would place the database directly in the memory
    // folder.
    EXPECT_EQ(m_manager->databasePath(std::nullopt, QStringLiteral("/")).value(), std::nullopt);
    // Even the memory folder itself must not appear as a side effect of these questions.
    EXPECT_FALSE(QFileInfo::exists(baseDirectory()));
}

TEST_F(MemoryDatabaseManagerTest, AHashIsOpenedOnceAndAFailedOpeningIsTriedAgain)
{
    const auto first = m_manager->database(QStringLiteral("project"));
    ASSERT_TRUE(first.ok());
    // Compares the shared pointers, so it must be the very same open database and not a second one
    // on the same file.
    EXPECT_EQ(m_manager->database(QStringLiteral("project")).value(), first.value());

    // A plain file takes the folder's place, so the folder for the database can't be made.
    writeHomeFile(QStringLiteral("data/memory/broken"), "a file where the database folder should be");
    {
        ConsoleLines console;
        EXPECT_FALSE(m_manager->database(QStringLiteral("broken")).ok());
        // The text looked for ends at the colon, before the reason, so the test doesn't depend on
        // how the error is worded.
        EXPECT_EQ(console.containing(QStringLiteral("[MemoryDatabaseManager] Failed to open database at ") +
                                     baseDirectory() + QStringLiteral("/broken/memory.db: "))
                      .size(),
                  1);
    }
    QFile::remove(baseDirectory() + QStringLiteral("/broken"));
    // The failure was not remembered: once the obstacle is gone, the same hash opens.
    EXPECT_TRUE(m_manager->database(QStringLiteral("broken")).ok());
}

TEST_F(MemoryDatabaseManagerTest, ACorruptDatabaseFileIsReportedAndLeftAlone)
{
    // Not a database SQLite could read, as its files begin with a fixed header text.
    const QByteArray garbage(4096, 'z');
    const QString path = writeHomeFile(QStringLiteral("data/memory/corrupt/memory.db"), garbage);
    ConsoleLines console;
    EXPECT_FALSE(m_manager->database(QStringLiteral("corrupt")).ok());
    EXPECT_EQ(console.containing(QStringLiteral("damaged")).size(), 1);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compared byte by byte: the file is neither replaced by a new database nor partly written.
    EXPECT_EQ(file.readAll(), garbage);
    // The sessions' path tells a database that will not open from there being none.
    EXPECT_FALSE(m_manager->databasePath(std::nullopt, QStringLiteral("/corrupt")).ok());
}

TEST_F(MemoryDatabaseManagerTest, SyncWritesOnlyChangedMemoriesAndDeletesTheKeysOthers)
{
    const std::shared_ptr<MemoryDatabase> database = projectDatabase();
    ASSERT_TRUE(database);
    // These two are edited further down instead of being built anew, so they keep their ids and
    // the second sync meets rows it already has.
    AgentMemory kept = memoryNamed("kept", kMonday);
    AgentMemory changed = memoryNamed("changed", kMonday);
    const AgentMemory dropped = memoryNamed("dropped", kMonday);
    m_manager->syncMemories({kept, changed, dropped}, "dev", MemoryOwnership::Agent, *database);
    // Stored under another key, to show that syncing "dev" doesn't touch it.
    m_manager->syncMemories({memoryNamed("foreign", kMonday)}, "ops", MemoryOwnership::Agent, *database);

    // Same whole second: not written again, even though the text differs.
    kept.content = QStringLiteral("edited within the same second");
    kept.updatedAt = kMonday.addMSecs(900);
    changed.content = QStringLiteral("edited later");
    changed.updatedAt = kMonday.addSecs(60);
    // Three outcomes at once: "kept" is skipped at 10:00:00.900 because the stored time has the
    // same whole second, "changed" is rewritten for 10:01:00, and "dropped" is deleted because it
    // is missing from the list. A skipped row keeps its old ownership too, which is why "kept"
    // still says agent.
    m_manager->syncMemories({kept, changed}, "dev", MemoryOwnership::Global, *database);

    EXPECT_EQ(column(database->path(), "SELECT name || '|' || content || '|' || ownership FROM memories ORDER BY name"),
              (QStringList{"changed|edited later|global", "foreign|content of foreign|agent",
                           "kept|content of kept|agent"}));

    // An empty list means the key has no memories left, so all its rows go; those of "ops" stay.
    m_manager->syncMemories({}, "dev", MemoryOwnership::Agent, *database);
    EXPECT_EQ(column(database->path(), "SELECT agent_name FROM memories"), QStringList{"ops"});
}

TEST_F(MemoryDatabaseManagerTest, TheStartUpSyncMirrorsTheProjectsAgentsWhoseMemoryIsOn)
{
    // Without the model the sync is tested alone, with no embedding pass after it.
    m_embedder->available = false;
    Agent dev = agentAt("dev", "/app/.claude/agents/dev.md");
    dev.memoryOwnership = MemoryOwnership::Global;
    Agent off = agentAt("off", "/app/.claude/agents/off.md");
    off.memoryEnabled = false;
    QList<QString> loaded;
    // Notes whose memories are asked for. The list is captured by reference, so it must be read
    // only after the background work is done.
    const auto loadMemories = [&](const Agent& agent) {
        loaded.append(agent.name);
        return QList<AgentMemory>{memoryNamed(agent.name + QStringLiteral("-note"), kMonday)};
    };
    const std::shared_ptr<MemoryDatabase> database = projectDatabase();
    // Gives the switched-off agent a row from before; syncing it with an empty list would delete
    // this row.
    m_manager->syncMemories({memoryNamed("earlier", kMonday)}, "off", MemoryOwnership::Agent, *database);

    ConsoleLines console;
    m_manager->startupSync({dev, off}, home() + "/app", loadMemories);
    // The sync runs in the background, so without this wait the checks would race with it.
    m_manager->waitForBackgroundWork();

    EXPECT_EQ(loaded, QList<QString>{"dev"});
    // The switched-off agent is skipped, not emptied: its earlier row survives and its loader is
    // not called.
    EXPECT_EQ(column(database->path(), "SELECT agent_name || '|' || name || '|' || ownership FROM memories ORDER BY name"),
              (QStringList{"dev|dev-note|global", "off|earlier|agent"}));
    // Without the model every vector stays empty.
    EXPECT_EQ(column(database->path(), "SELECT count(*) FROM memories WHERE embedding IS NOT NULL"), QStringList{"0"});

    const QString prefix = QStringLiteral("[MemoryDatabaseManager] ");
    // The log counts both agents, also the one that is then skipped.
    EXPECT_EQ(console.containing(prefix + "startupSync started — 2 agents, projectRoot: " + home() + "/app").size(), 1);
    EXPECT_EQ(console.containing(prefix + "  agent: off scope=project memoryEnabled=false filePath=" + off.filePath).size(), 1);
    EXPECT_EQ(console.containing(prefix + "Syncing dev (scope=project): 1 memories, dirs=[\"shared: " +
                                 dev.memoryDirectory(MemoryStorage::Shared) + "\"")
                  .size(),
              1);
    EXPECT_TRUE(console.containing(QStringLiteral("Generating embeddings")).isEmpty());
}

TEST_F(MemoryDatabaseManagerTest, AProjectWithoutMemoriesGetsNoDatabaseAtStartUntilItHasOne)
{
    Agent dev = agentAt("dev", "/app/.claude/agents/dev.md");
    QList<AgentMemory> onDisk;
    // Captured by reference, so the second start sees the memory added in between.
    const auto loadMemories = [&onDisk](const Agent&) { return onDisk; };
    // Only works out where the file would be. Unlike databasePath it creates nothing, which the
    // check for a missing file below relies on.
    const QString file = m_manager->databaseFilePath(MemoryDatabaseManager::databaseHash(home() + "/app"));

    m_manager->startupSync({dev}, home() + "/app", loadMemories);
    // The embedding pass must not create the database either when there is none.
    m_manager->generateEmbeddingsInBackground(home() + "/app");
    m_manager->waitForBackgroundWork();
    EXPECT_FALSE(QFileInfo::exists(file));

    // One memory on disk is enough for the next start to create the database and fill it.
    onDisk = {memoryNamed("first", kMonday)};
    m_manager->startupSync({dev}, home() + "/app", loadMemories);
    m_manager->waitForBackgroundWork();
    EXPECT_EQ(column(file, "SELECT name FROM memories"), QStringList {"first"});
}

TEST_F(MemoryDatabaseManagerTest, ADatabaseLeftByAnEarlierRunIsSyncedWithoutMemoriesAndEmbedded)
{
    {
        // The pointer is confined to this block, so the test itself no longer holds the database
        // when the manager is replaced.
        const std::shared_ptr<MemoryDatabase> earlier = projectDatabase();
        m_manager->syncMemories({memoryNamed("stale", kMonday)}, "dev", MemoryOwnership::Agent, *earlier);
        m_manager->syncMemories({memoryNamed("kept", kMonday)}, "other", MemoryOwnership::Agent, *earlier);
    }
    const QString file = m_manager->databaseFilePath(MemoryDatabaseManager::databaseHash(home() + "/app"));
    // Stands for a restart: the new manager has the same folder but no open databases, so it knows
    // only what is on disk.
    const auto nextRun = [this] {
        m_manager = std::make_unique<MemoryDatabaseManager>(m_clock, baseDirectory(), m_embedder);
    };

    nextRun();
    // The agent has no memories, yet the file exists, so the sync goes ahead and removes "stale".
    // "kept" belongs to a key that is not among the synced agents and stays.
    m_manager->startupSync({agentAt("dev", "/app/.claude/agents/dev.md")}, home() + "/app",
                           [](const Agent&) { return QList<AgentMemory>{}; });
    m_manager->waitForBackgroundWork();
    EXPECT_EQ(column(file, "SELECT name FROM memories"), QStringList {"kept"});

    nextRun();
    // No sync has run on this manager, so the embedding pass has to open the existing file by
    // itself.
    m_manager->generateEmbeddingsInBackground(home() + "/app");
    m_manager->waitForBackgroundWork();
    // length() on a blob counts bytes, not vector elements.
    EXPECT_EQ(column(file, "SELECT length(embedding) FROM memories"), QStringList {"1536"});
}

TEST(MemoryDatabaseAgentKeyTest, UserAgentsRowsCarryTheirFileStemAfterAUserMark)
{
    // The name has a capital H and the file stem a small one, so the expected keys show which was
    // used: the stem if there is a path, otherwise the name. The user mark keeps a user agent
    // "helper" apart from a project agent "helper".
    const struct {
        AgentScope scope;
        QString filePath;
        QString expected;
    } cases[] = {
        {AgentScope::User, "/home/me/.claude/agents/helper.md", "~user/helper"},
        {AgentScope::User, QString(), "~user/Helper"},
        {AgentScope::Project, "/app/.claude/agents/dev.md", "dev"},
        {AgentScope::Project, QString(), "Helper"},
    };
    for (const auto& testCase : cases) {
        Agent agent;
        agent.name = QStringLiteral("Helper");
        agent.scope = testCase.scope;
        agent.filePath = testCase.filePath;
        EXPECT_EQ(MemoryDatabaseManager::startupAgentKey(agent), testCase.expected) << testCase.filePath.toStdString();
    }
}

TEST_F(MemoryDatabaseManagerTest, APassEmbedsInBatchesUntilABatchMakesNoVector)
{
    const std::shared_ptr<MemoryDatabase> database = projectDatabase();
    QList<AgentMemory> memories;
    // Padded to two digits, so index 7 becomes "memory07" and the failing text matches this memory
    // alone.
    for (int index = 0; index < 51; ++index)
        memories.append(memoryNamed(QStringLiteral("memory%1").arg(index, 2, 10, QLatin1Char('0')), kMonday));
    m_manager->syncMemories(memories, "dev", MemoryOwnership::Agent, *database);
    m_embedder->failingTexts = QStringList{QStringLiteral("memory07")};

    ConsoleLines console;
    // Called directly, so it runs on this thread and needs no wait.
    MemoryDatabaseManager::generateMissingEmbeddings(*database, *m_embedder);

    const QString prefix = QStringLiteral("[MemoryDatabaseManager] ");
    // A memory that fails stays without a vector and is picked again. The first batch leaves some
    // memories over, the second embeds those and meets memory07 again, and the third has only
    // memory07 left, makes no vector and ends the pass. This is why its failure is logged three
    // times.
    EXPECT_EQ(console.containing(prefix + "Generating embeddings for ").size(), 3);
    EXPECT_EQ(console.containing(prefix + "Embedding generation failed for " + UuidText::format(memories[7].id) +
                                 ": no vector for memory07")
                  .size(),
              3);
    // A batch without a single new vector is what ends the loop; otherwise memory07 would be
    // retried forever.
    EXPECT_EQ(console.containing(prefix + "No embeddings generated — stopping to avoid retry loop").size(), 1);
    // One failure must not cost the others their vectors.
    EXPECT_EQ(column(database->path(), "SELECT name FROM memories WHERE embedding IS NULL"), QStringList{"memory07"});
    EXPECT_EQ(column(database->path(), "SELECT DISTINCT length(embedding) FROM memories WHERE embedding IS NOT NULL"),
              QStringList{"1536"});
}

TEST_F(MemoryDatabaseManagerTest, ABatchWhereEveryVectorFailsStopsAtOnce)
{
    const std::shared_ptr<MemoryDatabase> database = projectDatabase();
    m_manager->syncMemories({memoryNamed("a", kMonday), memoryNamed("b", kMonday)}, "dev", MemoryOwnership::Agent,
                            *database);
    // Every memory's content has this word, so the first batch already makes no vector.
    m_embedder->failingTexts = QStringList{QStringLiteral("content")};
    ConsoleLines console;
    m_manager->generateEmbeddingsInBackground(home() + QStringLiteral("/app"));
    m_manager->waitForBackgroundWork();
    // Exactly one batch: both memories are tried together and not picked again.
    EXPECT_EQ(console.containing(QStringLiteral("Generating embeddings for 2 memories")).size(), 1);
    EXPECT_EQ(console.containing(QStringLiteral("No embeddings generated")).size(), 1);
}

TEST_F(MemoryDatabaseManagerTest, ASingleVectorIsStoredInTheBackgroundOnlyWithTheModel)
{
    const std::shared_ptr<MemoryDatabase> database = projectDatabase();
    const AgentMemory memory = memoryNamed("single", kMonday);
    // The sync stores the row without a vector, so the column is empty until one is asked for.
    m_manager->syncMemories({memory}, "dev", MemoryOwnership::Agent, *database);
    const QString id = UuidText::format(memory.id);

    m_embedder->available = false;
    m_manager->generateEmbeddingAsync(id, database);
    // Without the model, asking for the shared vectors must not create the "_global" folder, as
    // checked below.
    m_manager->generateGlobalEmbeddingsInBackground();
    m_manager->waitForBackgroundWork();
    // SQLite gives a true comparison as 1, so "1" means the vector is still missing.
    EXPECT_EQ(column(database->path(), "SELECT embedding IS NULL FROM memories"), QStringList{"1"});
    EXPECT_FALSE(QFileInfo::exists(baseDirectory() + "/_global"));

    m_embedder->available = true;
    m_manager->generateEmbeddingAsync(id, database);
    // No row has this id. The request must end quietly, neither adding a row nor disturbing the
    // one before it.
    m_manager->generateEmbeddingAsync(QStringLiteral("gone"), database);
    m_manager->waitForBackgroundWork();
    // A single value also proves that there is still just one row.
    EXPECT_EQ(column(database->path(), "SELECT length(embedding) FROM memories"), QStringList{"1536"});
}
