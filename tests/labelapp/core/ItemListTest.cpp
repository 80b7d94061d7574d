#include "labelapp/core/ItemList.h"
#include "RowText.h"
#include "labelapp/core/LabelError.h"

#include <gtest/gtest.h>

using labelapp::ItemField;
using labelapp::ItemList;
using labelapp::LabelError;
using testsupport::rowTexts;
using Rows = std::vector<std::string>;

namespace {

ItemList threeRows()
{
    ItemList list;
    for (const char* item : { "A", "B", "C" }) {
        list.appendPendingRow();
        list.setPendingValue(ItemField::item, std::string(item));
        list.setPendingValue(ItemField::qty, 1.5);
        list.savePending();
    }
    return list;
}

} // namespace

TEST(ItemListTest, CellsAsTheGridEditsThem)
{
    ItemList list = threeRows();
    list.setValue(1, ItemField::barcode, std::string("1234567890123456789012345"));
    list.setValue(1, ItemField::qty, std::monostate {});
    list.setValue(2, ItemField::item, std::string());
    EXPECT_EQ(rowTexts(list), (Rows { "A|~|1.5|~|~|~", "B|12345678901234567890|~|~|~|~", "~|~|1.5|~|~|~" }));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(list.value(2, ItemField::item)));
    EXPECT_EQ(std::get<double>(list.value(0, ItemField::qty)), 1.5);

    EXPECT_THROW(list.setValue(0, ItemField::qty, std::string("1")), LabelError);
    EXPECT_THROW(list.setValue(0, ItemField::item, 1.0), LabelError);
    EXPECT_THROW(list.setValue(3, ItemField::item, std::string("X")), LabelError);
    EXPECT_THROW((void)list.value(-1, ItemField::item), LabelError);
}

TEST(ItemListTest, DeleteRowsAndFooter)
{
    ItemList list = threeRows();
    EXPECT_EQ(list.qtySum(), 4.5);
    EXPECT_THROW(list.deleteRows({ 0, 7 }), LabelError);
    EXPECT_EQ(list.rowCount(), 3) << "nothing deleted when one index is wrong";
    list.deleteRows({ 2, 0, 2 });
    EXPECT_EQ(rowTexts(list), Rows { "B|~|1.5|~|~|~" });
    list.deleteRows({ 0 });
    EXPECT_EQ(list.rowCount(), 0);
    EXPECT_EQ(list.qtySum(), std::nullopt) << "an empty list has no sum";
}
