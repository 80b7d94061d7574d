// Layout of bands into prepared pages and the exports of those pages, on a
// label sheet built in code: A4, 3 x 8 labels of 70 x 37 mm, no margins.
#include "elements/linear/frxBarcode.h"
#include "report/engine/frxGeometry.h"
#include "report/engine/frxReport.h"
#include "report/export/frxExport.h"
#include "support/LabelSheet.h"
#include "support/LabelSymbols.h"
#include "support/Process.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace {

struct Sheet : testsupport::LabelSheet {
    using LabelSheet::LabelSheet;
    // Adds an EAN-13 barcode view to the master band through the support helper. Only the drawing
    // and export tests call it, so their labels have dark content to find.
    TfrxBarCodeView* addBarcode() { return testsupport::addEan13(master, 1.5); }
};

TEST(EngineLayout, LabelsFillTheSheetAcrossThenDownThenOnTheNextPage)
{
    // Fifty records at 24 labels a sheet give pages of 24, 24 and 2 bands.
    Sheet sheet(50);
    ASSERT_TRUE(sheet.report.PrepareReport());
    ASSERT_EQ(sheet.report.PageCount(), 3);
    EXPECT_EQ(sheet.report.PreparedPage(0).bands.size(), 24u);
    EXPECT_EQ(sheet.report.PreparedPage(1).bands.size(), 24u);
    EXPECT_EQ(sheet.report.PreparedPage(2).bands.size(), 2u);
    for (int page = 0; page < 3; ++page)
        for (std::size_t i = 0; i < sheet.report.PreparedPage(page).bands.size(); ++i) {
            const report::PlacedBand& b = sheet.report.PreparedPage(page).bands[i];
            // Record numbers run on across pages rather than restarting, so page 1's band 0 is
            // record 24.
            EXPECT_EQ(b.recNo, page * 24 + static_cast<int>(i));
            // Cells go across first: column is i % 3 and row is i / 3. For example, i = 7 gives
            // column 1 and row 2, so left is 70 mm and top is 74 mm.
            EXPECT_NEAR(b.left, report::mmToPixels(70.0 * (i % 3)), 1e-3) << page << " " << i;
            EXPECT_NEAR(b.top, report::mmToPixels(37.0 * (i / 3)), 1e-3) << page << " " << i;
        }
}

TEST(EngineLayout, APartUsedSheetLeavesItsUsedLabelsEmptyOnTheFirstPageOnly)
{
    // Labels counted from 1 along the rows; 24 to a sheet.
    struct Case {
        int start;
        int firstCell; // cell of record 0 on page 1
        bool error;
    };
    // Each case gives the 1-based label to start at and the 0-based cell of record 0 on the first
    // sheet. A start of 24 puts record 0 in the last cell, 23, so one label fills the first sheet.
    // Starts past 24 are reported as one error and the layout begins from cell 0 as usual.
    for (const Case c : { Case { 1, 0, false }, Case { 5, 4, false }, Case { 23, 22, false }, Case { 24, 23, false },
             Case { 25, 0, true }, Case { 1000000, 0, true } }) {
        SCOPED_TRACE(c.start);
        Sheet sheet(50);
        // StartLabel is set before PrepareReport so that it affects this layout.
        sheet.report.EngineOptions()->StartLabel = c.start;
        ASSERT_TRUE(sheet.report.PrepareReport());
        // An out-of-range start still lets PrepareReport succeed and leaves exactly one listed
        // error.
        EXPECT_EQ(sheet.report.Errors().size(), c.error ? 1 : 0);
        const int onFirst = 24 - c.firstCell;
        // Rounds up the records left after the first sheet. For start 5, 20 labels go on sheet
        // one, and (30 + 23) / 24 = 2 more pages make 3. For start 24, one label goes on sheet
        // one, and 72 / 24 = 3 more pages make 4.
        ASSERT_EQ(sheet.report.PageCount(), 1 + (50 - onFirst + 23) / 24);
        const auto& first = sheet.report.PreparedPage(0).bands;
        ASSERT_EQ(static_cast<int>(first.size()), onFirst);
        for (int i = 0; i < onFirst; ++i) {
            const int cell = c.firstCell + i;
            // Used cells are skipped, not filled with records, so the first placed band is still
            // record 0.
            EXPECT_EQ(first[static_cast<std::size_t>(i)].recNo, i);
            EXPECT_NEAR(first[static_cast<std::size_t>(i)].left, report::mmToPixels(70.0 * (cell % 3)), 1e-3) << i;
            EXPECT_NEAR(first[static_cast<std::size_t>(i)].top, report::mmToPixels(37.0 * (cell / 3)), 1e-3) << i;
        }
        // The second sheet starts at its first label again.
        const report::PlacedBand& next = sheet.report.PreparedPage(1).bands.front();
        EXPECT_EQ(next.recNo, onFirst);
        EXPECT_NEAR(next.left, 0, 1e-3);
        EXPECT_NEAR(next.top, 0, 1e-3);
    }
}

TEST(EngineLayout, HeaderFooterMarginsGapsAndEmptyData)
{
    // Ten records, with margins and page size in millimetres. Header height, footer height and the
    // gaps are in the same pixel units as mmToPixels.
    Sheet sheet(10);
    sheet.page->LeftMargin = 5;
    sheet.page->TopMargin = 8;
    sheet.page->BottomMargin = 8;
    sheet.master->ColumnGap = 4;
    sheet.master->RowGap = 2;
    auto* header = new TfrxPageHeader(sheet.page);
    header->SetHeight(40);
    auto* footer = new TfrxPageFooter(sheet.page);
    footer->SetHeight(30);
    ASSERT_TRUE(sheet.report.PrepareReport());
    // 297 mm less margins, header and footer leave room for 7 rows of labels.
    const double room = report::mmToPixels(297 - 16) - 70;
    // Seven rows need only six gaps, so one gap is added to the room before dividing by label
    // height plus gap.
    const int rows = static_cast<int>((room + 2) / (report::mmToPixels(37) + 2));
    ASSERT_EQ(rows, 7);
    ASSERT_EQ(sheet.report.PageCount(), 1);
    const auto& bands = sheet.report.PreparedPage(0).bands;
    // Ten labels need four rows, well within the seven that fit, so everything lands on one page.
    ASSERT_EQ(bands.size(), 12u); // header, 10 labels, footer
    EXPECT_EQ(bands.front().band, header);
    EXPECT_NEAR(bands.front().top, report::mmToPixels(8), 1e-3);
    // bands[2] is record 1, in column 1. It sits one label width plus the 4 px column gap past the
    // left margin.
    EXPECT_NEAR(bands[2].left, report::mmToPixels(5) + 1 * (report::mmToPixels(70) + 4), 1e-3);
    // bands[4] is record 3, which starts row 1. It sits below the header by one label height plus
    // the 2 px row gap.
    EXPECT_NEAR(bands[4].top, report::mmToPixels(8) + 40 + report::mmToPixels(37) + 2, 1e-3);
    EXPECT_EQ(bands.back().band, footer);
    // The footer rests on the bottom margin: paper height less 8 mm, less its own 30 px.
    EXPECT_NEAR(bands.back().top, report::mmToPixels(297 - 8) - 30, 1e-3);

    // Zero records still yield one prepared page, which holds no bands.
    Sheet none(0);
    ASSERT_TRUE(none.report.PrepareReport());
    EXPECT_EQ(none.report.PageCount(), 1);
    EXPECT_TRUE(none.report.PreparedPage(0).bands.empty());

    // A report with no pages at all fails to prepare and has no pages.
    TfrxReport empty;
    EXPECT_FALSE(empty.PrepareReport());
    EXPECT_EQ(empty.PageCount(), 0);
}

TEST(EngineLayout, AMissingDataSetIsListedAfterTheLayout)
{
    Sheet sheet(3);
    sheet.master->DataSetName = QStringLiteral("nowhere");
    // A data set that does not exist leaves the layout itself reported as successful; the problem
    // appears only in Errors.
    ASSERT_TRUE(sheet.report.PrepareReport());
    ASSERT_EQ(sheet.report.Errors().size(), 1);
    // The message names the band by object name and quotes the missing data set name.
    EXPECT_EQ(sheet.report.Errors()[0], QStringLiteral("MasterData1: data set \"nowhere\" does not exist"));
}

TEST(EngineDraw, EachLabelDrawsItsOwnRecord)
{
    Sheet sheet(4);
    sheet.addBarcode();
    ASSERT_TRUE(sheet.report.PrepareReport(true, false));
    // Each label's rectangle is located directly in image pixels, in the same pixel units
    // mmToPixels gives.
    QImage page(794, 1123, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter p(&page);
        platform::Canvas canvas(p);
        sheet.report.DrawPage(0, canvas, 1, 1);
    }
    EXPECT_TRUE(sheet.report.Errors().isEmpty()) << sheet.report.Errors().join(u'\n').toStdString();
    // Dark bars inside each of the four labels' rectangles, none in the fifth.
    auto darkIn = [&](int label) {
        const int x0 = static_cast<int>(report::mmToPixels(70.0 * (label % 3))) + 30;
        const int y0 = static_cast<int>(report::mmToPixels(37.0 * (label / 3))) + 40;
        int dark = 0;
        for (int x = x0; x < x0 + 120; ++x)
            dark += qGray(page.pixel(x, y0)) < 128;
        return dark;
    };
    for (int label = 0; label < 4; ++label)
        EXPECT_GT(darkIn(label), 20) << label;
    // Cell 4 is column 1, row 1. With only four records it must stay white, which proves no label
    // is drawn beyond the data.
    EXPECT_EQ(darkIn(4), 0);
}

TEST(EngineExport, PdfCarriesItsMetadataAndEveryPage)
{
    QTemporaryDir dir;
    // Thirty records make two pages: 24 labels on the first and 6 on the second.
    Sheet sheet(30);
    sheet.addBarcode();
    ASSERT_TRUE(sheet.report.PrepareReport(true, false));
    const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
    const report::ExportResult r = report::exportPdf(sheet.report, pdf);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // pdfinfo, pdffonts and pdftotext must be on the path, and each must exit with code 0.
    const auto info = testsupport::runProcess({ "pdfinfo", pdf.toStdString() });
    ASSERT_EQ(info.exitCode, 0) << info.err;
    EXPECT_NE(info.out.find("Author:          tagpress\n"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("Creator:         tagpress\n"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("Subject:         tagpress PDF export\n"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("Pages:           2\n"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("Page size:       595 x 842 pts (A4)"), std::string::npos) << info.out;
    const auto fonts = testsupport::runProcess({ "pdffonts", pdf.toStdString() });
    ASSERT_EQ(fonts.exitCode, 0) << fonts.err;
    // At least one Identity-H font must be embedded, and the next check allows none that is not.
    EXPECT_NE(fonts.out.find("Identity-H       yes"), std::string::npos) << fonts.out;
    EXPECT_EQ(fonts.out.find("Identity-H       no"), std::string::npos) << "every font embedded:\n" << fonts.out;
    const auto text = testsupport::runProcess({ "pdftotext", "-layout", pdf.toStdString(), "-" });
    ASSERT_EQ(text.exitCode, 0) << text.err;
    // The extracted text must contain this digit string, so the numbers are written as text and
    // not only as shapes.
    EXPECT_NE(text.out.find("5 901234 110006"), std::string::npos) << text.out;
    // The output directory holds only the requested file afterwards, so no side files are left
    // behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList { QStringLiteral("labels.pdf") });
}

TEST(EngineExport, PicturesAndSvgOnePerPage)
{
    QTemporaryDir dir;
    Sheet sheet(30);
    sheet.addBarcode();
    ASSERT_TRUE(sheet.report.PrepareReport(true, false));
    // Renders at 150 dpi and writes one file per page. Pages after the first get a -N suffix
    // before the extension.
    const report::ExportResult png = report::exportImages(sheet.report, dir.filePath(QStringLiteral("p.png")), 150);
    ASSERT_TRUE(png.ok) << png.error.toStdString();
    ASSERT_EQ(png.files.size(), 2);
    EXPECT_TRUE(png.files[1].endsWith(QStringLiteral("p-2.png")));
    const QImage first(png.files[0]);
    // 210 mm and 297 mm at 150 dpi come to 1240.16 by 1753.94 pixels, and the expected size rounds
    // both up.
    EXPECT_EQ(first.size(), QSize(1241, 1754)); // A4 at 150 dpi
    // 150 dots per inch divided by 0.0254 m is 5905.5 dots per metre, stored as 5906.
    EXPECT_EQ(first.dotsPerMeterX(), 5906);
    const report::ExportResult svg = report::exportSvg(sheet.report, dir.filePath(QStringLiteral("p.svg")));
    ASSERT_TRUE(svg.ok) << svg.error.toStdString();
    QFile f(svg.files[0]);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray xml = f.readAll();
    EXPECT_TRUE(xml.contains("width=\"210mm\"")) << xml.left(400).toStdString();
    // Any of these vector elements counts as drawn content, so the check does not depend on how
    // shapes are emitted.
    EXPECT_TRUE(xml.contains("<path") || xml.contains("<polygon") || xml.contains("<rect"));
}

TEST(EngineExport, AFailedWriteLeavesNothingAndSaysWhy)
{
    QTemporaryDir dir;
    Sheet sheet(3);
    ASSERT_TRUE(sheet.report.PrepareReport());
    // The parent directory does not exist, so the file cannot be created.
    const report::ExportResult r = report::exportPdf(sheet.report, dir.filePath(QStringLiteral("missing/x.pdf")));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.startsWith(QStringLiteral("Cannot create file"))) << r.error.toStdString();
    // The failed export leaves no file, partial or otherwise, in the directory.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST(EngineExport, ACancelledExportLeavesTheOldFile)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("old.pdf"));
    {
        QFile old(pdf);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    // Sixty records make three pages, so the export is stopped partway through.
    Sheet sheet(60);
    ASSERT_TRUE(sheet.report.PrepareReport());
    // The callback returns false once two pages are done, which cancels the export.
    sheet.report.SetProgress([](int done, int) { return done < 2; });
    EXPECT_FALSE(report::exportPdf(sheet.report, pdf).ok);
    QFile old(pdf);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    // The earlier file keeps its bytes, and the directory still holds just that one file, so no
    // partial output remains.
    EXPECT_EQ(old.readAll(), QByteArray("old"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

} // namespace

namespace {

// Geometry that cannot print is refused with the element and the value
// named, never bent into pages: a page left out, no pages from it, and the
// same messages for the check before printing.
TEST(EngineLayout, GeometryThatCannotPrintIsRefusedAndNamed)
{
    struct Case {
        const char* what;
        // Each case alters a fresh 50-record sheet before it is checked.
        std::function<void(Sheet&)> change;
        const char* message;
    };
    // NaN must be refused too, and its message prints it as nan.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        { "no paper", [](Sheet& s) { s.page->SetPaperWidth(0); },
            "Page1: PaperWidth is 0 mm; a paper measures more than 0 and at most 5080 mm" },
        { "negative paper", [](Sheet& s) { s.page->SetPaperHeight(-5); },
            "Page1: PaperHeight is -5 mm; a paper measures more than 0 and at most 5080 mm" },
        { "paper not a number", [nan](Sheet& s) { s.page->SetPaperWidth(nan); },
            "Page1: PaperWidth is nan mm; a paper measures more than 0 and at most 5080 mm" },
        { "oversized paper", [](Sheet& s) { s.page->SetPaperHeight(1e9); },
            "Page1: PaperHeight is 1000000000 mm; a paper measures more than 0 and at most 5080 mm" },
        { "margins", [](Sheet& s) { s.page->LeftMargin = 150, s.page->RightMargin = 60; },
            "Page1: LeftMargin 150 mm and RightMargin 60 mm leave no room on a paper of 210 mm" },
        { "negative band", [](Sheet& s) { s.master->SetHeight(-20); },
            "MasterData1: Height is -20; a band's size cannot be below 0" },
        { "columns beyond counting", [](Sheet& s) { s.master->Columns = 1000000000; },
            "MasterData1: Columns is 1000000000; a band has at most 1000" },
        { "columns off the paper", [](Sheet& s) { s.master->Columns = 5; },
            "MasterData1: Columns is 5, but only 3 start on the paper of 210 mm" },
        { "page columns", [](Sheet& s) { s.page->Columns = 1000; }, "Page1: Columns is 1000; a page has at most 100" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sheet sheet(50);
        // Naming the page gives the Page1 prefix seen in the expected messages.
        sheet.page->setObjectName(QStringLiteral("Page1"));
        c.change(sheet);
        // The standalone check and PrepareReport must report the identical single message.
        EXPECT_EQ(report::geometryProblems(sheet.report), QStringList { QString::fromUtf8(c.message) });
        EXPECT_FALSE(sheet.report.PrepareReport());
        // A refused geometry produces no pages at all, not a partial layout.
        EXPECT_EQ(sheet.report.PageCount(), 0);
        EXPECT_EQ(sheet.report.Errors(), QStringList { QString::fromUtf8(c.message) });
    }
    // A sheet filled to the paper's very edge, and a band of no height
    // (a spacer), print as they are.
    Sheet sound(5);
    // A zero-height report title is a valid band and adds no geometry problem.
    auto* spacer = new TfrxReportTitle(sound.page);
    spacer->SetHeight(0);
    EXPECT_TRUE(report::geometryProblems(sound.report).isEmpty());
    EXPECT_TRUE(sound.report.PrepareReport());
    EXPECT_TRUE(sound.report.Errors().isEmpty());
}

// A band repeated two billion times is refused before its first placement,
// not after gigabytes of them.
TEST(EngineLayout, ALayoutBeyondTenMillionObjectsIsRefusedAtOnce)
{
    Sheet sheet(0);
    // With the data set name cleared, the band's repetitions come from RowCount. The limit applies
    // before any band is placed.
    sheet.master->DataSetName.clear();
    sheet.master->RowCount = 2'000'000'000;
    EXPECT_FALSE(sheet.report.PrepareReport());
    EXPECT_EQ(sheet.report.PageCount(), 0);
    // The message gives the ten-million limit on bands and views together.
    EXPECT_EQ(sheet.report.Errors(),
        QStringList { QStringLiteral(
            "MasterData1: the report would lay out more than 10000000 bands and views; no labels were made") });
}

} // namespace

#include "report/views/frxMemoView.h"

namespace {

// The data step of every label runs during the layout: an expression that
// fails is listed once afterwards, not thrown at the first label.
TEST(EngineLayout, ExpressionErrorsAreCollectedOnceAfterTheLayout)
{
    Sheet sheet(50);
    // Both memos are children of the master band, so they are evaluated once per label.
    auto* good = new TfrxMemoView(sheet.master);
    good->setObjectName(QStringLiteral("Code"));
    // Uses the CODE field both whole and through Copy, so this memo evaluates without error.
    good->SetText(QStringLiteral("[<labels.CODE>] [Copy(<labels.CODE>, 1, 3)]"));
    auto* bad = new TfrxMemoView(sheet.master);
    bad->setObjectName(QStringLiteral("Price"));
    // This memo reads PRICE, and that expression is the one expected to fail.
    bad->SetText(QStringLiteral("EUR [<labels.PRICE>]"));
    ASSERT_TRUE(sheet.report.PrepareReport());
    // A failing expression does not stop the layout: all 50 labels still fill three pages.
    EXPECT_EQ(sheet.report.PageCount(), 3);
    // Despite 50 failing evaluations, exactly one error is recorded, prefixed with the view's name
    // and mentioning the field.
    ASSERT_EQ(sheet.report.Errors().size(), 1) << sheet.report.Errors().join(u'\n').toStdString();
    EXPECT_TRUE(sheet.report.Errors()[0].startsWith(QStringLiteral("Price: ")));
    EXPECT_TRUE(sheet.report.Errors()[0].contains(QStringLiteral("PRICE"))) << sheet.report.Errors()[0].toStdString();
    // The last record's data stays in the views: the cursor walked them all.
    EXPECT_EQ(good->ShownText(), QStringLiteral("590123411049 590"));
}

} // namespace
