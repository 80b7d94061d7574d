// Pages handed to the export as the layout makes them (the same PDF as a
// whole-report export, nothing left behind by a stopped run), and page
// pictures in fewer bits (what zbar reads stays readable, colour stays).
#include "report/export/frxExport.h"
#include "report/export/frxExportFiles.h"
#include "report/export/frxPagePicture.h"
#include "report/export/frxPageStream.h"
#include "report/views/frxMemoView.h"
#include "support/DecodeImage.h"
#include "support/LabelSheet.h"
#include "support/LabelSymbols.h"
#include "support/Process.h"

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A label sheet whose master band also holds an EAN-13 and a text view named Code showing the
// record's labels.CODE field.
struct Sheet : testsupport::LabelSheet {
    explicit Sheet(int records)
        : LabelSheet(records)
    {
        testsupport::addEan13(master, 1.5);
        code = new TfrxMemoView(master);
        code->setObjectName(QStringLiteral("Code"));
        code->SetText(QStringLiteral("[<labels.CODE>]"));
        code->SetLeft(10);
        code->SetTop(4);
        code->SetWidth(200);
        code->SetHeight(18);
    }
    // Kept so tests can change the text view's text or font after the sheet is built.
    TfrxMemoView* code;
};

// Runs pdftotext with -layout, sending the text to standard output, so two PDFs can be compared by
// their text alone.
std::string pdfText(const QString& pdf)
{
    const auto r = testsupport::runProcess({ "pdftotext", "-layout", pdf.toStdString(), "-" });
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.out;
}

// Counts the pages it is given and fails at one of them when asked to.
class CountingPages : public report::PageStream {
public:
    // A failAt of -1 matches no page index, so that stream refuses nothing.
    explicit CountingPages(int failAt)
        : failAt_(failAt)
    {
    }
    bool Begin(TfrxReport&, QString&) override { return true; }
    // Records each index and the band count of that prepared page. Reading PreparedPage here shows
    // the page is complete when handed over. The error uses a 1-based number, so index 1 gives
    // "page 2 refused".
    bool Page(TfrxReport& report, int index, QString& error) override
    {
        pages.push_back(index);
        placements.push_back(report.PreparedPage(index).bands.size());
        if (index == failAt_) {
            error = QStringLiteral("page %1 refused").arg(index + 1);
            return false;
        }
        return true;
    }
    // Only set when End runs, which lets a test see whether a refusal skipped it.
    bool End(TfrxReport&, QString&) override
    {
        ended = true;
        return true;
    }
    std::vector<int> pages;
    std::vector<std::size_t> placements;
    bool ended = false;

private:
    int failAt_;
};

TEST(PageStream, AStreamedPdfIsTheWholeReportsPdfAndThePagesAreLetGo)
{
    QTemporaryDir dir;
    // The reference is prepared in full first and then exported in one piece.
    Sheet whole(60);
    ASSERT_TRUE(whole.report.PrepareReport(true, false));
    const QString wholePdf = dir.filePath(QStringLiteral("whole.pdf"));
    ASSERT_TRUE(report::exportPdf(whole.report, wholePdf).ok);

    Sheet streamed(60);
    // Nothing in this sheet shows the page count, so it may be streamed.
    ASSERT_TRUE(report::canStream(streamed.report));
    const QString streamedPdf = dir.filePath(QStringLiteral("streamed.pdf"));
    report::ExportFiles files;
    const report::ExportResult r = report::streamToFile(streamed.report, streamedPdf, files, report::pdfPageStream);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // streamToFile leaves the PDF staged in `files`; the target path appears only after Commit.
    EXPECT_FALSE(QFileInfo::exists(streamedPdf)) << "staged until committed";
    QString error;
    ASSERT_TRUE(files.Commit(error)) << error.toStdString();

    const auto info = testsupport::runProcess({ "pdfinfo", streamedPdf.toStdString() });
    // 60 records at 24 labels per page make 3 pages: 24, 24 and 12.
    EXPECT_NE(info.out.find("Pages:           3\n"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("Author:          tagpress\n"), std::string::npos) << info.out;
    const std::string text = pdfText(streamedPdf);
    // Record 59's code is "59012341" followed by 1000 + 59, giving 590123411059.
    EXPECT_NE(text.find("590123411059"), std::string::npos) << text; // the last label
    EXPECT_EQ(text, pdfText(wholePdf));
    // The page count stays; each page went once it was drawn.
    EXPECT_EQ(streamed.report.PageCount(), 3);
    // PageCount still says 3, but page 2 is no longer held, so reading it throws.
    EXPECT_THROW((void)streamed.report.PreparedPage(2), std::out_of_range);
}

TEST(PageStream, EachPageIsHandedOverCompleteAndARefusalStopsTheLayout)
{
    Sheet sheet(60);
    CountingPages all(-1);
    QString error;
    // streamReport lays the report out itself; no PrepareReport comes first.
    ASSERT_TRUE(report::streamReport(sheet.report, all, error)) << error.toStdString();
    EXPECT_EQ(all.pages, (std::vector<int> { 0, 1, 2 }));
    // 24 + 24 + 12 bands account for all 60 records.
    EXPECT_EQ(all.placements, (std::vector<std::size_t> { 24, 24, 12 }));
    EXPECT_TRUE(all.ended);

    CountingPages second(1);
    // The same sheet is laid out again. Refusing page index 1 stops the layout, so index 2 is
    // never offered, End is not called, and the stream's own message comes back unchanged.
    EXPECT_FALSE(report::streamReport(sheet.report, second, error));
    EXPECT_EQ(error, QStringLiteral("page 2 refused"));
    EXPECT_EQ(second.pages, (std::vector<int> { 0, 1 }));
    EXPECT_FALSE(second.ended);
}

TEST(PageStream, AStoppedLayoutLeavesNoFileAndNoReasonOfItsOwn)
{
    QTemporaryDir dir;
    Sheet sheet(2000);
    // The callback returns false once 500 records are done, which stops a 2000-record layout
    // partway through.
    sheet.report.SetProgress([](int done, int) { return done < 500; });
    const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
    {
        report::ExportFiles files;
        const report::ExportResult r = report::streamToFile(sheet.report, pdf, files, report::pdfPageStream);
        EXPECT_FALSE(r.ok);
        // A stop from the progress callback gives ok false with no error text of its own.
        EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    }
    // Hidden and System are included so staged files with unusual attributes would also be
    // counted.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty());
}

// A page-count field in a view's text, or in a report variable, each stops streaming, because
// streaming hands pages over before the layout has finished.
TEST(PageStream, ATemplateThatShowsThePageCountIsNotStreamed)
{
    Sheet sheet(3);
    EXPECT_TRUE(report::canStream(sheet.report));
    sheet.code->SetText(QStringLiteral("[<labels.CODE>] of [totalpages#]"));
    EXPECT_FALSE(report::canStream(sheet.report));
    // The text is restored, so only the variable causes the second refusal.
    sheet.code->SetText(QStringLiteral("[<labels.CODE>]"));
    sheet.report.SetVariable(QStringLiteral("Count"), QStringLiteral("<TotalPages#>"));
    EXPECT_FALSE(report::canStream(sheet.report));
}

// The pixel format as stored in the written file, read by QImageReader before any loading.
QImage::Format writtenFormat(const QString& file)
{
    QImageReader reader(file);
    return reader.imageFormat();
}

TEST(PagePicture, ABlackLabelPageComesOutInOneBitAndItsSymbolsRead)
{
    QTemporaryDir dir;
    Sheet sheet(3);
    ASSERT_TRUE(sheet.report.PrepareReport(true, false));
    // Written at 300 dpi; 11811 dots per metre is 300 / 0.0254 rounded.
    const report::ExportResult r = report::exportImages(sheet.report, dir.filePath(QStringLiteral("p.png")), 300);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(writtenFormat(r.files[0]), QImage::Format_Mono);
    const QImage page(r.files[0]);
    EXPECT_EQ(page.dotsPerMeterX(), 11811);
    const auto read = testsupport::zbarRead(page);
    ASSERT_EQ(read.exitCode, 0) << read.err;
    for (int record = 0; record < 3; ++record)
        EXPECT_NE(read.out.find("59012341" + std::to_string(1000 + record)), std::string::npos) << read.out;
}

TEST(PagePicture, APageWithARedTextStaysInColour)
{
    QTemporaryDir dir;
    Sheet sheet(3);
    // 0x0000FF in the 0x00BBGGRR order is pure red.
    sheet.code->Font()->SetColor(0x0000FF); // red, as a template's colours are written
    ASSERT_TRUE(sheet.report.PrepareReport(true, false));
    const report::ExportResult r = report::exportImages(sheet.report, dir.filePath(QStringLiteral("p.png")), 150);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const QImage page(r.files[0]);
    EXPECT_FALSE(page.isGrayscale());
    bool red = false;
    // Looks for any pixel with red above 200 and green below 80.
    for (int y = 0; y < page.height() && !red; ++y)
        for (int x = 0; x < page.width() && !red; ++x)
            red = qRed(page.pixel(x, y)) > 200 && qGreen(page.pixel(x, y)) < 80;
    EXPECT_TRUE(red);
}

TEST(PagePicture, FewerBitsOnlyWhereTheyHoldThePicture)
{
    struct Case {
        const char* name;
        std::function<void(QPainter&)> draw;
        QImage::Format format;
    };
    // Black on white, or black with a one-pixel grey column, gives 1 bit. A grey fill, or even a 4
    // by 4 grey square among black, needs 8-bit grey. A single blue pixel keeps full colour.
    const std::vector<Case> cases {
        { "black on white", [](QPainter& p) { p.fillRect(10, 10, 30, 50, Qt::black); }, QImage::Format_Mono },
        { "a few grey edges",
            [](QPainter& p) {
                p.fillRect(10, 10, 30, 50, Qt::black);
                p.fillRect(40, 10, 1, 50, QColor(128, 128, 128));
            },
            QImage::Format_Mono },
        { "a grey fill", [](QPainter& p) { p.fillRect(0, 0, 100, 40, QColor(90, 90, 90)); },
            QImage::Format_Grayscale8 },
        { "a small grey square among black",
            [](QPainter& p) {
                p.fillRect(10, 10, 30, 50, Qt::black);
                p.fillRect(60, 60, 4, 4, QColor(200, 200, 200));
            },
            QImage::Format_Grayscale8 },
        { "one blue pixel", [](QPainter& p) { p.fillRect(5, 5, 1, 1, QColor(0, 0, 255)); }, QImage::Format_RGB32 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage picture(100, 100, QImage::Format_RGB32);
        picture.fill(Qt::white);
        // Set here so the test can check the resolution survives compactPicture.
        picture.setDotsPerMeterX(11811);
        {
            // The painter lives in its own block so it ends before the picture is read.
            QPainter painter(&picture);
            c.draw(painter);
        }
        const QImage compact = report::compactPicture(picture);
        EXPECT_EQ(compact.format(), c.format);
        EXPECT_EQ(compact.dotsPerMeterX(), 11811);
        // A 1-bit result must match the source's dark-or-light split at grey 128 for every pixel.
        // Any other result, converted back to RGB32, must equal the source exactly.
        if (c.format == QImage::Format_Mono)
            for (int y = 0; y < 100; ++y)
                for (int x = 0; x < 100; ++x)
                    ASSERT_EQ(qGray(compact.pixel(x, y)) < 128, qGray(picture.pixel(x, y)) < 128) << x << "," << y;
        else
            EXPECT_EQ(compact.convertToFormat(QImage::Format_RGB32), picture);
    }
}

} // namespace
