/*
 * Checks how memories are chosen, ordered and written into the block of text an agent gets. The
 * plain tests call the selection and the formatting directly with memories built from an age in
 * seconds. The fixture tests go through the service instead: they write memory files under a
 * temporary home, let the service load them, and look at the resulting text or at the search
 * request recorded by a fake index. All ages count back from one fixed time, which also drives the
 * service's clock.
 */
#include "AgentMemoryService.h"
#include "FakeMemoryIndex.h"
#include "ManualRuntimeClock.h"
#include "MemoryBlock.h"
#include "MemoryFileText.h"
#include "TempHomeTest.h"

#include <QDir>
#include <QFile>

namespace {

const QDateTime kNow(QDate(2026, 3, 1), QTime(12, 0, 0), Qt::UTC);

// Derives everything from the age: made(3) is named "m3", holds "c3" and was updated at 11:59:57.
// A higher number is therefore an older memory, which lets the expected lists be read as ages.
AgentMemory made(int age, bool pinned = false, AgentMemoryType type = AgentMemoryType::Learned)
{
    AgentMemory memory;
    memory.name = QStringLiteral("m%1").arg(age);
    memory.description = memory.name;
    memory.content = QStringLiteral("c%1").arg(age);
    memory.type = type;
    memory.pinned = pinned;
    memory.updatedAt = kNow.addSecs(-age);
    return memory;
}

QStringList namesOf(const QList<AgentMemory>& memories)
{
    QStringList names;
    for (const AgentMemory& memory : memories)
        names << memory.name;
    return names;
}

// newestFirst(3) gives m0, m1, m2.
QList<AgentMemory> newestFirst(int count)
{
    QList<AgentMemory> memories;
    for (int age = 0; age < count; ++age)
        memories << made(age);
    return memories;
}

}  // namespace

TEST(MemoryBlockTest, SelectionKeepsPinnedAndFeedbackAndFillsTheFreeSlots)
{
    QList<AgentMemory> fivePinned;
    for (int age = 0; age < 5; ++age)
        fivePinned << made(age, true);
    const QList<AgentMemory> mixed {made(0), made(1, false, AgentMemoryType::Feedback), made(2, true)};
    const QList<AgentMemory> twentyFive = newestFirst(25);
    const QStringList newest20 = namesOf(twentyFive.mid(0, 20));
    // Places 21 and 23 lie beyond the newest 20, so these two can get in only through the search.
    // The search names memories by id, not by name.
    const QStringList foundOld {UuidText::format(twentyFive.at(21).id), UuidText::format(twentyFive.at(23).id)};

    const struct {
        const char* label;
        QList<AgentMemory> memories;
        int limit;
        std::optional<QStringList> found;  // nothing: no database
        QStringList expected;
        // The free slots the search is asked to fill; -1 when it is not asked.
        int askedSlots;
    } cases[] = {
        {"none", {}, 20, std::nullopt, {}, -1},
        {"all fit, pinned then feedback then the rest: no search", mixed, 20, QStringList(), {"m2", "m1", "m0"}, -1},
        {"limit 0 leaves only what is always in", {made(0), made(1)}, 0, QStringList(), {}, 0},
        {"five pinned beyond a limit of 3", fivePinned, 3, QStringList(), namesOf(fivePinned), -1},
        {"no database: the newest", twentyFive, 20, std::nullopt, newest20, -1},
        {"search finds two old ones: first, then the newest",
         twentyFive,
         20,
         foundOld,
         QStringList {"m21", "m23"} + newest20.mid(0, 18),
         20},
        {"a failed or empty search: the newest", twentyFive, 20, QStringList(), newest20, 20},
    };
    for (const auto& entry : cases) {
        // Stays empty for the cases without a database, so the selection sees that there is no
        // search at all, which differs from a search that finds nothing.
        std::optional<MemoryBlock::Search> search;
        // Keeps -1 unless the search is really called, so the check below also proves when it must
        // not be.
        int askedSlots = -1;
        if (entry.found)
            search = [&entry, &askedSlots](int freeSlots) {
                askedSlots = freeSlots;
                return *entry.found;
            };
        // In the case with two finds, the 20 slots hold m21 and m23 and then m0 to m17. Pinned
        // memories are not cut by the limit: five with a limit of 3 all stay, and as nothing else
        // is left to choose from, the search is not asked.
        EXPECT_EQ(namesOf(MemoryBlock::select(entry.memories, entry.limit, search)), entry.expected) << entry.label;
        EXPECT_EQ(askedSlots, entry.askedSlots) << entry.label;
    }
}

TEST(MemoryBlockTest, TheBlockTextHasItsFixedLinesAndOneEntryPerMemory)
{
    const QString header = QStringLiteral(
        "<agent-memory>\n\n## Past Memories\nBelow are memories accumulated from this agent's previous sessions.\n"
        "Use these as reference while working on the current task.\nIf existing memories are outdated or incorrect, "
        "prioritize the current situation rather than blindly following them.\n\n");
    // Even without memories the formatter writes the header and the closing tag; leaving the block
    // out altogether is up to the service.
    EXPECT_EQ(MemoryBlock::text({}), header + QStringLiteral("</agent-memory>"));
    // Still named m0, yet the expected heading is empty after the colon: the heading shows the
    // description and does not fall back to the name. Line breaks in the content are kept as they
    // are.
    AgentMemory untitled = made(0);
    untitled.description.clear();
    untitled.content = QStringLiteral("two\nlines");
    EXPECT_EQ(MemoryBlock::text({made(1, false, AgentMemoryType::Feedback), untitled}),
              header + QStringLiteral("### feedback: m1\nc1\n\n### learned: \ntwo\nlines\n\n</agent-memory>"));
}

class MemoryContextTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        // The base class goes first because the agent file below is written into the home it sets
        // up.
        TempHomeTest::SetUp();
        m_agent.name = QStringLiteral("dev");
        m_agent.description = QStringLiteral("Builds things");
        m_agent.filePath = writeHomeFile(QStringLiteral("proj/.claude/agents/dev.md"), "---\nname: dev\n---\n");
    }
    void writeMemory(const QString& folder, const AgentMemory& memory) const
    {
        QDir().mkpath(folder);
        QFile file(folder + QLatin1Char('/') + memory.name + QStringLiteral(".md"));
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(MemoryFileText::serialize(memory).toUtf8());
    }

    // Declared before the service, which is constructed with it.
    ManualRuntimeClock m_clock {kNow};
    AgentMemoryService m_service {m_clock};
    Agent m_agent;
};

TEST_F(MemoryContextTest, OwnMemoriesComeBeforeNewerGlobalOnesAndNothingGivesAnEmptyBlock)
{
    // No memory files exist yet, and the result is an empty string instead of a header with
    // nothing under it.
    EXPECT_EQ(m_service.buildMemoryContext(m_agent, std::nullopt), QString());
    // The agent's own memory is 50 seconds old and the global one 1 second, so sorting by age
    // alone would put them the other way round.
    writeMemory(m_agent.memoryDirectory(MemoryStorage::Shared), made(50));
    writeMemory(home() + QStringLiteral("/.claude/memory"), made(1));
    const QString block = m_service.buildMemoryContext(m_agent, std::nullopt);
    EXPECT_LT(block.indexOf(QStringLiteral("### learned: m50")), block.indexOf(QStringLiteral("### learned: m1\n")));
}

TEST_F(MemoryContextTest, TheSearchGetsTheAgentsDescriptionNameAndTheFreeSlots)
{
    auto index = std::make_shared<FakeMemoryIndex>();
    // The fake index is told the key under which this agent's database can be opened.
    index->openableKeys << AgentMemoryService::databaseKey(m_agent);
    m_service.memoryIndex = index;
    // Four memories for two slots: with room for all of them the search would not be asked.
    m_agent.memoryLimit = 2;
    const QString folder = m_agent.memoryDirectory(MemoryStorage::Shared);
    for (int age = 0; age < 4; ++age)
        writeMemory(folder, made(age));
    // Loaded memories come newest first, so the last one is m3.
    const AgentMemory oldest = m_service.loadMemories(m_agent).last();
    index->searchAnswer = QStringList {UuidText::format(oldest.id)};

    // Nothing is pinned, so both slots are free: the search fills one with m3, the newest, m0,
    // takes the other, and m1 stays out.
    const QString block = m_service.buildMemoryContext(m_agent, std::nullopt);
    ASSERT_EQ(index->searches.size(), 1);
    const MemoryIndex::SearchRequest& request = index->searches.first();
    EXPECT_EQ(request.query, QStringLiteral("Builds things"));
    EXPECT_FALSE(request.queryEmbedding.has_value()) << "no model, no embedding";
    EXPECT_EQ(request.agentName, QStringLiteral("dev"));
    EXPECT_EQ(request.scope, QStringLiteral("self"));
    EXPECT_EQ(request.limit, 2);
    EXPECT_EQ(request.alpha, 0.5);
    EXPECT_LT(block.indexOf(QStringLiteral("### learned: m3")), block.indexOf(QStringLiteral("### learned: m0")));
    EXPECT_FALSE(block.contains(QStringLiteral("### learned: m1")));

    index->modelAvailable = true;
    m_agent.description.clear();
    // With the description cleared, the text passed in becomes the query; the call after it passes
    // none either, and the query falls back to the agent's name. The returned blocks are dropped
    // because only the recorded requests matter here.
    static_cast<void>(m_service.buildMemoryContext(m_agent, QStringLiteral("fix the build")));
    EXPECT_EQ(index->searches.last().query, QStringLiteral("fix the build"));
    EXPECT_TRUE(index->searches.last().queryEmbedding.has_value());
    static_cast<void>(m_service.buildMemoryContext(m_agent, std::nullopt));
    EXPECT_EQ(index->searches.last().query, QStringLiteral("dev"));
}
