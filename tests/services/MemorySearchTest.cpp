/*
 * Checks memory search in layers: query conversion, scope names and the blending of two ranked
 * lists on their own, then the searches of a real SQLite database in a temporary home. Small tests
 * add memories through the database class; the large ones insert thousands of rows over a second
 * connection to the same file and compare the search with a result worked out separately. Many
 * vectors lie along one axis, so their dot products can be read off and expected scores are exact.
 * Searches run as agent dev, with ops as the other agent.
 */
#include "FullTextQuery.h"
#include "HybridRanking.h"
#include "MemoryDatabase.h"
#include "MemorySearchScope.h"
#include "TempHomeTest.h"
#include "UuidText.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include <sqlite3.h>

namespace {

MemorySearchResult found(const QString& id, double score, const QString& layer)
{
    MemorySearchResult result;
    result.id = id;
    result.name = id;
    result.score = score;
    result.matchLayer = layer;
    return result;
}

// id, score, layer of each result, in order.
QList<std::tuple<QString, double, QString>> summary(const QList<MemorySearchResult>& results)
{
    QList<std::tuple<QString, double, QString>> rows;
    for (const MemorySearchResult& result : results)
        rows.append({result.id, result.score, result.matchLayer});
    return rows;
}

// Returns names, not ids: memories stored through add() have UUIDs as ids, which a test cannot
// write down in advance.
QStringList idsOf(const QList<MemorySearchResult>& results)
{
    QStringList ids;
    for (const MemorySearchResult& result : results)
        ids.append(result.name);
    return ids;
}

// A unit vector along one axis, or a mix of two.
QVector<float> axis(int index, float weight = 1.0f)
{
    // The other components stay 0, so the dot product with axis(i) is the weight on the same axis
    // and 0 on another: axis(0) against axis(0, 0.5f) gives 0.5. The index must be below
    // kEmbeddingDimensions.
    QVector<float> vector(MemoryDatabase::kEmbeddingDimensions, 0.0f);
    vector[index] = weight;
    return vector;
}

}  // namespace

TEST(FullTextQueryTest, EveryPieceBecomesAQuotedPhraseJoinedWithOr)
{
    // Text is split at white space, the no-break space included, and quotes inside a piece are
    // dropped before it is wrapped in quotes. Inside quotes AND, NEAR, * and - lose their FTS5
    // meaning. Blank text gives an empty expression, while a piece made of quotes alone gives an
    // empty phrase.
    const QList<std::pair<QString, QString>> cases = {
        {"", ""},
        {" \t\n \r\n ", ""},
        {"parser", "\"parser\""},
        {"fix  the \"parser\"", "\"fix\" OR \"the\" OR \"parser\""},
        {"a AND b", "\"a\" OR \"AND\" OR \"b\""},
        {"NEAR(x y) name:* -z", "\"NEAR(x\" OR \"y)\" OR \"name:*\" OR \"-z\""},
        {"\"\"", "\"\""},
        {"say\"hi\"there", "\"sayhithere\""},
        {QStringLiteral("caf\u00e9\u00a0na\u00efve"), QStringLiteral("\"caf\u00e9\" OR \"na\u00efve\"")},
    };
    for (const auto& [text, expression] : cases)
        EXPECT_EQ(FullTextQuery::matchExpression(text), expression) << text.toStdString();
}

TEST(MemorySearchScopeTest, KnownScopesAreExactAndEverythingElseFiltersLikeSelf)
{
    // Letter case counts, so Global is not global. An unknown name gets Self and so does not open
    // up the rows of other agents that All would show.
    const QList<std::pair<QString, MemorySearchScope>> cases = {
        {"self", MemorySearchScope::Self}, {"global", MemorySearchScope::Global}, {"all", MemorySearchScope::All},
        {"Global", MemorySearchScope::Self}, {"", MemorySearchScope::Self},        {"project", MemorySearchScope::Self},
    };
    for (const auto& [text, scope] : cases)
        EXPECT_EQ(MemorySearchScopes::fromText(text), scope) << text.toStdString();
}

// Each list is divided by its own best score: 8 and 4 become 1 and 0.5, and so do 0.9 and 0.45.
// With alpha 0.5, both gets 0.5 * 1 + 0.5 * 1 = 1, the other two 0.5 * 0.5 = 0.25, and the tie
// leaves the full-text hit first.
TEST(HybridRankingTest, ScoresAreScaledPerListBlendedAndLabelled)
{
    const QList<MemorySearchResult> fullText = {found("both", 8, "fts5"), found("textOnly", 4, "fts5")};
    const QList<MemorySearchResult> vector = {found("both", 0.9, "embedding"), found("vectorOnly", 0.45, "embedding")};
    EXPECT_EQ(summary(HybridRanking::blend(fullText, vector, 0.5, 10)),
              (QList<std::tuple<QString, double, QString>>{
                  {"both", 1.0, "hybrid"}, {"textOnly", 0.25, "fts5"}, {"vectorOnly", 0.25, "embedding"}}));
}

TEST(HybridRankingTest, EdgeCasesOfTheBlend)
{
    // Alpha weighs the full-text part and 1 - alpha the vector part, so alpha 1.5 gives t 1.5 * 1
    // and v -0.5 * 1. When one list is empty the other keeps its raw scores, merely cut to the
    // limit. When no similarity is above zero there is no useful maximum to divide by, so the
    // vector parts are 0, and t stays labelled fts5 although both lists hold it.
    struct Case {
        const char* name;
        QList<MemorySearchResult> fullText;
        QList<MemorySearchResult> vector;
        double alpha;
        int limit;
        QList<std::tuple<QString, double, QString>> expected;
    };
    const QList<Case> cases = {
        {"no vector hits: the full-text list unchanged",
         {found("a", 3, "fts5"), found("b", 2, "fts5"), found("c", 1, "fts5")},
         {},
         0.5,
         2,
         {{"a", 3, "fts5"}, {"b", 2, "fts5"}}},
        {"no full-text hits: the raw similarities",
         {},
         {found("a", 0.7, "embedding"), found("b", 0.2, "embedding")},
         0.5,
         5,
         {{"a", 0.7, "embedding"}, {"b", 0.2, "embedding"}}},
        {"no similarity above zero: every vector part is 0",
         {found("t", 2, "fts5")},
         {found("t", 0, "embedding"), found("v", -0.3, "embedding")},
         0.5,
         5,
         {{"t", 0.5, "fts5"}, {"v", 0, "embedding"}}},
        {"ties keep full-text order, then vector order",
         {found("t1", 1, "fts5"), found("t2", 1, "fts5")},
         {found("v1", 1, "embedding"), found("v2", 1, "embedding")},
         0.5,
         4,
         {{"t1", 0.5, "fts5"}, {"t2", 0.5, "fts5"}, {"v1", 0.5, "embedding"}, {"v2", 0.5, "embedding"}}},
        {"alpha is used unclamped",
         {found("t", 2, "fts5")},
         {found("v", 1, "embedding")},
         1.5,
         5,
         {{"t", 1.5, "fts5"}, {"v", -0.5, "embedding"}}},
        {"limit zero", {found("t", 2, "fts5")}, {found("v", 1, "embedding")}, 0.5, 0, {}},
    };
    for (const Case& testCase : cases)
        EXPECT_EQ(summary(HybridRanking::blend(testCase.fullText, testCase.vector, testCase.alpha, testCase.limit)),
                  testCase.expected)
            << testCase.name;
}

// The two hits share the id m, so they must merge into one entry, whose content comes from the
// full-text hit.
TEST(HybridRankingTest, AMemoryFoundByBothKeepsTheFullTextRecord)
{
    MemorySearchResult text = found("m", 5, "fts5");
    text.content = QStringLiteral("from the text search");
    MemorySearchResult vector = found("m", 0.8, "embedding");
    vector.content = QStringLiteral("from the vector search");
    const QList<MemorySearchResult> blended = HybridRanking::blend({text}, {vector}, 0.5, 5);
    ASSERT_EQ(blended.size(), 1);
    EXPECT_EQ(blended[0].content, QStringLiteral("from the text search"));
}

// Holds one database file per test. Helpers and tests that write past m_database open the same
// file by its path, memory.db in the temporary home, so that name must agree in all of them.
class MemorySearchTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        auto opened = MemoryDatabase::open(home() + QStringLiteral("/memory.db"));
        ASSERT_TRUE(opened.ok());
        m_database = std::move(opened).value();
    }

    // Adds a memory whose name is also its id in the results' `name`.
    QString add(const QString& name, const QString& content, const QString& agentKey,
                MemoryOwnership ownership = MemoryOwnership::Agent, const std::optional<QVector<float>>& vector = {})
    {
        AgentMemory memory;
        memory.name = name;
        memory.content = content;
        memory.createdAt = memory.updatedAt = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
        EXPECT_TRUE(m_database->upsertMemory(memory, agentKey, ownership).ok());
        const QString id = UuidText::format(memory.id);
        // No vector leaves the row without an embedding, while an empty vector is still written;
        // the search must leave out both kinds.
        if (vector) {
            EXPECT_TRUE(m_database->updateEmbedding(id, *vector).ok());
        }
        return id;
    }

    QStringList textSearch(const QString& query, const QString& scope, int limit = 10)
    {
        auto results = m_database->searchMemories(query, QStringLiteral("dev"), scope, limit);
        EXPECT_TRUE(results.ok());
        return idsOf(results.value());
    }

    QList<MemorySearchResult> vectorSearch(const QVector<float>& query, const QString& scope, int limit = 10)
    {
        auto results = m_database->searchMemoriesByEmbedding(query, QStringLiteral("dev"), scope, limit);
        EXPECT_TRUE(results.ok());
        return results.value();
    }

    // A row written straight through SQLite; its id and name are its number.
    struct RawRow {
        // agent and ownership are bound without a copy, so they must point to text that outlives
        // the insert, such as string literals. SQLite copies the vector, which may be temporary.
        const char* agent;
        const char* ownership;
        QVector<float> vector;
    };

    // Writes rows 0 to count - 1 in one transaction straight through SQLite: as many memories written one
    // by one, they would take long.
    void insertRows(int count, const std::function<RawRow(int)>& rowAt)
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(home() + QStringLiteral("/memory.db")).constData(), &raw), SQLITE_OK);
        sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(raw,
                           "INSERT INTO memories (id, agent_name, name, description, type, content, file_path, ownership, "
                           "storage, pinned, created_at, updated_at, embedding) VALUES (?, ?, ?, '', 'project', 'x', '', "
                           "?, 'local', 0, '2026-01-01T00:00:00Z', '2026-01-01T00:00:00Z', ?)",
                           -1, &insert, nullptr);
        // rowAt is called once per row in ascending order, which a caller may rely on to look back
        // at rows it made before. An ASSERT that fails in here ends this helper alone, not the
        // test.
        for (int row = 0; row < count; ++row) {
            const RawRow written = rowAt(row);
            const QByteArray id = QByteArray::number(row);
            sqlite3_bind_text(insert, 1, id.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, written.agent, -1, SQLITE_STATIC);
            sqlite3_bind_text(insert, 3, id.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 4, written.ownership, -1, SQLITE_STATIC);
            sqlite3_bind_blob(insert, 5, written.vector.constData(), int(written.vector.size() * sizeof(float)),
                              SQLITE_TRANSIENT);
            ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close_v2(raw);
    }

    std::unique_ptr<MemoryDatabase> m_database;
};

// The ops rows repeat the word and outrank the others. If the limit of 2 were applied before the
// scope, they would fill both places and self would find nothing; with all they do take both.
// ownGlobal belongs to ops too, but its global ownership makes it visible to dev.
TEST_F(MemorySearchTest, BetterFullTextMatchesOutOfScopeTakeNoPlaceOfTheLimit)
{
    add("other", "word word word word", "ops");
    add("otherAgain", "word word word", "ops");
    add("own", "word and more", "dev");
    add("ownGlobal", "word and more besides", "ops", MemoryOwnership::Global);
    add("ownUnmatched", "nothing here", "dev");

    QStringList names = textSearch(QStringLiteral("word"), QStringLiteral("self"), 2);
    names.sort();
    EXPECT_EQ(names, (QStringList {"own", "ownGlobal"}));
    EXPECT_EQ(textSearch(QStringLiteral("word"), QStringLiteral("global"), 2), QStringList {"ownGlobal"});
    names = textSearch(QStringLiteral("word"), QStringLiteral("all"), 2);
    names.sort();
    EXPECT_EQ(names, (QStringList {"other", "otherAgain"}));
}

// The four rows combine agent dev or ops with agent or global ownership. self takes dev's rows and
// the global ones of others, global takes both global rows, whoever owns them, and all takes the
// four. Self and project are unknown names and act like self.
TEST_F(MemorySearchTest, TheScopeDecidesWhichAgentsRowsBothSearchesSee)
{
    add("own", "shared word", "dev", MemoryOwnership::Agent, axis(0));
    add("ownGlobal", "shared word", "dev", MemoryOwnership::Global, axis(0));
    add("otherGlobal", "shared word", "ops", MemoryOwnership::Global, axis(0));
    add("other", "shared word", "ops", MemoryOwnership::Agent, axis(0));

    // Sorted by name: rows of equal rank come in no order worth pinning.
    const QList<std::pair<QString, QStringList>> cases = {
        {"self", {"otherGlobal", "own", "ownGlobal"}},
        {"global", {"otherGlobal", "ownGlobal"}},
        {"all", {"other", "otherGlobal", "own", "ownGlobal"}},
        {"Self", {"otherGlobal", "own", "ownGlobal"}},
        {"project", {"otherGlobal", "own", "ownGlobal"}},
    };
    for (const auto& [scope, expected] : cases) {
        QStringList textNames = textSearch(QStringLiteral("word"), scope);
        textNames.sort();
        EXPECT_EQ(textNames, expected) << scope.toStdString();
        QStringList vectorNames = idsOf(vectorSearch(axis(0), scope));
        vectorNames.sort();
        EXPECT_EQ(vectorNames, expected) << scope.toStdString();
    }
}

TEST_F(MemorySearchTest, FullTextRanksByBm25AndReportsItsMagnitude)
{
    add("weak", "parser notes and many other unrelated words about the build and its tools", "dev");
    add("strong", "parser parser parser", "dev");
    add("none", "nothing relevant", "dev");
    auto results =
        m_database->searchMemories(QStringLiteral("parser"), QStringLiteral("dev"), QStringLiteral("self"), 10).value();
    ASSERT_EQ(idsOf(results), (QStringList{"strong", "weak"}));
    // SQLite's bm25() gives better matches lower, negative values. The reported score has to be
    // positive and larger for the better match, as blending divides by the best score.
    EXPECT_GT(results[0].score, results[1].score);
    EXPECT_GT(results[1].score, 0);
    EXPECT_EQ(results[0].matchLayer, QStringLiteral("fts5"));
    EXPECT_EQ(textSearch(QStringLiteral("parser"), QStringLiteral("self"), 1), QStringList{"strong"});
    EXPECT_EQ(textSearch(QStringLiteral("parser"), QStringLiteral("self"), 0), QStringList());
}

// The word dev stands in no content, so the two hits come from the indexed agent key. In the
// second query OR and content end up inside quoted phrases and are looked up as words that no row
// holds, instead of forming an expression or a syntax error. Blank text finds nothing and is no
// error.
TEST_F(MemorySearchTest, TheAgentKeyIsIndexedAndOperatorsInTheQueryAreJustWords)
{
    add("first", "alpha", "dev");
    add("second", "beta", "dev");
    add("foreign", "gamma", "ops");
    EXPECT_EQ(textSearch(QStringLiteral("dev"), QStringLiteral("all")).size(), 2);
    EXPECT_EQ(textSearch(QStringLiteral("\" OR content:*"), QStringLiteral("all")), QStringList());
    EXPECT_EQ(textSearch(QStringLiteral("   \n\t"), QStringLiteral("all")), QStringList());
}

TEST_F(MemorySearchTest, VectorSearchSkipsMissingOrMisSizedVectorsAndKeepsReadOrderOnTies)
{
    const QString near = add("near", "a", "dev", MemoryOwnership::Agent, axis(0));
    add("far", "b", "dev", MemoryOwnership::Agent, axis(1));
    add("half", "c", "dev", MemoryOwnership::Agent, axis(0, 0.5f));
    add("none", "d", "dev");
    // A stored vector needs 384 components, so 383 and 385 miss by one on either side. These rows
    // and the one without a vector stay out of the result, while far, with score 0, is in it.
    for (const auto& [name, size] : QList<std::pair<QString, int>>{{"empty", 0}, {"short", 383}, {"long", 385}})
        add(name, "e", "dev", MemoryOwnership::Agent, QVector<float>(size, 1.0f));

    const QList<MemorySearchResult> results = vectorSearch(axis(0), QStringLiteral("self"));
    EXPECT_EQ(idsOf(results), (QStringList{"near", "half", "far"}));
    EXPECT_EQ(results[0].id, near);
    EXPECT_EQ(results[0].score, 1.0);
    EXPECT_EQ(results[1].score, 0.5);
    EXPECT_EQ(results[2].matchLayer, QStringLiteral("embedding"));

    // A query of another length scores every row 0, so the rows come in the order they were read.
    const QList<MemorySearchResult> unscored = vectorSearch(QVector<float>(383, 1.0f), QStringLiteral("self"), 2);
    EXPECT_EQ(idsOf(unscored), (QStringList{"near", "far"}));
    EXPECT_EQ(unscored[1].score, 0.0);
}

// The query axis(0) scores 1 for both, 0.5 for vectorOnly and 0 for textOnly. both leads each list
// and gets 0.5 + 0.5 = 1; vectorOnly gets 0.5 * 0.5 = 0.25. The score of textOnly depends on bm25,
// so its place and label are checked but not its value; its vector part is 0, which keeps the
// label at fts5.
TEST_F(MemorySearchTest, HybridSearchBlendsBothSearchesAndFallsBackToFullText)
{
    add("both", "tokenizer tokenizer", "dev", MemoryOwnership::Agent, axis(0));
    add("textOnly", "tokenizer", "dev", MemoryOwnership::Agent, axis(1, -1.0f));
    add("vectorOnly", "unrelated", "dev", MemoryOwnership::Agent, axis(0, 0.5f));

    const auto hybrid = [&](const QString& query, const std::optional<QVector<float>>& vector, int limit) {
        auto results = m_database->hybridSearch(query, vector, QStringLiteral("dev"), QStringLiteral("self"), limit, 0.5);
        EXPECT_TRUE(results.ok());
        return results.value();
    };
    const QList<MemorySearchResult> blended = hybrid(QStringLiteral("tokenizer"), axis(0), 3);
    ASSERT_EQ(idsOf(blended), (QStringList{"both", "textOnly", "vectorOnly"}));
    EXPECT_EQ(blended[0].score, 1.0);
    EXPECT_EQ(blended[0].matchLayer, QStringLiteral("hybrid"));
    EXPECT_EQ(blended[1].matchLayer, QStringLiteral("fts5"));
    EXPECT_EQ(blended[2].score, 0.25);
    EXPECT_EQ(blended[2].matchLayer, QStringLiteral("embedding"));

    EXPECT_EQ(summary(hybrid(QStringLiteral("tokenizer"), std::nullopt, 5)),
              summary(m_database->searchMemories(QStringLiteral("tokenizer"), QStringLiteral("dev"),
                                                 QStringLiteral("self"), 5).value()));
    EXPECT_EQ(hybrid(QStringLiteral(" \n "), std::nullopt, 5), QList<MemorySearchResult>());
    EXPECT_EQ(idsOf(hybrid(QString(), axis(0), 1)), QStringList{"both"});
}

// A second connection drops the full-text table under the open database. The vector half needs no
// such table, but the search as a whole has to fail with a reason, not return half a result.
TEST_F(MemorySearchTest, ASearchOnABrokenDatabaseReportsTheError)
{
    sqlite3* raw = nullptr;
    sqlite3_open(QFile::encodeName(home() + QStringLiteral("/memory.db")).constData(), &raw);
    sqlite3_exec(raw, "DROP TABLE memories_fts", nullptr, nullptr, nullptr);
    sqlite3_close_v2(raw);
    auto results = m_database->hybridSearch(QStringLiteral("word"), axis(0), QStringLiteral("dev"),
                                            QStringLiteral("self"), 5, 0.5);
    ASSERT_FALSE(results.ok());
    EXPECT_FALSE(results.reason().detail.isEmpty());
}

// The writes between the searches change the right answer, so vectors kept from an earlier search
// would show up as a wrong name. The first search returns a row of score 0, as no better one
// exists yet. After the deletion both remaining rows score 0 against axis(2) and come in stored
// order.
TEST_F(MemorySearchTest, AVectorSearchSeesWhatWasWrittenSinceByThisConnectionOrAnother)
{
    add("first", "a", "dev", MemoryOwnership::Agent, axis(0));
    EXPECT_EQ(idsOf(vectorSearch(axis(1), QStringLiteral("self"), 1)), QStringList{"first"});

    add("second", "b", "dev", MemoryOwnership::Agent, axis(1));
    EXPECT_EQ(idsOf(vectorSearch(axis(1), QStringLiteral("self"), 1)), QStringList{"second"}) << "own write";

    auto other = MemoryDatabase::open(home() + QStringLiteral("/memory.db"));
    ASSERT_TRUE(other.ok());
    AgentMemory third;
    third.name = QStringLiteral("third");
    third.content = QStringLiteral("c");
    third.createdAt = third.updatedAt = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
    auto& otherDatabase = *other.value();
    ASSERT_TRUE(otherDatabase.upsertMemory(third, QStringLiteral("dev"), MemoryOwnership::Agent).ok());
    ASSERT_TRUE(otherDatabase.updateEmbedding(UuidText::format(third.id), axis(2)).ok());
    EXPECT_EQ(idsOf(vectorSearch(axis(2), QStringLiteral("self"), 1)), QStringList{"third"}) << "another connection";

    ASSERT_TRUE(otherDatabase.deleteMemory(UuidText::format(third.id)).ok());
    EXPECT_EQ(idsOf(vectorSearch(axis(2), QStringLiteral("all"))), (QStringList{"first", "second"}));
}

// Enough rows for the product to be shared among threads, in blocks that do not end evenly.
TEST_F(MemorySearchTest, AVectorSearchOverManyRowsScoresEveryRowInScope)
{
    constexpr int kRows = 9003;
    // Each row lies on axis row % 384 with a weight that grows with the row. On axis 5 the last
    // rows are 23 * 384 + 5 = 8837 and 22 * 384 + 5 = 8453, so they must lead; rows on other axes
    // score 0 and still fill the list to 9003.
    insertRows(kRows, [](int row) {
        return RawRow{row % 2 ? "dev" : "ops", row % 3 ? "agent" : "global",
                      axis(row % MemoryDatabase::kEmbeddingDimensions, 1.0f + float(row) / kRows)};
    });

    // The last row on each axis has the largest weight; "self" sees "dev" rows (odd) and global ones
    // (multiples of 3).
    const QList<MemorySearchResult> all = vectorSearch(axis(5), QStringLiteral("all"), kRows);
    ASSERT_EQ(all.size(), kRows);
    EXPECT_EQ(all[0].name, QStringLiteral("8837"));
    EXPECT_EQ(all[1].name, QStringLiteral("8453"));
    EXPECT_EQ(all.last().score, 0.0);
    // Comes to 4501 odd rows and 1501 even multiples of 3, 6002 in all.
    int inScope = 0;
    for (int row = 0; row < kRows; ++row)
        inScope += (row % 2 == 1 || row % 3 == 0) ? 1 : 0;
    EXPECT_EQ(vectorSearch(axis(5), QStringLiteral("self"), kRows).size(), inScope);
    EXPECT_EQ(idsOf(vectorSearch(axis(9), QStringLiteral("self"), 2)), (QStringList{"8841", "8457"}));
    // Every row on axis 4 belongs to "ops" alone.
    EXPECT_EQ(vectorSearch(axis(4), QStringLiteral("self"), 1).value(0).score, 0.0);
}

TEST_F(MemorySearchTest, HybridSearchOfAManyRowDatabaseEqualsBlendingItsTwoSearches)
{
    // Enough rows that the vector half is scored on other threads, with few distinct vectors and words so
    // that equal scores abound; some rows have no vector, some are global, some another agent's.
    constexpr int kRows = 9000;
    // Three axes with weight 1 and the same three with weight 0.5, so against axis(1) a row scores
    // 1, 0.5 or 0.
    QList<QVector<float>> vectors;
    for (int index = 0; index < 6; ++index)
        vectors.append(axis(index % 3, 1.0f / float(1 + index / 3)));
    const QStringList words = {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta"};
    sqlite3* raw = nullptr;
    sqlite3_open(QFile::encodeName(home() + QStringLiteral("/memory.db")).constData(), &raw);
    sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(raw,
                       "INSERT INTO memories (id, agent_name, name, description, type, content, file_path, ownership, "
                       "storage, created_at, updated_at, embedding) VALUES (?, ?, ?, NULL, 'learned', ?, '', ?, "
                       "'shared', '2026-01-01T00:00:00Z', '2026-01-01T00:00:00Z', ?)",
                       -1, &insert, nullptr);
    for (int row = 0; row < kRows; ++row) {
        const QByteArray id = QByteArray::number(row);
        const QByteArray agent = row % 3 == 2 ? "ops" : "dev";
        const QByteArray content =
            (words[row % 7] + QLatin1Char(' ') + words[(row / 7) % 7] + QStringLiteral(" more").repeated(row % 4)).toUtf8();
        const QByteArray ownership = row % 5 == 0 ? "global" : "agent";
        sqlite3_bind_text(insert, 1, id.constData(), id.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, agent.constData(), agent.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, id.constData(), id.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 4, content.constData(), content.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 5, ownership.constData(), ownership.size(), SQLITE_TRANSIENT);
        if (row % 11 == 0) {
            sqlite3_bind_null(insert, 6);
        } else {
            const QVector<float>& vector = vectors[row % vectors.size()];
            sqlite3_bind_blob(insert, 6, vector.constData(), int(vector.size() * sizeof(float)), SQLITE_TRANSIENT);
        }
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close_v2(raw);

    for (const QString scope : {"self", "global", "all"}) {
        for (const QString query : {"beta", "gamma eta", "", "nowhere"}) {
            for (const int limit : {1, 20}) {
                // Each half is asked for twice the limit, the number of candidates the hybrid
                // search has to use as well; with another number the blend could pick other
                // entries.
                const auto text = m_database->searchMemories(query, QStringLiteral("dev"), scope, 2 * limit);
                const auto vector = m_database->searchMemoriesByEmbedding(axis(1), QStringLiteral("dev"), scope, 2 * limit);
                const auto hybrid = m_database->hybridSearch(query, axis(1), QStringLiteral("dev"), scope, limit, 0.7);
                ASSERT_TRUE(hybrid.ok());
                const QList<MemorySearchResult> expected =
                    HybridRanking::blend(text.value(), vector.value(), 0.7, limit);
                EXPECT_EQ(hybrid.value(), expected)
                    << scope.toStdString() << " / " << query.toStdString() << " / " << limit;
                // The limit is filled even for the empty query and for nowhere, which match no
                // text, because the vector half supplies rows.
                EXPECT_EQ(hybrid.value().size(), limit);
            }
        }
    }
}

TEST_F(MemorySearchTest, AFewPlacesAmongManyVectorsAreTheExactBestToTheLastBit)
{
    // Random directions, a crowd of near copies of the query whose scores differ in the fourth decimal,
    // exact copies (equal scores), tiny lengths and lengths a little over 1, and rows of another agent
    // in between.
    constexpr int kRows = 12000;
    constexpr int kDimensions = MemoryDatabase::kEmbeddingDimensions;
    std::mt19937 random(75);
    std::normal_distribution<float> normal;
    // Adds normal noise of the given spread to around, or to zero when around is empty, and scales
    // the sum to length 1. The variable length holds the squared length; the division takes its
    // root.
    const auto direction = [&](const QVector<float>& around, float spread) {
        QVector<float> vector(kDimensions);
        float length = 0;
        for (int index = 0; index < kDimensions; ++index) {
            vector[index] = (around.isEmpty() ? 0.0f : around[index]) + spread * normal(random);
            length += vector[index] * vector[index];
        }
        for (float& value : vector)
            value /= std::sqrt(length);
        return vector;
    };
    const QVector<float> query = direction({}, 1.0f);

    std::vector<QVector<float>> vectors;
    std::vector<bool> mine;
    insertRows(kRows, [&](int row) {
        QVector<float> vector;
        // Six rows in turn hold two near copies of the query, an exact copy of the first of them,
        // a rescaled near copy and two random directions. The exact copy looks two rows back, to a
        // row that is already in vectors because rows are made in order.
        switch (row % 6) {
        case 0:
        case 1:
            vector = direction(query, 0.02f);
            break;
        case 2:
            vector = vectors[size_t(row - 2)];
            break;
        case 3:
            vector = direction(query, 0.02f);
            // Of twelve rows in turn, the one with remainder 3 shrinks to a thousandth and the one
            // with remainder 9 grows by up to 0.0004: for row 9, 9 % 5 = 4 gives the factor
            // 1.0004. A ranking that took vectors for unit length could misplace these.
            for (float& value : vector)
                value *= row % 12 == 3 ? 1e-3f : 1.0f + 1e-4f * float(row % 5);
            break;
        default:
            vector = direction({}, 1.0f);
            break;
        }
        vectors.push_back(vector);
        // Every seventh row goes to ops and must not show up, even where it is the exact copy of a
        // visible one.
        mine.push_back(row % 7 != 0);
        return RawRow{mine.back() ? "dev" : "ops", "agent", vector};
    });

    // Each row's products summed in single precision in index order; equal scores in stored order.
    std::vector<std::pair<float, int>> expected;
    for (int row = 0; row < kRows; ++row) {
        if (!mine[size_t(row)])
            continue;
        // The result of float addition depends on its order, so this plain loop fixes the sum: the
        // search has to return the same bits, however it splits the work.
        float score = 0;
        for (int index = 0; index < kDimensions; ++index)
            score += query[index] * vectors[size_t(row)][index];
        expected.emplace_back(score, row);
    }
    // Stable, because exact copies have equal scores and must come in row order, the lower row
    // first.
    std::stable_sort(expected.begin(), expected.end(),
                     [](const auto& left, const auto& right) { return left.first > right.first; });

    for (const int limit : {1, 20, 40, 150}) {
        const QList<MemorySearchResult> results = vectorSearch(query, QStringLiteral("self"), limit);
        ASSERT_EQ(results.size(), limit);
        for (int place = 0; place < limit; ++place) {
            EXPECT_EQ(results[place].name, QString::number(expected[size_t(place)].second)) << limit << " / " << place;
            // Widening a float to double is exact, so this comparison demands equality to the last
            // bit.
            EXPECT_EQ(results[place].score, double(expected[size_t(place)].first)) << limit << " / " << place;
        }
    }
}
