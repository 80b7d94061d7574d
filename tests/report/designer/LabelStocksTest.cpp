// The label stock table and new label sheets: every stock fits its paper,
// and a template made from a stock prints its labels where the maker's
// sheet has them.
#include "report/designer/sheets/frxLabelStocks.h"
#include "report/designer/sheets/frxNewLabelSheet.h"
#include "report/views/frxMemoView.h"
#include "support/LabelSheet.h"

#include <QDoubleSpinBox>
#include <QListWidget>
#include <QSet>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace {

// Searches the stock table linearly and returns the first stock whose code matches, or nullptr.
// The tests dereference the result without checking it, so every code they pass has to exist in
// the table.
const report::LabelStock* stock(const char* code)
{
    for (const report::LabelStock& s : report::labelStocks())
        if (QLatin1String(s.code) == QLatin1String(code))
            return &s;
    return nullptr;
}

TEST(LabelStocks, EveryStockFitsItsPaperAndCodesAreUnique)
{
    // Each code is checked before it is inserted, so a second stock with the same code fails the
    // EXPECT_FALSE below.
    QSet<QString> codes;
    int a4 = 0;
    int letter = 0;
    for (const report::LabelStock& s : report::labelStocks()) {
        SCOPED_TRACE(s.code);
        // An empty string means the stock fits; any other value is the message that the next test
        // checks.
        EXPECT_EQ(report::checkLabelStock(s), QString());
        EXPECT_FALSE(codes.contains(QLatin1String(s.code)));
        codes.insert(QLatin1String(s.code));
        (s.paper == report::Paper::A4 ? a4 : letter)++;
    }
    // Requires at least 20 stocks in all and at least one on each paper; any paper other than A4
    // is counted as Letter.
    EXPECT_GE(a4 + letter, 20);
    EXPECT_GT(a4, 0);
    EXPECT_GT(letter, 0);
}

TEST(LabelStocks, ValuesThatDoNotFitSayWhy)
{
    // Each case starts from a known stock and breaks exactly one value, so the message has to name
    // that value.
    report::LabelStock s = *stock("L7160");
    s.columns = 4;
    EXPECT_EQ(report::checkLabelStock(s), "The labels reach 268.83 mm across; the paper is 210.00 mm wide.");
    s = *stock("5160");
    s.rows = 11;
    EXPECT_EQ(report::checkLabelStock(s), "The labels reach 292.10 mm down; the paper is 279.40 mm high.");
    s.rows = 0;
    // Zero rows gets the range message, not a size message, so the range is checked first.
    EXPECT_EQ(report::checkLabelStock(s), "Labels across must be 1 to 50 and down 1 to 200.");
    s = *stock("L7163");
    s.topMargin = -1;
    EXPECT_EQ(report::checkLabelStock(s), "Gaps and margins cannot be negative.");
}

// A full sheet and one label more: the first page holds exactly the stock's
// labels at the maker's positions, the extra label starts page two.
TEST(LabelStocks, TemplateFromAStockPrintsLabelsWhereTheSheetHasThem)
{
    for (const char* code : { "L7160", "L7651", "L7163", "4226", "5160", "5167" }) {
        SCOPED_TRACE(code);
        const report::LabelStock& s = *stock(code);
        const int perSheet = s.columns * s.rows;
        // One record more than a sheet holds, for example 3 columns by 8 rows gives 24 labels and
        // 25 records, forces exactly one label onto a second page.
        testsupport::LabelSheet sheet(perSheet + 1);
        report::buildLabelSheet(sheet.report, s, QStringLiteral("labels"));
        // The ASSERT stops the test before a null band could be used as a parent.
        auto* band = sheet.report.Pages().front()->findChild<TfrxMasterData*>();
        ASSERT_NE(band, nullptr);
        new TfrxMemoView(band);
        ASSERT_TRUE(sheet.report.PrepareReport(true, false));
        ASSERT_EQ(sheet.report.PageCount(), 2);
        const report::PreparedPage& page = sheet.report.PreparedPage(0);
        // The first page has to hold one prepared band per label, no more.
        ASSERT_EQ(static_cast<int>(page.bands.size()), perSheet);
        EXPECT_NEAR(sheet.report.PageSizePixels(0).width(), report::mmToPixels(report::paperWidthMm(s.paper)), 0.01);
        for (int i = 0; i < perSheet; ++i) {
            // Labels fill row by row: with 3 columns, label 4 is row 1, column 1, so its left edge
            // is leftMargin + (width + columnGap).
            const int row = i / s.columns;
            const int col = i % s.columns;
            EXPECT_NEAR(report::pixelsToMm(page.bands[i].left), s.leftMargin + col * (s.width + s.columnGap), 0.01)
                << "label " << i;
            EXPECT_NEAR(report::pixelsToMm(page.bands[i].top), s.topMargin + row * (s.height + s.rowGap), 0.01)
                << "label " << i;
        }
        // Only the extra record carries over.
        EXPECT_EQ(sheet.report.PreparedPage(1).bands.size(), 1u);
    }
}

TEST(NewLabelSheetDialog, StockFillsTheValuesAndEditingMakesACustomSheet)
{
    report::NewLabelSheetDialog dialog({ QStringLiteral("frxsttemp") });
    ASSERT_TRUE(dialog.ChooseStock(QStringLiteral("5163")));
    report::LabelStock s = dialog.Layout();
    EXPECT_EQ(s.paper, report::Paper::Letter);
    EXPECT_EQ(s.columns, 2);
    EXPECT_EQ(s.rows, 5);
    EXPECT_NEAR(s.width, 101.6, 0.001);
    EXPECT_STREQ(s.code, "5163");
    EXPECT_EQ(dialog.DataSetName(), "frxsttemp");

    // Editing a value by hand clears the stock code and moves the list selection to row 0.
    auto* rows = dialog.findChild<QSpinBox*>(QStringLiteral("rows"));
    rows->setValue(6);
    EXPECT_STREQ(dialog.Layout().code, "");
    EXPECT_EQ(dialog.findChild<QListWidget*>(QStringLiteral("stocks"))->currentRow(), 0);
    // Six rows of 2 inches below half an inch do not fit Letter: refused.
    EXPECT_FALSE(dialog.Problem().isEmpty());
    // accept refuses while Problem() is not empty and leaves the result at Rejected; restoring 5
    // rows lets the same call accept.
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    rows->setValue(5);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

} // namespace
