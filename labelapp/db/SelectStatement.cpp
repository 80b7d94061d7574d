/*
 * Runs one parameterised select and reads every row into memory. runSelect converts the text to
 * ANSI and runs select under the connection's read time-out. select prepares the statement inside
 * a ReadOnlyScope and rejects anything but a select. It then binds the values into Bound storage,
 * describes the columns again when they outnumber the first descriptor, and backs them with
 * ColumnBuffers. Each fetched column is converted by valueOf, or by blobValue for blobs. The
 * scope, the descriptors, Bound and the buffers all live on select's stack until the last fetch.
 */
#include "labelapp/db/SelectStatement.h"

#include "labelapp/db/BlobRead.h"
#include "labelapp/db/DatabaseError.h"
#include "labelapp/db/FirebirdConnection.h"
#include "labelapp/db/ReadStatement.h"
#include "platform/system/AnsiCodePage.h"

#include <QDateTime>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

namespace labelapp {

namespace {

    // This matches the dialect the connection attaches with.
    constexpr unsigned short sqlDialect = 1;
    // A CHAR's sqllen is a short, and this is the largest text length bound.
    constexpr std::size_t maxTextBytes = 32765; // a CHAR's limit in the client's descriptor

    // The reply is a tag byte, a two-byte little-endian length, then the value. An unexpected tag
    // gives 0, which the caller treats as not a select.
    int statementType(isc_stmt_handle* statement)
    {
        const char items[] = { isc_info_sql_stmt_type };
        char buffer[16] {};
        ISC_STATUS_ARRAY status {};
        isc_dsql_sql_info(status, statement, sizeof items, items, sizeof buffer, buffer);
        checkStatus(status);
        if (buffer[0] != isc_info_sql_stmt_type)
            return 0;
        const short length = static_cast<short>(isc_vax_integer(buffer + 1, 2));
        return static_cast<int>(isc_vax_integer(buffer + 3, length));
    }

    // Storage for the bound values, alive until the statement has run.
    struct Bound {
        // Each parameter appends at most one element to exactly one of these vectors.
        std::vector<std::int64_t> numbers;
        std::vector<double> doubles;
        std::vector<ISC_TIMESTAMP> stamps;
        std::vector<std::string> texts;
        std::vector<short> indicators;
    };

    // The date and time fields are taken as they stand, ignoring any time zone.
    // isc_encode_timestamp takes whole seconds. The time part counts tenths of milliseconds, so
    // 250 ms adds 2500.
    ISC_TIMESTAMP timestampOf(const QDateTime& when)
    {
        std::tm t {};
        const QDate d = when.date();
        const QTime clock = when.time();
        t.tm_year = d.year() - 1900;
        t.tm_mon = d.month() - 1;
        t.tm_mday = d.day();
        t.tm_hour = clock.hour();
        t.tm_min = clock.minute();
        t.tm_sec = clock.second();
        ISC_TIMESTAMP stamp {};
        isc_encode_timestamp(&t, &stamp);
        stamp.timestamp_time += static_cast<ISC_TIME>(clock.msec() * 10);
        return stamp;
    }

    void bindValues(XSQLDA& in, const QVariantList& params, Bound& bound)
    {
        const auto n = static_cast<std::size_t>(params.size());
        // Reserved up front: the descriptors point into these vectors.
        bound.numbers.reserve(n);
        bound.doubles.reserve(n);
        bound.stamps.reserve(n);
        bound.texts.reserve(n);
        // Indicators are indexed by i rather than appended, so they are assigned in full. Because
        // no vector ever grows past the n reserved, the pointers stored in earlier descriptors are
        // never invalidated.
        bound.indicators.assign(n, 0);
        for (std::size_t i = 0; i < n; ++i) {
            XSQLVAR& v = in.sqlvar[i];
            const QVariant& value = params[static_cast<qsizetype>(i)];
            v.sqlind = &bound.indicators[i];
            // Numbers go unscaled, and the server converts them to the parameter's declared type.
            v.sqlscale = 0;
            // A null is sent as a nullable zero-length CHAR with indicator -1. The empty string
            // only provides a valid data pointer.
            if (value.isNull()) {
                v.sqltype = SQL_TEXT | 1;
                v.sqllen = 0;
                bound.texts.emplace_back();
                v.sqldata = bound.texts.back().data();
                bound.indicators[i] = -1;
                continue;
            }
            // Bool goes through toLongLong, so true becomes 1. ULongLong is not listed, so it
            // falls to the default and is bound as its text.
            switch (value.typeId()) {
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
                bound.numbers.push_back(value.toLongLong());
                v.sqltype = SQL_INT64 | 1;
                v.sqllen = sizeof(std::int64_t);
                v.sqldata = reinterpret_cast<char*>(&bound.numbers.back());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                // NaN and infinities are rejected, and the error uses a 1-based parameter number.
                if (!std::isfinite(value.toDouble()))
                    throw DatabaseError("parameter " + std::to_string(i + 1) + " is not a finite number");
                bound.doubles.push_back(value.toDouble());
                v.sqltype = SQL_DOUBLE | 1;
                v.sqllen = sizeof(double);
                v.sqldata = reinterpret_cast<char*>(&bound.doubles.back());
                break;
            case QMetaType::QDate:
            case QMetaType::QDateTime:
                bound.stamps.push_back(
                    timestampOf(value.typeId() == QMetaType::QDate ? value.toDate().startOfDay() : value.toDateTime()));
                v.sqltype = SQL_TIMESTAMP | 1;
                v.sqllen = sizeof(ISC_TIMESTAMP);
                v.sqldata = reinterpret_cast<char*>(&bound.stamps.back());
                break;
            default: {
                // The limit counts bytes after conversion to ANSI, not characters.
                std::string bytes = platform::toAnsi(value.toString().toStdU16String());
                if (bytes.size() > maxTextBytes)
                    throw DatabaseError("parameter " + std::to_string(i + 1) + " is longer than "
                        + std::to_string(maxTextBytes) + " bytes");
                bound.texts.push_back(std::move(bytes));
                v.sqltype = SQL_TEXT | 1;
                // The length fits a short because of the check above.
                v.sqllen = static_cast<short>(bound.texts.back().size());
                v.sqldata = bound.texts.back().data();
                break;
            }
            }
        }
    }

    QString ansiText(const char* data, std::size_t length)
    {
        return QString::fromStdU16String(platform::fromAnsi(std::string_view(data, length)));
    }

    QVariant valueOf(const XSQLVAR& column)
    {
        // Bit 1 of sqltype marks a nullable column. A negative indicator gives an invalid
        // QVariant, which reads as null.
        if ((column.sqltype & 1) && *column.sqlind < 0)
            return {};
        const char* data = column.sqldata;
        // A negative scale divides by a power of ten: raw 12345 with scale -2 gives 123.45 as a
        // double. Scale 0 gives the whole number.
        const auto scaled = [&](std::int64_t raw) -> QVariant {
            if (column.sqlscale >= 0)
                return QVariant(static_cast<qlonglong>(raw));
            return QVariant(static_cast<double>(raw) / std::pow(10.0, -column.sqlscale));
        };
        switch (column.sqltype & ~1) {
        case SQL_TEXT: {
            std::size_t length = static_cast<std::size_t>(column.sqllen);
            // CHAR values come padded with spaces to their declared length, so "AB  " reads as
            // "AB". Trailing spaces stored in the data are lost the same way.
            while (length > 0 && data[length - 1] == ' ')
                --length;
            return ansiText(data, length);
        }
        case SQL_VARYING: {
            std::uint16_t length = 0;
            // The length prefix is copied out rather than read through a cast, and it is capped at
            // sqllen.
            std::memcpy(&length, data, sizeof length);
            return ansiText(data + sizeof length, std::min<std::size_t>(length, column.sqllen));
        }
        case SQL_SHORT: {
            std::int16_t v = 0;
            std::memcpy(&v, data, sizeof v);
            return scaled(v);
        }
        case SQL_LONG: {
            std::int32_t v = 0;
            std::memcpy(&v, data, sizeof v);
            return scaled(v);
        }
        case SQL_INT64: {
            std::int64_t v = 0;
            std::memcpy(&v, data, sizeof v);
            return scaled(v);
        }
        case SQL_FLOAT: {
            float v = 0;
            std::memcpy(&v, data, sizeof v);
            return static_cast<double>(v);
        }
        case SQL_DOUBLE:
        case SQL_D_FLOAT: {
            double v = 0;
            std::memcpy(&v, data, sizeof v);
            return v;
        }
        case SQL_TIMESTAMP: {
            ISC_TIMESTAMP stamp {};
            std::memcpy(&stamp, data, sizeof stamp);
            std::tm t {};
            isc_decode_timestamp(&stamp, &t);
            const QDate d(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
            // The time part's last four digits are tenths of milliseconds below the second: 2500
            // becomes 250 ms.
            const QTime clock(t.tm_hour, t.tm_min, t.tm_sec, static_cast<int>(stamp.timestamp_time % 10000) / 10);
            return QDateTime(d, clock);
        }
        case SQL_TYPE_DATE: {
            ISC_DATE date {};
            std::memcpy(&date, data, sizeof date);
            std::tm t {};
            isc_decode_sql_date(&date, &t);
            return QDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
        }
        case SQL_TYPE_TIME: {
            ISC_TIME time {};
            std::memcpy(&time, data, sizeof time);
            std::tm t {};
            isc_decode_sql_time(&time, &t);
            return QTime(t.tm_hour, t.tm_min, t.tm_sec, static_cast<int>(time % 10000) / 10);
        }
        // A boolean is a single byte, and any nonzero value reads as true.
        case SQL_BOOLEAN:
            return data[0] != 0;
        // Arrays and any type not listed above read as null.
        default:
            return {};
        }
    }

    bool isBlob(const XSQLVAR& column) { return (column.sqltype & ~1) == SQL_BLOB; }

    // A text blob (sub type 1) holds ANSI bytes like a CHAR column; any
    // other sub type is bytes, a picture for instance.
    QVariant blobValue(FirebirdConnection& connection, isc_tr_handle& transaction, const XSQLVAR& column,
        std::size_t maxBytes, const QString& name)
    {
        if ((column.sqltype & 1) && *column.sqlind < 0)
            return {};
        // A blob column holds only the blob's id. Its contents are read through the same
        // transaction the row was fetched in.
        ISC_QUAD id {};
        std::memcpy(&id, column.sqldata, sizeof id);
        // The column's name is passed along, so an error from the read can name the column.
        const QByteArray bytes = readBlob(connection.handle(), &transaction, id, maxBytes, name.toStdString());
        if (column.sqlsubtype == 1)
            return ansiText(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        return bytes;
    }

    SelectResult select(FirebirdConnection& connection, const std::string& text, const QVariantList& params,
        std::size_t maxRows, std::size_t maxBlobBytes)
    {
        ReadOnlyScope scope(connection.handle());
        SelectResult result;
        ISC_STATUS_ARRAY status {};

        Sqlda out = makeSqlda(1);
        isc_dsql_prepare(status, &scope.transaction, &scope.statement, static_cast<unsigned short>(text.size()),
            text.data(), sqlDialect, out.get());
        checkStatus(status);
        const int type = statementType(&scope.statement);
        if (type != isc_info_sql_stmt_select && type != isc_info_sql_stmt_select_for_upd)
            throw DatabaseError("Only a select statement can fill a template's data set");

        // The count is capped so it fits the short. With more values than that, the sqld check
        // below then fails.
        Sqlda in = makeSqlda(static_cast<short>(std::min<qsizetype>(params.size(), 32000)));
        isc_dsql_describe_bind(status, &scope.statement, SQLDA_VERSION1, in.get());
        checkStatus(status);
        if (in->sqld != params.size())
            throw DatabaseError("The statement has " + std::to_string(in->sqld) + " parameters, but "
                + std::to_string(params.size()) + " values are given");
        Bound bound;
        bindValues(*in, params, bound);

        // With zero or one column, the first description already holds everything.
        if (out->sqld > out->sqln) {
            out = makeSqlda(out->sqld);
            isc_dsql_describe(status, &scope.statement, SQLDA_VERSION1, out.get());
            checkStatus(status);
        }
        const int columns = out->sqld;
        // The buffers live until select returns, past the last fetch that writes into them.
        const ColumnBuffers buffers(*out);
        for (int i = 0; i < columns; ++i) {
            const XSQLVAR& column = out->sqlvar[i];
            result.fields.append(ansiText(column.aliasname, static_cast<std::size_t>(column.aliasname_length)));
        }

        isc_dsql_execute(
            status, &scope.transaction, &scope.statement, SQLDA_VERSION1, params.isEmpty() ? nullptr : in.get());
        checkStatus(status);
        for (;;) {
            // 100 means the cursor is exhausted. Any other error goes to checkStatus.
            const ISC_STATUS fetched = isc_dsql_fetch(status, &scope.statement, SQLDA_VERSION1, out.get());
            if (fetched == 100)
                break;
            checkStatus(status);
            // The check runs before the row is stored: with maxRows 2, two rows pass and the fetch
            // of a third throws.
            if (result.rows.size() >= maxRows)
                throw DatabaseError("The statement gives more than " + std::to_string(maxRows) + " rows");
            QVariantList row;
            row.reserve(columns);
            for (int i = 0; i < columns; ++i) {
                const XSQLVAR& column = out->sqlvar[i];
                row.append(isBlob(column)
                        ? blobValue(connection, scope.transaction, column, maxBlobBytes, result.fields[i])
                        : valueOf(column));
            }
            result.rows.push_back(std::move(row));
        }
        return result;
    }

} // namespace

SelectResult runSelect(FirebirdConnection& connection, const QString& sql, const QVariantList& params,
    std::size_t maxRows, std::size_t maxBlobBytes)
{
    if (!connection.isConnected())
        throw DatabaseError("The database is not connected");
    // The prepare call takes the length as an unsigned short, which gives the 65535-byte limit
    // after conversion.
    const std::string text = platform::toAnsi(sql.toStdU16String());
    if (text.size() > 65535)
        throw DatabaseError("The statement is longer than 65535 bytes");
    SelectResult result;
    // result is assigned only when select finishes. On a time-out, talk throws after the
    // connection is cut, and the caller sees no partial rows.
    connection.talk([&] { result = select(connection, text, params, maxRows, maxBlobBytes); });
    return result;
}

} // namespace labelapp
