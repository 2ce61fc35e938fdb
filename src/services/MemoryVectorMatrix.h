#pragma once

#include "MemoryDatabaseError.h"
#include "MemorySearchScope.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>
#include <vector>

struct sqlite3;

// Every stored memory of one database with its agent key and ownership, and its vector kept in memory
// as one contiguous matrix, so that a vector search is one matrix-vector product instead of a read of
// every vector from the file, and a full-text match is checked against the scope without reading its
// row. The rows are read again only when the database changed since: by another connection
// (`PRAGMA data_version`) or by this one (the caller's count of its own writes).
//
// Beside each vector the matrix keeps a coarse copy of one byte per value and a bound on how far a
// score taken from that copy can be from the exact one. A search for a few places among many rows
// reads the coarse copy (a quarter of the bytes), keeps every row whose bound reaches the best exact
// scores possible, and scores only those exactly: its places and scores are the exact product's, to
// the last bit, for a quarter more memory.
class MemoryVectorMatrix {
public:
    struct ScoredRow {
        qint64 rowId;
        float score;
        // Position among the stored rows, which settles equal scores.
        size_t order;
    };

    // Reads the rows again when the file changed since the last read, as told by the connection's
    // `PRAGMA data_version` (read by the caller; none reads them again) and the caller's count of its own writes. The connection
    // is the caller's, used by it alone meanwhile. On an error the matrix is empty and read again next time.
    Result<void, MemoryDatabaseError> refresh(sqlite3* connection, std::optional<qint64> dataVersion,
                                              quint64 ownWrites);

    // The `limit` best rows in scope that have a vector, best first, equal scores in stored order. Each
    // row's products are summed in single precision in index order, and a query of another length than
    // the stored vectors scores every row 0. `meanwhile` runs on the calling thread while other threads
    // score; it may use the connection and read the matrix, not refresh it. One call at a time.
    std::vector<ScoredRow> best(const QVector<float>& query, MemorySearchScope scope, const QString& agentKey,
                                int limit, const std::function<void()>& meanwhile = {}) const;

    // Whether the row exists (with or without a vector) and is searched in `scope` by `agentKey`.
    bool includes(qint64 rowId, MemorySearchScope scope, const QString& agentKey) const;

    int rowCount() const { return int(m_rowIds.size()); }

private:
    // Rows are stored eight to a block, dimension by dimension, so that eight rows' sums are added side by
    // side without changing the order of any one row's additions.
    static constexpr int kRowsPerBlock = 8;

    void clear();
    void append(qint64 rowId, const QString& agentKey, bool isGlobal, const char* vectorBytes);
    void scoreBlocks(const float* query, int firstBlock, int endBlock, float* scores) const;
    void scoreCoarseBlocks(const float* query, int firstBlock, int endBlock, float* scores) const;
    // Scores the blocks [0, blockCount) into `scores` with `kernel`, on other threads too when there are
    // many; `meanwhile` runs on this thread in the meantime.
    void scoreAll(const std::function<void(int, int)>& kernel, int blockCount,
                  const std::function<void()>& meanwhile) const;
    // The rows in scope with a vector that may be among the `limit` best by their exact score, told
    // from the coarse scores in m_coarseScores; ascending.
    std::vector<size_t> candidates(const QVector<float>& query, MemorySearchScope scope, int ownAgent,
                                   int limit) const;
    bool inScope(size_t row, MemorySearchScope scope, int ownAgent) const;

    std::vector<float> m_blocks;
    // Ascending, as read.
    std::vector<qint64> m_rowIds;
    std::vector<int> m_agentOfRow;
    std::vector<char> m_isGlobal;
    std::vector<char> m_hasVector;
    // The coarse copy in the same blocks, each value a multiple of its row's step, and per row the
    // largest difference between a coarse score and the exact one for a query of length 1 (infinite
    // for a vector the copy cannot stand for).
    std::vector<qint8> m_coarseBlocks;
    std::vector<float> m_coarseStep;
    std::vector<float> m_coarseError;
    QStringList m_agentKeys;
    // Every row's score in the last search, kept to spare an allocation per search.
    mutable std::vector<float> m_scores;
    mutable std::vector<float> m_coarseScores;
    std::optional<qint64> m_dataVersion;
    quint64 m_ownWrites = 0;
};
