#pragma once
// An item list as one line per row, "item|barcode|qty|price|pack|sttype",
// null as "~", numbers in their shortest form, ANSI bytes as they are; a
// pending row starts with "*".
#include "labelapp/core/ItemList.h"
#include "labelapp/core/NumberText.h"

#include <string>
#include <vector>

namespace testsupport {

inline std::vector<std::string> rowTexts(const labelapp::ItemList& list)
{
    const auto text = [](std::string_view s) { return s.empty() ? std::string("~") : std::string(s); };
    const auto number = [](const std::optional<double>& d) { return d ? labelapp::formatShortest(*d) : "~"; };
    std::vector<std::string> rows;
    for (int i = 0; i < list.rowCount(); ++i) {
        const labelapp::ItemRow r = list.row(i);
        const bool pending = list.hasPendingRow() && i == list.rowCount() - 1;
        rows.push_back((pending ? "*" : "") + text(r.item()) + "|" + text(r.barcode()) + "|" + number(r.qty()) + "|"
            + number(r.price()) + "|" + number(r.pack()) + "|" + text(r.sttype()));
    }
    return rows;
}

} // namespace testsupport
