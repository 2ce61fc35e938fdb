/*
 * Opens an SQLite file and runs the statements that store, change and look up memories,
 * transcripts and recall logs. Writing methods hand their work to write(), which wraps it in a
 * transaction; lookups go through read(), and both hold the same mutex, so one caller at a time
 * uses the connection. Locks held by other connections are waited out in a busy handler, which a
 * process-wide flag can cut short. Errors come back as values carrying the SQLite code, the file's
 * path and a text.
 */
#include "MemoryDatabase.h"

#include "JsonDate.h"
#include "MemoryDatabaseSchema.h"
#include "SqliteStatement.h"
#include "UuidText.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <mutex>

namespace {

// The conflict part updates the existing row in place, where a REPLACE would delete it and insert
// another. Columns it leaves out, agent_name and created_at, keep their stored values, and so does
// the embedding, which is not named at all.
constexpr const char* kUpsertMemory =
    "INSERT INTO memories (id, agent_name, name, description, type, content, file_path, ownership, storage, "
    "pinned, created_at, updated_at)\n"
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)\n"
    "ON CONFLICT(id) DO UPDATE SET\n"
    "    name = excluded.name,\n"
    "    description = excluded.description,\n"
    "    type = excluded.type,\n"
    "    content = excluded.content,\n"
    "    file_path = excluded.file_path,\n"
    "    ownership = excluded.ownership,\n"
    "    storage = excluded.storage,\n"
    "    pinned = excluded.pinned,\n"
    "    updated_at = excluded.updated_at";

// Updating in place also keeps the row's rowid, by which the two index statements below find its
// entry.
constexpr const char* kUpsertTranscript = "INSERT INTO transcripts (id, session_id, agent_name, content, created_at)\n"
                                          "VALUES (?, ?, ?, ?, ?)\n"
                                          "ON CONFLICT(id) DO UPDATE SET content = excluded.content";
// The transcripts index has no update trigger (its triggers are shared with the memory server and stay
// as they are), so a replaced transcript takes its old terms out and its new ones in by hand.
constexpr const char* kUnindexTranscript = "INSERT INTO transcripts_fts(transcripts_fts, rowid, content)\n"
                                           "SELECT 'delete', rowid, content FROM transcripts WHERE id = ?";
constexpr const char* kIndexTranscript = "INSERT INTO transcripts_fts(rowid, content)\n"
                                         "SELECT rowid, content FROM transcripts WHERE id = ?";

// Whether lock waits are given up (quitting), and the wake-up of the waits under way.
std::mutex g_lockWaitMutex;
std::condition_variable g_lockWaitsAbandoned;
// Read and written only under g_lockWaitMutex; shared by all connections of the process.
bool g_abandoned = false;

// The pauses between two tries for a lock, as SQLite's own wait takes them; the last repeats.
constexpr int kLockWaitSteps[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};

// SQLite's busy handler: 1 to try again after a pause, 0 to give up. `timeout` is the whole wait in
// milliseconds; `tries` how often it was called before for this lock. Unlike SQLite's own wait, a
// pause ends at once when the waits are given up.
int waitForLock(void* timeout, int tries)
{
    // The pointer is the number of milliseconds itself, not an address, so nothing has to outlive
    // the connection.
    const auto total = static_cast<int>(reinterpret_cast<std::intptr_t>(timeout));
    const int steps = int(std::size(kLockWaitSteps));
    // The time waited so far is worked out from the number of tries, since no state is kept
    // between calls. After 3 tries it is 1 + 2 + 5 = 8 ms and the next pause is 10; after 14 it is
    // 328 for the whole table plus 2 × 100, so 528.
    int waited = 0;
    for (int step = 0; step < std::min(tries, steps); ++step)
        waited += kLockWaitSteps[step];
    if (tries > steps)
        waited += (tries - steps) * kLockWaitSteps[steps - 1];
    // The last pause is cut to what is left: with a total of 5000, 58 tries make 4928 and the
    // pause is 72 rather than 100. At the next call the rest is negative and the handler gives up.
    const int pause = std::min(kLockWaitSteps[std::min(tries, steps - 1)], total - waited);
    std::unique_lock lock(g_lockWaitMutex);
    if (pause <= 0 || g_abandoned)
        return 0;
    // wait_for returns the predicate's value, so true means the waits were given up and false
    // means the pause ran its course.
    return g_lockWaitsAbandoned.wait_for(lock, std::chrono::milliseconds(pause), [] { return g_abandoned; }) ? 0 : 1;
}

MemoryDatabaseError fileSystemError(const QString& path, const QString& detail)
{
    // Code 0 stands for a failure outside SQLite; it matches none of the special cases in
    // message(), which then uses its general wording.
    return MemoryDatabaseError{0, path, detail};
}

// Call this right after the failure: the next SQLite call on the connection can overwrite both
// code and text.
MemoryDatabaseError connectionError(sqlite3* connection, const QString& path)
{
    return MemoryDatabaseError{sqlite3_extended_errcode(connection), path, QString::fromUtf8(sqlite3_errmsg(connection))};
}

Result<void, MemoryDatabaseError> runWithText(sqlite3* connection, const char* sql, const QString& value)
{
    // Suits statements with a single text parameter; rows, if they come, are stepped over, and the
    // outcome is read once stepping has ended.
    SqliteStatement statement(connection, sql);
    statement.bind(1, value);
    while (statement.step()) {
    }
    return statement.outcome();
}

}  // namespace

// Takes over the connection, which the destructor closes.
MemoryDatabase::MemoryDatabase(sqlite3* connection, QString path)
    : m_connection(connection), m_path(std::move(path)), m_statements(connection)
{
}

MemoryDatabase::~MemoryDatabase()
{
    // Cached statements go before the connection: sqlite3_close_v2 keeps a connection alive while
    // statements on it are not finalized.
    m_statements.clear();
    sqlite3_close_v2(m_connection);
}

void MemoryDatabase::setLockWaitsAbandoned(bool abandoned)
{
    {
        // Setting the flag under the mutex means a waiter cannot check it, miss the change and
        // then sleep through the wake-up.
        std::lock_guard lock(g_lockWaitMutex);
        g_abandoned = abandoned;
    }
    g_lockWaitsAbandoned.notify_all();
}

Result<std::unique_ptr<MemoryDatabase>, MemoryDatabaseError> MemoryDatabase::open(
    const QString& path, std::chrono::milliseconds busyTimeout)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return fileSystemError(path, QStringLiteral("the folder %1 could not be created").arg(folder));

    sqlite3* connection = nullptr;
    const int opened = sqlite3_open_v2(QFile::encodeName(path).constData(), &connection,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (opened != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the detailed message and has to
        // be closed. The error is therefore built first; without a handle only the result code can
        // be put into words.
        MemoryDatabaseError error = connection ? connectionError(connection, path)
                                               : MemoryDatabaseError{opened, path, QString::fromUtf8(sqlite3_errstr(opened))};
        sqlite3_close_v2(connection);
        return error;
    }
    sqlite3_extended_result_codes(connection, 1);
    // The wait is set before switching to the write-ahead log, since that switch itself needs the lock.
    sqlite3_busy_handler(connection, &waitForLock, reinterpret_cast<void*>(std::intptr_t(busyTimeout.count())));
    // From here the object owns the connection, so each early return below closes it.
    std::unique_ptr<MemoryDatabase> database(new MemoryDatabase(connection, path));
    if (auto done = SqliteStatement::execute(connection, "PRAGMA journal_mode = WAL"); !done.ok())
        return done.reason();
    // A vector search reads every stored vector in scope; reading the file through a mapping spares a
    // system call and a copy per page.
    if (auto done = SqliteStatement::execute(connection, "PRAGMA mmap_size = 268435456"); !done.ok())
        return done.reason();
    // The migration runs as one transaction like other writes, so a failure part way leaves the
    // tables as they were.
    if (auto done = database->write(&MemoryDatabaseSchema::migrate); !done.ok())
        return done.reason();
    return database;
}

// `work` must use the connection it is given and not call the methods of this object that lock:
// the mutex is not recursive and is held until the transaction ends.
Result<void, MemoryDatabaseError> MemoryDatabase::write(
    const std::function<Result<void, MemoryDatabaseError>(sqlite3*)>& work)
{
    std::lock_guard lock(m_mutex);
    // Counted before the outcome is known, so failed writes count too.
    ++m_writes;
    // IMMEDIATE takes the write lock at the start, where the busy handler can wait for it. A plain
    // BEGIN would take it at the first change, and could then fail at once if the transaction had
    // already read older data.
    if (auto done = SqliteStatement::execute(m_connection, "BEGIN IMMEDIATE"); !done.ok())
        return done;
    Result<void, MemoryDatabaseError> done = work(m_connection);
    if (done.ok())
        done = SqliteStatement::execute(m_connection, "COMMIT");
    // SQLite rolls back by itself after some errors, and autocommit is then on again; a COMMIT
    // that met a lock leaves the transaction open. Only the open case needs a ROLLBACK, whose own
    // outcome is dropped so that the caller gets the first error.
    if (!done.ok() && !sqlite3_get_autocommit(m_connection))
        SqliteStatement::execute(m_connection, "ROLLBACK");
    return done;
}

Result<void, MemoryDatabaseError> MemoryDatabase::upsertMemory(const AgentMemory& memory, const QString& agentKey,
                                                               MemoryOwnership ownership)
{
    return write([&](sqlite3* connection) {
        SqliteStatement statement(connection, kUpsertMemory);
        statement.bind(1, UuidText::format(memory.id));
        statement.bind(2, agentKey);
        statement.bind(3, memory.name);
        // A null description is stored as empty text, as is a null file path below.
        statement.bind(4, memory.description.isNull() ? QStringLiteral("") : memory.description);
        statement.bind(5, toRaw(memory.type));
        statement.bind(6, memory.content);
        statement.bind(7, memory.filePath.isNull() ? QStringLiteral("") : memory.filePath);
        statement.bind(8, toRaw(ownership));
        statement.bind(9, toRaw(memory.storage));
        statement.bind(10, qint64(memory.pinned ? 1 : 0));
        statement.bind(11, JsonDate::toInternetDateTime(memory.createdAt));
        statement.bind(12, JsonDate::toInternetDateTime(memory.updatedAt));
        statement.step();
        return statement.outcome();
    });
}

Result<void, MemoryDatabaseError> MemoryDatabase::deleteMemory(const QString& id)
{
    return write([&](sqlite3* connection) { return runWithText(connection, "DELETE FROM memories WHERE id = ?", id); });
}

Result<void, MemoryDatabaseError> MemoryDatabase::moveAgentRows(const QString& from, const QString& to)
{
    return write([&](sqlite3* connection) -> Result<void, MemoryDatabaseError> {
        SqliteStatement statement(connection,
                                  "UPDATE memories SET agent_name = ? WHERE agent_name = ? AND ownership = 'agent'");
        statement.bind(1, to);
        statement.bind(2, from);
        statement.step();
        return statement.outcome();
    });
}

Result<void, MemoryDatabaseError> MemoryDatabase::updateEmbedding(const QString& id, const QVector<float>& embedding)
{
    // The raw floats are copied before the lock is taken; 384 of them make 1536 bytes. An id
    // without a row changes nothing and still succeeds.
    QByteArray bytes(int(embedding.size() * sizeof(float)), Qt::Uninitialized);
    std::memcpy(bytes.data(), embedding.constData(), size_t(bytes.size()));
    return write([&](sqlite3* connection) {
        SqliteStatement statement(connection, "UPDATE memories SET embedding = ? WHERE id = ?");
        statement.bindBlob(1, bytes);
        statement.bind(2, id);
        statement.step();
        return statement.outcome();
    });
}

// Rows come in no promised order. A row leaves this set once updateEmbedding() has stored its
// vector, so repeated calls can work through the table in batches.
Result<QStringList, MemoryDatabaseError> MemoryDatabase::memoriesWithoutEmbedding(int limit)
{
    return read([&](sqlite3* connection) -> Result<QStringList, MemoryDatabaseError> {
        SqliteStatement statement(connection, "SELECT id FROM memories WHERE embedding IS NULL LIMIT ?");
        statement.bind(1, qint64(limit));
        QStringList ids;
        while (statement.step())
            ids.append(statement.text(0));
        // step() ends the loop both at the last row and on an error; only the outcome tells a
        // complete list from one cut short.
        if (auto done = statement.outcome(); !done.ok())
            return done.reason();
        return ids;
    });
}

Result<std::optional<QString>, MemoryDatabaseError> MemoryDatabase::memoryContent(const QString& id)
{
    return read([&](sqlite3* connection) -> Result<std::optional<QString>, MemoryDatabaseError> {
        // In SQL, joining NULL to a text gives NULL, so without COALESCE a missing description
        // would wipe out the whole text.
        SqliteStatement statement(
            connection,
            "SELECT name || ' ' || COALESCE(description, '') || ' ' || content FROM memories WHERE id = ?");
        statement.bind(1, id);
        std::optional<QString> text;
        if (statement.step())
            text = statement.text(0);
        if (auto done = statement.outcome(); !done.ok())
            return done.reason();
        return text;
    });
}

Result<QHash<QString, QString>, MemoryDatabaseError> MemoryDatabase::memoryStamps(const QString& agentKey)
{
    return read([&](sqlite3* connection) -> Result<QHash<QString, QString>, MemoryDatabaseError> {
        SqliteStatement statement(connection, "SELECT id, updated_at FROM memories WHERE agent_name = ?");
        statement.bind(1, agentKey);
        QHash<QString, QString> stamps;
        while (statement.step())
            stamps.insert(statement.text(0), statement.text(1));
        if (auto done = statement.outcome(); !done.ok())
            return done.reason();
        return stamps;
    });
}

// The order matters for a replaced transcript: its old terms are removed while the table still
// holds the old content, then the row is updated, then the new content is indexed. As all steps
// share one transaction, a failure at any of them leaves table and index matching.
Result<void, MemoryDatabaseError> MemoryDatabase::upsertTranscript(const QString& id, const QString& sessionId,
                                                                   const std::optional<QString>& agentName,
                                                                   const QString& content, const QDateTime& now)
{
    return write([&](sqlite3* connection) -> Result<void, MemoryDatabaseError> {
        SqliteStatement existing(connection, "SELECT count(*) FROM transcripts WHERE id = ?");
        existing.bind(1, id);
        // A failed count also gives false here, so the outcome is checked before the flag is used.
        const bool replacing = existing.step() && existing.integer(0) > 0;
        if (auto done = existing.outcome(); !done.ok())
            return done;
        if (replacing) {
            if (auto done = runWithText(connection, kUnindexTranscript, id); !done.ok())
                return done;
        }
        SqliteStatement upsert(connection, kUpsertTranscript);
        upsert.bind(1, id);
        upsert.bind(2, sessionId);
        if (agentName)
            upsert.bind(3, *agentName);
        else
            upsert.bindNull(3);
        upsert.bind(4, content);
        // Used for a new row only: the conflict part of the statement leaves the stored date
        // alone.
        upsert.bind(5, JsonDate::toInternetDateTime(now.toUTC()));
        upsert.step();
        if (auto done = upsert.outcome(); !done.ok())
            return done;
        return replacing ? runWithText(connection, kIndexTranscript, id) : Result<void, MemoryDatabaseError>();
    });
}

Result<void, MemoryDatabaseError> MemoryDatabase::cleanupOldRecallLogs(int olderThanDays, const QDateTime& now)
{
    // The comparison is strict, so a row stamped exactly at the cut-off stays. Comparing text
    // works because dates in this one format sort in time order.
    const QString cutOff = JsonDate::toInternetDateTime(now.addDays(-olderThanDays));
    return write([&](sqlite3* connection) {
        return runWithText(connection, "DELETE FROM recall_logs WHERE created_at < ?", cutOff);
    });
}
