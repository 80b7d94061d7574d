/*
 * Tests writeRecords, which writes each table record as one tab-separated line ending in a
 * newline. Text fields are decoded from the system ANSI code page, set to 1251 for this test. Tab,
 * CR and LF are each replaced by a space, so "\r\n" becomes two spaces. Numbers appear in their
 * shortest form, such as 1e-05 and 1e+16. The description comes from the lookup.
 */
#include "labelapp/core/RecordsText.h"
#include "labelapp/core/DescriptionLookup.h"
#include "labelapp/core/LabelTable.h"
#include "platform/system/AnsiCodePage.h"

#include <gtest/gtest.h>
#include <sstream>

using labelapp::LabelField;
using labelapp::LabelTable;

namespace {

struct OneDescription : labelapp::DescriptionLookup {
    std::string text;
    std::optional<std::string> description(std::string_view) const override { return text; }
};

} // namespace

TEST(RecordsTextTest, TextFieldsDecodedAndKeptOnOneLine)
{
    const int saved = platform::systemAnsiCodePage();
    ASSERT_TRUE(platform::setSystemAnsiCodePage(1251));
    OneDescription stock;
    stock.text = "two\tparts\r\nand\xCF";
    LabelTable table;
    table.setDescriptionLookup(&stock);
    table.open();
    table.insert();
    table.setText(LabelField::ITEM, "\xCF\xF0");
    table.setNumber(LabelField::PRICE1, 1e-5);
    table.post();
    table.insert();
    table.setNumber(LabelField::PRICE1, 1e16);
    table.post();
    std::ostringstream out;
    labelapp::writeRecords(table, out);
    // The saved code page is put back before the output is checked.
    platform::setSystemAnsiCodePage(saved);
    EXPECT_EQ(out.str(),
        "\xD0\x9F\xD1\x80\t\t\t\t1e-05\t\t\t\t\t\t\ttwo parts  and\xD0\x9F\t\n"
        "\t\t\t\t1e+16\t\t\t\t\t\t\t\t\n");
}
