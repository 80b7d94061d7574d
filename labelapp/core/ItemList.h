#pragma once
// The item list (mitems): the rows to label, in load order. Text fields hold
// ANSI bytes cut to 20 (empty = null); numbers are doubles or null.
//
// A row can be "pending": appended but not yet saved, as a stopped load
// leaves it. Leaving the editing state (leaveEditing) saves it when it holds
// a value and drops it otherwise; cancelPending drops it.
//
// Lists of a hundred thousand rows are usual, so saved rows are kept packed
// in one byte store (only the fields that hold a value, each text with its
// own length) and handed out as ItemRow values, which need no heap.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace labelapp {

// The list's fields in their order.
enum class ItemField { item, barcode, qty, price, pack, sttype };
inline constexpr int kItemFieldCount = 6;

[[nodiscard]] std::string_view itemFieldName(ItemField field);
[[nodiscard]] bool isTextField(ItemField field);

// One row with its texts inline.
class ItemRow {
public:
    static constexpr std::size_t kTextSize = 20;

    [[nodiscard]] std::string_view item() const { return text(ItemField::item); }
    [[nodiscard]] std::string_view barcode() const { return text(ItemField::barcode); }
    [[nodiscard]] std::string_view sttype() const { return text(ItemField::sttype); }
    [[nodiscard]] std::optional<double> qty() const { return number(ItemField::qty); }
    [[nodiscard]] std::optional<double> price() const { return number(ItemField::price); }
    [[nodiscard]] std::optional<double> pack() const { return number(ItemField::pack); }

    // Empty for a null text and for a number field.
    [[nodiscard]] std::string_view text(ItemField field) const;
    // Null for a null number and for a text field.
    [[nodiscard]] std::optional<double> number(ItemField field) const;
    // Cut to kTextSize bytes; empty is null. Ignored for a number field.
    void setText(ItemField field, std::string_view ansi);
    // Ignored for a text field.
    void setNumber(ItemField field, std::optional<double> value);

    [[nodiscard]] bool holdsValue() const;

    // The barcode as stored is not the text it was given: the symbol would
    // carry other data than the list meant. Setting the barcode's text
    // records whether it was cut to kTextSize bytes; whoever converted it to
    // the ANSI code page says whether characters were lost on the way.
    [[nodiscard]] bool barcodeCut() const { return (barcodeAltered_ & kBarcodeCut) != 0; }
    [[nodiscard]] bool barcodeLostCharacters() const { return (barcodeAltered_ & kBarcodeLost) != 0; }
    void setBarcodeLostCharacters(bool lost);

    // Both marks as one value of two bits, for storing rows packed.
    static constexpr std::uint8_t kBarcodeCut = 1;
    static constexpr std::uint8_t kBarcodeLost = 2;
    [[nodiscard]] std::uint8_t barcodeAltered() const { return barcodeAltered_; }
    void setBarcodeAltered(std::uint8_t marks) { barcodeAltered_ = marks & (kBarcodeCut | kBarcodeLost); }

private:
    std::array<std::array<char, kTextSize>, 3> text_ {};
    std::array<std::uint8_t, 3> textLength_ {};
    std::uint8_t numberSet_ = 0; // bit per number slot
    std::uint8_t barcodeAltered_ = 0;
    std::array<double, 3> number_ {};
};

// A cell: null, ANSI bytes (text fields) or a double (number fields).
using ItemValue = std::variant<std::monostate, std::string, double>;

class ItemList {
public:
    static constexpr std::size_t kTextSize = ItemRow::kTextSize;

    // Saved rows plus the pending row, which is always the last one.
    [[nodiscard]] int rowCount() const;
    [[nodiscard]] ItemRow row(int index) const;
    [[nodiscard]] bool hasPendingRow() const { return pending_.has_value(); }

    [[nodiscard]] ItemValue value(int row, ItemField field) const;
    // Sets a cell and saves it at once (a pending row becomes a normal row).
    // Text is cut to 20 bytes; an empty text is null. Throws LabelError for a
    // value of the wrong kind or a row out of range.
    // `barcodeLostCharacters` marks a barcode whose text had characters the
    // code page lacks (the ANSI text cannot tell).
    void setValue(int row, ItemField field, const ItemValue& value, bool barcodeLostCharacters = false);
    // Deletes the rows with these indexes (any order, duplicates ignored).
    void deleteRows(std::vector<int> rows);
    // Sum of qty over all rows; null when no row has a qty.
    [[nodiscard]] std::optional<double> qtySum() const;

    // Discards every row, the pending one too, and gives their memory back.
    void clear();

    // --- loading, as the loader does it
    // Room for this many more saved rows whose texts take about textBytes in
    // all, so a large load does not grow its storage step by step.
    void reserve(int rows, std::size_t textBytes);
    // Saves a row at the end (leaving the editing state of one already there).
    void appendRow(const ItemRow& row);

    // --- the editing state, as the loader and the label run use it
    // Appends a pending row (leaving the editing state of one already there).
    void appendPendingRow(const ItemRow& row = {});
    // Sets a cell of the pending row without saving it.
    void setPendingValue(ItemField field, const ItemValue& value);
    // Saves the pending row as it is, even without values (a loaded line).
    void savePending();
    // Leaves the editing state: the pending row is saved when it holds a
    // value, else dropped.
    void leaveEditing();
    void cancelPending() { pending_.reset(); }

private:
    void checkIndex(int index) const;
    [[nodiscard]] bool isPending(int index) const;
    // Packs a row into the store: in place when it fits there, else at the end.
    [[nodiscard]] std::uint32_t store(const ItemRow& row, std::optional<std::uint32_t> at = std::nullopt);
    void compactWhenMostlyDead();

    std::vector<std::uint32_t> offsets_; // of every saved row in bytes_
    std::string bytes_;
    std::size_t deadBytes_ = 0; // left behind by deleted and regrown rows
    std::optional<ItemRow> pending_;
};

} // namespace labelapp
