#pragma once
// The item list (mitems): the rows to label, in load order. Text fields hold
// ANSI bytes cut to 20 (empty = null); numbers are doubles or null.
//
// A row can be "pending": appended but not yet saved, as a stopped load
// leaves it. Leaving the editing state (leaveEditing) saves it when it holds
// a value and drops it otherwise; cancelPending drops it.
#include <cstddef>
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

struct ItemRow {
    std::string item;
    std::string barcode;
    std::optional<double> qty;
    std::optional<double> price;
    std::optional<double> pack;
    std::string sttype;

    [[nodiscard]] bool holdsValue() const;
};

// A cell: null, ANSI bytes (text fields) or a double (number fields).
using ItemValue = std::variant<std::monostate, std::string, double>;

class ItemList {
public:
    static constexpr std::size_t kTextSize = 20;

    // Saved rows plus the pending row, which is always the last one.
    [[nodiscard]] int rowCount() const;
    [[nodiscard]] const ItemRow& row(int index) const;
    [[nodiscard]] bool hasPendingRow() const { return pending_.has_value(); }

    [[nodiscard]] ItemValue value(int row, ItemField field) const;
    // Sets a cell and saves it at once (a pending row becomes a normal row).
    // Text is cut to 20 bytes; an empty text is null. Throws LabelError for a
    // value of the wrong kind or a row out of range.
    void setValue(int row, ItemField field, const ItemValue& value);
    // Deletes the rows with these indexes (any order, duplicates ignored).
    void deleteRows(std::vector<int> rows);
    // Sum of qty over all rows; null when no row has a qty.
    [[nodiscard]] std::optional<double> qtySum() const;

    // Discards every row, the pending one too.
    void clear();

    // --- the editing state, as the loader and the label run use it
    // Appends a pending row (leaving the editing state of one already there).
    void appendPendingRow();
    // Sets a cell of the pending row without saving it.
    void setPendingValue(ItemField field, const ItemValue& value);
    // Saves the pending row as it is, even without values (a loaded line).
    void savePending();
    // Leaves the editing state: the pending row is saved when it holds a
    // value, else dropped.
    void leaveEditing();
    void cancelPending() { pending_.reset(); }

private:
    ItemRow& rowAt(int index);

    std::vector<ItemRow> rows_;
    std::optional<ItemRow> pending_;
};

} // namespace labelapp
