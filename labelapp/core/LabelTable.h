#pragma once
// The label table (sttmp): one record per label to print, with the thirteen
// fields the label template reads, offered to the report as a table source.
//
// Labels come in runs of identical copies, so storage is by run: a record
// that equals the one before it costs nothing but a count. A new run packs
// its record (the null mask, then only the fields that hold a value, a text
// as its length byte and bytes) into the run store, which keeps a long
// table in a temporary file (RunStore): memory stays the same however many
// labels a run prints.
#include "labelapp/core/RunStore.h"
#include "report/data/frxDataSet.h"

#include <QDateTime>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace labelapp {

class DescriptionLookup;

// The fields in table order (names as the template knows them).
enum class LabelField {
    ITEM,
    DESCR,
    CATEGORY,
    QUANTITY,
    PRICE1,
    CURR,
    COST,
    OLD_COST,
    EXP_DATE,
    ID,
    PACK,
    descr1,
    sttype,
};
inline constexpr int kLabelFieldCount = 13;

class LabelTable : public report::TableSource {
public:
    LabelTable();

    // Closing discards every record; opening gives an empty table. A closed
    // table has no records.
    void open();
    void close();
    [[nodiscard]] bool isOpen() const { return open_; }

    // Not owned; null finds no description.
    void setDescriptionLookup(const DescriptionLookup* lookup) { lookup_ = lookup; }

    // --- a new record: insert, set fields, post (appends it) or cancel.
    // Errors (closed table, no record being inserted, a field of another
    // type, the computed descr1) throw LabelError.
    void insert();
    // ANSI bytes, cut to the field's size; empty is null.
    void setText(LabelField field, std::string_view ansi);
    void setNumber(LabelField field, double value);
    void setInteger(LabelField field, std::int32_t value);
    void setDateTime(LabelField field, const QDateTime& value);
    void setNull(LabelField field);
    void post();
    void cancel() { inserting_ = false; }

    // --- report::TableSource: a null QVariant for null; strings decoded from the
    // ANSI code page, floats as double, ID as int, EXP_DATE as QDateTime.
    [[nodiscard]] int RecordCount() const override { return recordCount_; }
    [[nodiscard]] QStringList FieldNames() const override;
    [[nodiscard]] QVariant Value(int record, int field) const override;

    // Stored ANSI bytes of a text field (empty for null).
    [[nodiscard]] std::string textBytes(int record, LabelField field) const;

    [[nodiscard]] static int fieldSize(LabelField field); // bytes of a text field, else 0

private:
    static constexpr int kTexts = 5; // ITEM, DESCR, CATEGORY, CURR, sttype
    static constexpr int kNumbers = 5; // QUANTITY, PRICE1, COST, OLD_COST, PACK

    struct Buffer {
        std::array<std::array<char, 50>, kTexts> text {};
        std::array<std::uint8_t, kTexts> textLength {};
        std::array<double, kNumbers> number {};
        std::int64_t dateMs = 0; // wall-clock time as UTC milliseconds
        std::int32_t id = 0;
        std::uint16_t nullMask = 0; // bit per field: set = null
    };
    static void pack(const Buffer& buffer, std::string& out);
    static void unpack(const char* in, Buffer& buffer);

    void requireInserting() const;
    void requireType(LabelField field, int type) const;
    // The record of a run, unpacked (kept for the next read of the same run).
    [[nodiscard]] const Buffer& recordOf(int record) const;

    bool open_ = false;
    bool inserting_ = false;
    Buffer buffer_;
    std::string packed_; // buffer_ packed, as post compares and stores it
    RunStore runs_;
    std::int32_t recordCount_ = 0;
    // The report reads records in order: the last run found, unpacked.
    mutable std::uint64_t unpackedRun_ = UINT64_MAX;
    mutable Buffer unpacked_;
    const DescriptionLookup* lookup_ = nullptr;
};

} // namespace labelapp
