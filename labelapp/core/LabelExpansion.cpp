#include "labelapp/core/LabelExpansion.h"

#include "labelapp/core/DecimalRounding.h"
#include "labelapp/core/ItemList.h"
#include "labelapp/core/LabelError.h"
#include "labelapp/core/LabelTable.h"
#include "labelapp/core/NumberText.h"
#include "platform/AnsiCodePage.h"
#include "platform/CodePage.h"
#include "platform/Rounding.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace labelapp {

namespace {

    constexpr std::int64_t copyLimit = std::numeric_limits<std::int32_t>::max();

    [[noreturn]] void tooMany(int row, const ItemRow& item, double copies, std::int64_t maxLabels)
    {
        throw LabelError("Row " + std::to_string(row + 1) + " (item \""
            + platform::utf16ToUtf8(platform::fromAnsi(item.item())) + "\"): " + formatShortest(copies)
            + " copies cannot be printed (at most " + std::to_string(maxLabels) + " labels per run)");
    }

    struct CopyCounts {
        std::vector<std::int32_t> perRow;
    };

    // Copy counts of every row, checked against the limits before any
    // record is made.
    CopyCounts copyCounts(const ItemList& list, std::int64_t maxLabels)
    {
        CopyCounts result;
        std::vector<std::int32_t>& counts = result.perRow;
        counts.reserve(static_cast<std::size_t>(list.rowCount()));
        const std::int64_t limit = std::min(maxLabels, copyLimit);
        std::int64_t total = 0;
        for (int r = 0; r < list.rowCount(); ++r) {
            const ItemRow row = list.row(r);
            const double rounded = roundedCopies(row);
            if (rounded <= 0) {
                counts.push_back(0);
                continue;
            }
            if (rounded > static_cast<double>(limit - total))
                tooMany(r, row, rounded, maxLabels);
            const auto count = static_cast<std::int32_t>(rounded);
            total += count;
            counts.push_back(count);
        }
        return result;
    }

} // namespace

double labelCopies(std::optional<double> qty)
{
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
    list.leaveEditing();
    const CopyCounts counts = copyCounts(list, maxLabels);
    for (int r = 0; r < list.rowCount(); ++r) {
        const std::int32_t copies = counts.perRow[static_cast<std::size_t>(r)];
        if (copies == 0)
            continue;
        const ItemRow row = list.row(r);
        const double price = roundDecimalHalfEven(row.price().value_or(0.0), 4);
        const double pack = static_cast<double>(platform::roundHalfEven(row.pack().value_or(0.0)));
        for (std::int32_t copy = 0; copy < copies; ++copy) {
            table.insert();
            table.setText(LabelField::ITEM, row.barcode());
            table.setText(LabelField::sttype, row.sttype());
            table.setNumber(LabelField::PRICE1, price);
            table.setNumber(LabelField::PACK, pack);
            table.setText(LabelField::CATEGORY, row.item());
            table.setNumber(LabelField::QUANTITY, 1);
            table.post();
        }
    }
}

} // namespace labelapp
