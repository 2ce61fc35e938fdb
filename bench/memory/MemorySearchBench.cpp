#include "MemoryDatabase.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QStringList>
#include <QUuid>

#include <Eigen/Core>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

namespace {

constexpr int kVocabularySize = 5000;
constexpr int kWordsPerMemory = 40;

QString word(int index)
{
    return QStringLiteral("w%1").arg(index);
}

QVector<float> unitVector(QRandomGenerator& random)
{
    QVector<float> vector(MemoryDatabase::kEmbeddingDimensions);
    float length = 0;
    for (float& value : vector) {
        value = float(random.generateDouble() * 2 - 1);
        length += value * value;
    }
    for (float& value : vector)
        value /= std::sqrt(length);
    return vector;
}

// A database of `count` memories of one agent, every one with a vector and about forty words drawn
// evenly from the vocabulary, built once per size and kept for every run.
MemoryDatabase& databaseOf(int count)
{
    static std::map<int, std::unique_ptr<MemoryDatabase>> databases;
    auto& database = databases[count];
    if (database)
        return *database;
    const QString path = QDir::homePath() + QStringLiteral("/bench-%1/memory.db").arg(count);
    database = MemoryDatabase::open(path).value();

    // Filled in one transaction straight through SQLite: the per-memory writes would time the disk.
    sqlite3* connection = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &connection);
    sqlite3_exec(connection, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(connection,
                       "INSERT INTO memories (id, agent_name, name, description, type, content, file_path, ownership, "
                       "storage, pinned, created_at, updated_at, embedding) VALUES (?, 'dev', ?, ?, 'learned', ?, '', "
                       "'agent', 'shared', 0, '2026-01-01T00:00:00Z', '2026-01-01T00:00:00Z', ?)",
                       -1, &insert, nullptr);
    QRandomGenerator random(count);
    for (int row = 0; row < count; ++row) {
        QStringList words;
        for (int index = 0; index < kWordsPerMemory; ++index)
            words.append(word(int(random.bounded(kVocabularySize))));
        const QByteArray id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toUtf8();
        const QByteArray name = words.mid(0, 3).join(QLatin1Char(' ')).toUtf8();
        const QByteArray description = words.mid(3, 8).join(QLatin1Char(' ')).toUtf8();
        const QByteArray content = words.join(QLatin1Char(' ')).toUtf8();
        const QVector<float> vector = unitVector(random);
        sqlite3_bind_text(insert, 1, id.constData(), id.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, name.constData(), name.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, description.constData(), description.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 4, content.constData(), content.size(), SQLITE_TRANSIENT);
        sqlite3_bind_blob(insert, 5, vector.constData(), int(vector.size() * sizeof(float)), SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(connection, "COMMIT", nullptr, nullptr, nullptr);
    // As a database that has been in use for a while: its pages in the file, not in the log.
    sqlite3_exec(connection, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    sqlite3_close_v2(connection);
    return *database;
}

// The memory block's search of a new session: hybrid, scope "self", 20 places, weight 0.5, with every
// memory of the database in scope, a three-word message and a query vector. range(0) memories.
void BM_MemoryHybridSearch(benchmark::State& state)
{
    MemoryDatabase& database = databaseOf(int(state.range(0)));
    QRandomGenerator random(7);
    const QVector<float> queryVector = unitVector(random);
    int queryNumber = 0;
    for (auto _ : state) {
        const QString query = QStringLiteral("%1 %2 %3")
                                  .arg(word(queryNumber % kVocabularySize), word((queryNumber * 7 + 1) % kVocabularySize),
                                       word((queryNumber * 13 + 2) % kVocabularySize));
        ++queryNumber;
        auto results = database.hybridSearch(query, queryVector, QStringLiteral("dev"), QStringLiteral("self"), 20, 0.5);
        if (!results.ok() || results.value().size() != 20) {
            state.SkipWithError("the search did not find 20 memories");
            break;
        }
        benchmark::DoNotOptimize(results);
    }
}
BENCHMARK(BM_MemoryHybridSearch)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The two halves of the hybrid search on their own, at twice the block's 20 places as the hybrid
// search fetches them.
void BM_MemoryFullTextSearch(benchmark::State& state)
{
    MemoryDatabase& database = databaseOf(int(state.range(0)));
    int queryNumber = 0;
    for (auto _ : state) {
        const QString query = QStringLiteral("%1 %2 %3")
                                  .arg(word(queryNumber % kVocabularySize), word((queryNumber * 7 + 1) % kVocabularySize),
                                       word((queryNumber * 13 + 2) % kVocabularySize));
        ++queryNumber;
        benchmark::DoNotOptimize(database.searchMemories(query, QStringLiteral("dev"), QStringLiteral("self"), 40));
    }
}
BENCHMARK(BM_MemoryFullTextSearch)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_MemoryVectorSearch(benchmark::State& state)
{
    MemoryDatabase& database = databaseOf(int(state.range(0)));
    QRandomGenerator random(7);
    const QVector<float> queryVector = unitVector(random);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            database.searchMemoriesByEmbedding(queryVector, QStringLiteral("dev"), QStringLiteral("self"), 40));
}
BENCHMARK(BM_MemoryVectorSearch)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The floor of the vector half: the same float32 vectors, read once into one plain matrix, scored with
// one matrix-vector product. No database, no scope, no choice of the best, no records.
void BM_MemoryDotProductBaseline(benchmark::State& state)
{
    const int count = int(state.range(0));
    (void)databaseOf(count);
    const QString path = QDir::homePath() + QStringLiteral("/bench-%1/memory.db").arg(count);
    std::vector<float> vectors;
    sqlite3* connection = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &connection, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(connection, "SELECT embedding FROM memories ORDER BY rowid", -1, &select, nullptr);
    const int dimensions = MemoryDatabase::kEmbeddingDimensions;
    while (sqlite3_step(select) == SQLITE_ROW) {
        if (sqlite3_column_bytes(select, 0) != int(dimensions * sizeof(float)))
            continue;
        const auto* values = static_cast<const float*>(sqlite3_column_blob(select, 0));
        vectors.insert(vectors.end(), values, values + dimensions);
    }
    sqlite3_finalize(select);
    sqlite3_close_v2(connection);

    QRandomGenerator random(7);
    const QVector<float> query = unitVector(random);
    const Eigen::Index rows = Eigen::Index(vectors.size()) / dimensions;
    const Eigen::Map<const Eigen::Matrix<float, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>> matrix(vectors.data(), rows,
                                                                                                         dimensions);
    const Eigen::Map<const Eigen::VectorXf> queryVector(query.constData(), dimensions);
    Eigen::VectorXf scores(rows);
    for (auto _ : state) {
        scores.noalias() = matrix * queryVector;
        benchmark::DoNotOptimize(scores.data());
    }
}
BENCHMARK(BM_MemoryDotProductBaseline)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
