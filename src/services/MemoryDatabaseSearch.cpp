/*
 * Answers memory searches by words, by vector or by both. Each search runs inside one read
 * transaction and works on rowids and scores first, then reads full records only for the rows it
 * needs. The vector searches bring m_vectors up to date inside that same transaction before
 * ranking, so scores and records come from the same state of the file. hybridSearch() ranks both
 * halves and lets HybridRanking merge them; without a query vector it falls back to
 * searchMemories(). An SQLite error ends a search with that error and not with a partial list.
 */
#include "MemoryDatabase.h"

#include "FullTextQuery.h"
#include "HybridRanking.h"
#include "MemorySearchScope.h"
#include "SqliteStatement.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>

namespace {

using SearchResults = Result<QList<MemorySearchResult>, MemoryDatabaseError>;
using ScoredRow = MemoryVectorMatrix::ScoredRow;

// The matches by full-text score alone, best first: the memories table is read only for the rows kept,
// not for every match, so a word found in thousands of memories costs a sort of their scores and not
// thousands of row reads.
constexpr const char* kFullTextMatches = "SELECT rowid, bm25(memories_fts) AS score FROM memories_fts\n"
                                         "WHERE memories_fts MATCH ?\n"
                                         "ORDER BY score";

// recordOf() and inScope() read these columns by position, so a change of order here must be made
// there too.
constexpr const char* kRecordOfRow = "SELECT m.id, m.agent_name, m.name, m.description, m.type, m.content, m.ownership\n"
                                     "FROM memories m WHERE m.rowid = ?";

constexpr const char* kBegin = "BEGIN";
constexpr const char* kCommit = "COMMIT";
constexpr const char* kDataVersion = "PRAGMA data_version";

// Only the description may be absent; a null there stays apart from an empty text.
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

// Whether a memory record (as recordOf reads it) is searched in `scope` by the agent `agentKey`.
bool inScope(const SqliteStatement& record, MemorySearchScope scope, const QString& agentKey)
{
    // Column 6 is the ownership and column 1 the agent name. A null in either counts as no match.
    return MemorySearchScopes::includes(scope, !record.isNull(6) && record.text(6) == QLatin1String("global"),
                                        !record.isNull(1) && record.text(1) == agentKey);
}

// One read transaction around a search: the file is locked and unlocked once, not once per statement,
// and every statement sees the same state of the file. Statements leased after it are reset before it
// ends, so the commit leaves no read open.
class ReadTransaction {
public:
    ReadTransaction(sqlite3* connection, SqliteStatementCache& statements)
        : m_connection(connection), m_statements(statements)
    {
        // The lease ends with the constructor, so BEGIN is back in the cache before the search
        // takes its own statements.
        const SqliteStatementCache::Lease begin = statements.get(kBegin);
        begin->step();
        m_outcome = begin->outcome();
    }
    ~ReadTransaction()
    {
        // A BEGIN that failed opened nothing, so there is nothing to commit.
        if (m_outcome.ok())
            m_statements.get(kCommit)->step();
        // A transaction left open would keep every later write of this connection from starting.
        if (!sqlite3_get_autocommit(m_connection))
            SqliteStatement::execute(m_connection, "ROLLBACK");
    }
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

    // Must be asked before anything is read: the constructor cannot return an error, and a search
    // without the transaction could see two states of the file.
    Result<void, MemoryDatabaseError> outcome() const { return m_outcome; }

private:
    sqlite3* m_connection;
    SqliteStatementCache& m_statements;
    Result<void, MemoryDatabaseError> m_outcome;
};

}  // namespace

Result<void, MemoryDatabaseError> MemoryDatabase::refreshVectors(sqlite3* connection)
{
    // SQLite changes data_version when another connection commits to the file, but not for commits
    // of this connection. That is why m_writes is passed along with it.
    const SqliteStatementCache::Lease version = m_statements.get(kDataVersion);
    const bool hasRow = version->step();
    if (auto done = version->outcome(); !done.ok())
        return done;
    return m_vectors.refresh(connection, hasRow ? std::optional<qint64>(version->integer(0)) : std::nullopt, m_writes);
}

// Text with nothing to search for gives an empty list before any connection is used.
SearchResults MemoryDatabase::searchMemories(const QString& query, const QString& agentKey, const QString& scope,
                                             int limit)
{
    const QString expression = FullTextQuery::matchExpression(query);
    if (expression.isEmpty())
        return QList<MemorySearchResult>();
    const MemorySearchScope searchScope = MemorySearchScopes::fromText(scope);
    return read([&](sqlite3* connection) -> SearchResults {
        // Declared before the statement leases below: C++ destroys locals in reverse order, so the
        // leases end first and the commit comes last.
        const ReadTransaction transaction(connection, m_statements);
        if (auto done = transaction.outcome(); !done.ok())
            return done.reason();
        const SqliteStatementCache::Lease matches = m_statements.get(kFullTextMatches);
        matches->bind(1, expression);
        const SqliteStatementCache::Lease record = m_statements.get(kRecordOfRow);
        QList<MemorySearchResult> results;
        // Only rows in scope fill `results`, so the limit cannot be part of the SQL: with a limit
        // of 5 and the 3 best matches out of scope, the loop reads on to the eighth match. A limit
        // of 0 reads none.
        while (results.size() < limit && matches->step()) {
            record->reset();
            record->bind(1, matches->integer(0));
            // bm25() gives better matches a lower, negative number, which is why the ascending
            // order puts the best first. abs() turns -3.2 into 3.2, so that higher means better
            // for the caller.
            if (record->step() && inScope(*record, searchScope, agentKey))
                results.append(recordOf(*record, std::abs(matches->real(1)), QStringLiteral("fts5")));
            // step() is false both for a missing row and for an error. A missing row is passed
            // over; an error ends the search.
            if (auto done = record->outcome(); !done.ok())
                return done.reason();
        }
        if (auto done = matches->outcome(); !done.ok())
            return done.reason();
        return results;
    });
}

SearchResults MemoryDatabase::searchMemoriesByEmbedding(const QVector<float>& queryEmbedding, const QString& agentKey,
                                                        const QString& scope, int limit)
{
    const MemorySearchScope searchScope = MemorySearchScopes::fromText(scope);
    return read([&](sqlite3* connection) -> SearchResults {
        const ReadTransaction transaction(connection, m_statements);
        if (auto done = transaction.outcome(); !done.ok())
            return done.reason();
        // Has to run inside the transaction and before best(), which would otherwise rank vectors
        // from an earlier state of the file.
        if (auto done = refreshVectors(connection); !done.ok())
            return done.reason();
        const SqliteStatementCache::Lease record = m_statements.get(kRecordOfRow);
        QList<MemorySearchResult> results;
        // best() is given scope and agent, so the loop does not test them again, unlike the
        // full-text search.
        for (const ScoredRow& row : m_vectors.best(queryEmbedding, searchScope, agentKey, limit)) {
            record->reset();
            record->bind(1, row.rowId);
            if (record->step())
                results.append(recordOf(*record, double(row.score), QStringLiteral("embedding")));
            if (auto done = record->outcome(); !done.ok())
                return done.reason();
        }
        return results;
    });
}

SearchResults MemoryDatabase::hybridSearch(const QString& query, const std::optional<QVector<float>>& queryEmbedding,
                                           const QString& agentKey, const QString& scope, int limit, double alpha)
{
    // Each half offers twice as many candidates as are returned: for a limit of 5, up to 10 each.
    // A row that is seventh in both halves can then still reach the merged list.
    const int fetchSize = limit * 2;
    if (!queryEmbedding) {
        if (query.isEmpty())
            return QList<MemorySearchResult>();
        // Without a vector there is nothing to merge, so the extra candidates are cut off again
        // and the best `limit` rows are left.
        SearchResults fullText = searchMemories(query, agentKey, scope, fetchSize);
        if (fullText.ok())
            return fullText.value().mid(0, limit);
        return fullText;
    }

    // Both halves rank row ids alone; records are read only for the places kept.
    const QString expression = query.isEmpty() ? QString() : FullTextQuery::matchExpression(query);
    const MemorySearchScope searchScope = MemorySearchScopes::fromText(scope);
    return read([&](sqlite3* connection) -> SearchResults {
        const ReadTransaction transaction(connection, m_statements);
        if (auto done = transaction.outcome(); !done.ok())
            return done.reason();
        if (auto done = refreshVectors(connection); !done.ok())
            return done.reason();

        // The full-text half runs on this thread while other threads score the vectors.
        std::vector<HybridRanking::Ranked> fullText;
        // Carries an error out of the lambda, which has no return value of its own. It stays a
        // success when there is no expression to match.
        Result<void, MemoryDatabaseError> fullTextDone;
        const auto fullTextHalf = [&] {
            if (expression.isEmpty())
                return;
            const SqliteStatementCache::Lease matches = m_statements.get(kFullTextMatches);
            matches->bind(1, expression);
            while (int(fullText.size()) < fetchSize && matches->step()) {
                const qint64 rowId = matches->integer(0);
                // Scope is tested against m_vectors and not the table, which saves a record read
                // per match. This needs the refresh above to have succeeded.
                if (m_vectors.includes(rowId, searchScope, agentKey))
                    fullText.push_back(HybridRanking::Ranked{rowId, std::abs(matches->real(1))});
            }
            fullTextDone = matches->outcome();
        };
        // The full-text half is handed in as a callback and fills `fullText` by reference, so that
        // list and `fullTextDone` may be read only after best() has returned.
        const std::vector<ScoredRow> nearestRows =
            m_vectors.best(*queryEmbedding, searchScope, agentKey, fetchSize, fullTextHalf);
        if (!fullTextDone.ok())
            return fullTextDone.reason();

        std::vector<HybridRanking::Ranked> vector;
        vector.reserve(nearestRows.size());
        // Both lists must share one type with the rowid as key, so that a row found by both halves
        // can be recognised as the same memory.
        for (const ScoredRow& row : nearestRows)
            vector.push_back(HybridRanking::Ranked{row.rowId, double(row.score)});

        const SqliteStatementCache::Lease record = m_statements.get(kRecordOfRow);
        QList<MemorySearchResult> results;
        for (const HybridRanking::Placed& place : HybridRanking::place(fullText, vector, alpha, limit)) {
            record->reset();
            // place.index counts within the list the place came from, so neither list may be
            // sorted or changed after place() has run.
            record->bind(1, (place.fromFullText ? fullText : vector)[size_t(place.index)].key);
            // The score and layer come from the merge and not from either half, so they do not
            // compare with those of the single searches.
            if (record->step())
                results.append(recordOf(*record, place.score, place.matchLayer));
            if (auto done = record->outcome(); !done.ok())
                return done.reason();
        }
        return results;
    });
}
