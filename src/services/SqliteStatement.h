#pragma once

#include "MemoryDatabaseError.h"

#include <QByteArray>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

// One prepared SQLite statement over fixed text, with its values bound by position. The first failure
// (preparing, binding or stepping) is kept and ends the statement: step() then answers false.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* connection, const char* sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Positions count from 1.
    void bind(int position, const QString& text);
    void bind(int position, qint64 number);
    void bindBlob(int position, const QByteArray& bytes);
    void bindNull(int position);

    // True while a row is ready; false once the statement is done or has failed.
    bool step();
    // Ready to be stepped again from the start with new values; a kept failure stays.
    void reset();
    // Fails with the first failure kept, if any.
    Result<void, MemoryDatabaseError> outcome() const { return m_outcome; }

    bool isNull(int column) const;
    bool isBlob(int column) const;
    QString text(int column) const;
    qint64 integer(int column) const;
    double real(int column) const;
    // The bytes of a BLOB column, borrowed until the next step.
    const char* blobData(int column) const;
    int blobSize(int column) const;

    // Prepares and runs a statement that takes no values and whose rows are not wanted.
    static Result<void, MemoryDatabaseError> execute(sqlite3* connection, const char* sql);

private:
    void check(int resultCode);

    sqlite3* m_connection;
    sqlite3_stmt* m_statement = nullptr;
    Result<void, MemoryDatabaseError> m_outcome;
};
