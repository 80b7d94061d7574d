/*
 * Tests expandItemList, which turns each item-list row into as many LabelTable records as its
 * rounded quantity, and tests LabelTable itself. Lists are loaded from tab-separated text, and
 * records are compared as recordLine text. The barcode lands in ITEM, the item code in CATEGORY,
 * QUANTITY is 1 on every record, and price, pack and sttype follow. Other tests cover a
 * description lookup by barcode, a per-run label limit checked before any record is made, long
 * runs of copies, and records written by hand through open, insert, post, cancel and close.
 */
#include "labelapp/core/LabelExpansion.h"
#include "labelapp/core/DescriptionLookup.h"
#include "labelapp/core/ItemList.h"
#include "labelapp/core/ItemListLoader.h"
#include "labelapp/core/LabelError.h"
#include "labelapp/core/LabelTable.h"
#include "labelapp/core/RecordsText.h"

#include <gtest/gtest.h>
#include <map>

using labelapp::ItemList;
using labelapp::LabelError;
using labelapp::LabelField;
using labelapp::LabelTable;
using Lines = std::vector<std::string>;

namespace {

ItemList loaded(const std::string& text)
{
    ItemList list;
    // Load errors are not caught here, so a bad list fails the test.
    labelapp::ItemListLoader(u'.').loadFromBytes(list, text);
    return list;
}

Lines records(const LabelTable& table)
{
    Lines lines;
    for (int r = 0; r < table.RecordCount(); ++r)
        lines.push_back(labelapp::recordLine(table, r));
    return lines;
}

// Fields: ITEM DESCR CATEGORY QUANTITY PRICE1 CURR COST OLD_COST EXP_DATE ID PACK descr1 sttype
std::string record(const std::string& item, const std::string& category, const std::string& price,
    const std::string& pack, const std::string& sttype = "")
{
    // Thirteen tab-separated fields, with QUANTITY fixed at 1 and the unnamed fields empty.
    return item + "\t\t" + category + "\t1\t" + price + "\t\t\t\t\t\t" + pack + "\t\t" + sttype + "\n";
}

} // namespace

TEST(LabelExpansionTest, Records)
{
    struct Case {
        const char* note;
        std::string list;
        Lines records;
    };
    // Quantity and pack round half to even: 2.5 gives 2 and 3.5 gives 4. Price rounds to four
    // decimals, so 1.23456 becomes 1.2346 and 0.00005 becomes 0. A row without price or pack shows
    // 0 for both.
    const std::string header = "item\tbarcode\tqty\tprice\tpack\tsttype\n";
    // clang-format off
    const Case cases[] = {
        { "qty 2.5 gives 2, 3.5 gives 4", header + "A\ta\t2.5\t\t\t\nB\tb\t3.5\n",
          { record("a", "A", "0", "0"), record("a", "A", "0", "0"),
            record("b", "B", "0", "0"), record("b", "B", "0", "0"), record("b", "B", "0", "0"), record("b", "B", "0", "0") } },
        { "qty 0.4, -1 and empty give none", header + "A\ta\t0.4\nB\tb\t-1\nC\tc\n\n", {} },
        { "order A,A,A,B,B", header + "A\ta\t3\t1\t1\tx\nB\tb\t2\t2\t2\ty\n",
          { record("a", "A", "1", "1", "x"), record("a", "A", "1", "1", "x"), record("a", "A", "1", "1", "x"),
            record("b", "B", "2", "2", "y"), record("b", "B", "2", "2", "y") } },
        { "price to four decimals, pack whole, halves even", header + "A\ta\t1\t1.23456\t2.5\nB\tb\t1\t0.00005\t3.5\n",
          { record("a", "A", "1.2346", "2"), record("b", "B", "0", "4") } },
        { "negative price and pack", header + "A\ta\t1\t-3.25\t-2.5\n", { record("a", "A", "-3.25", "-2") } },
        { "empty barcode and item give empty ITEM and CATEGORY", "qty\n1\n", { record("", "", "0", "0") } },
        { "25-char barcode arrives cut to 20", "barcode\tqty\n1234567890123456789012345\t1\n",
          { record("12345678901234567890", "", "0", "0") } },
        { "item code up to 20 fits CATEGORY", "item\tqty\tsttype\n12345678901234567890\t1\tSUB\n",
          { record("", "12345678901234567890", "0", "0", "SUB") } },
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        ItemList list = loaded(c.list);
        LabelTable table;
        // 1000 is the label limit, above every case's count.
        labelapp::expandItemList(list, table, 1000);
        EXPECT_EQ(records(table), c.records);
    }
}

TEST(LabelExpansionTest, FieldsAsTheReportReadsThem)
{
    // \xC4 is one byte, not UTF-8, and comes back as U+00C4. Quantity 2 makes records 0 and 1.
    ItemList list = loaded("item\tbarcode\tqty\tprice\n\xC4\tB1\t2\t1.5\n");
    LabelTable table;
    labelapp::expandItemList(list, table, 1000);
    ASSERT_EQ(table.RecordCount(), 2);
    EXPECT_EQ(table.Value(1, static_cast<int>(LabelField::CATEGORY)), QVariant(QStringLiteral("\u00C4")));
    EXPECT_EQ(table.Value(1, static_cast<int>(LabelField::QUANTITY)), QVariant(1.0));
    EXPECT_EQ(table.Value(1, static_cast<int>(LabelField::PRICE1)).typeId(), QMetaType::Double);
    EXPECT_TRUE(table.Value(1, static_cast<int>(LabelField::ID)).isNull()) << "ID saved empty without error";
    EXPECT_TRUE(table.Value(1, static_cast<int>(LabelField::DESCR)).isNull());
    EXPECT_TRUE(table.Value(1, static_cast<int>(LabelField::descr1)).isNull()) << "no lookup: nothing found";
    EXPECT_TRUE(table.Value(2, 0).isNull()) << "past the last record";
    EXPECT_TRUE(table.Value(0, 13).isNull()) << "no such field";
}

TEST(LabelExpansionTest, DescriptionIsLookedUpByTheBarcode)
{
    struct Stock : labelapp::DescriptionLookup {
        // Keyed by barcode text; std::less<> lets find take the string_view.
        std::map<std::string, std::string, std::less<>> rows { { "4006", "Paint \xE9" }, { "A", "by item code" } };
        std::optional<std::string> description(std::string_view item) const override
        {
            const auto it = rows.find(item);
            return it == rows.end() ? std::nullopt : std::optional<std::string>(it->second);
        }
    } stock;
    // Both rows have item A, which is also a key; only the first row's barcode 4006 matches, so
    // the second row gets nothing.
    ItemList list = loaded("item\tbarcode\tqty\nA\t4006\t1\nA\t4007\t1\n");
    LabelTable table;
    table.setDescriptionLookup(&stock);
    labelapp::expandItemList(list, table, 1000);
    const int descr1 = static_cast<int>(LabelField::descr1);
    EXPECT_EQ(table.Value(0, descr1), QVariant(QStringLiteral("Paint \u00E9")));
    EXPECT_TRUE(table.Value(1, descr1).isNull()) << "CATEGORY matches, ITEM does not";
}

TEST(LabelExpansionTest, RunsStartFromAnEmptyTable)
{
    LabelTable table;
    ItemList first = loaded("barcode\tqty\nX\t3\n");
    labelapp::expandItemList(first, table, 1000);
    ItemList second = loaded("barcode\tqty\nY\t1\n");
    // The second run's single record replaces the first run's three.
    labelapp::expandItemList(second, table, 1000);
    EXPECT_EQ(records(table), Lines { record("Y", "", "0", "0") });
}

TEST(LabelExpansionTest, PendingRowOfAFailedLoad)
{
    ItemList withValue;
    EXPECT_THROW(
        labelapp::ItemListLoader(u'.').loadFromBytes(withValue, "barcode\tqty\tprice\nP\t2\tbad\n"), LabelError);
    LabelTable table;
    labelapp::expandItemList(withValue, table, 1000);
    // The pending row still gives its two copies, with price 0. Afterwards it is a saved row: no
    // pending row, one row in the list.
    EXPECT_EQ(records(table), (Lines { record("P", "", "0", "0"), record("P", "", "0", "0") }));
    EXPECT_FALSE(withValue.hasPendingRow());
    EXPECT_EQ(withValue.rowCount(), 1);
}

TEST(LabelExpansionTest, CopyLimits)
{
    struct Case {
        const char* note;
        std::string list;
        std::int64_t maxLabels;
        std::string error;
    };
    const std::string header = "item\tqty\n";
    // clang-format off
    const Case cases[] = {
        { "beyond 2^31-1", header + "X\t1\nY\t1\nABC\t3000000000\n", 2147483647,
          "Row 3 (item \"ABC\"): 3000000000 copies cannot be printed (at most 2147483647 labels per run)" },
        { "beyond max_labels in one row", header + "ABC\t1000001\n", 1000000,
          "Row 1 (item \"ABC\"): 1000001 copies cannot be printed (at most 1000000 labels per run)" },
        { "run total beyond max_labels", header + "A\t6\nB\t4\nC\t1\n", 10,
          "Row 3 (item \"C\"): 1 copies cannot be printed (at most 10 labels per run)" },
        { "huge qty, item decoded", header + "\xC4\t1e300\n", 10,
          "Row 1 (item \"\xC3\x84\"): 1e+300 copies cannot be printed (at most 10 labels per run)" },
        { "exactly the limit is fine", header + "A\t6\nB\t4\n", 10, "" },
        { "2^31-1 copies need that limit", header + "A\t2147483647.4\n", 1000000,
          "Row 1 (item \"A\"): 2147483647 copies cannot be printed (at most 1000000 labels per run)" },
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        ItemList list = loaded(c.list);
        LabelTable table;
        std::string error;
        try {
            // The limit holds per row and for the running total. 6 + 4 = 10 fits a limit of 10,
            // but C's one more copy makes 11, so the message names row 3 and 1 copy. 2147483647.4
            // rounds to 2147483647, still over 1000000. 1e300 prints as 1e+300, and the item byte
            // \xC4 appears as UTF-8.
            labelapp::expandItemList(list, table, c.maxLabels);
        } catch (const LabelError& e) {
            error = e.what();
        }
        EXPECT_EQ(error, c.error);
        if (!c.error.empty()) {
            EXPECT_EQ(table.RecordCount(), 0) << "no record made before the check";
        }
    }
}

TEST(LabelExpansionTest, ManyLabelsShareTheirStorage)
{
    // A million copies of one row are one run: every record reads the same
    // values, and the first and last of each row are where they belong.
    ItemList list = loaded("item\tbarcode\tqty\nA\ta\t999999\nB\tb\t1\n");
    LabelTable table;
    // 999999 + 1 copies make exactly the 1000000 allowed.
    labelapp::expandItemList(list, table, 1000000);
    ASSERT_EQ(table.RecordCount(), 1000000);
    EXPECT_EQ(table.textBytes(0, LabelField::ITEM), "a");
    // Index 999998 is the last copy of A, and 999999 the only copy of B.
    EXPECT_EQ(table.textBytes(999998, LabelField::ITEM), "a");
    EXPECT_EQ(table.textBytes(999999, LabelField::ITEM), "b");
    EXPECT_EQ(table.textBytes(500000, LabelField::CATEGORY), "A") << "read out of order";
    EXPECT_EQ(table.textBytes(3, LabelField::ITEM), "a");
}

TEST(LabelTableTest, RecordsByHand)
{
    LabelTable table;
    // insert needs an open table, and setText needs an insert in progress.
    EXPECT_THROW(table.insert(), LabelError) << "closed";
    table.open();
    EXPECT_THROW(table.setText(LabelField::ITEM, "x"), LabelError) << "not inserting";
    table.insert();
    // ITEM takes only text, and descr1 cannot be set by hand.
    EXPECT_THROW(table.setNumber(LabelField::ITEM, 1), LabelError);
    EXPECT_THROW(table.setText(LabelField::descr1, "x"), LabelError);
    // DESCR keeps 50 of the 60 characters and CURR keeps 5 of EURO12, as the record line below
    // shows; -0.0 in COST prints as 0.
    table.setText(LabelField::DESCR, std::string(60, 'd'));
    table.setText(LabelField::CURR, "EURO12");
    table.setInteger(LabelField::ID, 7);
    table.setDateTime(LabelField::EXP_DATE, QDateTime(QDate(2024, 2, 29), QTime(13, 5, 1)));
    table.setNumber(LabelField::COST, -0.0);
    table.post();
    table.insert();
    // An insert followed by cancel adds nothing, so one record remains.
    table.cancel();
    EXPECT_EQ(table.RecordCount(), 1);
    EXPECT_EQ(labelapp::recordLine(table, 0),
        "\t" + std::string(50, 'd') + "\t\t\t\tEURO1\t0\t\t2024-02-29T13:05:01.000\t7\t\t\t\n");
    EXPECT_EQ(table.FieldNames().join(u','),
        QStringLiteral("ITEM,DESCR,CATEGORY,QUANTITY,PRICE1,CURR,COST,OLD_COST,EXP_DATE,ID,PACK,descr1,sttype"));
    table.close();
    // close drops every record.
    EXPECT_EQ(table.RecordCount(), 0);
}
