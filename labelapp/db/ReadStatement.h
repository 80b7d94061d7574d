#pragma once
// What both readers of the database (the stock query and a template's
// select) need of the client's C API: descriptor areas, a read-only
// transaction with its statement, and buffers for the columns of a row.
#include <cstdint>
#include <cstdlib>
#include <ibase.h>
#include <memory>
#include <vector>

namespace labelapp {

struct FreeSqlda {
    void operator()(XSQLDA* p) const { std::free(p); }
};
using Sqlda = std::unique_ptr<XSQLDA, FreeSqlda>;

// Room for at least one column.
[[nodiscard]] Sqlda makeSqlda(short columns);

// A read-only transaction and a statement, both gone with the scope; the
// transaction is rolled back, there being nothing to keep.
class ReadOnlyScope {
public:
    explicit ReadOnlyScope(isc_db_handle* db);
    ~ReadOnlyScope();
    ReadOnlyScope(const ReadOnlyScope&) = delete;
    ReadOnlyScope& operator=(const ReadOnlyScope&) = delete;

    isc_tr_handle transaction = 0;
    isc_stmt_handle statement = 0;
};

// Every column of a described row gets its buffer (aligned for its type)
// and its null indicator, alive as long as this.
class ColumnBuffers {
public:
    explicit ColumnBuffers(XSQLDA& row);

private:
    std::vector<std::vector<std::int64_t>> buffers_;
    std::vector<short> indicators_;
};

} // namespace labelapp
