/*
 * Checks how ItemListLoader turns the bytes of a tab-separated item list, or a file, into the rows
 * of an ItemList, and what it leaves behind when it throws a LabelError. The table-driven cases
 * load into a list already holding one row and compare every row afterwards as text from rowTexts.
 * That text has six fields, item|barcode|qty|price|pack|sttype, with '~' for a null field and a
 * leading '*' on a row the failed load left pending. Further tests settle that pending row, read
 * real files and collect the warning about a NUL that cuts the list short.
 */
#include "labelapp/core/ItemListLoader.h"
#include "RowText.h"
#include "labelapp/core/ItemList.h"
#include "labelapp/core/LabelError.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using labelapp::ItemList;
using labelapp::ItemListLoader;
using labelapp::LabelError;
using testsupport::rowTexts;
using Rows = std::vector<std::string>;

namespace {

// The list before each load holds one row, so "left as it was" shows.
const Rows before { "OLD|~|~|~|~|~" };

// One table-driven case: the bytes are loaded into a list holding the OLD row; rows is the whole
// list afterwards and error the exact LabelError text.
struct LoadCase {
    const char* note;
    std::string bytes;
    // Decimal separator of numbers: with u'.' a comma inside a number fails, and with u',' a full
    // stop does.
    char16_t separator;
    Rows rows; // the list afterwards
    std::string error; // "" when the load succeeds
};

// A UTF-16 file with its byte-order mark.
std::string utf16(std::u16string_view text, bool bigEndian)
{
    // FE FF starts a big-endian file and FF FE a little-endian one; each code unit follows as two
    // bytes in that order, so u'A' is 41 00 little-endian and 00 41 big-endian. A surrogate pair
    // is written as its two units.
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t c : text) {
        const char hi = static_cast<char>(c >> 8);
        const char lo = static_cast<char>(c & 0xFF);
        bytes += bigEndian ? hi : lo;
        bytes += bigEndian ? lo : hi;
    }
    return bytes;
}

// Builds the OLD row through the pending-row calls: append, set the item, save. The five other
// fields stay null, which matches before.
void fillBefore(ItemList& list)
{
    list.appendPendingRow();
    list.setPendingValue(labelapp::ItemField::item, std::string("OLD"));
    list.savePending();
}

// clang-format off
const LoadCase loadCases[] = {
    { "zero-byte file: list left as it was", "", u'.', before, "" },
    { "only a NUL: no lines either", std::string("\0junk\tx\n", 8), u'.', before, "" },
    { "header only: list emptied", "item\tqty", u'.', {}, "" },
    { "header only with its line break", "item\tqty\r\n", u'.', {}, "" },
    { "letter case ignored, columns in any order", "QTY\tItem\n3\tA\n", u'.', { "A|~|3|~|~|~" }, "" },
    { "blank before a name matches nothing", " qty\titem\n3\tA\n", u'.', { "A|~|~|~|~|~" }, "" },
    { "blank after a name matches nothing", "qty \titem\n3\tA\n", u'.', { "A|~|~|~|~|~" }, "" },
    { "unknown column skipped in every row", "item\tcolour\tqty\nA\tred\t2\n", u'.', { "A|~|2|~|~|~" }, "" },
    { "unknown column skips a bad number too", "item\tx\nA\tnot a number\n", u'.', { "A|~|~|~|~|~" }, "" },
    { "duplicate column: both fill the field, last wins", "item\titem\nA\tB\n", u'.', { "B|~|~|~|~|~" }, "" },
    { "all six fields", "item\tbarcode\tqty\tprice\tpack\tsttype\nI1\t4006381333931\t2\t1.5\t6\tS\n", u'.',
      { "I1|4006381333931|2|1.5|6|S" }, "" },
    { "CR LF, lone LF and lone CR all end lines", "item\r\nA\rB\nC\r\nD", u'.',
      { "A|~|~|~|~|~", "B|~|~|~|~|~", "C|~|~|~|~|~", "D|~|~|~|~|~" }, "" },
    { "LF CR is two breaks: an empty row between", "item\nA\n\rB", u'.',
      { "A|~|~|~|~|~", "~|~|~|~|~|~", "B|~|~|~|~|~" }, "" },
    { "empty line gives an empty row", "item\nA\n\nB\n", u'.', { "A|~|~|~|~|~", "~|~|~|~|~|~", "B|~|~|~|~|~" }, "" },
    { "final line break adds no row", "item\nA\n", u'.', { "A|~|~|~|~|~" }, "" },
    { "NUL ends the text", std::string("item\nA\nB\0\nC\n", 12), u'.', { "A|~|~|~|~|~", "B|~|~|~|~|~" }, "" },
    { "final tab gives no value", "item\tqty\nA\t\n", u'.', { "A|~|~|~|~|~" }, "" },
    { "a tab after the last column is still no value", "item\tqty\nA\t2\t\n", u'.', { "A|~|2|~|~|~" }, "" },
    { "tab, tab after a: one empty value", "item\tqty\nA\t\t\n", u'.', { "A|~|~|~|~|~" }, "" },
    { "short row leaves the rest null", "item\tqty\tprice\nA\n", u'.', { "A|~|~|~|~|~" }, "" },
    { "values taken as they stand", "item\tbarcode\n\"A\" \t x\n", u'.', { "\"A\" | x|~|~|~|~" }, "" },
    { "text cut to 20 bytes", "barcode\n1234567890123456789012345\n", u'.', { "~|12345678901234567890|~|~|~|~" }, "" },
    { "decimal comma", "qty\n12,5\n", u',', { "~|~|12.5|~|~|~" }, "" },
    { "blanks around a number", "qty\n 7 \n", u'.', { "~|~|7|~|~|~" }, "" },
    { "sign, decimals and exponent", "qty\tprice\tpack\n-1.5e2\t+.25\t3.E-1\n", u'.', { "~|~|-150|0.25|0.3|~" }, "" },
    { "tiny number becomes zero", "qty\n1e-400\n", u'.', { "~|~|0|~|~|~" }, "" },
    { "no BOM: UTF-8 read as ANSI, the two characters \u00C3\u00A9", "item\n\xC3\xA9\n", u'.', { "\xC3\xA9|~|~|~|~|~" }, "" },
    { "UTF-8 BOM: decoded, stored in ANSI", "\xEF\xBB\xBFitem\n\xC3\xA9t\xC3\xA9\n", u'.', { "\xE9t\xE9|~|~|~|~|~" }, "" },
    { "UTF-8 BOM: character the code page lacks is ?", "\xEF\xBB\xBFitem\n\xE2\x82\xAC\xE2\x98\x83\n", u'.',
      { "\x80?|~|~|~|~|~" }, "" },
    { "UTF-16 LE BOM", utf16(u"item\n\u00E9A\u20AC", false), u'.', { "\xE9" "A\x80|~|~|~|~|~" }, "" },
    { "UTF-16 BE BOM", utf16(u"ITEM\r\nB\r\n", true), u'.', { "B|~|~|~|~|~" }, "" },
    { "UTF-16 NUL ends the text", utf16(std::u16string(u"item\nA\0\nB", 10), false), u'.', { "A|~|~|~|~|~" }, "" },
    { "UTF-16 surrogate pair is one character", utf16(u"item\n\U0001F600x", false), u'.', { "?x|~|~|~|~|~" }, "" },
    { "BOMs tested in order: EF BB BF wins", "\xEF\xBB\xBF\xFF\xFEitem\nA\n", u'.', { "~|~|~|~|~|~" }, "" },
    { "UTF-16 odd final byte becomes ?", utf16(u"item\nA", false) + "X", u'.', { "A?|~|~|~|~|~" }, "" },

    { "one value more than header names", "item\tqty\nA\t1\n B\t2\tx\nC\t3\n", u'.',
      { "A|~|1|~|~|~", "* B|~|2|~|~|~" }, "List index out of bounds (2)" },
    { "header of no names", "\nA\n", u'.', { "*~|~|~|~|~|~" }, "List index out of bounds (0)" },
    { "decimal comma where the separator is a full stop", "item\tqty\nA\t12,5\n", u'.', { "*A|~|~|~|~|~" },
      "'12,5' is not a valid floating point value for field 'qty'" },
    { "decimal point where the separator is a comma", "qty\n1.5\n", u',', { "*~|~|~|~|~|~" },
      "'1.5' is not a valid floating point value for field 'qty'" },
    { "no thousands separators", "price\n1,000\n", u'.', { "*~|~|~|~|~|~" },
      "'1,000' is not a valid floating point value for field 'price'" },
    { "one blank is not an empty value", "item\tpack\nA\t \n", u'.', { "*A|~|~|~|~|~" },
      "' ' is not a valid floating point value for field 'pack'" },
    { "exponent without digits", "qty\n1e\n", u'.', { "*~|~|~|~|~|~" },
      "'1e' is not a valid floating point value for field 'qty'" },
    { "sign alone", "qty\n-\n", u'.', { "*~|~|~|~|~|~" }, "'-' is not a valid floating point value for field 'qty'" },
    { "blank inside a number", "qty\n1 2\n", u'.', { "*~|~|~|~|~|~" },
      "'1 2' is not a valid floating point value for field 'qty'" },
    { "infinity is no number", "qty\ninf\n", u'.', { "*~|~|~|~|~|~" },
      "'inf' is not a valid floating point value for field 'qty'" },
    { "beyond the range of a double", "item\tqty\nA\t1\nB\t1e309\n", u'.', { "A|~|1|~|~|~", "*B|~|~|~|~|~" },
      "'1e309' is not a valid floating point value for field 'qty'" },
    { "failing value: values left of it stay, later lines unread", "item\tqty\tbarcode\nA\t1\tX\nB\tbad\tY\nC\t3\tZ\n",
      u'.', { "A|X|1|~|~|~", "*B|~|~|~|~|~" },
      "'bad' is not a valid floating point value for field 'qty'" },
    { "failing value as first: pending row without values", "qty\titem\nx\tA\n", u'.', { "*~|~|~|~|~|~" },
      "'x' is not a valid floating point value for field 'qty'" },
    { "message shows the value as UTF-8", "\xEF\xBB\xBFqty\n\xC3\xA9\n", u'.', { "*~|~|~|~|~|~" },
      "'\xC3\xA9' is not a valid floating point value for field 'qty'" },
};
// clang-format on

} // namespace

// Each case gets a new list with the OLD row. error stays empty when nothing is thrown, so one
// comparison catches both an unexpected failure and a wrong message. In failing cases, the rows
// then show what the load kept: the rows before the failing line, plus the pending row holding the
// values to the left of the bad one.
TEST(ItemListLoaderTest, Cases)
{
    for (const LoadCase& c : loadCases) {
        SCOPED_TRACE(c.note);
        ItemList list;
        fillBefore(list);
        std::string error;
        try {
            // Only LabelError is caught; any other exception escapes and fails the whole test.
            ItemListLoader(c.separator).loadFromBytes(list, c.bytes);
        } catch (const LabelError& e) {
            error = e.what();
        }
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(rowTexts(list), c.rows);
    }
}

// The pending row after a failed load: saved when the list leaves its
// editing state holding a value, dropped when it holds none or is cancelled.
TEST(ItemListLoaderTest, PendingRowAfterFailure)
{
    // action runs on the list after the failed load and must end its pending state.
    struct Case {
        const char* note;
        std::string bytes;
        void (*action)(ItemList&);
        Rows rows;
    };
    // The first input fails on qty after item A is set, so its pending row holds A; the second
    // fails on its first value and leaves a pending row without values.
    const Case cases[] = {
        { "with a value: becomes a row", "item\tqty\nA\tx\n", [](ItemList& l) { l.leaveEditing(); },
            { "A|~|~|~|~|~" } },
        { "without a value: dropped", "qty\titem\nx\tA\n", [](ItemList& l) { l.leaveEditing(); }, {} },
        { "cancelled: dropped", "item\tqty\nA\tx\n", [](ItemList& l) { l.cancelPending(); }, {} },
        { "a cell set in it saves it", "qty\titem\nx\tA\n",
            [](ItemList& l) { l.setValue(0, labelapp::ItemField::qty, 4.0); }, { "~|~|4|~|~|~" } },
        { "the next load discards it", "item\tqty\nA\tx\n",
            [](ItemList& l) { ItemListLoader(u'.').loadFromBytes(l, "item\nB\n"); }, { "B|~|~|~|~|~" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        ItemList list;
        // A new empty list, so any row afterwards comes from the pending row or from the action.
        EXPECT_THROW(ItemListLoader(u'.').loadFromBytes(list, c.bytes), LabelError);
        // ASSERT ends the whole test if no row is pending, since every action presumes one.
        ASSERT_TRUE(list.hasPendingRow());
        c.action(list);
        EXPECT_FALSE(list.hasPendingRow());
        EXPECT_EQ(rowTexts(list), c.rows);
    }
}

TEST(ItemListLoaderTest, AnsiCodePageOfTheInstallation)
{
    // Bytes of an ANSI file are stored as they stand, whatever they mean.
    ItemList list;
    // Without a BOM, each byte above 0x7F is stored unchanged in the row, the final FF of the
    // barcode included.
    ItemListLoader(u'.').loadFromBytes(list, "item\tbarcode\n\x81\x9D\tAB\xFF\n");
    EXPECT_EQ(rowTexts(list), Rows { "\x81\x9D|AB\xFF|~|~|~|~" });
}

// A failed open leaves the list as it was; a readable file replaces the OLD row.
TEST(ItemListLoaderTest, Files)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("ttt.txt"));
    ItemList list;
    fillBefore(list);
    try {
        // A missing file: the message quotes the path and adds the system's reason.
        ItemListLoader(u'.').loadFromFile(list, path);
        ADD_FAILURE() << "a missing file loaded";
    } catch (const LabelError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + path.toStdString() + "\". No such file or directory");
    }
    EXPECT_EQ(rowTexts(list), before);

    try {
        // Opening a folder fails too; only the prefix is compared, as the reason after it depends
        // on the system.
        ItemListLoader(u'.').loadFromFile(list, dir.path());
        ADD_FAILURE() << "a folder loaded";
    } catch (const LabelError& e) {
        // rfind from position 0 returning 0 tests that the message starts with the prefix.
        EXPECT_EQ(std::string(e.what()).rfind("Cannot open file \"" + dir.path().toStdString() + "\". ", 0), 0u)
            << e.what();
    }

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("item\tqty\r\nA\t2\r\n");
    file.close();
    ItemListLoader(u'.').loadFromFile(list, path);
    // The list was never refilled, so this shows the load replaced the OLD row that survived both
    // failures.
    EXPECT_EQ(rowTexts(list), Rows { "A|~|2|~|~|~" });
}

// A NUL that cuts lines off is said, with the line it stands on, in every
// encoding; one that only trails the text is not.
TEST(ItemListLoaderTest, NulThatCutsTheListIsAWarningNamingItsLine)
{
    using namespace std::string_literals;
    // Builds little-endian UTF-16 bytes from ASCII text: the FF FE mark, then each byte followed
    // by a zero byte.
    const auto utf16le = [](const std::string& ascii) {
        std::string bytes = "\xFF\xFE";
        for (char c : ascii)
            bytes += std::string { c, '\0' };
        return bytes;
    };
    const struct {
        const char* note;
        std::string bytes;
        int line; // 0: no warning
        Rows rows;
    } cases[] = {
        { "inside a value", "item\nA\nB\0x\nC\n"s, 3, { "A|~|~|~|~|~", "B|~|~|~|~|~" } },
        { "at the start of a line", "item\nA\n\0B\n"s, 3, { "A|~|~|~|~|~" } },
        { "in the header", "it\0em\nA\n"s, 1, {} },
        { "after CR LF lines, UTF-8", "\xEF\xBB\xBFitem\r\nA\r\nB\0\r\nC\r\n"s, 3, { "A|~|~|~|~|~", "B|~|~|~|~|~" } },
        { "UTF-16", utf16le("item\nA\nB\nC"s + '\0' + "D\n"), 4, { "A|~|~|~|~|~", "B|~|~|~|~|~", "C|~|~|~|~|~" } },
        { "only NULs and breaks follow", "item\nA\n\0\0\r\n\0"s, 0, { "A|~|~|~|~|~" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        ItemList list;
        QStringList warnings;
        // Warnings go to the list passed by pointer; in these cases the NUL never makes the load
        // throw.
        ItemListLoader(u'.').loadFromBytes(list, c.bytes, &warnings);
        EXPECT_EQ(rowTexts(list), c.rows);
        // A NUL followed only by NULs and line breaks cuts no line off and gives no warning.
        if (c.line == 0) {
            EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
            continue;
        }
        // Exactly one warning, even where NULs are not the only thing after the cut.
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_TRUE(
            warnings[0].startsWith(QStringLiteral("line %1 of the item list holds a NUL character").arg(c.line)))
            << warnings[0].toStdString();
    }
}
