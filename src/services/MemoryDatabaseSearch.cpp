#include "MemoryDatabase.h"

#include "FullTextQuery.h"
#include "HybridRanking.h"
#include "MemorySearchScope.h"
#include "SqliteStatement.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>

namespace {

using SearchResults = std::variant<QList<MemorySearchResult>, MemoryDatabaseError>;

// The matches by full-text score alone, best first: the memories table is read only for the rows kept,
// not for every match, so a word found in thousands of memories costs a sort of their scores and not
// thousands of row reads.
constexpr const char* kFullTextMatches = "SELECT rowid, bm25(memories_fts) AS score FROM memories_fts\n"
                                         "WHERE memories_fts MATCH ?\n"
                                         "ORDER BY score";

constexpr const char* kRecordOfRow = "SELECT m.id, m.agent_name, m.name, m.description, m.type, m.content, m.ownership\n"
                                     "FROM memories m WHERE m.rowid = ?";

MemorySearchResult recordOf(const SqliteStatement& row, double score, const QString& layer)
{
    return MemorySearchResult{row.text(0),
                              row.text(1),
                              row.text(2),
                              row.isNull(3) ? std::nullopt : std::optional<QString>(row.text(3)),
                              row.text(4),
                              row.text(5),
                              row.text(6),
                              score,
                              layer};
}

using ScoredRow = MemoryVectorMatrix::ScoredRow;

// Whether a memory record (as recordOf reads it) is searched in `scope` by the agent `agentKey`.
bool inScope(const SqliteStatement& record, MemorySearchScope scope, const QString& agentKey)
{
    return MemorySearchScopes::includes(scope, !record.isNull(6) && record.text(6) == QLatin1String("global"),
                                        !record.isNull(1) && record.text(1) == agentKey);
}

}  // namespace

SearchResults MemoryDatabase::searchMemories(const QString& query, const QString& agentKey, const QString& scope,
                                             int limit)
{
    const QString expression = FullTextQuery::matchExpression(query);
    if (expression.isEmpty())
        return QList<MemorySearchResult>();
    const MemorySearchScope searchScope = MemorySearchScopes::fromText(scope);
    return read([&](sqlite3* connection) -> SearchResults {
        SqliteStatement matches(connection, kFullTextMatches);
        matches.bind(1, expression);
        SqliteStatement record(connection, kRecordOfRow);
        QList<MemorySearchResult> results;
        while (results.size() < limit && matches.step()) {
            record.reset();
            record.bind(1, matches.integer(0));
            if (record.step() && inScope(record, searchScope, agentKey))
                results.append(recordOf(record, std::abs(matches.real(1)), QStringLiteral("fts5")));
            if (auto error = record.error())
                return *error;
        }
        if (auto error = matches.error())
            return *error;
        return results;
    });
}

SearchResults MemoryDatabase::searchMemoriesByEmbedding(const QVector<float>& queryEmbedding, const QString& agentKey,
                                                        const QString& scope, int limit)
{
    const MemorySearchScope searchScope = MemorySearchScopes::fromText(scope);
    return read([&](sqlite3* connection) -> SearchResults {
        if (auto error = m_vectors.refresh(connection, m_writes))
            return *error;
        std::vector<ScoredRow> scored = m_vectors.score(queryEmbedding, searchScope, agentKey);

        const auto kept = scored.begin() + std::min(scored.size(), size_t(std::max(limit, 0)));
        // Only the kept rows are put in order: best first, equal scores in the order they were read.
        std::partial_sort(scored.begin(), kept, scored.end(), [](const ScoredRow& left, const ScoredRow& right) {
            return left.score != right.score ? left.score > right.score : left.order < right.order;
        });

        SqliteStatement record(connection, kRecordOfRow);
        QList<MemorySearchResult> results;
        for (auto row = scored.begin(); row != kept; ++row) {
            record.reset();
            record.bind(1, row->rowId);
            if (record.step())
                results.append(recordOf(record, double(row->score), QStringLiteral("embedding")));
            if (auto error = record.error())
                return *error;
        }
        return results;
    });
}

SearchResults MemoryDatabase::hybridSearch(const QString& query, const std::optional<QVector<float>>& queryEmbedding,
                                           const QString& agentKey, const QString& scope, int limit, double alpha)
{
    const int fetchSize = limit * 2;
    SearchResults fullText = QList<MemorySearchResult>();
    if (!query.isEmpty())
        fullText = searchMemories(query, agentKey, scope, fetchSize);
    if (std::holds_alternative<MemoryDatabaseError>(fullText))
        return fullText;
    const auto& fullTextResults = std::get<QList<MemorySearchResult>>(fullText);
    if (!queryEmbedding)
        return fullTextResults.mid(0, limit);

    const SearchResults vector = searchMemoriesByEmbedding(*queryEmbedding, agentKey, scope, fetchSize);
    if (std::holds_alternative<MemoryDatabaseError>(vector))
        return vector;
    return HybridRanking::blend(fullTextResults, std::get<QList<MemorySearchResult>>(vector), alpha, limit);
}
