/*
 * Checks an agent's memories on their way from Markdown files to the card, its list model and a
 * session's environment, and back to disk after an edit. Tests write files first, then start the
 * store, pick the agent "dev" and call MemoryState, whose file work runs on a worker;
 * finishLaunches waits for it, and without that wait the old list is still shown. A failed save
 * comes back through the callback, a failed index update as a window error, and refused files as
 * file notices. The first two tests cover the limit and sorting rules alone.
 */
#include "AgentMemoryService.h"
#include "AppStateFixture.h"
#include "MemoryDatabase.h"
#include "MemoryDatabaseKey.h"
#include "MemoryDatabaseManager.h"
#include "MemoryDisplayOrder.h"
#include "MemoryFileText.h"
#include "MemoryInjectLimit.h"
#include "MemoryListModel.h"
#include "MemoryState.h"
#include "PanesState.h"
#include "SessionTabsState.h"
#include "WorkingCopies.h"
#include "SessionLauncher.h"
#include "WindowState.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace {

// A fixed time for the sorting test; the fixture's tests take theirs from the clock instead.
const QDateTime kNow = QDateTime(QDate(2026, 5, 4), QTime(12, 0), Qt::UTC);

// The file path stays empty until the fixture's write sets it. The description, such as "notes in
// short", is what the launch test later looks for in the session's environment.
AgentMemory memoryNamed(const QString& name, const QDateTime& updatedAt, bool pinned)
{
    AgentMemory memory;
    memory.name = name;
    memory.description = name + QStringLiteral(" in short");
    memory.content = name + QStringLiteral(" content");
    memory.createdAt = updatedAt;
    memory.updatedAt = updatedAt;
    memory.pinned = pinned;
    return memory;
}

QStringList namesOf(const QList<AgentMemory>& memories)
{
    QStringList names;
    for (const AgentMemory& memory : memories)
        names << memory.name;
    return names;
}

}  // namespace

TEST(MemoryInjectLimitTest, TheDefaultStoresNothingAndOtherNumbersAreClamped)
{
    // std::nullopt stands for the default of 20, so entering 20 stores nothing. Other numbers are
    // held between 1 and 100: 0 and -5 become 1, 21 stays, 250 becomes 100.
    const struct {
        int entered;
        std::optional<int> stored;
    } cases[] = {
        {20, std::nullopt}, {0, 1}, {-5, 1}, {1, 1}, {21, 21}, {100, 100}, {250, 100},
    };
    for (const auto& row : cases)
        EXPECT_EQ(MemoryInjectLimit::stored(row.entered), row.stored) << row.entered;
    // The way back: nothing stored is shown as 20, and a stored number as it is.
    EXPECT_EQ(MemoryInjectLimit::shown(std::nullopt), 20);
    EXPECT_EQ(MemoryInjectLimit::shown(7), 7);
}

TEST(MemoryDisplayOrderTest, PinnedFirstThenNewestAndTiesKeepTheirOrder)
{
    // "recent pinned" is three days old and "old pinned" a year, yet both go before "today",
    // because the pin outweighs the date. The two ties have equal times and another entry between
    // them, so "tie a" stays ahead of "tie b" only if the sort is stable.
    const QList<AgentMemory> loaded {
        memoryNamed(QStringLiteral("today"), kNow, false),
        memoryNamed(QStringLiteral("old pinned"), kNow.addYears(-1), true),
        memoryNamed(QStringLiteral("tie a"), kNow.addDays(-1), false),
        memoryNamed(QStringLiteral("recent pinned"), kNow.addDays(-3), true),
        memoryNamed(QStringLiteral("tie b"), kNow.addDays(-1), false),
    };
    EXPECT_EQ(namesOf(MemoryDisplayOrder::sorted(loaded)),
              (QStringList {QStringLiteral("recent pinned"), QStringLiteral("old pinned"), QStringLiteral("today"),
                            QStringLiteral("tie a"), QStringLiteral("tie b")}));
}

// A user agent "dev" whose shared memory folder holds the memories a test writes.
class AppStateMemoryCardTest : public AppStateFixture {
protected:
    void SetUp() override
    {
        AppStateFixture::SetUp();
        m_now = m_clock.now();
        // The agent's file has to exist before a test calls start(), so that the store finds "dev"
        // when it lists the agents.
        writeHomeFile(QStringLiteral(".claude/agents/dev.md"), "---\nname: dev\ndescription: Builds\n---\nBuild.\n");
    }

    QString folder() const { return home() + QStringLiteral("/.claude/agent-memory/dev.memory"); }

    // Returns the memory with its file path filled in, which deleting and saving need. The name
    // becomes the file name as it stands, so it must not hold a slash.
    AgentMemory write(const AgentMemory& memory) const
    {
        QDir().mkpath(folder());
        AgentMemory written = memory;
        written.filePath = folder() + QLatin1Char('/') + memory.name + QStringLiteral(".md");
        QFile file(written.filePath);
        // EXPECT and not ASSERT, because a fatal assertion can only stand in a function that
        // returns void.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The text reaches the disk when file goes out of scope and closes, which is before a
        // caller can start the store.
        file.write(MemoryFileText::serialize(written).toUtf8());
        return written;
    }

    AppState& start() { return startStore(); }

    // The card's operations, each waited for.
    static QList<AgentMemory> memoriesForCard(AppState& state, const Agent& agent)
    {
        // loadCard only starts the read. The list is complete once finishLaunches has let the
        // worker's answer arrive.
        state.memory().loadCard(agent);
        finishLaunches(state);
        return state.memory().cardMemories();
    }
    static void toggleMemoryPin(AppState& state, const AgentMemory& memory, const Agent& agent)
    {
        state.memory().toggleMemoryPin(memory, agent);
        finishLaunches(state);
    }
    static void deleteMemory(AppState& state, const AgentMemory& memory, const Agent& agent)
    {
        state.memory().deleteMemory(memory, agent);
        finishLaunches(state);
    }
    static std::optional<QString> saveEditedMemory(AppState& state, const AgentMemory& memory, const Agent& agent)
    {
        // Two levels: the outer one tells whether the callback ran, the inner one holds the error.
        // A successful save is therefore a filled outer value with std::nullopt inside.
        std::optional<std::optional<QString>> answer;
        state.memory().saveEditedMemory(memory, agent, [&answer](const Result<void>& saved) {
            answer = saved.failure();
        });
        finishLaunches(state);
        EXPECT_TRUE(answer.has_value()) << "the save did not finish";
        // A save that never answered must not look like success, which is std::nullopt, so it
        // returns a text instead.
        return answer.value_or(QStringLiteral("<no answer>"));
    }

    QDateTime m_now;
};

TEST_F(AppStateMemoryCardTest, PinningRewritesTheFileAndMovesTheMemoryFirst)
{
    write(memoryNamed(QStringLiteral("newer"), m_now.addDays(-1), false));
    write(memoryNamed(QStringLiteral("older"), m_now.addDays(-5), false));
    AppState& state = start();
    const Agent agent = listedAgent(state, QStringLiteral("dev"));
    const QList<AgentMemory> before = memoriesForCard(state, agent);
    ASSERT_EQ(namesOf(before), (QStringList {QStringLiteral("newer"), QStringLiteral("older")}));

    // The last entry is "older", five days old against one for "newer". Only the pin can bring it
    // to the front.
    toggleMemoryPin(state, before.last(), agent);
    const QList<AgentMemory> pinned = memoriesForCard(state, agent);
    EXPECT_EQ(namesOf(pinned), (QStringList {QStringLiteral("older"), QStringLiteral("newer")}));
    EXPECT_TRUE(pinned.first().pinned);

    // Unpinning stamps it as updated now, so it leads the unpinned memories.
    toggleMemoryPin(state, pinned.first(), agent);
    const QList<AgentMemory> unpinned = memoriesForCard(state, agent);
    // The order is the same as while it was pinned, but for another reason: "older" now carries
    // the current time and "newer" is still a day old. The checks of the flag and the time below
    // tell the two cases apart.
    EXPECT_EQ(namesOf(unpinned), (QStringList {QStringLiteral("older"), QStringLiteral("newer")}));
    EXPECT_FALSE(unpinned.first().pinned);
    // Compared in whole seconds, so a fraction lost on the way through the file would not matter.
    EXPECT_EQ(unpinned.first().updatedAt.toSecsSinceEpoch(), m_now.toSecsSinceEpoch());
}

TEST_F(AppStateMemoryCardTest, DeletingRemovesTheFileAndItsIndexLine)
{
    const AgentMemory kept = write(memoryNamed(QStringLiteral("kept"), m_now, false));
    const AgentMemory gone = write(memoryNamed(QStringLiteral("gone"), m_now, false));
    AppState& state = start();
    const Agent agent = listedAgent(state, QStringLiteral("dev"));

    deleteMemory(state, gone, agent);
    EXPECT_FALSE(QFile::exists(gone.filePath));
    EXPECT_EQ(namesOf(memoriesForCard(state, agent)), QStringList {QStringLiteral("kept")});
    // The tests' write makes memory files only, so this index was produced by the application. It
    // has to list the file that stayed, not just lack the deleted one.
    const QString index = QString::fromUtf8(readBytes(folder() + QStringLiteral("/MEMORY.md")));
    EXPECT_TRUE(index.contains(QStringLiteral("kept.md")));
    EXPECT_FALSE(index.contains(QStringLiteral("gone.md")));
}

TEST_F(AppStateMemoryCardTest, SavingAnEditKeepsTheFileAndAFailedWriteSaysWhy)
{
    const AgentMemory original = write(memoryNamed(QStringLiteral("notes"), m_now.addDays(-2), false));
    AppState& state = start();
    const Agent agent = listedAgent(state, QStringLiteral("dev"));

    AgentMemory edited = original;
    // Only the name inside the file changes. The path still points to notes.md, and the save must
    // write there and not create renamed.md, or the card would list two memories.
    edited.name = QStringLiteral("renamed");
    edited.description.clear();
    EXPECT_EQ(saveEditedMemory(state, edited, agent), std::nullopt);
    const QList<AgentMemory> saved = memoriesForCard(state, agent);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved.first().filePath, original.filePath);
    EXPECT_EQ(saved.first().name, QStringLiteral("renamed"));
    // A cleared description has to come back empty and not be filled in from the old one or the
    // content.
    EXPECT_EQ(saved.first().description, QString());
    EXPECT_EQ(saved.first().updatedAt.toSecsSinceEpoch(), m_now.toSecsSinceEpoch());

    AgentMemory unwritable = edited;
    // Its folder is a file, so the write fails even for a user who may write anywhere.
    unwritable.filePath = home() + QStringLiteral("/.claude/agents/dev.md/notes.md");
    const std::optional<QString> failure = saveEditedMemory(state, unwritable, agent);
    ASSERT_TRUE(failure.has_value());
    EXPECT_FALSE(failure->isEmpty());
}

TEST_F(AppStateMemoryCardTest, TheInjectLimitIsStoredOnTheEditingCopyOnly)
{
    AppState& state = start();
    // No agent is selected yet, so there is no copy to change. The call must do nothing and, above
    // all, not create a copy.
    state.copies().setAgentMemoryLimit(5);
    EXPECT_FALSE(state.copies().editingAgent().has_value());

    state.panes().setSelectedAgentId(listedAgent(state, QStringLiteral("dev")).id);
    // The editing copy is there only after the posted calls have run; reading it straight after
    // the selection would be too early.
    runPostedCalls();
    ASSERT_TRUE(state.copies().editingAgent().has_value());
    state.copies().setAgentMemoryLimit(250);
    // The limit rules apply here too: 250 is held at 100, and 20, the default, is kept as no
    // value.
    EXPECT_EQ(state.copies().editingAgent()->memoryLimit, 100);
    state.copies().setAgentMemoryLimit(20);
    EXPECT_EQ(state.copies().editingAgent()->memoryLimit, std::nullopt);
    EXPECT_EQ(listedAgent(state, QStringLiteral("dev")).memoryLimit, std::nullopt);
}

TEST_F(AppStateMemoryCardTest, TheCardListArrivesFromTheWorkerAndOnlyTheNewestLoadIsShown)
{
    write(memoryNamed(QStringLiteral("newer"), m_now.addDays(-1), false));
    write(memoryNamed(QStringLiteral("older"), m_now.addDays(-5), true));
    AppState& state = start();
    const Agent agent = listedAgent(state, QStringLiteral("dev"));
    // Created before the first load, so that the single signal expected below is the arrival of
    // that list.
    QSignalSpy changed(&state.memory(), &MemoryState::cardMemoriesChanged);

    state.memory().loadCard(agent);
    EXPECT_TRUE(state.memory().cardMemories().isEmpty()) << "read off the GUI thread, handed over later";
    finishLaunches(state);
    EXPECT_EQ(namesOf(state.memory().cardMemories()), (QStringList {QStringLiteral("older"), QStringLiteral("newer")}));
    // The key names the agent the list belongs to, which is its file path here.
    EXPECT_EQ(state.memory().cardAgentKey(), agent.filePath);
    EXPECT_EQ(changed.count(), 1);

    // The selection moved away before the files were read: that list is never shown.
    state.memory().loadCard(agent);
    // Asking for no agent overtakes the read just started. finishLaunches lets that read end, and
    // its two memories would appear below if the answer were not compared with the newest request.
    state.memory().loadCard(std::nullopt);
    finishLaunches(state);
    EXPECT_TRUE(state.memory().cardMemories().isEmpty());
    EXPECT_EQ(state.memory().cardAgentKey(), std::nullopt);
}

TEST_F(AppStateMemoryCardTest, AnEditWhoseIndexCannotBeRebuiltIsSavedAndTheUserIsTold)
{
    const AgentMemory original = write(memoryNamed(QStringLiteral("notes"), m_now.addDays(-2), false));
    const QString outside = writeHomeFile(QStringLiteral("mine.txt"), "mine\n");
    // The index is a link to a file outside the memory folder. Rebuilding it by writing through
    // the link would overwrite mine.txt, so the update has to be refused.
    ASSERT_TRUE(QFile::link(outside, folder() + QStringLiteral("/MEMORY.md")));
    AppState& state = start();
    const Agent agent = listedAgent(state, QStringLiteral("dev"));

    AgentMemory edited = original;
    edited.name = QStringLiteral("renamed");
    // The save's outcome speaks of the memory file alone. The index failure takes another way, to
    // the window's error message, so the editor does not treat the edit as lost.
    EXPECT_EQ(saveEditedMemory(state, edited, agent), std::nullopt) << "the memory itself was written";
    EXPECT_EQ(namesOf(memoriesForCard(state, agent)), QStringList {QStringLiteral("renamed")});
    ASSERT_TRUE(state.window().errorMessage().has_value());
    EXPECT_TRUE(state.window().errorMessage()->startsWith(QStringLiteral("The memory \"renamed\" was saved, but the memory index "
                                                                "was not updated: ")))
        << state.window().errorMessage()->toStdString();
    EXPECT_TRUE(state.window().errorMessage()->contains(folder() + QStringLiteral("/MEMORY.md")));
    // The file behind the link must still hold its own text.
    EXPECT_EQ(readBytes(outside), QByteArray("mine\n"));
}

TEST_F(AppStateMemoryCardTest, RefusedMemoryFilesAndAnIndexKeptAsideAreToldInTheWindow)
{
    const AgentMemory kept = write(memoryNamed(QStringLiteral("kept"), m_now.addDays(-1), false));
    // Far larger than any note: refused before it is read.
    const QString huge = writeHomeFile(QStringLiteral(".claude/agent-memory/dev.memory/huge.md"),
                                       QByteArray(2 * 1024 * 1024, 'a'));
    // The byte E9 opens a three-byte UTF-8 sequence, and the newline after it cannot continue one,
    // so this is not valid UTF-8.
    const QString index = writeHomeFile(QStringLiteral(".claude/agent-memory/dev.memory/MEMORY.md"), "caf\xe9\n");
    AppState& state = start();
    const Agent agent = listedAgent(state, QStringLiteral("dev"));

    EXPECT_EQ(namesOf(memoriesForCard(state, agent)), QStringList {QStringLiteral("kept")});
    // Changing the pin makes the index be written anew, and that is where the unreadable one has
    // to be moved aside rather than overwritten.
    toggleMemoryPin(state, kept, agent);
    // Neither refusal stops the work asked for, so both are told as notices and not as the
    // window's error.
    EXPECT_FALSE(state.window().errorMessage().has_value());
    const QStringList notices = state.fileNotices().notices();
    ASSERT_EQ(notices.size(), 2) << notices.join(QLatin1Char('\n')).toStdString();
    // The reason in the middle is left open; only the path before it and the advice after it are
    // fixed.
    EXPECT_TRUE(notices.at(0).startsWith(QStringLiteral("Cannot read %1: ").arg(huge))) << notices.at(0).toStdString();
    EXPECT_TRUE(notices.at(0).endsWith(QStringLiteral(". It is not used as a memory; fix or remove it.")));
    // arg replaces both places marked %1, so the index path appears in the first sentence and
    // again before ".bad".
    EXPECT_EQ(notices.at(1), QStringLiteral("Cannot read %1: it is not UTF-8 text. It was kept as %1.bad and a new index "
                                            "was written; copy what you need from it, then delete it.")
                                 .arg(index));
    // Compared as bytes, since decoding the kept file as text would hide whether the odd byte
    // survived.
    EXPECT_EQ(readBytes(index + QStringLiteral(".bad")), QByteArray("caf\xe9\n"));
}

namespace {

// Another program holding the memory database in an exclusive transaction while it lives.
class DatabaseLock {
public:
    explicit DatabaseLock(const QString& path)
    {
        EXPECT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &m_connection), SQLITE_OK);
        // EXCLUSIVE takes the lock right here. A plain BEGIN would take none until the first
        // statement that touches the database, and the test would run against an unlocked file.
        EXPECT_EQ(sqlite3_exec(m_connection, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~DatabaseLock() { release(); }
    void release()
    {
        // The test releases the lock early and the destructor calls this again, so a second call
        // has to find nothing to do.
        if (!m_connection)
            return;
        // The transaction changed nothing, so rolling it back just gives up the lock before the
        // connection closes.
        sqlite3_exec(m_connection, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(m_connection);
        m_connection = nullptr;
    }

private:
    sqlite3* m_connection = nullptr;
};

}  // namespace

TEST_F(AppStateMemoryCardTest, ALockedMemoryDatabaseLeavesTheWindowFreeAndTheSessionStartsOnceItAnswers)
{
    write(memoryNamed(QStringLiteral("notes"), m_now.addDays(-1), true));
    const QString database = MemoryDatabaseManager(m_clock).databaseFilePath(MemoryDatabaseKey::global());
    // The database is opened once before it is locked, so that the launch meets a finished
    // database that is busy and not a missing one.
    ASSERT_TRUE(MemoryDatabase::open(database).ok());
    // Taken before the store starts and held through the launch call, so no read of the memories
    // can slip in ahead of it.
    DatabaseLock lock(database);
    AppState& state = start();
    const Agent agent = listedAgent(state, QStringLiteral("dev"));
    QSignalSpy finished(&state.launcher(), &SessionLauncher::launchFinished);

    // The call comes back while the database is still locked; the tab follows the memory block.
    state.launcher().startAgent(agent);
    EXPECT_TRUE(state.launcher().isLaunchPending());
    EXPECT_TRUE(state.sessionTabs().activeSessions().isEmpty());
    // These checks run while the lock is held: the launch is pending, no tab exists and nothing
    // has been reported as finished.
    EXPECT_EQ(finished.count(), 0);

    // Has to come before finishLaunches, since the launch waits for the memories and those wait
    // for this lock.
    lock.release();
    finishLaunches(state);
    EXPECT_FALSE(state.launcher().isLaunchPending());
    EXPECT_EQ(finished.count(), 1);
    ASSERT_EQ(state.sessionTabs().activeSessions().size(), 1);
    const AgentSession tab = state.sessionTabs().activeSessions().first();
    // The new tab is also the one selected in the primary pane.
    EXPECT_EQ(state.panes().primaryPane().selectedSessionId, tab.id);
    const FakeSessionTerminal* terminal = terminalOf(tab.id);
    ASSERT_NE(terminal, nullptr);
    // The variables are joined into one text because only the content matters here, not which
    // variable carries it. The description of "notes" shows that the session waited for its
    // memories instead of starting without them.
    EXPECT_TRUE(terminal->child()->launches.back().environment.join(QLatin1Char('\n')).contains(QStringLiteral("notes in short")));
}

TEST_F(AppStateMemoryCardTest, TheListModelTakesOnlyTheListOfItsOwnAgent)
{
    write(memoryNamed(QStringLiteral("newer"), m_now.addDays(-1), false));
    write(memoryNamed(QStringLiteral("older"), m_now.addDays(-5), true));
    AppState& state = start();
    const Agent agent = listedAgent(state, QStringLiteral("dev"));
    MemoryListModel model(state.memory());
    // The key has to be set before the list arrives, because the model takes a list only when its
    // key matches.
    model.setAgentKey(MemoryState::agentKey(agent));
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    state.memory().loadCard(agent);
    finishLaunches(state);
    EXPECT_EQ(namesOf(model.memories()), (QStringList {QStringLiteral("older"), QStringLiteral("newer")}));
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.data(model.index(0)).toString(), QStringLiteral("older"));
    EXPECT_TRUE(model.data(model.index(0), MemoryListModel::PinnedRole).toBool());
    EXPECT_FALSE(model.data(model.index(1), MemoryListModel::PinnedRole).toBool());
    EXPECT_EQ(model.data(model.index(1), MemoryListModel::FilePathRole).toString(), folder() + QStringLiteral("/newer.md"));
    EXPECT_FALSE(model.data(model.index(2)).isValid());
    // Setting the key came before the spy, so the one reset is the arrival of the list.
    EXPECT_EQ(reset.count(), 1);

    // Another agent empties the list at once, and a late answer for the old one is not taken.
    model.setAgentKey(QStringLiteral("/elsewhere/other.md"));
    EXPECT_EQ(model.rowCount(), 0);
    state.memory().loadCard(agent);
    finishLaunches(state);
    EXPECT_EQ(model.rowCount(), 0);
    // The count goes from 1 to 3 over the change of key and the second load, while the model stays
    // empty. A reset therefore does not mean that rows have come.
    EXPECT_EQ(reset.count(), 3);
}
