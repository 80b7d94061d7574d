/*
 * Tests checkLabels and its helpers, which compare each item-list row with the barcode views of a
 * label template and report rows whose labels would not carry what the list says. Templates are
 * small report XML with one master band over the frxsttemp data set. runLabels or
 * checktest::runWithTemplate loads the template and hands the report to a callback that runs the
 * check. Findings are LabelProblem values with a 1-based row, item, label text, symbology, message
 * and warning flag. problemLine formats a finding as tab-separated text, and groupRepeatedProblems
 * folds findings shared by every printing row.
 */
#include "labelapp/core/LabelCheck.h"
#include "elements/Registration.h"
#include "labelapp/core/ItemList.h"
#include "labelapp/core/ItemListLoader.h"
#include "labelapp/core/LabelDataLinks.h"
#include "labelapp/core/LabelRun.h"
#include "labelapp/core/LabelTable.h"
#include "report/engine/frxReport.h"
#include "tests/labelapp/core/CheckRun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>

namespace {

// A centred Code 128 of the barcode and a Data Matrix of fixed size 10 x 10
// (three data characters at most) of the item code.
const QByteArray kTemplate
    = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TfrxReport>\n <TfrxReportPage>\n"
      "  <TfrxMasterData Name=\"Labels\" DataSetName=\"frxsttemp\" Width=\"300\" Height=\"100\">\n"
      "   <TfrxBarCodeView Name=\"Code\" Left=\"20\" Top=\"10\" Width=\"200\" Height=\"40\" BarType=\"bcCode128\" "
      "HAlign=\"haCenter\" Expression=\"&lt;frxsttemp.ITEM&gt;\"/>\n"
      "   <TfrxBarcode2DView Name=\"Matrix\" Left=\"240\" Top=\"10\" BarType=\"bcCodeDataMatrix\" ShowText=\"False\" "
      "BarProperties.SymbolSize=\"Size10x10\" Expression=\"&lt;frxsttemp.CATEGORY&gt;\"/>\n"
      "  </TfrxMasterData>\n </TfrxReportPage>\n</TfrxReport>\n";

// Position and size of a view, compared before and after the check to show the check moved
// nothing.
struct Geometry {
    double left, top, width, height;
    bool operator==(const Geometry&) const = default;
};

// Gives all zeros when no object has that name or the object is not a TfrxView.
Geometry geometryOf(TfrxReport& report, const char* name)
{
    auto* view = qobject_cast<TfrxView*>(report.FindObject(QString::fromLatin1(name)));
    if (!view)
        return {};
    return { view->Left(), view->Top(), view->Width(), view->Height() };
}

} // namespace

TEST(LabelCheck, FindsTheRowsThatFailAndLeavesTheTemplateAsItWas)
{
    // Template classes are registered before any template is loaded.
    elements::registerTemplateClasses();
    QTemporaryDir dir;
    // The EN subfolder is created first. The template is then written where templatePath(folder)
    // points, and the inner block closes the file before runLabels reads it.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("EN")));
    const QString folder = dir.path() + u'/';
    {
        QFile file(labelapp::templatePath(folder));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kTemplate);
    }
    labelapp::ItemList list;
    // Only row 2 should fail: AB, ABC and XY fit in three characters, while ABCDEFGH does not.
    labelapp::ItemListLoader(u'.').loadFromBytes(list,
        "item\tbarcode\tqty\n"
        "AB\tshort\t2\n"
        "ABCDEFGH\tshort\t1\n" // eight characters need more than 10 x 10
        "ABC\tshort\t0\n"
        "XY\tshort\t1\n");
    labelapp::LabelTable table;
    TfrxReport report;
    labelapp::LabelDataLinks links(report, table);

    std::vector<labelapp::LabelProblem> problems;
    Geometry codeBefore {};
    Geometry matrixBefore {};
    const auto result = labelapp::runLabels(
        list, table, report, labelapp::templatePath(folder),
        [&](TfrxReport& r) {
            codeBefore = geometryOf(r, "Code");
            matrixBefore = geometryOf(r, "Matrix");
            problems = labelapp::checkLabels(list, r);
            EXPECT_EQ(geometryOf(r, "Code"), codeBefore);
            EXPECT_EQ(geometryOf(r, "Matrix"), matrixBefore);
        },
        1000);
    ASSERT_EQ(result.templateState, labelapp::LabelRunResult::Template::Loaded);
    ASSERT_EQ(problems.size(), 1u);
    // Rows count from 1 in list order, so ABCDEFGH, the second data line, is row 2.
    EXPECT_EQ(problems[0].row, 2);
    EXPECT_EQ(problems[0].item, QStringLiteral("ABCDEFGH"));
    EXPECT_EQ(problems[0].text, QStringLiteral("ABCDEFGH"));
    EXPECT_EQ(problems[0].symbology, QStringLiteral("DataMatrix"));
    EXPECT_FALSE(problems[0].message.isEmpty());
    // Four tabs make five columns in the problem line.
    EXPECT_EQ(labelapp::problemLine(problems[0]).count(u'\t'), 4);
}

namespace {

// The check of an item list (the bytes of ttt.txt) against a label band of
// 400 x 150 report pixels holding `views`.
std::vector<labelapp::LabelProblem> check(const std::string& views, const std::string& itemList,
    const labelapp::CheckProgress& progress = {}, bool* cancelled = nullptr)
{
    // The caller's views sit inside a band 400 wide and 150 high over the frxsttemp data set.
    const QByteArray templateBytes
        = QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TfrxReport>\n <TfrxReportPage>\n"
                     "  <TfrxMasterData Name=\"Labels\" DataSetName=\"frxsttemp\" Width=\"400\" Height=\"150\">\n")
        + views.c_str() + "\n  </TfrxMasterData>\n </TfrxReportPage>\n</TfrxReport>\n";
    std::vector<labelapp::LabelProblem> problems;
    const auto result
        = checktest::runWithTemplate(templateBytes, itemList, [&](const labelapp::ItemList& list, TfrxReport& r) {
              // A LabelCheckCancelled raised through the progress callback leaves problems empty
              // and sets *cancelled when a flag is given.
              try {
                  problems = labelapp::checkLabels(list, r, {}, progress);
              } catch (const labelapp::LabelCheckCancelled&) {
                  if (cancelled)
                      *cancelled = true;
              }
          });
    // An empty result must come from the check itself, not from a template that failed to load or
    // an error that escaped the run.
    EXPECT_EQ(result.templateState, labelapp::LabelRunResult::Template::Loaded);
    EXPECT_TRUE(result.escapedError.isEmpty()) << result.escapedError.toStdString();
    return problems;
}

std::string linear(const char* type, bool checkSum)
{
    // The view gives no Width. CalcCheckSum chooses whether the symbol computes its own check
    // digit, and the view encodes ITEM, which the expansion fills from the barcode.
    return std::string("<TfrxBarCodeView Name=\"Code\" Left=\"60\" Top=\"10\" Height=\"60\" BarType=\"") + type
        + "\" CalcCheckSum=\"" + (checkSum ? "True" : "False") + "\" Expression=\"&lt;frxsttemp.ITEM&gt;\"/>";
}

// A QR view on ITEM without a text line, used by the tests about row data rather than digits.
const std::string kQr = "<TfrxBarcode2DView Name=\"Qr\" Left=\"40\" Top=\"10\" BarType=\"bcCodeQR\" "
                        "ShowText=\"False\" Expression=\"&lt;frxsttemp.ITEM&gt;\"/>";

} // namespace

// EAN and UPC symbols pad, cut and put their own check digit in without a
// word; the check says what the label would carry instead.
TEST(LabelCheck, EanAndUpcDigitsThatWouldPrintOtherwise)
{
    // Each case is one row with item A1 and the given barcode; an empty expected text means the
    // row must give no problem.
    const struct {
        const char* type;
        bool checkSum;
        const char* barcode;
        const char* expected; // in the message; empty: no problem
    } cases[] = {
        { "bcCodeEAN13", true, "590123412345", "" },
        { "bcCodeEAN13", true, "5901234123457", "" },
        { "bcCodeEAN13", false, "5901234123457", "" },
        { "bcCodeEAN13", true, "5901887804032",
            "the check digit 2 is wrong (it should be 1): the label would carry 5901887804031" },
        { "bcCodeEAN13", false, "5901887804032",
            "the last digit 2 is not the right check digit (that would be 1): scanners will refuse" },
        { "bcCodeEAN13", false, "590042023336",
            "EAN-13 has 13 digits, this barcode 12: the label would carry 0590042023336, whose last digit is not "
            "its check digit" },
        { "bcCodeEAN13", true, "59012341234", "this barcode 11: the label would carry 0590123412342" },
        { "bcCodeEAN13", true, "59012341234570", "this barcode 14: the label would carry 5901234123457" },
        { "bcCodeEAN13", true, "", "the barcode is empty: the label would carry 0000000000000" },
        { "bcCodeEAN8", true, "9638507", "" },
        { "bcCodeEAN8", false, "96385074", "" },
        // The EAN-8 check sum keeps the last seven digits.
        { "bcCodeEAN8", true, "96385074", "the label would carry 63850741, not 96385074" },
        { "bcCodeUPC_A", false, "036000291452", "" },
        { "bcCodeUPC_A", true, "036000291453", "the check digit 3 is wrong (it should be 2)" },
    };
    // With the check sum on, the 12 digits 590123412345 get their check digit added and pass. The
    // 11 digits 59012341234 get a leading 0 and a computed last digit, giving 0590123412342. The
    // 14 digits 59012341234570 lose the last digit, giving 5901234123457. Without the check sum, a
    // wrong last digit stays on the label and is reported as unreadable.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.checkSum ? " with check sum " : " ") + c.barcode);
        const auto problems
            = check(linear(c.type, c.checkSum), std::string("item\tbarcode\tqty\nA1\t") + c.barcode + "\t1\n");
        // *c.expected == 0 means the expected text is empty.
        if (*c.expected == 0) {
            EXPECT_TRUE(problems.empty()) << problems.front().message.toStdString();
            continue;
        }
        ASSERT_EQ(problems.size(), 1u);
        // Expected texts are parts of the message, matched with contains.
        EXPECT_TRUE(problems[0].message.contains(QString::fromLatin1(c.expected))) << problems[0].message.toStdString();
        // The problem's text is the barcode as the list gives it, and each of these findings is a
        // failure, not a warning.
        EXPECT_EQ(problems[0].text, QString::fromLatin1(c.barcode));
        EXPECT_FALSE(problems[0].warning);
    }
}

// The label table holds 20 bytes of ANSI text: a longer barcode, or one with
// characters the code page lacks, is not what the symbol carries. Copy
// counts are whole: what the grid shows as 2.5 makes 2 labels.
TEST(LabelCheck, RowsWhoseLabelsAreNotWhatTheListSays)
{
    // The list begins with a UTF-8 byte-order mark. Rows 1, 4, 8, 9 and 10 give no finding, so
    // five problems come back, in row order.
    const std::string list = "\xEF\xBB\xBF"
                             "item\tbarcode\tqty\n"
                             "A1\tTP-0001\t1\n"
                             "A2\tTP-0002-ABCDEFGHIJKLMNOP\t1\n" // 24 characters
                             "A3\tTP-\xCE\xA9-3\t1\n" // an omega: not in code page 1252
                             "A4\tTP-\xC3\xA9-4\t1\n" // an e acute: in it
                             "A5\tTP-0005\t-1\n"
                             "A6\tTP-0006\t0.4\n"
                             "A7\tTP-0007\t2.5\n"
                             "A8\tTP-0008\t0\n"
                             "A9\tTP-0009\t\n"
                             "B1\tTP-0010\t3\n";
    const auto problems = check(kQr, list);
    struct Expected {
        int row;
        const char* symbology;
        const char* message;
    };
    // Quantity findings carry no symbology.
    const Expected expected[] = {
        { 2, "QRCode", "the barcode is longer than 20 characters: the label gets only the first 20" },
        { 3, "QRCode", "holds characters that code page 1252 does not have: the label gets \"?\" in their place" },
        { 5, "", "the quantity -1 is below zero: no label is printed" },
        { 6, "", "the quantity 0.4 is less than half a label: no label is printed" },
        { 7, "", "the quantity 2.5 is not a whole number: 2 labels are printed" },
    };
    ASSERT_EQ(problems.size(), std::size(expected));
    for (std::size_t i = 0; i < problems.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(problems[i].row, expected[i].row);
        EXPECT_EQ(problems[i].symbology, QString::fromLatin1(expected[i].symbology));
        EXPECT_TRUE(problems[i].message.contains(QString::fromUtf8(expected[i].message)))
            << problems[i].message.toStdString();
    }
    // The text is what the label carries: the first 20 characters, or "?" in place of the omega.
    EXPECT_EQ(problems[0].text, QStringLiteral("TP-0002-ABCDEFGHIJKL"));
    EXPECT_EQ(problems[1].text, QStringLiteral("TP-?-3"));
    EXPECT_EQ(problems[2].item, QStringLiteral("A5"));
    // The columns are row, item, text, symbology (empty here) and message.
    EXPECT_EQ(labelapp::problemLine(problems[2]),
        QStringLiteral("5\tA5\tTP-0005\t\tthe quantity -1 is below zero: no label is printed"));
}

TEST(LabelCheck, ProgressGoesRowByRowAndCanStopTheCheck)
{
    const std::string list = "item\tbarcode\tqty\nA1\tTP-1\t1\nA2\tTP-2\t2\nA3\tTP-3\t1\n";
    std::vector<std::pair<int, int>> seen;
    (void)check(kQr, list, [&](int done, int total) {
        seen.emplace_back(done, total);
        return true;
    });
    // The callback sees (0, 3) before the first row and then one call after each row.
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>> { { 0, 3 }, { 1, 3 }, { 2, 3 }, { 3, 3 } }));

    bool cancelled = false;
    (void)check(
        kQr, list, [](int done, int) { return done < 2; }, &cancelled);
    EXPECT_TRUE(cancelled);
}

// A finding every printing row shares is the template's, said once; one
// that some rows have stays with them, and warnings alone fail nothing.
TEST(LabelCheck, FindingsOnEveryPrintingRowAreOneLine)
{
    // Row 3 has qty 0 and prints no label, so rows 1, 2 and 4 are all the printing rows.
    labelapp::ItemList list;
    labelapp::ItemListLoader(u'.').loadFromBytes(list,
        "item\tbarcode\tqty\n"
        "A1\tX1\t1\nA2\tX2\t2\nA3\tX3\t0\nA4\tX4\t1\n");
    const QString edge = QStringLiteral("reads, but the label's right edge cuts the quiet zone");
    // Builds a finding for row n with item An; warning marks a finding that does not fail.
    auto problem = [&](int row, const char* text, const QString& message, bool warning) {
        return labelapp::LabelProblem { row, QStringLiteral("A%1").arg(row), QString::fromLatin1(text),
            QStringLiteral("QRCode"), message, warning };
    };
    // The edge warning on rows 1, 2 and 4 is on every printing row, so it becomes one entry with
    // row 0 and rows 3. The failure on row 2 stays as its own entry.
    const auto grouped = labelapp::groupRepeatedProblems(
        {
            problem(1, "X1", edge, true),
            problem(2, "X2", edge, true),
            problem(2, "X2", QStringLiteral("does not read at 203 dpi"), false),
            problem(4, "X4", edge, true),
        },
        list);
    ASSERT_EQ(grouped.size(), 2u);
    EXPECT_EQ(grouped[0].row, 0);
    EXPECT_EQ(grouped[0].rows, 3); // row 3 prints nothing
    // The grouped line has "all" in the row column, empty item and text, and "warning: all 3
    // rows:" before the message.
    EXPECT_EQ(labelapp::problemLine(grouped[0]), QStringLiteral("all\t\t\tQRCode\twarning: all 3 rows: ") + edge);
    EXPECT_EQ(grouped[1].row, 2);
    // The row 2 failure makes hasFailures true; the warning entry alone gives false.
    EXPECT_TRUE(labelapp::hasFailures(grouped));
    EXPECT_FALSE(labelapp::hasFailures({ grouped[0] }));

    // The same finding on two of the three printing rows is theirs.
    const auto partly
        = labelapp::groupRepeatedProblems({ problem(1, "X1", edge, true), problem(2, "X2", edge, true) }, list);
    // Rows 1 and 2 are not all three printing rows, so the two findings stay separate.
    EXPECT_EQ(partly.size(), 2u);
}
