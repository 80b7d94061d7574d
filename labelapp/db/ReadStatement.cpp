/*
 * Wraps the client API pieces a read needs. Descriptor areas are allocated with calloc and freed
 * by FreeSqlda. ReadOnlyScope owns a transaction and a statement. ColumnBuffers backs a described
 * row with storage before fetching. Callers create the scope, prepare and describe into a Sqlda,
 * then build ColumnBuffers over it and keep it alive through every fetch.
 */
#include "labelapp/db/ReadStatement.h"

#include "labelapp/db/DatabaseError.h"

#include <algorithm>
#include <new>

namespace labelapp {

Sqlda makeSqlda(short columns)
{
    // A count of zero or less still gets one slot. calloc leaves every sqlvar field zeroed.
    const short n = std::max<short>(columns, 1);
    auto* p = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(n)));
    if (!p)
        throw std::bad_alloc();
    p->version = SQLDA_VERSION1;
    p->sqln = n;
    return Sqlda(p);
}

ReadOnlyScope::ReadOnlyScope(isc_db_handle* db)
{
    // A snapshot read that fails at once on a lock conflict instead of waiting (nowait).
    static const char tpb[] = { isc_tpb_version3, isc_tpb_read, isc_tpb_concurrency, isc_tpb_nowait };
    ISC_STATUS_ARRAY status {};
    isc_start_transaction(status, &transaction, 1, db, static_cast<unsigned short>(sizeof tpb), tpb);
    checkStatus(status);
    isc_dsql_allocate_statement(status, db, &statement);
    checkStatus(status);
}

ReadOnlyScope::~ReadOnlyScope()
{
    ISC_STATUS_ARRAY status {};
    // Errors are ignored here. The statement is dropped before its transaction is rolled back.
    if (statement)
        isc_dsql_free_statement(status, &statement, DSQL_drop);
    if (transaction)
        isc_rollback_transaction(status, &transaction);
}

ColumnBuffers::ColumnBuffers(XSQLDA& row)
    : buffers_(static_cast<std::size_t>(row.sqld))
    , indicators_(static_cast<std::size_t>(row.sqld))
{
    for (int i = 0; i < row.sqld; ++i) {
        XSQLVAR& column = row.sqlvar[i];
        // The two extra bytes leave room for a VARYING's length prefix. The total is rounded up to
        // whole int64s for alignment: sqllen 10 gives 12 bytes, so 2 int64s, which is 16 bytes.
        const std::size_t bytes = static_cast<std::size_t>(column.sqllen) + sizeof(std::uint16_t);
        buffers_[i].resize((bytes + sizeof(std::int64_t) - 1) / sizeof(std::int64_t));
        column.sqldata = reinterpret_cast<char*>(buffers_[i].data());
        // The vectors are sized once in the initializer list and never resized, so these pointers
        // stay valid exactly as long as this object.
        column.sqlind = &indicators_[i];
    }
}

} // namespace labelapp
