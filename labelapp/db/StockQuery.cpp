#include "labelapp/db/StockQuery.h"

#include "labelapp/core/NumberText.h"
#include "labelapp/db/DatabaseError.h"
#include "labelapp/db/FirebirdConnection.h"
#include "platform/AnsiCodePage.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ibase.h>
#include <memory>
#include <vector>

namespace labelapp {

namespace {

    constexpr char stockSql[] = "select * from stock";
    constexpr unsigned short sqlDialect = 1;

    struct FreeSqlda {
        void operator()(XSQLDA* p) const { std::free(p); }
    };
    using Sqlda = std::unique_ptr<XSQLDA, FreeSqlda>;

    Sqlda makeSqlda(short columns)
    {
        auto* p = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(columns)));
        if (!p)
            throw std::bad_alloc();
        p->version = SQLDA_VERSION1;
        p->sqln = columns;
        return Sqlda(p);
    }

    // Statement and transaction that end with the read, whatever happens.
    class ReadScope {
    public:
        explicit ReadScope(isc_db_handle* db)
            : db_(db)
        {
            static const char tpb[] = { isc_tpb_version3, isc_tpb_read, isc_tpb_concurrency, isc_tpb_nowait };
            ISC_STATUS_ARRAY status {};
            isc_start_transaction(status, &transaction_, 1, db_, static_cast<unsigned short>(sizeof tpb), tpb);
            checkStatus(status);
            isc_dsql_allocate_statement(status, db_, &statement_);
            checkStatus(status);
        }
        ~ReadScope()
        {
            ISC_STATUS_ARRAY status {};
            if (statement_)
                isc_dsql_free_statement(status, &statement_, DSQL_drop);
            if (transaction_)
                isc_rollback_transaction(status, &transaction_); // only read: nothing to keep
        }
        ReadScope(const ReadScope&) = delete;
        ReadScope& operator=(const ReadScope&) = delete;

        isc_tr_handle transaction_ = 0;
        isc_stmt_handle statement_ = 0;

    private:
        isc_db_handle* db_;
    };

    bool sameName(const XSQLVAR& column, std::string_view name)
    {
        const std::string_view alias(column.aliasname, static_cast<std::size_t>(column.aliasname_length));
        if (alias.size() != name.size())
            return false;
        for (std::size_t i = 0; i < name.size(); ++i)
            if (std::toupper(static_cast<unsigned char>(alias[i])) != name[i])
                return false;
        return true;
    }

    bool isNumber(int type)
    {
        return type == SQL_SHORT || type == SQL_LONG || type == SQL_INT64 || type == SQL_FLOAT || type == SQL_DOUBLE
            || type == SQL_D_FLOAT;
    }

    int findColumn(const XSQLDA& sqlda, std::string_view name)
    {
        for (int i = 0; i < sqlda.sqld; ++i) {
            const XSQLVAR& column = sqlda.sqlvar[i];
            if (!sameName(column, name))
                continue;
            const int type = column.sqltype & ~1;
            if (type != SQL_TEXT && type != SQL_VARYING && !isNumber(type))
                throw DatabaseError(
                    "The column " + std::string(name) + " of the stock table is neither text nor a number");
            return i;
        }
        throw DatabaseError("The stock table has no column " + std::string(name));
    }

    // A scaled whole number with its scale's decimals, as the database
    // itself shows NUMERIC(9,2) 1.5: "1.50".
    std::string scaledText(std::int64_t raw, int scale)
    {
        const bool negative = raw < 0;
        // Through unsigned, so the most negative value has its digits too.
        std::string digits
            = std::to_string(negative ? 0 - static_cast<std::uint64_t>(raw) : static_cast<std::uint64_t>(raw));
        if (scale < 0) {
            const auto decimals = static_cast<std::size_t>(-scale);
            if (digits.size() <= decimals)
                digits.insert(0, decimals + 1 - digits.size(), '0');
            digits.insert(digits.size() - decimals, 1, '.');
        } else {
            digits.append(static_cast<std::size_t>(scale), '0');
        }
        return negative ? "-" + digits : digits;
    }

    std::string floatingText(double value, int scale)
    {
        // Dialect 1 keeps NUMERIC(15,2) as a double with its scale: shown
        // with that many decimals, as the database shows it.
        if (scale < 0 && std::isfinite(value)) {
            char text[400];
            const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, -scale);
            if (error == std::errc())
                return std::string(text, end);
        }
        return formatShortest(value);
    }

    // A number's text is what it is compared and shown as: a whole number
    // as its digits (an EAN kept in a NUMERIC(15,0) of dialect 1 is found
    // by its barcode), a scaled one with its scale's decimals, a floating
    // one as the shortest text that reads back to it.
    std::string numberText(const XSQLVAR& column)
    {
        const char* data = column.sqldata;
        const auto integer = [&]<class T>(T) {
            T v {};
            std::memcpy(&v, data, sizeof v);
            return scaledText(v, column.sqlscale);
        };
        switch (column.sqltype & ~1) {
        case SQL_SHORT:
            return integer(std::int16_t {});
        case SQL_LONG:
            return integer(std::int32_t {});
        case SQL_INT64:
            return integer(std::int64_t {});
        case SQL_FLOAT: {
            float v = 0;
            std::memcpy(&v, data, sizeof v);
            return floatingText(static_cast<double>(v), column.sqlscale);
        }
        default: {
            double v = 0;
            std::memcpy(&v, data, sizeof v);
            return floatingText(v, column.sqlscale);
        }
        }
    }

    std::optional<std::string> textOf(const XSQLVAR& column)
    {
        if ((column.sqltype & 1) && *column.sqlind < 0)
            return std::nullopt;
        const char* data = column.sqldata;
        const int type = column.sqltype & ~1;
        if (isNumber(type))
            return numberText(column);
        if (type == SQL_VARYING) {
            std::uint16_t length = 0;
            std::memcpy(&length, data, sizeof length);
            return std::string(data + sizeof length, std::min<std::size_t>(length, column.sqllen));
        }
        std::size_t length = static_cast<std::size_t>(column.sqllen);
        while (length > 0 && data[length - 1] == ' ')
            --length;
        return std::string(data, length);
    }

    // ITEM -> DESCR1 of every row; the first row of an ITEM wins.
    template <class Map> void readStock(FirebirdConnection& connection, Map& read)
    {
        ReadScope scope(connection.handle());
        ISC_STATUS_ARRAY status {};

        Sqlda sqlda = makeSqlda(1);
        isc_dsql_prepare(status, &scope.transaction_, &scope.statement_, 0, stockSql, sqlDialect, sqlda.get());
        checkStatus(status);
        if (sqlda->sqld > sqlda->sqln) {
            sqlda = makeSqlda(sqlda->sqld);
            isc_dsql_describe(status, &scope.statement_, SQLDA_VERSION1, sqlda.get());
            checkStatus(status);
        }
        const int item = findColumn(*sqlda, "ITEM");
        const int descr1 = findColumn(*sqlda, "DESCR1");

        // The fetch fills every column: each gets a buffer, aligned for its type.
        std::vector<std::vector<std::int64_t>> buffers(static_cast<std::size_t>(sqlda->sqld));
        std::vector<short> indicators(static_cast<std::size_t>(sqlda->sqld));
        for (int i = 0; i < sqlda->sqld; ++i) {
            XSQLVAR& column = sqlda->sqlvar[i];
            const std::size_t bytes = static_cast<std::size_t>(column.sqllen) + sizeof(std::uint16_t);
            buffers[i].resize((bytes + sizeof(std::int64_t) - 1) / sizeof(std::int64_t));
            column.sqldata = reinterpret_cast<char*>(buffers[i].data());
            column.sqlind = &indicators[i];
        }

        isc_dsql_execute(status, &scope.transaction_, &scope.statement_, SQLDA_VERSION1, nullptr);
        checkStatus(status);
        for (;;) {
            const ISC_STATUS fetched = isc_dsql_fetch(status, &scope.statement_, SQLDA_VERSION1, sqlda.get());
            if (fetched == 100)
                break;
            checkStatus(status);
            std::optional<std::string> key = textOf(sqlda->sqlvar[item]);
            if (key)
                read.try_emplace(std::move(*key), textOf(sqlda->sqlvar[descr1]));
        }
    }

} // namespace

void StockQuery::open(FirebirdConnection& connection)
{
    close();
    if (!connection.isConnected())
        throw DatabaseError("The database is not connected");
    Descriptions read;
    connection.talk([&] { readStock(connection, read); });
    descriptions_ = std::move(read);
    open_ = true;
}

void StockQuery::close()
{
    descriptions_ = {};
    open_ = false;
}

std::optional<std::string> StockQuery::description(std::string_view item) const
{
    const auto found = descriptions_.find(item);
    if (found == descriptions_.end())
        return std::nullopt;
    return found->second;
}

std::optional<std::u16string> StockQuery::descriptionText(std::string_view item) const
{
    std::optional<std::string> bytes = description(item);
    if (!bytes)
        return std::nullopt;
    return platform::fromAnsi(*bytes);
}

} // namespace labelapp
