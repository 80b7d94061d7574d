#pragma once
// The bytes of one blob of a fetched row, read whole in the transaction the
// row was fetched in. A blob stays open only while it is read.
#include <QByteArray>
#include <cstddef>
#include <ibase.h>
#include <string_view>

namespace labelapp {

// Throws DatabaseError with the client's message, or naming the column when
// the blob holds more than maxBytes bytes; nothing that large is allocated.
[[nodiscard]] QByteArray readBlob(
    isc_db_handle* db, isc_tr_handle* transaction, const ISC_QUAD& id, std::size_t maxBytes, std::string_view column);

} // namespace labelapp
