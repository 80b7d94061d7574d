/*
 * Reads a whole blob into a QByteArray in segments of up to 65535 bytes. OpenBlob keeps the handle
 * open for the length of the read. When the server reports a total length, the size limit is
 * checked before anything is allocated; the limit is checked again for each segment, so a blob
 * with no reported length also stops at maxBytes.
 */
#include "labelapp/db/BlobRead.h"

#include "labelapp/db/DatabaseError.h"

#include <algorithm>
#include <string>
#include <vector>

namespace labelapp {

namespace {

    // The client's segment length is an unsigned short.
    constexpr unsigned short kSegmentBytes = 65535;

    // Holds the open blob handle and closes it when the read ends, whether it returns or throws.
    class OpenBlob {
    public:
        OpenBlob(isc_db_handle* db, isc_tr_handle* transaction, ISC_QUAD id)
        {
            ISC_STATUS_ARRAY status {};
            isc_open_blob2(status, db, transaction, &handle, &id, 0, nullptr);
            // If opening fails, checkStatus throws from the constructor, so the destructor never
            // runs for a handle that was not opened.
            checkStatus(status);
        }
        ~OpenBlob()
        {
            ISC_STATUS_ARRAY status {};
            if (handle)
                isc_close_blob(status, &handle);
        }
        OpenBlob(const OpenBlob&) = delete;
        OpenBlob& operator=(const OpenBlob&) = delete;

        isc_blob_handle handle = 0;
    };

    // The length the server gives for the whole blob, or 0 when it gives none
    // (the segments are counted as they come then).
    std::size_t totalLength(isc_blob_handle* blob)
    {
        // The reply is the item code, a two-byte little-endian length, then an integer of that
        // many bytes; any other shape gives 0.
        const char items[] = { isc_info_blob_total_length };
        char buffer[32] {};
        ISC_STATUS_ARRAY status {};
        isc_blob_info(status, blob, sizeof items, items, sizeof buffer, buffer);
        checkStatus(status);
        if (buffer[0] != isc_info_blob_total_length)
            return 0;
        const auto length = static_cast<short>(isc_vax_integer(buffer + 1, 2));
        // Lengths above 8 cannot fit an ISC_INT64, so they are treated as no answer.
        if (length <= 0 || length > 8)
            return 0;
        const ISC_INT64 total = isc_portable_integer(reinterpret_cast<const ISC_UCHAR*>(buffer + 3), length);
        return total > 0 ? static_cast<std::size_t>(total) : 0;
    }

    [[noreturn]] void tooLarge(std::string_view column, std::size_t maxBytes)
    {
        throw DatabaseError(
            "The blob in column " + std::string(column) + " is larger than " + std::to_string(maxBytes) + " bytes");
    }

} // namespace

QByteArray readBlob(
    isc_db_handle* db, isc_tr_handle* transaction, const ISC_QUAD& id, std::size_t maxBytes, std::string_view column)
{
    OpenBlob blob(db, transaction, id);
    const std::size_t expected = totalLength(&blob.handle);
    // A blob the server reports as too large is rejected before the reserve below allocates for
    // it.
    if (expected > maxBytes)
        tooLarge(column, maxBytes);
    QByteArray bytes;
    // With no reported length, expected is 0 and the array grows as segments arrive.
    bytes.reserve(static_cast<qsizetype>(expected));
    std::vector<char> segment(kSegmentBytes);
    for (;;) {
        ISC_STATUS_ARRAY status {};
        unsigned short got = 0;
        isc_get_segment(status, &blob.handle, &got, kSegmentBytes, segment.data());
        // A segment longer than the buffer comes in parts (isc_segment); the
        // end of the blob is isc_segstr_eof.
        if (status[1] == isc_segstr_eof)
            break;
        // Status codes other than these two are errors; checkStatus throws with the client's text,
        // and the fixed message covers a status that checkStatus does not treat as an error.
        if (status[1] != 0 && status[1] != isc_segment) {
            checkStatus(status);
            throw DatabaseError("The blob in column " + std::string(column) + " cannot be read");
        }
        // Written as a subtraction because bytes.size() never exceeds maxBytes here, so the check
        // cannot overflow the way bytes.size() + got could.
        if (got > maxBytes - static_cast<std::size_t>(bytes.size()))
            tooLarge(column, maxBytes);
        bytes.append(segment.data(), got);
    }
    return bytes;
}

} // namespace labelapp
