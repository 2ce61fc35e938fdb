#include "MemoryVectorMatrix.h"

#include "MemoryDatabase.h"
#include "SqliteStatement.h"
#include "embedding/ParallelRanges.h"

#include <sqlite3.h>

#include <cstring>

namespace {

constexpr int kDimensions = MemoryDatabase::kEmbeddingDimensions;
constexpr int kEmbeddingBytes = kDimensions * int(sizeof(float));
// Below this many blocks, handing the product to other threads costs more than it saves.
constexpr int kBlocksWorthSharing = 1024;

std::optional<qint64> dataVersion(sqlite3* connection, std::optional<MemoryDatabaseError>* error)
{
    SqliteStatement statement(connection, "PRAGMA data_version");
    const bool hasRow = statement.step();
    *error = statement.error();
    if (!hasRow || *error)
        return std::nullopt;
    return statement.integer(0);
}

}  // namespace

void MemoryVectorMatrix::clear()
{
    m_blocks.clear();
    m_rowIds.clear();
    m_agentOfRow.clear();
    m_isGlobal.clear();
    m_agentKeys.clear();
    m_dataVersion.reset();
}

std::optional<MemoryDatabaseError> MemoryVectorMatrix::refresh(sqlite3* connection, quint64 ownWrites)
{
    std::optional<MemoryDatabaseError> error;
    const std::optional<qint64> version = dataVersion(connection, &error);
    if (error) {
        clear();
        return error;
    }
    if (version && m_dataVersion == version && m_ownWrites == ownWrites)
        return std::nullopt;
    clear();
    SqliteStatement rows(connection, "SELECT rowid, agent_name, ownership, embedding FROM memories\n"
                                     "WHERE embedding IS NOT NULL ORDER BY rowid");
    while (rows.step()) {
        if (rows.isBlob(3) && rows.blobSize(3) == kEmbeddingBytes)
            append(rows.integer(0), rows.text(1), rows.text(2) == QLatin1String("global"), rows.blobData(3));
    }
    if ((error = rows.error())) {
        clear();
        return error;
    }
    m_dataVersion = version;
    m_ownWrites = ownWrites;
    return std::nullopt;
}

void MemoryVectorMatrix::append(qint64 rowId, const QString& agentKey, bool isGlobal, const char* vectorBytes)
{
    const size_t row = m_rowIds.size();
    if (row % kRowsPerBlock == 0)
        m_blocks.resize(m_blocks.size() + size_t(kRowsPerBlock) * kDimensions, 0.0f);
    float vector[kDimensions];
    std::memcpy(vector, vectorBytes, kEmbeddingBytes);
    float* block = m_blocks.data() + (row / kRowsPerBlock) * kRowsPerBlock * kDimensions;
    for (int index = 0; index < kDimensions; ++index)
        block[index * kRowsPerBlock + row % kRowsPerBlock] = vector[index];

    int agent = m_agentKeys.isEmpty() || m_agentKeys.constLast() != agentKey ? m_agentKeys.indexOf(agentKey)
                                                                              : m_agentKeys.size() - 1;
    if (agent < 0) {
        agent = m_agentKeys.size();
        m_agentKeys.append(agentKey);
    }
    m_rowIds.push_back(rowId);
    m_agentOfRow.push_back(agent);
    m_isGlobal.push_back(isGlobal ? 1 : 0);
}

void MemoryVectorMatrix::scoreBlocks(const QVector<float>& query, int firstBlock, int endBlock, float* scores) const
{
    const float* queryValues = query.constData();
    for (int blockIndex = firstBlock; blockIndex < endBlock; ++blockIndex) {
        const float* block = m_blocks.data() + size_t(blockIndex) * kRowsPerBlock * kDimensions;
        float sums[kRowsPerBlock] = {};
        for (int index = 0; index < kDimensions; ++index) {
            const float value = queryValues[index];
            for (int row = 0; row < kRowsPerBlock; ++row)
                sums[row] += value * block[index * kRowsPerBlock + row];
        }
        std::memcpy(scores + size_t(blockIndex) * kRowsPerBlock, sums, sizeof sums);
    }
}

std::vector<MemoryVectorMatrix::ScoredRow> MemoryVectorMatrix::score(const QVector<float>& query,
                                                                      MemorySearchScope scope,
                                                                      const QString& agentKey) const
{
    const int blockCount = int((m_rowIds.size() + kRowsPerBlock - 1) / kRowsPerBlock);
    std::vector<float> scores(size_t(blockCount) * kRowsPerBlock, 0.0f);
    if (query.size() == kDimensions) {
        if (blockCount >= kBlocksWorthSharing)
            ParallelRanges::run(blockCount, [&](int begin, int end) { scoreBlocks(query, begin, end, scores.data()); });
        else
            scoreBlocks(query, 0, blockCount, scores.data());
    }
    const int ownAgent = m_agentKeys.indexOf(agentKey);
    std::vector<ScoredRow> scored;
    scored.reserve(m_rowIds.size());
    for (size_t row = 0; row < m_rowIds.size(); ++row) {
        const bool inScope = MemorySearchScopes::includes(scope, m_isGlobal[row], m_agentOfRow[row] == ownAgent);
        if (inScope)
            scored.push_back(ScoredRow {m_rowIds[row], scores[row], scored.size()});
    }
    return scored;
}
