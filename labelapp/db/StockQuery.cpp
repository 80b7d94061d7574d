/*
 * Reads the whole stock table once into a hash map from ITEM text to DESCR1 text and answers
 * lookups from memory. open clears the table, then runs readStock through connection.talk.
 * readStock prepares the query, widens the descriptor when there are more columns than it first
 * made room for, and locates ITEM and DESCR1 by name. It then fetches every row, turning each
 * column into text with textOf. The map replaces the old one only after the whole read succeeds.
 * description looks a key up without copying it, and descriptionText decodes the result from the
 * ANSI code page.
 */
#include "labelapp/db/StockQuery.h"

#include "labelapp/core/NumberText.h"
#include "labelapp/db/DatabaseError.h"
#include "labelapp/db/FirebirdConnection.h"
#include "labelapp/db/ReadStatement.h"
#include "platform/system/AnsiCodePage.h"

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
    // In dialect 1, a NUMERIC that does not fit an integer type arrives as a double with a scale,
    // which is handled by floatingText.
    constexpr unsigned short sqlDialect = 1;

    bool sameName(const XSQLVAR& column, std::string_view name)
    {
        // The alias is not null-terminated, so its length comes from aliasname_length. Only the
        // alias is upper-cased, so the name passed in must already be upper case.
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
            // The low bit of sqltype marks a nullable column and is masked out before the type is
            // compared.
            const int type = column.sqltype & ~1;
            // For example, a DATE or BLOB column named ITEM is rejected here, before any row is
            // fetched.
            if (type != SQL_TEXT && type != SQL_VARYING && !isNumber(type))
                throw DatabaseError(
                    "The column " + std::string(name) + " of the stock table is neither text nor a number");
            // When two columns carry the name, the first one wins.
            return i;
        }
        throw DatabaseError("The stock table has no column " + std::string(name));
    }

    // A scaled whole number with its scale's decimals, as the database
    // itself shows NUMERIC(9,2) 1.5: "1.50".
    std::string scaledText(std::int64_t raw, int scale)
    {
        // For example, raw 150 with scale -2 becomes "150" and then "1.50". Raw -5 with scale -2
        // is padded to "005", becomes "0.05", and ends as "-0.05". Raw 12 with scale 1 becomes
        // "120".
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
            // For example, 1.5 with scale -2 gives "1.50". If to_chars reports an error, the value
            // falls through to the shortest form.
            const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, -scale);
            if (error == std::errc())
                return std::string(text, end);
        }
        // Unscaled values, infinite and NaN values, and to_chars failures all end here.
        return formatShortest(value);
    }

    // A number's text is what it is compared and shown as: a whole number
    // as its digits (an EAN kept in a NUMERIC(15,0) of dialect 1 is found
    // by its barcode), a scaled one with its scale's decimals, a floating
    // one as the shortest text that reads back to it.
    std::string numberText(const XSQLVAR& column)
    {
        const char* data = column.sqldata;
        // The generic lambda is instantiated once per integer width. memcpy reads the value
        // without assuming that sqldata is aligned for T.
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
        // This covers SQL_DOUBLE and SQL_D_FLOAT, the only other types that isNumber accepts; both
        // are read as a double.
        default: {
            double v = 0;
            std::memcpy(&v, data, sizeof v);
            return floatingText(v, column.sqlscale);
        }
        }
    }

    std::optional<std::string> textOf(const XSQLVAR& column)
    {
        // sqlind is read only for nullable columns, where a negative value means NULL.
        if ((column.sqltype & 1) && *column.sqlind < 0)
            return std::nullopt;
        const char* data = column.sqldata;
        const int type = column.sqltype & ~1;
        if (isNumber(type))
            return numberText(column);
        if (type == SQL_VARYING) {
            // A VARYING value starts with a two-byte length. Clamping it to sqllen keeps the copy
            // inside the buffer.
            std::uint16_t length = 0;
            std::memcpy(&length, data, sizeof length);
            return std::string(data + sizeof length, std::min<std::size_t>(length, column.sqllen));
        }
        // An all-blank CHAR value becomes an empty string, which is still a valid key.
        std::size_t length = static_cast<std::size_t>(column.sqllen);
        while (length > 0 && data[length - 1] == ' ')
            --length;
        return std::string(data, length);
    }

    // ITEM -> DESCR1 of every row; the first row of an ITEM wins.
    template <class Map> void readStock(FirebirdConnection& connection, Map& read)
    {
        ReadOnlyScope scope(connection.handle());
        ISC_STATUS_ARRAY status {};

        // The statement is first prepared with room for a single column. When sqld reports more
        // columns, a larger descriptor is described again.
        Sqlda sqlda = makeSqlda(1);
        isc_dsql_prepare(status, &scope.transaction, &scope.statement, 0, stockSql, sqlDialect, sqlda.get());
        checkStatus(status);
        if (sqlda->sqld > sqlda->sqln) {
            sqlda = makeSqlda(sqlda->sqld);
            isc_dsql_describe(status, &scope.statement, SQLDA_VERSION1, sqlda.get());
            checkStatus(status);
        }
        // Both columns are looked up before execution, so a missing or unusable column throws
        // before any row is read.
        const int item = findColumn(*sqlda, "ITEM");
        const int descr1 = findColumn(*sqlda, "DESCR1");

        // The fetch fills every column, these two or not.
        const ColumnBuffers buffers(*sqlda);

        // The statement is executed with no input descriptor, because the query has no parameters.
        isc_dsql_execute(status, &scope.transaction, &scope.statement, SQLDA_VERSION1, nullptr);
        checkStatus(status);
        for (;;) {
            // The loop ends when fetch returns 100; every other status goes through checkStatus.
            const ISC_STATUS fetched = isc_dsql_fetch(status, &scope.statement, SQLDA_VERSION1, sqlda.get());
            if (fetched == 100)
                break;
            checkStatus(status);
            std::optional<std::string> key = textOf(sqlda->sqlvar[item]);
            // try_emplace keeps the first row's value for a repeated ITEM. A null ITEM is skipped,
            // and a null DESCR1 is stored as nullopt.
            if (key)
                read.try_emplace(std::move(*key), textOf(sqlda->sqlvar[descr1]));
        }
    }

} // namespace

void StockQuery::open(FirebirdConnection& connection)
{
    // Closing first means that a failed open leaves the query empty and closed.
    close();
    if (!connection.isConnected())
        throw DatabaseError("The database is not connected");
    Descriptions read;
    connection.talk([&] { readStock(connection, read); });
    // The new map is installed only after readStock has finished, so an exception leaves
    // descriptions_ empty and open_ false.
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
    // The transparent Hash together with equal_to<> lets a string_view be looked up without
    // building a std::string.
    const auto found = descriptions_.find(item);
    if (found == descriptions_.end())
        return std::nullopt;
    // A found row whose DESCR1 was null returns nullopt, the same as a missing row.
    return found->second;
}

std::optional<std::u16string> StockQuery::descriptionText(std::string_view item) const
{
    std::optional<std::string> bytes = description(item);
    if (!bytes)
        return std::nullopt;
    // Decoding happens on every call; the table keeps only the raw bytes.
    return platform::fromAnsi(*bytes);
}

} // namespace labelapp
