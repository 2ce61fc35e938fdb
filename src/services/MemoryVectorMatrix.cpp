#include "MemoryVectorMatrix.h"

#include "MemoryDatabase.h"
#include "SqliteStatement.h"
#include "embedding/ParallelRanges.h"
#include "embedding/WideInstructions.h"

#include <immintrin.h>
#include <sqlite3.h>

#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>

namespace {

constexpr int kDimensions = MemoryDatabase::kEmbeddingDimensions;
constexpr int kEmbeddingBytes = kDimensions * int(sizeof(float));
constexpr int kRowsPerBlock = 8;
constexpr size_t kBlockFloats = size_t(kRowsPerBlock) * kDimensions;
// Below this many blocks, handing the product to other threads costs more than it saves.
constexpr int kBlocksWorthSharing = 256;
// Blocks handed out at a time: large enough that taking one is rare, small enough that a thread which
// starts late finds work left rather than holding up the rest.
constexpr int kBlocksPerChunk = 32;
// Blocks scored side by side by the wide kernel: independent sums keep the adder busy while each
// one's additions still come in index order.
constexpr int kBlocksAtOnce = 4;

// The coarse pass pays off for a few places among many rows; for more places the exact product alone
// is read, as the rows worth scoring exactly would be most of them.
constexpr size_t kRowsPerCoarsePlace = 64;
// Coarse values run from -kCoarseSteps to kCoarseSteps steps of their row.
constexpr int kCoarseSteps = 127;
// Vectors and queries beyond this size, or so small that a step would vanish, are scored exactly
// always, so that no sum can overflow or lose its steps to underflow.
constexpr double kLargestCoarseValue = 1e10;
constexpr double kSmallestCoarseValue = 1e-30;
// Rounding of single-precision arithmetic, and the relative error a sum of kDimensions rounded products
// may carry in any order of addition (n u / (1 - n u)).
constexpr double kUnitRoundoff = 1.0 / double(1 << 24);
constexpr double kSumError = kDimensions * kUnitRoundoff / (1 - kDimensions * kUnitRoundoff);
// Covers the rounding of the bounds' own arithmetic in double and what underflow could take off a sum.
constexpr double kBoundSlack = 1e-6;
constexpr double kUnderflowSlack = 1e-30;

void scoreBlocksPlain(const float* blocks, const float* query, int firstBlock, int endBlock, float* scores)
{
    for (int blockIndex = firstBlock; blockIndex < endBlock; ++blockIndex) {
        const float* block = blocks + size_t(blockIndex) * kBlockFloats;
        float sums[kRowsPerBlock] = {};
        for (int index = 0; index < kDimensions; ++index) {
            const float value = query[index];
            for (int row = 0; row < kRowsPerBlock; ++row)
                sums[row] += value * block[index * kRowsPerBlock + row];
        }
        std::memcpy(scores + size_t(blockIndex) * kRowsPerBlock, sums, sizeof sums);
    }
}

// The same sums, eight rows to a register. A product and its addition are rounded each on their own,
// as above (no fused multiply-add), so both kernels give the same scores to the last bit.
template <int Blocks>
__attribute__((target("avx2"))) void scoreBlocksWideRun(const float* blocks, const float* query, int firstBlock,
                                                          float* scores)
{
    __m256 sums[Blocks];
    const float* block[Blocks];
#pragma GCC unroll 4
    for (int at = 0; at < Blocks; ++at) {
        sums[at] = _mm256_setzero_ps();
        block[at] = blocks + size_t(firstBlock + at) * kBlockFloats;
    }
    for (int index = 0; index < kDimensions; ++index) {
        const __m256 value = _mm256_broadcast_ss(query + index);
#pragma GCC unroll 4
        for (int at = 0; at < Blocks; ++at)
            sums[at] = _mm256_add_ps(sums[at], _mm256_mul_ps(value, _mm256_loadu_ps(block[at] + index * kRowsPerBlock)));
    }
#pragma GCC unroll 4
    for (int at = 0; at < Blocks; ++at)
        _mm256_storeu_ps(scores + size_t(firstBlock + at) * kRowsPerBlock, sums[at]);
}

__attribute__((target("avx2"))) void scoreBlocksWide(const float* blocks, const float* query, int firstBlock,
                                                       int endBlock, float* scores)
{
    int blockIndex = firstBlock;
    for (; blockIndex + kBlocksAtOnce <= endBlock; blockIndex += kBlocksAtOnce)
        scoreBlocksWideRun<kBlocksAtOnce>(blocks, query, blockIndex, scores);
    for (; blockIndex < endBlock; ++blockIndex)
        scoreBlocksWideRun<1>(blocks, query, blockIndex, scores);
}

void scoreCoarseBlocksPlain(const qint8* blocks, const float* steps, const float* query, int firstBlock,
                            int endBlock, float* scores)
{
    for (int blockIndex = firstBlock; blockIndex < endBlock; ++blockIndex) {
        const qint8* block = blocks + size_t(blockIndex) * kBlockFloats;
        float sums[kRowsPerBlock] = {};
        for (int index = 0; index < kDimensions; ++index) {
            const float value = query[index];
            for (int row = 0; row < kRowsPerBlock; ++row)
                sums[row] += value * float(block[index * kRowsPerBlock + row]);
        }
        const size_t first = size_t(blockIndex) * kRowsPerBlock;
        for (int row = 0; row < kRowsPerBlock; ++row)
            scores[first + row] = sums[row] * steps[first + row];
    }
}

// Any order of addition and fused products do for the coarse scores: their bound holds for all.
__attribute__((target("avx2,fma"))) void scoreCoarseBlocksWide(const qint8* blocks, const float* steps,
                                                                 const float* query, int firstBlock, int endBlock,
                                                                 float* scores)
{
    for (int blockIndex = firstBlock; blockIndex < endBlock; ++blockIndex) {
        const qint8* block = blocks + size_t(blockIndex) * kBlockFloats;
        __m256 sums[4] = {_mm256_setzero_ps(), _mm256_setzero_ps(), _mm256_setzero_ps(), _mm256_setzero_ps()};
        for (int index = 0; index < kDimensions; index += 4) {
#pragma GCC unroll 4
            for (int at = 0; at < 4; ++at) {
                const __m128i bytes =
                    _mm_loadl_epi64(reinterpret_cast<const __m128i*>(block + (index + at) * kRowsPerBlock));
                sums[at] = _mm256_fmadd_ps(_mm256_broadcast_ss(query + index + at),
                                           _mm256_cvtepi32_ps(_mm256_cvtepi8_epi32(bytes)), sums[at]);
            }
        }
        const size_t first = size_t(blockIndex) * kRowsPerBlock;
        const __m256 sum = _mm256_add_ps(_mm256_add_ps(sums[0], sums[1]), _mm256_add_ps(sums[2], sums[3]));
        _mm256_storeu_ps(scores + first, _mm256_mul_ps(sum, _mm256_loadu_ps(steps + first)));
    }
}

using ScoredRow = MemoryVectorMatrix::ScoredRow;

// One product's blocks, handed out a chunk at a time to whichever thread asks next. The caller takes
// part too once it is free, so a search never waits for a thread the system has not run yet, only for
// chunks already being scored. Shared with the helper threads, which may start after the product is
// done: they then find nothing left and never touch the caller's data.
class SharedProduct {
public:
    SharedProduct(int blockCount, std::function<void(int begin, int end)> work)
        : m_blockCount(blockCount), m_work(std::move(work))
    {
    }

    // Scores chunks until none is left.
    void takePart()
    {
        for (;;) {
            const int begin = m_next.fetch_add(kBlocksPerChunk);
            if (begin >= m_blockCount)
                return;
            const int end = std::min(begin + kBlocksPerChunk, m_blockCount);
            m_work(begin, end);
            std::lock_guard lock(m_mutex);
            m_doneBlocks += end - begin;
            if (m_doneBlocks == m_blockCount)
                m_allDone.notify_all();
        }
    }

    void waitUntilDone()
    {
        std::unique_lock lock(m_mutex);
        m_allDone.wait(lock, [this] { return m_doneBlocks == m_blockCount; });
    }

private:
    const int m_blockCount;
    const std::function<void(int, int)> m_work;
    std::atomic<int> m_next{0};
    std::mutex m_mutex;
    std::condition_variable m_allDone;
    int m_doneBlocks = 0;
};

// The product reads every vector once, so it is bound by memory, which a few cores already keep busy:
// with the caller, half the cores. More threads would only add wake-ups, which cost most when the
// machine is busy.
QThreadPool& helperPool()
{
    static QThreadPool pool;
    static const bool sized = [] {
        pool.setMaxThreadCount(std::max(1, ParallelRanges::usableCores() / 2 - 1));
        return true;
    }();
    (void)sized;
    return pool;
}

// Best first; equal scores in stored order.
bool better(const ScoredRow& left, const ScoredRow& right)
{
    return left.score != right.score ? left.score > right.score : left.order < right.order;
}

}  // namespace

void MemoryVectorMatrix::clear()
{
    m_blocks.clear();
    m_rowIds.clear();
    m_agentOfRow.clear();
    m_isGlobal.clear();
    m_hasVector.clear();
    m_coarseBlocks.clear();
    m_coarseStep.clear();
    m_coarseError.clear();
    m_agentKeys.clear();
    m_dataVersion.reset();
}

Result<void, MemoryDatabaseError> MemoryVectorMatrix::refresh(sqlite3* connection, std::optional<qint64> dataVersion,
                                                              quint64 ownWrites)
{
    if (dataVersion && m_dataVersion == dataVersion && m_ownWrites == ownWrites)
        return {};
    clear();
    SqliteStatement rows(connection, "SELECT rowid, agent_name, ownership, embedding FROM memories ORDER BY rowid");
    while (rows.step()) {
        const bool hasVector = rows.isBlob(3) && rows.blobSize(3) == kEmbeddingBytes;
        append(rows.integer(0), rows.text(1), rows.text(2) == QLatin1String("global"),
               hasVector ? rows.blobData(3) : nullptr);
    }
    if (auto done = rows.outcome(); !done.ok()) {
        clear();
        return done;
    }
    m_dataVersion = dataVersion;
    m_ownWrites = ownWrites;
    return {};
}

void MemoryVectorMatrix::append(qint64 rowId, const QString& agentKey, bool isGlobal, const char* vectorBytes)
{
    const size_t row = m_rowIds.size();
    if (row % kRowsPerBlock == 0) {
        m_blocks.resize(m_blocks.size() + kBlockFloats, 0.0f);
        m_coarseBlocks.resize(m_coarseBlocks.size() + kBlockFloats, 0);
    }
    float step = 0.0f;
    double error = 0.0;
    if (vectorBytes) {
        float vector[kDimensions];
        std::memcpy(vector, vectorBytes, kEmbeddingBytes);
        const size_t at = (row / kRowsPerBlock) * kBlockFloats + row % kRowsPerBlock;
        double largest = 0.0;
        for (int index = 0; index < kDimensions; ++index) {
            m_blocks[at + size_t(index) * kRowsPerBlock] = vector[index];
            largest = std::isfinite(vector[index]) ? std::max(largest, double(std::abs(vector[index])))
                                                   : std::numeric_limits<double>::infinity();
        }
        if (largest == 0.0) {
            // Every score is exactly 0.
        } else if (largest > kLargestCoarseValue || largest < kSmallestCoarseValue) {
            error = std::numeric_limits<double>::infinity();
        } else {
            step = float(largest / kCoarseSteps);
            // |exact - coarse| <= |exact - q.v| + |q.v - q.w| + |q.w - coarse| for the coarse vector w;
            // the first and last are rounding (at most kSumError of |q||v|, and of |q||w| with the
            // product by the step), the middle is at most |q||v - w|.
            double missed = 0.0;
            double coarseLength = 0.0;
            double length = 0.0;
            for (int index = 0; index < kDimensions; ++index) {
                const double value = vector[index];
                const long steps = std::clamp(std::lround(value / step), -long(kCoarseSteps), long(kCoarseSteps));
                m_coarseBlocks[at + size_t(index) * kRowsPerBlock] = qint8(steps);
                const double coarse = double(step) * double(steps);
                missed += (value - coarse) * (value - coarse);
                coarseLength += coarse * coarse;
                length += value * value;
            }
            error = (std::sqrt(missed) + (kSumError + 2 * kUnitRoundoff) * std::sqrt(coarseLength) +
                     kSumError * std::sqrt(length)) *
                (1 + kBoundSlack);
        }
    }
    m_coarseStep.push_back(step);
    m_coarseError.push_back(std::nextafter(float(error), std::numeric_limits<float>::infinity()));

    int agent = m_agentKeys.isEmpty() || m_agentKeys.constLast() != agentKey ? m_agentKeys.indexOf(agentKey)
                                                                              : m_agentKeys.size() - 1;
    if (agent < 0) {
        agent = m_agentKeys.size();
        m_agentKeys.append(agentKey);
    }
    m_rowIds.push_back(rowId);
    m_agentOfRow.push_back(agent);
    m_isGlobal.push_back(isGlobal ? 1 : 0);
    m_hasVector.push_back(vectorBytes ? 1 : 0);
}

void MemoryVectorMatrix::scoreBlocks(const float* query, int firstBlock, int endBlock, float* scores) const
{
    (WideInstructions::available() ? scoreBlocksWide : scoreBlocksPlain)(m_blocks.data(), query, firstBlock, endBlock,
                                                                          scores);
}

void MemoryVectorMatrix::scoreCoarseBlocks(const float* query, int firstBlock, int endBlock, float* scores) const
{
    (WideInstructions::available() ? scoreCoarseBlocksWide : scoreCoarseBlocksPlain)(
        m_coarseBlocks.data(), m_coarseStep.data(), query, firstBlock, endBlock, scores);
}

bool MemoryVectorMatrix::inScope(size_t row, MemorySearchScope scope, int ownAgent) const
{
    return MemorySearchScopes::includes(scope, m_isGlobal[row], m_agentOfRow[row] == ownAgent);
}

bool MemoryVectorMatrix::includes(qint64 rowId, MemorySearchScope scope, const QString& agentKey) const
{
    const auto found = std::lower_bound(m_rowIds.begin(), m_rowIds.end(), rowId);
    if (found == m_rowIds.end() || *found != rowId)
        return false;
    return inScope(size_t(found - m_rowIds.begin()), scope, m_agentKeys.indexOf(agentKey));
}

void MemoryVectorMatrix::scoreAll(const std::function<void(int, int)>& kernel, int blockCount,
                                  const std::function<void()>& meanwhile) const
{
    if (blockCount < kBlocksWorthSharing) {
        if (meanwhile)
            meanwhile();
        kernel(0, blockCount);
        return;
    }
    const auto product = std::make_shared<SharedProduct>(blockCount, kernel);
    QThreadPool& pool = helperPool();
    const int helpers = std::min(pool.maxThreadCount(), (blockCount - 1) / kBlocksPerChunk);
    for (int helper = 0; helper < helpers; ++helper)
        pool.start([product] { product->takePart(); });
    if (meanwhile)
        meanwhile();
    product->takePart();
    product->waitUntilDone();
}

std::vector<size_t> MemoryVectorMatrix::candidates(const QVector<float>& query, MemorySearchScope scope, int ownAgent,
                                                   int limit) const
{
    double squares = 0.0;
    for (const float value : query)
        squares += double(value) * double(value);
    const double queryLength = std::sqrt(squares) * (1 + kBoundSlack);
    const auto reach = [&](size_t row) { return queryLength * double(m_coarseError[row]) + kUnderflowSlack; };

    // No row scores below the `limit`-th best of the lowest exact scores the coarse ones allow; a row
    // whose highest possible score is below that has `limit` rows strictly ahead of it. That bar only
    // rises as rows are read, so a row below it on the way is below it at the end.
    std::vector<double> floors;
    floors.reserve(size_t(limit) + 1);
    double bar = -std::numeric_limits<double>::infinity();
    std::vector<size_t> rows;
    for (size_t row = 0; row < m_rowIds.size(); ++row) {
        if (!m_hasVector[row] || !inScope(row, scope, ownAgent))
            continue;
        const double coarse = m_coarseScores[row];
        const double reached = reach(row);
        if (floors.size() < size_t(limit)) {
            floors.push_back(coarse - reached);
            std::push_heap(floors.begin(), floors.end(), std::greater<>());
        } else if (coarse - reached > floors.front()) {
            std::pop_heap(floors.begin(), floors.end(), std::greater<>());
            floors.back() = coarse - reached;
            std::push_heap(floors.begin(), floors.end(), std::greater<>());
        }
        if (floors.size() == size_t(limit))
            bar = floors.front();
        if (!(coarse + reached < bar))
            rows.push_back(row);
    }
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [&](size_t row) { return double(m_coarseScores[row]) + reach(row) < bar; }),
               rows.end());
    return rows;
}

std::vector<ScoredRow> MemoryVectorMatrix::best(const QVector<float>& query, MemorySearchScope scope,
                                                const QString& agentKey, int limit,
                                                const std::function<void()>& meanwhile) const
{
    const int blockCount = int((m_rowIds.size() + kRowsPerBlock - 1) / kRowsPerBlock);
    const bool scored = limit > 0 && query.size() == kDimensions;
    const float* values = query.constData();
    const int ownAgent = m_agentKeys.indexOf(agentKey);
    const bool coarseFirst = scored && blockCount >= kBlocksWorthSharing &&
        size_t(limit) * kRowsPerCoarsePlace <= m_rowIds.size() &&
        std::all_of(query.begin(), query.end(), [](float value) { return std::abs(value) <= kLargestCoarseValue; });

    // The rows to choose from, in stored order; every row when all are scored exactly.
    std::vector<size_t> chosenFrom;
    if (coarseFirst) {
        m_coarseScores.resize(size_t(blockCount) * kRowsPerBlock);
        float* coarse = m_coarseScores.data();
        scoreAll([this, values, coarse](int begin, int end) { scoreCoarseBlocks(values, begin, end, coarse); },
                 blockCount, meanwhile);
        chosenFrom = candidates(query, scope, ownAgent, limit);
        // The same kernel as a whole product, so each row's score is the same to the last bit.
        m_scores.resize(size_t(blockCount) * kRowsPerBlock);
        int scoredBlock = -1;
        for (const size_t row : chosenFrom) {
            const int block = int(row / kRowsPerBlock);
            if (block != scoredBlock)
                scoreBlocks(values, block, block + 1, m_scores.data());
            scoredBlock = block;
        }
    } else if (scored) {
        m_scores.resize(size_t(blockCount) * kRowsPerBlock);
        float* scores = m_scores.data();
        scoreAll([this, values, scores](int begin, int end) { scoreBlocks(values, begin, end, scores); }, blockCount,
                 meanwhile);
    } else {
        // Every row scores 0.
        m_scores.assign(size_t(blockCount) * kRowsPerBlock, 0.0f);
        if (meanwhile)
            meanwhile();
    }

    std::vector<ScoredRow> kept;
    if (limit <= 0)
        return kept;
    // The best `limit` so far, as a heap whose top is the worst of them.
    kept.reserve(size_t(limit) + 1);
    const auto consider = [&](size_t row) {
        const ScoredRow candidate{m_rowIds[row], m_scores[row], row};
        if (kept.size() < size_t(limit)) {
            kept.push_back(candidate);
            std::push_heap(kept.begin(), kept.end(), better);
        } else if (better(candidate, kept.front())) {
            std::pop_heap(kept.begin(), kept.end(), better);
            kept.back() = candidate;
            std::push_heap(kept.begin(), kept.end(), better);
        }
    };
    if (coarseFirst) {
        for (const size_t row : chosenFrom)
            consider(row);
    } else {
        for (size_t row = 0; row < m_rowIds.size(); ++row) {
            if (m_hasVector[row] && inScope(row, scope, ownAgent))
                consider(row);
        }
    }
    std::sort_heap(kept.begin(), kept.end(), better);
    return kept;
}
