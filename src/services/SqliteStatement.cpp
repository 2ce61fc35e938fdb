/*
 * Runs one prepared SQLite statement and remembers its first failure. After that failure, binding,
 * stepping and resetting do nothing, so a caller can chain them and look at the outcome once at
 * the end. That look is needed, since step() returns false both when the rows are finished and
 * when something failed.
 */
#include "SqliteStatement.h"

#include <sqlite3.h>

SqliteStatement::SqliteStatement(sqlite3* connection, const char* sql) : m_connection(connection)
{
    // The length -1 reads sql up to its terminating null; only its first statement is compiled.
    check(sqlite3_prepare_v2(connection, sql, -1, &m_statement, nullptr));
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_statement);
}

void SqliteStatement::check(int resultCode)
{
    if (resultCode == SQLITE_OK || !m_outcome.ok())
        return;
    const char* file = sqlite3_db_filename(m_connection, "main");
    // Read at once, because the connection's error details are overwritten by later calls on it.
    m_outcome = MemoryDatabaseError{sqlite3_extended_errcode(m_connection), QString::fromUtf8(file ? file : ""),
                                    QString::fromUtf8(sqlite3_errmsg(m_connection))};
}

void SqliteStatement::bind(int position, const QString& text)
{
    if (!m_outcome.ok())
        return;
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, as utf8 is gone on return. Positions count
    // from 1, while result columns count from 0.
    check(sqlite3_bind_text(m_statement, position, utf8.constData(), utf8.size(), SQLITE_TRANSIENT));
}

void SqliteStatement::bind(int position, qint64 number)
{
    if (m_outcome.ok())
        check(sqlite3_bind_int64(m_statement, position, number));
}

void SqliteStatement::bindBlob(int position, const QByteArray& bytes)
{
    // constData() is not null even for an empty array, so that binds a zero-length blob, not NULL.
    if (m_outcome.ok())
        check(sqlite3_bind_blob(m_statement, position, bytes.constData(), bytes.size(), SQLITE_TRANSIENT));
}

void SqliteStatement::bindNull(int position)
{
    if (m_outcome.ok())
        check(sqlite3_bind_null(m_statement, position));
}

void SqliteStatement::reset()
{
    if (!m_outcome.ok())
        return;
    // sqlite3_reset repeats the last step's failure, which step() has kept already.
    sqlite3_reset(m_statement);
    // sqlite3_reset keeps bound values; without this, a parameter left unbound next time would
    // reuse the old one.
    sqlite3_clear_bindings(m_statement);
}

bool SqliteStatement::step()
{
    if (!m_outcome.ok())
        return false;
    const int result = sqlite3_step(m_statement);
    if (result == SQLITE_ROW)
        return true;
    if (result != SQLITE_DONE)
        check(result);
    return false;
}

bool SqliteStatement::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

bool SqliteStatement::isBlob(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_BLOB;
}

QString SqliteStatement::text(int column) const
{
    const auto* characters = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    // Asked after the text, so the size is that of its UTF-8 form. A NULL column gives a null
    // string.
    return QString::fromUtf8(characters, sqlite3_column_bytes(m_statement, column));
}

qint64 SqliteStatement::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

double SqliteStatement::real(int column) const
{
    return sqlite3_column_double(m_statement, column);
}

const char* SqliteStatement::blobData(int column) const
{
    // SQLite owns these bytes: copy them before the next step or reset. A zero-length blob gives
    // null.
    return static_cast<const char*>(sqlite3_column_blob(m_statement, column));
}

int SqliteStatement::blobSize(int column) const
{
    return sqlite3_column_bytes(m_statement, column);
}

Result<void, MemoryDatabaseError> SqliteStatement::execute(sqlite3* connection, const char* sql)
{
    SqliteStatement statement(connection, sql);
    // Rows are discarded; after a failed prepare the first step() already returns false.
    while (statement.step()) {
    }
    return statement.outcome();
}
