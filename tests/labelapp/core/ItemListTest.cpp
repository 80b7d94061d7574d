/*
 * Exercises ItemList as the editing grid and the loader drive it: rows built through the
 * pending-row steps, cells set and read as text, number or empty, rows deleted in bulk, and the
 * qty sum shown as the footer. Row contents are compared as text through rowTexts. Each row is six
 * fields joined by '|', with '~' for an empty cell, in the order item, barcode, qty, price, pack,
 * sttype, as the expected strings show.
 */
#include "labelapp/core/ItemList.h"
#include "RowText.h"
#include "labelapp/core/LabelError.h"
#include "labelapp/core/NumberText.h"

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
        // Each row goes through appendPendingRow, setPendingValue and savePending in that order;
        // values land on the pending row, and only savePending makes it a row of the list.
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
    // A 25-character barcode reads back as its first 20 characters. An empty string in the item
    // cell reads back as empty (monostate), not as an empty string.
    list.setValue(1, ItemField::barcode, std::string("1234567890123456789012345"));
    list.setValue(1, ItemField::qty, std::monostate {});
    list.setValue(2, ItemField::item, std::string());
    EXPECT_EQ(rowTexts(list), (Rows { "A|~|1.5|~|~|~", "B|12345678901234567890|~|~|~|~", "~|~|1.5|~|~|~" }));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(list.value(2, ItemField::item)));
    EXPECT_EQ(std::get<double>(list.value(0, ItemField::qty)), 1.5);

    // Each cell takes only its own kind: text into qty, or a number into item, throws LabelError.
    // So does row 3, one past the end, or row -1.
    EXPECT_THROW(list.setValue(0, ItemField::qty, std::string("1")), LabelError);
    EXPECT_THROW(list.setValue(0, ItemField::item, 1.0), LabelError);
    EXPECT_THROW(list.setValue(3, ItemField::item, std::string("X")), LabelError);
    EXPECT_THROW((void)list.value(-1, ItemField::item), LabelError);
}

TEST(ItemListTest, DeleteRowsAndFooter)
{
    ItemList list = threeRows();
    // 4.5 is the three qty values of 1.5 added together.
    EXPECT_EQ(list.qtySum(), 4.5);
    // Index 7 is out of range, so the whole call throws and row 0 stays.
    EXPECT_THROW(list.deleteRows({ 0, 7 }), LabelError);
    EXPECT_EQ(list.rowCount(), 3) << "nothing deleted when one index is wrong";
    // Indexes may come unsorted and repeated: {2, 0, 2} removes rows 0 and 2 once each, leaving B.
    list.deleteRows({ 2, 0, 2 });
    EXPECT_EQ(rowTexts(list), Rows { "B|~|1.5|~|~|~" });
    list.deleteRows({ 0 });
    EXPECT_EQ(list.rowCount(), 0);
    EXPECT_EQ(list.qtySum(), std::nullopt) << "an empty list has no sum";
}

// Rows are packed one after another, so a cell that grows moves its row and
// many edits or deletions compact the store: every other row must read back
// unchanged through all of it.
TEST(ItemListTest, EditsAndDeletionsKeepEveryOtherRow)
{
    ItemList list;
    Rows expected;
    for (int i = 0; i < 400; ++i) {
        list.appendPendingRow();
        list.setPendingValue(ItemField::item, "I" + std::to_string(i));
        list.setPendingValue(ItemField::price, i + 0.25);
        list.savePending();
        expected.push_back("I" + std::to_string(i) + "|~|~|" + labelapp::formatShortest(i + 0.25) + "|~|~");
    }
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < 400; i += 2) {
            // Each round grows sttype of every even row to 20 bytes, sets qty, then shrinks sttype
            // back to "s". The odd rows stay untouched until they are deleted.
            const std::string grown(20, static_cast<char>('a' + round));
            list.setValue(i, ItemField::sttype, grown);
            list.setValue(i, ItemField::qty, static_cast<double>(round));
            list.setValue(i, ItemField::sttype, std::string("s"));
            // to_string(round) gives 0, 1 or 2, which is how these whole qty values read back in
            // rowTexts.
            expected[static_cast<std::size_t>(i)] = "I" + std::to_string(i) + "|~|" + std::to_string(round) + "|"
                + labelapp::formatShortest(i + 0.25) + "|~|s";
        }
    std::vector<int> odd;
    for (int i = 1; i < 400; i += 2)
        odd.push_back(i);
    // Removes the 200 odd rows in one call, leaving rows 0, 2, ..., 398 in their order.
    list.deleteRows(odd);
    Rows kept;
    for (std::size_t i = 0; i < expected.size(); i += 2)
        kept.push_back(expected[i]);
    EXPECT_EQ(rowTexts(list), kept);
}

// What became of a barcode on its way in stays with the row however it is
// stored, until the barcode itself is set again.
TEST(ItemListTest, ABarcodesMarksLastUntilTheBarcodeChanges)
{
    labelapp::ItemRow row;
    // The 24-character barcode is longer than the 20 kept, so the row reports barcodeCut;
    // barcodeLostCharacters is set here by hand.
    row.setText(ItemField::barcode, "TP-0002-ABCDEFGHIJKLMNOP");
    row.setBarcodeLostCharacters(true);
    row.setText(ItemField::sttype, "a sub item longer than twenty bytes"); // no barcode
    ItemList list;
    list.appendRow(row);
    list.appendRow(labelapp::ItemRow {});
    auto marks = [&](int r) { return std::make_pair(list.row(r).barcodeCut(), list.row(r).barcodeLostCharacters()); };
    EXPECT_EQ(marks(0), std::make_pair(true, true));
    EXPECT_EQ(marks(1), std::make_pair(false, false));
    // Edits to qty and item keep both marks; only setting the barcode itself clears them.
    list.setValue(0, ItemField::qty, 3.0); // stored anew, elsewhere in the store
    list.setValue(0, ItemField::item, std::string("a longer item code than before"));
    EXPECT_EQ(marks(0), std::make_pair(true, true));
    list.setValue(0, ItemField::barcode, std::string("TP-2"));
    EXPECT_EQ(marks(0), std::make_pair(false, false));
}
