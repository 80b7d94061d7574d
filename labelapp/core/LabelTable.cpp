/*
 * Implements LabelTable as an append-only record store that the report reads by index. insert
 * resets a Buffer with every field null, the setters fill slots and clear null bits, and post
 * packs the buffer. The packed bytes are stored in the RunStore only when they differ from the
 * last run's, so repeated copies only raise the count. Reads go through recordOf, which unpacks a
 * run once and reuses it while successive reads stay in that run. descr1 is never stored: Value
 * computes it from ITEM through the description lookup.
 */
#include "labelapp/core/LabelTable.h"

#include "labelapp/core/DescriptionLookup.h"
#include "labelapp/core/LabelError.h"
#include "platform/system/AnsiCodePage.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <optional>

namespace labelapp {

namespace {

    // Unscoped because requireType receives the type as an int and compares it with these values.
    enum Type { textType, floatType, dateTimeType, integerType, lookupType };

    // slot indexes Buffer::text for texts and Buffer::number for floats; the date and ID have
    // their own Buffer members, so their slot is unused. size bounds setText's copy and the descr1
    // lookup result.
    struct FieldInfo {
        const char* name;
        Type type;
        int slot; // text or number slot
        int size; // bytes of a text
    };

    // The order must match LabelField, since info and bit index by the enum value. Text sizes must
    // stay within 50, the width of Buffer::text, which also fits the one-byte length in the packed
    // record.
    constexpr std::array<FieldInfo, kLabelFieldCount> fields { {
        { "ITEM", textType, 0, 20 },
        { "DESCR", textType, 1, 50 },
        { "CATEGORY", textType, 2, 40 },
        { "QUANTITY", floatType, 0, 0 },
        { "PRICE1", floatType, 1, 0 },
        { "CURR", textType, 3, 5 },
        { "COST", floatType, 2, 0 },
        { "OLD_COST", floatType, 3, 0 },
        { "EXP_DATE", dateTimeType, 0, 0 },
        { "ID", integerType, 0, 0 },
        { "PACK", floatType, 4, 0 },
        { "descr1", lookupType, 0, 50 },
        { "sttype", textType, 4, 20 },
    } };

    const FieldInfo& info(LabelField field) { return fields.at(static_cast<std::size_t>(field)); }
    // One bit per field in nullMask; the 13 fields fit in the 16-bit mask.
    std::uint16_t bit(LabelField field) { return static_cast<std::uint16_t>(1u << static_cast<unsigned>(field)); }
    // The low 13 bits set: every field null.
    constexpr std::uint16_t allNull = (1u << kLabelFieldCount) - 1;

    // Most label text is ASCII, which needs no converter.
    QString decodeAnsi(std::string_view bytes)
    {
        // Bytes below 0x80 read the same in Latin-1 as in the ANSI code page, so the direct
        // conversion is used; any other byte goes through the platform's code page conversion.
        if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
            return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
        return QString::fromStdU16String(platform::fromAnsi(bytes));
    }

} // namespace

// --- the packed record: the null mask (2 bytes), then every field that
// holds a value in table order: a text as its length byte and bytes, a float
// or a date as 8 bytes, the ID as 4.

namespace {

    template <class T> void put(std::string& out, const T& value)
    {
        // Appends the value's raw bytes; unpack must read the same types in the same field order
        // for the record to come back.
        out.append(reinterpret_cast<const char*>(&value), sizeof value);
    }

    template <class T> T take(const char*& in)
    {
        // memcpy instead of a pointer cast because the position inside the packed string has no
        // alignment for T.
        T value {};
        std::memcpy(&value, in, sizeof value);
        in += sizeof value;
        return value;
    }

} // namespace

void LabelTable::pack(const Buffer& b, std::string& out)
{
    // For example, a record with only ITEM "AB" and QUANTITY 2 packs to the 2-byte mask, the
    // length byte 2 and "AB", then 8 bytes of double: 13 bytes in all.
    out.clear();
    put(out, b.nullMask);
    for (int field = 0; field < kLabelFieldCount; ++field) {
        const FieldInfo& f = fields[static_cast<std::size_t>(field)];
        if (b.nullMask & bit(static_cast<LabelField>(field)))
            continue;
        const auto slot = static_cast<std::size_t>(f.slot);
        switch (f.type) {
        case textType:
            out += static_cast<char>(b.textLength[slot]);
            out.append(b.text[slot].data(), b.textLength[slot]);
            break;
        case floatType:
            put(out, b.number[slot]);
            break;
        case dateTimeType:
            put(out, b.dateMs);
            break;
        case integerType:
            put(out, b.id);
            break;
        // descr1 is computed on read and packs nothing; its null bit stays set because no setter
        // clears it.
        case lookupType:
            break;
        }
    }
}

void LabelTable::unpack(const char* in, Buffer& b)
{
    // Reset first so slots of null fields read as zero rather than as values left from the
    // previously unpacked run.
    b = Buffer {};
    b.nullMask = take<std::uint16_t>(in);
    for (int field = 0; field < kLabelFieldCount; ++field) {
        const FieldInfo& f = fields[static_cast<std::size_t>(field)];
        if (b.nullMask & bit(static_cast<LabelField>(field)))
            continue;
        const auto slot = static_cast<std::size_t>(f.slot);
        switch (f.type) {
        case textType:
            b.textLength[slot] = take<std::uint8_t>(in);
            std::memcpy(b.text[slot].data(), in, b.textLength[slot]);
            in += b.textLength[slot];
            break;
        case floatType:
            b.number[slot] = take<double>(in);
            break;
        case dateTimeType:
            b.dateMs = take<std::int64_t>(in);
            break;
        case integerType:
            b.id = take<std::int32_t>(in);
            break;
        case lookupType:
            break;
        }
    }
}

// The idle buffer starts all null, as insert leaves it.
LabelTable::LabelTable() { buffer_.nullMask = allNull; }

int LabelTable::fieldSize(LabelField field) { return info(field).type == textType ? info(field).size : 0; }

void LabelTable::open()
{
    // Reopening discards any existing records and any record being inserted.
    close();
    open_ = true;
}

void LabelTable::close()
{
    open_ = false;
    inserting_ = false;
    runs_.clear();
    recordCount_ = 0;
    // UINT64_MAX means no run is cached; it must be reset because the run store now holds
    // different runs.
    unpackedRun_ = UINT64_MAX;
}

void LabelTable::insert()
{
    if (!open_)
        throw LabelError("Cannot perform this operation on a closed dataset");
    // Each insert starts from all-null, so a field not set for this record never inherits the
    // previous record's value.
    buffer_ = Buffer {};
    buffer_.nullMask = allNull;
    inserting_ = true;
}

void LabelTable::requireInserting() const
{
    if (!inserting_)
        throw LabelError("Dataset not in edit or insert mode");
}

void LabelTable::requireType(LabelField field, int type) const
{
    requireInserting();
    const FieldInfo& f = info(field);
    if (f.type == lookupType)
        throw LabelError(std::string("Field '") + f.name + "' cannot be modified");
    if (f.type != type)
        throw LabelError(std::string("Field '") + f.name + "' is not of this type");
}

void LabelTable::setText(LabelField field, std::string_view ansi)
{
    requireType(field, textType);
    const FieldInfo& f = info(field);
    const auto slot = static_cast<std::size_t>(f.slot);
    // Text longer than the field is cut by bytes; for example, a 60-byte DESCR keeps its first 50.
    const std::size_t length = std::min(ansi.size(), static_cast<std::size_t>(f.size));
    std::memcpy(buffer_.text[slot].data(), ansi.data(), length);
    buffer_.textLength[slot] = static_cast<std::uint8_t>(length);
    // Empty text marks the field null, the same as setNull.
    if (length == 0)
        buffer_.nullMask |= bit(field);
    else
        buffer_.nullMask &= static_cast<std::uint16_t>(~bit(field));
}

void LabelTable::setNumber(LabelField field, double value)
{
    requireType(field, floatType);
    buffer_.number[static_cast<std::size_t>(info(field).slot)] = value;
    buffer_.nullMask &= static_cast<std::uint16_t>(~bit(field));
}

void LabelTable::setInteger(LabelField field, std::int32_t value)
{
    requireType(field, integerType);
    buffer_.id = value;
    buffer_.nullMask &= static_cast<std::uint16_t>(~bit(field));
}

void LabelTable::setDateTime(LabelField field, const QDateTime& value)
{
    requireType(field, dateTimeType);
    // An invalid QDateTime is stored as null instead of a date.
    if (!value.isValid()) {
        setNull(field);
        return;
    }
    // The date and time are relabelled as UTC rather than converted, so the stored milliseconds
    // encode the wall-clock reading itself.
    buffer_.dateMs = QDateTime(value.date(), value.time(), Qt::UTC).toMSecsSinceEpoch();
    buffer_.nullMask &= static_cast<std::uint16_t>(~bit(field));
}

void LabelTable::setNull(LabelField field)
{
    requireInserting();
    if (info(field).type == lookupType)
        throw LabelError(std::string("Field '") + info(field).name + "' cannot be modified");
    buffer_.nullMask |= bit(field);
    if (info(field).type == textType)
        buffer_.textLength[static_cast<std::size_t>(info(field).slot)] = 0;
}

void LabelTable::post()
{
    requireInserting();
    // recordCount_ is int32 and RecordCount returns int, so posting stops at 2^31 - 1 records.
    if (recordCount_ == std::numeric_limits<std::int32_t>::max())
        throw LabelError("The label table cannot hold more records");
    pack(buffer_, packed_);
    // Only the last run is compared: identical records that are not adjacent start separate runs.
    // A new run starts at index recordCount_; otherwise the record joins the last run.
    if (runs_.empty() || runs_.lastPacked() != std::string_view(packed_))
        runs_.append(recordCount_, packed_);
    ++recordCount_;
    inserting_ = false;
}

const LabelTable::Buffer& LabelTable::recordOf(int record) const
{
    const RunStore::Found run = runs_.find(record);
    // Reads 0, 1 and 2 from one run unpack once; alternating between two runs unpacks on every
    // read.
    if (run.run != unpackedRun_) {
        unpack(run.packed.data(), unpacked_);
        unpackedRun_ = run.run;
    }
    return unpacked_;
}

QStringList LabelTable::FieldNames() const
{
    QStringList names;
    for (const FieldInfo& f : fields)
        names << QString::fromLatin1(f.name);
    return names;
}

std::string LabelTable::textBytes(int record, LabelField field) const
{
    // An index out of range, or a field that is not text, gives empty bytes, the same as null.
    if (record < 0 || record >= recordCount_ || info(field).type != textType)
        return {};
    const Buffer& b = recordOf(record);
    const auto slot = static_cast<std::size_t>(info(field).slot);
    return std::string(b.text[slot].data(), b.textLength[slot]);
}

QVariant LabelTable::Value(int record, int field) const
{
    if (record < 0 || record >= recordCount_ || field < 0 || field >= kLabelFieldCount)
        return {};
    const Buffer& run = recordOf(record);
    const auto text = [&run](int slot) {
        const auto s = static_cast<std::size_t>(slot);
        return std::string_view(run.text[s].data(), run.textLength[s]);
    };
    const auto f = static_cast<LabelField>(field);
    const FieldInfo& fi = info(f);
    if (fi.type == lookupType) {
        // descr1 depends only on ITEM: it is null when no lookup is set or ITEM is null,
        // regardless of its own null bit.
        if (!lookup_ || (run.nullMask & bit(LabelField::ITEM)))
            return {};
        const std::optional<std::string> found = lookup_->description(text(info(LabelField::ITEM).slot));
        if (!found || found->empty())
            return {};
        // The found description is cut to descr1's 50 bytes before decoding.
        return decodeAnsi(std::string_view(*found).substr(0, static_cast<std::size_t>(fi.size)));
    }
    if (run.nullMask & bit(f))
        return {};
    switch (fi.type) {
    case textType:
        return decodeAnsi(text(fi.slot));
    case floatType:
        return run.number[static_cast<std::size_t>(fi.slot)];
    case integerType:
        return run.id;
    case dateTimeType: {
        // Reads the milliseconds back as UTC and drops the zone, giving the same wall-clock date
        // and time that setDateTime received.
        const QDateTime utc = QDateTime::fromMSecsSinceEpoch(run.dateMs, Qt::UTC);
        return QDateTime(utc.date(), utc.time());
    }
    default:
        return {};
    }
}

} // namespace labelapp
