#pragma once

#include "SqliteStatement.h"

#include <memory>
#include <unordered_map>

struct sqlite3;

// The statements one connection runs on every search, each prepared once rather than parsed and
// planned again every time. Used by the connection's one caller at a time, like the connection.
class SqliteStatementCache {
public:
    // A statement handed out ready to run; reset, with its values cleared, when the lease ends, so that
    // it holds no read of the file open once its caller is done.
    class Lease {
    public:
        explicit Lease(SqliteStatement& statement) : m_statement(statement) {}
        ~Lease() { m_statement.reset(); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;

        SqliteStatement* operator->() const { return &m_statement; }
        SqliteStatement& operator*() const { return m_statement; }

    private:
        SqliteStatement& m_statement;
    };

    explicit SqliteStatementCache(sqlite3* connection) : m_connection(connection) {}

    // `sql` is fixed text that outlives the cache. A statement whose last use failed is prepared anew,
    // so one failure (a locked file, a changed schema) does not stick to the connection.
    Lease get(const char* sql);
    // Finalizes every statement; due before the connection is closed.
    void clear() { m_statements.clear(); }

private:
    sqlite3* m_connection;
    std::unordered_map<const char*, std::unique_ptr<SqliteStatement>> m_statements;
};
