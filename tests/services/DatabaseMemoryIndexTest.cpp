/*
 * Checks the memory index on real database files, with no embedding model at hand, so that
 * searches have to find rows by their text. One database manager serves the index, and the index
 * is also handed to the memory service, so what the service saves and what the tests search meet
 * in the same database. Rows arrive by single upserts, by a sync of an agent's whole list or by
 * the launch sync, and are looked up by agent name. Background work has to be waited for before
 * its outcome is checked and before the manager is released.
 */
#include "AgentMemoryService.h"
#include "DatabaseMemoryIndex.h"
#include "ManualRuntimeClock.h"
#include "MemoryDatabaseManager.h"
#include "MemoryLaunchSync.h"
#include "OnDeviceMemoryEmbedder.h"
#include "TempHomeTest.h"
#include "UuidText.h"

#include <QDir>

namespace {

// The clock of the fixture starts here as well. Tests that need a newer memory add seconds to it,
// so the order of two memories never depends on the real time.
const QDateTime kNow(QDate(2026, 3, 1), QTime(12, 0, 0), Qt::UTC);

// The id is not set here: the tests read it from the returned object and expect two memories to
// have different ones. The description repeats the name, so it brings no further words into a
// search.
AgentMemory memoryAbout(const QString& name, const QString& content)
{
    AgentMemory memory;
    memory.name = name;
    memory.description = name;
    memory.content = content;
    memory.createdAt = kNow;
    memory.updatedAt = kNow;
    return memory;
}

// The fields are filled by position, so a change of their order in SearchRequest has to be
// followed here. Searches in these tests differ only in the query and the agent name.
MemoryIndex::SearchRequest searchFor(const QString& query, const QString& agentName)
{
    return {query, std::nullopt, agentName, QStringLiteral("self"), 10, 0.5};
}

}  // namespace

// The real databases in a temporary data folder, without the embedding model.
class DatabaseMemoryIndexTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // The resources folder is switched to an empty one before the embedder is created, so that
        // it finds no model even where one is installed.
        setEnvironment("BRINDLOW_RESOURCES_DIR", QFile::encodeName(makeHomeFolder(QStringLiteral("no-model"))));
        auto embedder = std::make_shared<OnDeviceMemoryEmbedder>();
        // The manager and the index share one embedder, so both see the same missing model.
        m_manager = std::make_shared<MemoryDatabaseManager>(m_clock, home() + QStringLiteral("/data/memory"), embedder);
        m_index = std::make_shared<DatabaseMemoryIndex>(m_manager, embedder);
        // From here on the service works with this index, which is how saved memories reach the
        // database and how the memory block can search it.
        m_service.memoryIndex = m_index;
        m_agent.name = QStringLiteral("dev");
        m_agent.filePath = writeHomeFile(QStringLiteral("proj/.claude/agents/dev.md"), "---\nname: dev\n---\n");
    }
    // The service and the index let go first, then running background work is waited for while the
    // manager still exists. Only after that do the manager and the temporary home go, so no task
    // is left writing to a database whose folder has been removed.
    void TearDown() override
    {
        m_service.memoryIndex.reset();
        m_index.reset();
        m_manager->waitForBackgroundWork();
        m_manager.reset();
        TempHomeTest::TearDown();
    }

    // Worked out from m_agent at each call, so it is only meaningful once SetUp has filled in the
    // agent.
    QString projectKey() const { return AgentMemoryService::databaseKey(m_agent); }

    // Declared before the service, which is constructed from it; members are constructed in the
    // order of their declaration.
    ManualRuntimeClock m_clock {kNow};
    AgentMemoryService m_service {m_clock};
    std::shared_ptr<MemoryDatabaseManager> m_manager;
    std::shared_ptr<DatabaseMemoryIndex> m_index;
    Agent m_agent;
};

TEST_F(DatabaseMemoryIndexTest, AnUpsertedMemoryIsFoundByItsFileIdUntilItIsDeleted)
{
    ASSERT_TRUE(m_index->openDatabase(projectKey()).ok());
    EXPECT_EQ(m_manager->databasePath(m_agent).value(), m_manager->databaseFilePath(projectKey()))
        << "the files' key names the database the sessions are given";
    const AgentMemory memory = memoryAbout(QStringLiteral("build"), QStringLiteral("run ninja in the build folder"));
    // The index knows a memory by the text form of its id, which is also what a search returns.
    const QString id = UuidText::format(memory.id);

    EXPECT_TRUE(m_index->upsertMemory(projectKey(), memory, QStringLiteral("dev"), MemoryOwnership::Agent).ok());
    EXPECT_EQ(m_index->hybridSearch(projectKey(), searchFor(QStringLiteral("ninja"), QStringLiteral("dev"))),
              QStringList{id});
    EXPECT_EQ(m_index->hybridSearch(projectKey(), searchFor(QStringLiteral("ninja"), QStringLiteral("ops"))),
              QStringList()) << "another agent's own rows stay hidden";

    EXPECT_TRUE(m_index->deleteMemory(projectKey(), id).ok());
    EXPECT_TRUE(m_index->deleteMemory(projectKey(), id).ok()) << "a missing row is no failure";
    EXPECT_EQ(m_index->hybridSearch(projectKey(), searchFor(QStringLiteral("ninja"), QStringLiteral("dev"))),
              QStringList());
}

TEST_F(DatabaseMemoryIndexTest, AKeyThatIsNoFolderNameHasNoDatabaseAndEveryCallFailsQuietly)
{
    // Joined to the data/memory folder, this key would lead to data/escape, outside the folder of
    // the databases. The last check makes sure nothing was created there.
    const QString badKey = QStringLiteral("../escape");
    EXPECT_FALSE(m_index->openDatabase(badKey).ok());
    EXPECT_FALSE(m_index->upsertMemory(badKey, memoryAbout("a", "b"), QStringLiteral("dev"), MemoryOwnership::Agent).ok());
    EXPECT_FALSE(m_index->deleteMemory(badKey, QStringLiteral("X")).ok());
    // A search that cannot run reports a failure, which is different from the empty list of a
    // search without hits.
    EXPECT_FALSE(m_index->hybridSearch(badKey, searchFor(QStringLiteral("b"), QStringLiteral("dev"))).ok());
    EXPECT_FALSE(QDir(home() + QStringLiteral("/data/escape")).exists());
}

// Both memories contain "alpha", so a row left over from the first sync would show up in the
// search. The second sync gets a list without the dropped memory, and that absence alone has to
// remove its row.
TEST_F(DatabaseMemoryIndexTest, SyncMakesTheAgentsRowsMatchTheGivenMemories)
{
    const AgentMemory kept = memoryAbout(QStringLiteral("kept"), QStringLiteral("alpha note"));
    const AgentMemory dropped = memoryAbout(QStringLiteral("dropped"), QStringLiteral("alpha other"));
    m_index->syncMemories(projectKey(), {kept, dropped}, QStringLiteral("dev"), MemoryOwnership::Agent);
    m_index->syncMemories(projectKey(), {kept}, QStringLiteral("dev"), MemoryOwnership::Agent);
    EXPECT_EQ(m_index->hybridSearch(projectKey(), searchFor(QStringLiteral("alpha"), QStringLiteral("dev"))),
              QStringList{UuidText::format(kept.id)});
}

TEST_F(DatabaseMemoryIndexTest, WithoutTheModelThereIsNoVectorAndTheSearchUsesTheFullText)
{
    EXPECT_FALSE(m_index->isEmbeddingModelAvailable());
    // A missing model is not an error: the call succeeds and its value is an empty optional.
    EXPECT_EQ(m_index->queryEmbedding(QStringLiteral("anything")).value(), std::nullopt);
    const AgentMemory memory = memoryAbout(QStringLiteral("deploy"), QStringLiteral("deploy with the script"));
    m_index->upsertMemory(projectKey(), memory, QStringLiteral("dev"), MemoryOwnership::Agent);
    // The first call names one row by key and id, the second takes the project's root folder
    // instead of a key. Neither can store a vector without the model.
    m_index->generateEmbeddingInBackground(projectKey(), UuidText::format(memory.id));
    m_index->generateEmbeddingsInBackground(m_agent.projectRootDirectory());
    // Without this wait the row could be listed as lacking a vector merely because the work had
    // not run yet.
    m_manager->waitForBackgroundWork();
    const auto missing = m_manager->database(projectKey()).value()->memoriesWithoutEmbedding(10);
    EXPECT_EQ(missing.value(), QStringList{UuidText::format(memory.id)});
}

TEST_F(DatabaseMemoryIndexTest, TheLaunchSyncFillsTheDatabaseThatTheSessionsMemoryBlockSearches)
{
    m_agent.description = QStringLiteral("Keeps the release notes");
    // With room for a single memory, the block shows which of the two was chosen.
    m_agent.memoryLimit = 1;
    ASSERT_EQ(m_service.saveMemory(memoryAbout(QStringLiteral("notes"), QStringLiteral("release notes live in docs")),
                                   m_agent).failure(),
              std::nullopt);
    AgentMemory newer = memoryAbout(QStringLiteral("lunch"), QStringLiteral("lunch at noon"));
    // Five seconds newer than the notes, so a choice by age would take this one. It shares no word
    // with the question asked below, whereas the notes contain "release notes".
    newer.updatedAt = kNow.addSecs(5);
    ASSERT_EQ(m_service.saveMemory(newer, m_agent).failure(), std::nullopt);
    // Rows written only by the launch sync: the saves above went to a database that is emptied here.
    m_index->syncMemories(projectKey(), {}, QStringLiteral("dev"), MemoryOwnership::Agent);

    MemoryLaunchSync::run({m_agent}, *m_index, m_service);
    // The block is built only after the launch sync's background work has ended, so the search
    // sees a settled database.
    m_manager->waitForBackgroundWork();

    const QString block = m_service.buildMemoryContext(m_agent, QStringLiteral("where are the release notes"));
    EXPECT_TRUE(block.contains(QStringLiteral("release notes live in docs"))) << block.toStdString();
    EXPECT_FALSE(block.contains(QStringLiteral("lunch at noon"))) << "the newer memory lost to the search";
}

// The rows of a user agent are filed under "~user/" and its name, here "~user/helper", and not
// under the bare name "helper". The test follows one memory from the bare name to the prefixed
// one.
TEST_F(DatabaseMemoryIndexTest, AUserAgentsMemoriesAreSearchedUnderTheKeyTheLaunchSyncWrites)
{
    Agent user;
    user.name = QStringLiteral("helper");
    user.scope = AgentScope::User;
    user.description = QStringLiteral("Keeps the release notes");
    user.memoryLimit = 1;
    user.filePath = writeHomeFile(QStringLiteral(".claude/agents/helper.md"), "---\nname: helper\n---\n");
    const QString key = AgentMemoryService::databaseKey(user);
    ASSERT_FALSE(m_service.saveMemory(memoryAbout(QStringLiteral("notes"), QStringLiteral("release notes live in docs")),
                                      user).failure());
    AgentMemory newer = memoryAbout(QStringLiteral("lunch"), QStringLiteral("lunch at noon"));
    newer.updatedAt = kNow.addSecs(5);
    ASSERT_FALSE(m_service.saveMemory(newer, user).failure());
    // A row an earlier version stored under the plain file name.
    const AgentMemory stored = m_service.loadMemories(user).last();
    // The older memory comes last in the loaded list. This check stops the test if that order
    // changes, since the steps below would otherwise move the wrong memory.
    ASSERT_EQ(stored.name, QStringLiteral("notes"));
    // The row written by the save is removed and put back under the bare name. The empty search
    // that follows proves the starting point: the memory is in the database but cannot be found
    // under the prefixed name.
    ASSERT_TRUE(m_index->deleteMemory(key, UuidText::format(stored.id)).ok());
    ASSERT_TRUE(m_index->upsertMemory(key, stored, QStringLiteral("helper"), MemoryOwnership::Agent).ok());
    ASSERT_EQ(m_index->hybridSearch(key, searchFor(QStringLiteral("release"), QStringLiteral("~user/helper"))),
              QStringList());

    MemoryLaunchSync::run({user}, *m_index, m_service);
    m_manager->waitForBackgroundWork();

    // The same id is found again, so the launch sync filed the existing memory under the prefixed
    // name and did not create another one.
    EXPECT_EQ(m_index->hybridSearch(key, searchFor(QStringLiteral("release"), QStringLiteral("~user/helper"))),
              QStringList {UuidText::format(stored.id)});
    // The service has to search under that same prefixed name. If it used the bare one, the search
    // could not favour the notes over the newer memory.
    const QString block = m_service.buildMemoryContext(user, QStringLiteral("where are the release notes"));
    EXPECT_TRUE(block.contains(QStringLiteral("release notes live in docs"))) << block.toStdString();
    EXPECT_FALSE(block.contains(QStringLiteral("lunch at noon"))) << "the newer memory lost to the search";
}
