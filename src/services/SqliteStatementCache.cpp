/*
 * Looks statements up by the address of their SQL, so equal text elsewhere is prepared separately.
 */
#include "SqliteStatementCache.h"

SqliteStatementCache::Lease SqliteStatementCache::get(const char* sql)
{
    std::unique_ptr<SqliteStatement>& statement = m_statements[sql];
    if (!statement || !statement->outcome().ok())
        statement = std::make_unique<SqliteStatement>(m_connection, sql);
    return Lease(*statement);
}
