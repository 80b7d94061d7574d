#pragma once
// One select statement on a connection, read whole: what a template's
// query, table or stored procedure needs of the ERP database. The statement
// runs in a read-only transaction that is rolled back afterwards, and only
// a select is run at all, so a template never changes the database. Its
// `?` parameters are bound to values through the client's parameter
// descriptors; a value never becomes part of the statement's text.
// Text goes both ways through the ANSI code page (character set NONE),
// text blobs included.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstddef>
#include <vector>

namespace labelapp {

class FirebirdConnection;

struct SelectResult {
    QStringList fields;
    std::vector<QVariantList> rows;
};

inline constexpr std::size_t kMaxSelectRows = 1'000'000;
// Far beyond a label's picture or text, small enough to hold in memory.
inline constexpr std::size_t kMaxBlobBytes = 16 * 1024 * 1024;

// Values: null, bool, whole numbers, doubles, dates and date-times as
// timestamps, anything else as its text. Result columns: text, whole
// numbers (scaled ones as doubles), floating numbers, dates, times,
// timestamps and booleans. A text blob (sub type 1) reads as a QString
// through the ANSI code page like a CHAR; a blob of any other sub type as a
// QByteArray (a picture, say), each read whole inside the statement's
// transaction. Arrays read as null.
// Throws DatabaseError with the client's message, or when the statement is
// not a select, the values do not match its parameters, it gives more than
// maxRows rows, or a blob holds more than maxBlobBytes bytes (the error
// names its column).
[[nodiscard]] SelectResult runSelect(FirebirdConnection& connection, const QString& sql, const QVariantList& params,
    std::size_t maxRows = kMaxSelectRows, std::size_t maxBlobBytes = kMaxBlobBytes);

} // namespace labelapp
