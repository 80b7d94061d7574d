/*
 * Turns the item list into label table records, one record per printed copy of each row.
 * expandItemList works on a whole list: it empties the table, rounds and checks every row's copies
 * against the run's limit, and only then writes records. LabelExpander takes rows one at a time
 * through clear, appendRow and appendPendingRow. It keeps the first limit error instead of
 * throwing, empties the table at that point and throws the error from finish, so finish must be
 * called after the last row.
 */
#include "labelapp/core/LabelExpansion.h"

#include "labelapp/core/DecimalRounding.h"
#include "labelapp/core/ItemList.h"
#include "labelapp/core/LabelError.h"
#include "labelapp/core/LabelTable.h"
#include "labelapp/core/NumberText.h"
#include "platform/system/AnsiCodePage.h"
#include "platform/system/CodePage.h"
#include "platform/system/Rounding.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace labelapp {

namespace {

    // Copies and the running total must fit the int32 copy counts, so the limit never exceeds
    // int32's maximum, whatever maxLabels says.
    constexpr std::int64_t copyLimit = std::numeric_limits<std::int32_t>::max();

    [[noreturn]] void tooMany(int row, const ItemRow& item, double copies, std::int64_t maxLabels)
    {
        throw LabelError("Row " + std::to_string(row + 1) + " (item \""
            + platform::utf16ToUtf8(platform::fromAnsi(item.item())) + "\"): " + formatShortest(copies)
            + " copies cannot be printed (at most " + std::to_string(maxLabels) + " labels per run)");
    }

    // The copies of row `r` when the run's records so far are `total`;
    // throws when they take the run past its limit.
    std::int32_t checkedCopies(int r, const ItemRow& row, std::int64_t total, std::int64_t maxLabels)
    {
        const double rounded = roundedCopies(row);
        if (rounded <= 0)
            return 0;
        const std::int64_t limit = std::min(maxLabels, copyLimit);
        // limit - total is the room left in the run: with maxLabels 1000 and 990 records so far, a
        // row of 11 copies throws and one of 10 fits.
        if (rounded > static_cast<double>(limit - total))
            tooMany(r, row, rounded, maxLabels);
        return static_cast<std::int32_t>(rounded);
    }

    // Copy counts of every row, checked against the limits before any
    // record is made.
    std::vector<std::int32_t> copyCounts(const ItemList& list, std::int64_t maxLabels)
    {
        std::vector<std::int32_t> counts;
        counts.reserve(static_cast<std::size_t>(list.rowCount()));
        std::int64_t total = 0;
        for (int r = 0; r < list.rowCount(); ++r) {
            counts.push_back(checkedCopies(r, list.row(r), total, maxLabels));
            total += counts.back();
        }
        return counts;
    }

    void addRecords(LabelTable& table, const ItemRow& row, std::int32_t copies)
    {
        // Price is rounded half to even at four decimals and pack to a whole number, once per row;
        // a missing value counts as 0.
        const double price = roundDecimalHalfEven(row.price().value_or(0.0), 4);
        const double pack = static_cast<double>(platform::roundHalfEven(row.pack().value_or(0.0)));
        for (std::int32_t copy = 0; copy < copies; ++copy) {
            table.insert();
            // The ITEM field takes the row's barcode and CATEGORY its item code; each record
            // stands for one label, so QUANTITY is 1.
            table.setText(LabelField::ITEM, row.barcode());
            table.setText(LabelField::sttype, row.sttype());
            table.setNumber(LabelField::PRICE1, price);
            table.setNumber(LabelField::PACK, pack);
            table.setText(LabelField::CATEGORY, row.item());
            table.setNumber(LabelField::QUANTITY, 1);
            table.post();
        }
    }

} // namespace

double labelCopies(std::optional<double> qty)
{
    // No quantity, or NaN, means no labels. Otherwise the quantity rounds half to even, so 2.5
    // gives 2 and 3.5 gives 4, and anything at or below zero gives 0.
    if (!qty || std::isnan(*qty))
        return 0.0;
    const auto rounded = static_cast<double>(platform::roundHalfEven(*qty));
    return rounded > 0 ? rounded : 0.0;
}

double roundedCopies(const ItemRow& row) { return labelCopies(row.qty()); }

void expandItemList(ItemList& list, LabelTable& table, std::int64_t maxLabels)
{
    table.close();
    table.open();
    // Leaving the editing state first lets a pending row be saved and counted with the others.
    list.leaveEditing();
    // All counts are checked before any record is written, so a run over the limit throws with the
    // table still empty.
    const std::vector<std::int32_t> counts = copyCounts(list, maxLabels);
    for (int r = 0; r < list.rowCount(); ++r)
        if (const std::int32_t copies = counts[static_cast<std::size_t>(r)]; copies > 0)
            addRecords(table, list.row(r), copies);
}

LabelExpander::LabelExpander(LabelTable& table, std::int64_t maxLabels)
    : table_(table)
    , maxLabels_(maxLabels)
{
    // Starts from an empty, open table, so the first appendRow writes into a fresh run.
    clear();
}

void LabelExpander::clear()
{
    table_.close();
    table_.open();
    rows_ = 0;
    total_ = 0;
    error_.clear();
}

void LabelExpander::appendRow(const ItemRow& row)
{
    // The row number advances even after an error, though only the first error is kept and later
    // rows are ignored.
    const int r = rows_++;
    if (!error_.empty())
        return;
    try {
        const std::int32_t copies = checkedCopies(r, row, total_, maxLabels_);
        addRecords(table_, row, copies);
        total_ += copies;
    } catch (const LabelError& e) {
        error_ = e.what();
        table_.close(); // nothing of a run that cannot be printed
        table_.open();
    }
}

void LabelExpander::appendPendingRow(const ItemRow& row)
{
    // As leaving the list's editing state does: saved when it holds a value.
    if (row.holdsValue())
        appendRow(row);
}

void LabelExpander::finish() const
{
    if (!error_.empty())
        throw LabelError(error_);
}

} // namespace labelapp
