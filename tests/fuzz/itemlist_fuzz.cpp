// Item list file bytes through the loader, then the expansion into label
// records with a small label limit, and every record written as text. Only
// the loader's and the expansion's own errors are expected.
#include "labelapp/core/ItemList.h"
#include "labelapp/core/ItemListLoader.h"
#include "labelapp/core/LabelError.h"
#include "labelapp/core/LabelExpansion.h"
#include "labelapp/core/LabelTable.h"
#include "labelapp/core/RecordsText.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the decimal separator, so both usual ones are reached.
    const char16_t separator = (data[0] & 1) ? u',' : u'.';
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    labelapp::ItemList list;
    try {
        labelapp::ItemListLoader(separator).loadFromBytes(list, bytes);
    } catch (const labelapp::LabelError&) {
        // a stopped load keeps its rows and the pending one
    }
    labelapp::LabelTable table;
    try {
        labelapp::expandItemList(list, table, 500);
    } catch (const labelapp::LabelError&) {
        return 0;
    }
    std::ostringstream out;
    labelapp::writeRecords(table, out);
    return 0;
}
