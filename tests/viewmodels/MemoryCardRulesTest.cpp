#include "AgentMemoryService.h"
#include "AppStateFixture.h"
#include "MemoryDisplayOrder.h"
#include "MemoryFileText.h"
#include "MemoryInjectLimit.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

const QDateTime kNow = QDateTime(QDate(2026, 5, 4), QTime(12, 0), Qt::UTC);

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
    const struct {
        int entered;
        std::optional<int> stored;
    } cases[] = {
        {20, std::nullopt}, {0, 1}, {-5, 1}, {1, 1}, {21, 21}, {100, 100}, {250, 100},
    };
    for (const auto& row : cases)
        EXPECT_EQ(MemoryInjectLimit::stored(row.entered), row.stored) << row.entered;
    EXPECT_EQ(MemoryInjectLimit::shown(std::nullopt), 20);
    EXPECT_EQ(MemoryInjectLimit::shown(7), 7);
}

TEST(MemoryDisplayOrderTest, PinnedFirstThenNewestAndTiesKeepTheirOrder)
{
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
        writeHomeFile(QStringLiteral(".claude/agents/dev.md"), "---\nname: dev\ndescription: Builds\n---\nBuild.\n");
    }

    QString folder() const { return home() + QStringLiteral("/.claude/agent-memory/dev.memory"); }

    AgentMemory write(const AgentMemory& memory) const
    {
        QDir().mkpath(folder());
        AgentMemory written = memory;
        written.filePath = folder() + QLatin1Char('/') + memory.name + QStringLiteral(".md");
        QFile file(written.filePath);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(MemoryFileText::serialize(written).toUtf8());
        return written;
    }

    AppState& start() { return startStore(); }

    QDateTime m_now;
};

TEST_F(AppStateMemoryCardTest, PinningRewritesTheFileAndMovesTheMemoryFirst)
{
    write(memoryNamed(QStringLiteral("newer"), m_now.addDays(-1), false));
    write(memoryNamed(QStringLiteral("older"), m_now.addDays(-5), false));
    AppState& state = start();
    const Agent agent = listedAgent(state, QStringLiteral("dev"));
    const QList<AgentMemory> before = state.memoriesForCard(agent);
    ASSERT_EQ(namesOf(before), (QStringList {QStringLiteral("newer"), QStringLiteral("older")}));

    state.toggleMemoryPin(before.last(), agent);
    const QList<AgentMemory> pinned = state.memoriesForCard(agent);
    EXPECT_EQ(namesOf(pinned), (QStringList {QStringLiteral("older"), QStringLiteral("newer")}));
    EXPECT_TRUE(pinned.first().pinned);

    // Unpinning stamps it as updated now, so it leads the unpinned memories.
    state.toggleMemoryPin(pinned.first(), agent);
    const QList<AgentMemory> unpinned = state.memoriesForCard(agent);
    EXPECT_EQ(namesOf(unpinned), (QStringList {QStringLiteral("older"), QStringLiteral("newer")}));
    EXPECT_FALSE(unpinned.first().pinned);
    EXPECT_EQ(unpinned.first().updatedAt.toSecsSinceEpoch(), m_now.toSecsSinceEpoch());
}

TEST_F(AppStateMemoryCardTest, DeletingRemovesTheFileAndItsIndexLine)
{
    const AgentMemory kept = write(memoryNamed(QStringLiteral("kept"), m_now, false));
    const AgentMemory gone = write(memoryNamed(QStringLiteral("gone"), m_now, false));
    AppState& state = start();
    const Agent agent = listedAgent(state, QStringLiteral("dev"));

    state.deleteMemory(gone, agent);
    EXPECT_FALSE(QFile::exists(gone.filePath));
    EXPECT_EQ(namesOf(state.memoriesForCard(agent)), QStringList {QStringLiteral("kept")});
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
    edited.name = QStringLiteral("renamed");
    edited.description.clear();
    EXPECT_EQ(state.saveEditedMemory(edited, agent), std::nullopt);
    const QList<AgentMemory> saved = state.memoriesForCard(agent);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved.first().filePath, original.filePath);
    EXPECT_EQ(saved.first().name, QStringLiteral("renamed"));
    EXPECT_EQ(saved.first().description, QString());
    EXPECT_EQ(saved.first().updatedAt.toSecsSinceEpoch(), m_now.toSecsSinceEpoch());

    AgentMemory unwritable = edited;
    // Its folder is a file, so the write fails even for a user who may write anywhere.
    unwritable.filePath = home() + QStringLiteral("/.claude/agents/dev.md/notes.md");
    const std::optional<QString> failure = state.saveEditedMemory(unwritable, agent);
    ASSERT_TRUE(failure.has_value());
    EXPECT_FALSE(failure->isEmpty());
}

TEST_F(AppStateMemoryCardTest, TheInjectLimitIsStoredOnTheEditingCopyOnly)
{
    AppState& state = start();
    state.setEditingAgentMemoryLimit(5);
    EXPECT_FALSE(state.editingAgent().has_value());

    state.setSelectedAgentId(listedAgent(state, QStringLiteral("dev")).id);
    runPostedCalls();
    ASSERT_TRUE(state.editingAgent().has_value());
    state.setEditingAgentMemoryLimit(250);
    EXPECT_EQ(state.editingAgent()->memoryLimit, 100);
    state.setEditingAgentMemoryLimit(20);
    EXPECT_EQ(state.editingAgent()->memoryLimit, std::nullopt);
    EXPECT_EQ(listedAgent(state, QStringLiteral("dev")).memoryLimit, std::nullopt);
}
