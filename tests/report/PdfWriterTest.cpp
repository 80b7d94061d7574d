// The PDF export's own writer, read back by poppler's tools and zbar: text
// in any script stays text in embedded font subsets, symbols read at every
// right angle at the printers' resolutions, texts stand where Qt's writer
// puts them, and the deflate level comes from the settings file.
#include "elements/linear/frxBarcode.h"
#include "elements/matrix/frxBarcode2D.h"
#include "elements/matrix/frxBarcodeProperties.h"
#include "labelapp/core/PdfSettings.h"
#include "report/engine/frxReport.h"
#include "report/export/frxExport.h"
#include "report/export/pdf/frxPdfDocument.h"
#include "report/export/pdf/frxPdfSettings.h"
#include "report/export/pdf/frxPdfWriters.h"
#include "report/template/Registration.h"
#include "report/views/frxMemoView.h"
#include "support/DecodeImage.h"
#include "support/LabelSheet.h"
#include "support/LabelSymbols.h"
#include "support/Process.h"

#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QRawFont>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Labels with a text, an EAN-13 of the record's code and a QR Code of
// "Q" and the code, both symbols turned by `rotation`.
struct Sheet : testsupport::LabelSheet {
    // Each label has a text view at the top, an EAN-13 from 22 report pixels down, and a QR Code
    // of module size 3 without text, holding 'Q' followed by the code.
    Sheet(int records, int rotation, const QString& text)
        : LabelSheet(records)
    {
        auto* memo = new TfrxMemoView(master);
        memo->setObjectName(QStringLiteral("Text"));
        memo->SetText(text);
        memo->SetLeft(8);
        memo->SetTop(2);
        memo->SetWidth(250);
        memo->SetHeight(18);
        auto* ean = testsupport::addEan13(master);
        ean->SetLeft(10);
        ean->SetTop(22);
        ean->SetRotation(rotation);
        if (rotation == 90 || rotation == 270)
            ean->SetWidth(80); // across the bars; their length is the symbol's

        auto* qr = new TfrxBarcode2DView(master);
        qr->setObjectName(QStringLiteral("Qr"));
        qr->SetBarType(frx2D::TfrxBarcode2DType::bcCodeQR);
        qr->SetShowText(false);
        qobject_cast<TfrxQRProperties*>(qr->BarProperties())->SetPixelSize(3);
        qr->SetExpression(QStringLiteral("'Q' + <labels.CODE>"));
        // The QR Code turns by the same angle as the EAN-13, so both symbols are read back at each
        // right angle.
        qr->SetRotation(rotation);
        qr->SetLeft(160);
        qr->SetTop(30);
    }
};

using Writer = bool (*)(TfrxReport&, QIODevice&, QString&, int, int, int);

// The report's pages through one writer into `path`.
void writeWith(Writer writer, TfrxReport& report, const QString& path)
{
    // Writes pages 0 to PageCount() - 1 of the already prepared report, and fails the test on the
    // writer's error text.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QString error;
    ASSERT_TRUE(writer(report, file, error, 0, report.PageCount() - 1, 1)) << error.toStdString();
}

// Page 1 at `dpi`, or only its first label.
QImage rendered(const QString& pdf, int dpi, bool firstLabel = false)
{
    // pdftoppm with -singlefile writes stem.png. The dpi in the stem keeps renders of one PDF at
    // several resolutions apart.
    const QString stem = pdf + QStringLiteral("-") + QString::number(dpi);
    std::vector<std::string> command
        = { "pdftoppm", "-r", std::to_string(dpi), "-f", "1", "-l", "1", "-png", "-singlefile" };
    // Crops to the first 70 by 37 mm from the page's top left. At 600 dpi, that is 1653 by 874
    // pixels after truncation.
    if (firstLabel)
        command.insert(command.end(),
            { "-W", std::to_string(static_cast<int>(70 / 25.4 * dpi)), "-H",
                std::to_string(static_cast<int>(37 / 25.4 * dpi)) });
    command.insert(command.end(), { pdf.toStdString(), stem.toStdString() });
    const auto r = testsupport::runProcess(command);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return QImage(stem + QStringLiteral(".png"));
}

// box holds xMin, yMin, xMax, yMax in that order, as pdftotext's -bbox output gives them.
struct Word {
    QString text;
    double box[4];
};

// pdftotext's words of page 1 with their boxes in points.
std::vector<Word> wordsOf(const QString& pdf)
{
    const auto r = testsupport::runProcess({ "pdftotext", "-bbox", "-f", "1", "-l", "1", pdf.toStdString(), "-" });
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Groups 1 to 4 capture the coordinates and group 5 the word. The expression is static, so it
    // is built only once.
    static const QRegularExpression word(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    std::vector<Word> words;
    for (const auto& m : word.globalMatch(QString::fromStdString(r.out)))
        words.push_back({ m.captured(5),
            { m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                m.captured(4).toDouble() } });
    return words;
}

// Every kind of view the writer draws itself (frames, shapes, lines, check
// boxes, tables, texts wrapped, aligned, justified, turned and underlined)
// on one page. Colours are 0x00BBGGRR.
const QByteArray kViews = R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport>
  <TfrxReportPage Name="Page1" LeftMargin="0" RightMargin="0" TopMargin="0" BottomMargin="0">
    <TfrxReportTitle Name="Title" Width="794" Height="1000">
      <TfrxCheckBoxView Name="Check" Left="10" Top="10" Width="40" Height="40" CheckStyle="csCross" CheckColor="255" Expression="1 = 1"/>
      <TfrxShapeView Name="Ellipse" Left="70" Top="10" Width="120" Height="60" Shape="skEllipse" Color="16711680"/>
      <TfrxShapeView Name="Round" Left="210" Top="10" Width="120" Height="60" Shape="skRoundRectangle" Curve="4"/>
      <TfrxShapeView Name="Diamond" Left="350" Top="10" Width="80" Height="60" Shape="skDiamond" Color="65280"/>
      <TfrxLineView Name="Slant" Left="450" Top="10" Width="100" Height="60" Diagonal="True"/>
      <TfrxLineView Name="Across" Left="450" Top="80" Width="200" Height="0"/>
      <TfrxCrossView Name="Table" Left="10" Top="100" Width="400" Height="100" Cells="Stock&#9;A&#9;B&#10;X&#9;1&#9;2&#10;Y&#9;[2 + 3]&#9;4"/>
      <TfrxMemoView Name="Wrapped" Left="10" Top="220" Width="180" Height="120" Frame.Typ="15" Text="A longer text that breaks between its words over several lines&#13;&#10;and a line of its own"/>
      <TfrxMemoView Name="Justified" Left="210" Top="220" Width="180" Height="120" HAlign="haBlock" Text="Justified text fills every line but the last one from edge to edge"/>
      <TfrxMemoView Name="Centred" Left="410" Top="220" Width="180" Height="60" HAlign="haCenter" VAlign="vaCenter" Color="13421772" Text="In the middle"/>
      <TfrxMemoView Name="Right" Left="410" Top="290" Width="180" Height="40" HAlign="haRight" VAlign="vaBottom" Font.Style="4" Text="Right and underlined"/>
      <TfrxMemoView Name="Up" Left="610" Top="220" Width="40" Height="200" Rotation="90" Font.Size="12" Text="Reads upwards"/>
      <TfrxMemoView Name="Down" Left="670" Top="220" Width="40" Height="200" Rotation="270" Font.Style="1" Text="Reads downwards"/>
      <TfrxMemoView Name="Cut" Left="10" Top="360" Width="60" Height="20" WordWrap="False" Text="Cut at the frame's edge"/>
    </TfrxReportTitle>
  </TfrxReportPage>
</TfrxReport>
)";

// Pixels of two pictures of one size that differ (by more than a grey
// level's half), and the dark pixels of the first.
std::pair<int, int> differingPixels(const QImage& a, const QImage& b)
{
    // Counts pixels whose grey levels differ by more than 128, and separately the first picture's
    // pixels darker than grey 128. Both pictures must be the same size.
    int differing = 0, dark = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            differing += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 128;
            dark += qGray(a.pixel(x, y)) < 128;
        }
    return { differing, dark };
}

} // namespace

TEST(PdfWriter, EveryViewItDrawsLooksAsQtsWriterDrawsIt)
{
    // The view classes are registered before the XML is loaded, since its elements name them.
    report::registerTemplateClasses();
    TfrxReport report;
    QBuffer in;
    in.setData(kViews);
    in.open(QIODevice::ReadOnly);
    ASSERT_TRUE(report.LoadFromStream(in));
    ASSERT_TRUE(report.PrepareReport(true, false));
    QTemporaryDir dir;
    const QString own = dir.filePath(QStringLiteral("own.pdf"));
    const QString qt = dir.filePath(QStringLiteral("qt.pdf"));
    writeWith(report::writeOwnPdf, report, own);
    writeWith(report::writeQtPdf, report, qt);

    const auto ownWords = wordsOf(own);
    const auto qtWords = wordsOf(qt);
    // Words are compared by position in the list, so both writers must yield the same words in the
    // same order.
    ASSERT_EQ(ownWords.size(), qtWords.size());
    for (std::size_t i = 0; i < ownWords.size(); ++i) {
        SCOPED_TRACE(ownWords[i].text.toStdString());
        EXPECT_EQ(ownWords[i].text, qtWords[i].text);
        // Justified words move by up to a space's stretch.
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(ownWords[i].box[k], qtWords[i].box[k], 1.5) << k;
    }
    // Both PDFs are rendered at 96 dpi, one pixel per report pixel.
    const QImage a = rendered(own, 96);
    const QImage b = rendered(qt, 96);
    ASSERT_EQ(a.size(), b.size());
    const auto [differing, dark] = differingPixels(a, b);
    // More than 5000 dark pixels shows the page really drew something. Fewer than one in 50 of
    // them may differ between the two writers.
    EXPECT_GT(dark, 5000);
    EXPECT_LT(differing, dark / 50) << differing << " of " << dark;
}

TEST(PdfWriter, TextInAnyScriptStaysTextInEmbeddedSubsetFonts)
{
    QTemporaryDir dir;
    // Latin with umlauts, Greek and Cyrillic in one text view, followed by the record's code.
    const QString text = QStringLiteral("Größe Ελληνικά Кириллица [<labels.CODE>]");
    Sheet sheet(2, 0, text);
    ASSERT_TRUE(sheet.report.PrepareReport(true, false));
    const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
    const report::ExportResult r = report::exportPdf(sheet.report, pdf);
    ASSERT_TRUE(r.ok) << r.error.toStdString();

    const auto shown = testsupport::runProcess({ "pdftotext", pdf.toStdString(), "-" });
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    // Records 0 and 1 give 590123411000 and 590123411001.
    EXPECT_NE(shown.out.find("Größe Ελληνικά Кириллица 590123411000"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("Größe Ελληνικά Кириллица 590123411001"), std::string::npos) << shown.out;

    // Every font embedded as a subset with its map back to the characters.
    const auto fonts = testsupport::runProcess({ "pdffonts", pdf.toStdString() });
    ASSERT_EQ(fonts.exitCode, 0) << fonts.err;
    int listed = 0;
    // mid(2) skips pdffonts' header line and the line of dashes under it.
    for (const auto& line : QString::fromStdString(fonts.out).split(u'\n').mid(2)) {
        if (line.trimmed().isEmpty())
            continue;
        ++listed;
        // The font's type must be CID TrueType and its encoding Identity-H. The embedded, subset
        // and Unicode-map columns must all read yes.
        EXPECT_TRUE(line.contains(QRegularExpression(QStringLiteral(R"(CID TrueType\s+Identity-H\s+yes yes yes)"))))
            << line.toStdString();
        // A subset font's name begins with six capital letters and a plus sign.
        EXPECT_TRUE(line.contains(QRegularExpression(QStringLiteral(R"(^[A-Z]{6}\+)")))) << line.toStdString();
    }
    // Guards against an empty list, which would let the loop above pass without checking anything.
    EXPECT_GE(listed, 1) << fonts.out;
}

TEST(PdfWriter, SymbolsReadBackAtEveryRightAngleAtThePrintersResolutions)
{
    QTemporaryDir dir;
    // A new sheet for each angle, read back at both 300 and 203 dpi.
    for (const int rotation : { 0, 90, 180, 270 }) {
        Sheet sheet(3, rotation, QStringLiteral("[<labels.CODE>]"));
        ASSERT_TRUE(sheet.report.PrepareReport(true, false));
        const QString pdf = dir.filePath(QStringLiteral("turned-%1.pdf").arg(rotation));
        const report::ExportResult r = report::exportPdf(sheet.report, pdf);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        for (const int dpi : { 300, 203 }) {
            const QImage page = rendered(pdf, dpi);
            ASSERT_FALSE(page.isNull());
            for (int label = 0; label < 3; ++label) {
                SCOPED_TRACE(testing::Message() << rotation << " degrees, " << dpi << " dpi, label " << label);
                // Label 2 gives 590123411002. The EAN-13 reads with its check digit appended,
                // while the QR Code holds "Q" and the bare code.
                const std::string code = "59012341" + std::to_string(1000 + label);
                const auto read = testsupport::zbarRead(testsupport::labelOf(page, label, dpi));
                EXPECT_NE(read.out.find(testsupport::withCheckDigit(code)), std::string::npos) << read.out;
                EXPECT_NE(read.out.find("Q" + code), std::string::npos) << read.out;
            }
        }
    }
}

TEST(PdfWriter, TextsStandWhereQtsWriterPutsThemAndSymbolsCoverTheSamePixels)
{
    QTemporaryDir dir;
    Sheet sheet(6, 0, QStringLiteral("Price EUR 12.50 [<labels.CODE>]"));
    ASSERT_TRUE(sheet.report.PrepareReport(true, false));
    const QString own = dir.filePath(QStringLiteral("own.pdf"));
    const QString qt = dir.filePath(QStringLiteral("qt.pdf"));
    writeWith(report::writeOwnPdf, sheet.report, own);
    writeWith(report::writeQtPdf, sheet.report, qt);

    const auto ownWords = wordsOf(own);
    const auto qtWords = wordsOf(qt);
    ASSERT_EQ(ownWords.size(), qtWords.size());
    // Six labels, each with at least four words: Price, EUR, 12.50 and the code.
    ASSERT_GE(ownWords.size(), 6u * 4);
    // A hundredth of a millimetre in points is about 0.0283.
    constexpr double kHundredthMm = 72 / 25.4 / 100;
    for (std::size_t i = 0; i < ownWords.size(); ++i) {
        SCOPED_TRACE(ownWords[i].text.toStdString());
        EXPECT_EQ(ownWords[i].text, qtWords[i].text);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(ownWords[i].box[k], qtWords[i].box[k], kHundredthMm) << k;
    }

    // The symbols' dark pixels of the first label at 600 dpi (a pixel is
    // 0.042 mm): the same extent, and nearly every pixel alike.
    const QImage a = rendered(own, 600, true);
    const QImage b = rendered(qt, 600, true);
    ASSERT_FALSE(a.isNull());
    ASSERT_EQ(a.size(), b.size());
    // 22 report pixels at 96 per inch are 137 pixels at 600 dpi, truncated from 137.5, which is
    // where the EAN-13 starts.
    const int top = 22 * 600 / 96; // below the text
    QRect darkA, darkB;
    for (int y = top; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            // Joining an empty QRect leaves the union as it was, so each rectangle grows into the
            // bounding box of that render's dark pixels.
            darkA |= qGray(a.pixel(x, y)) < 128 ? QRect(x, y, 1, 1) : QRect();
            darkB |= qGray(b.pixel(x, y)) < 128 ? QRect(x, y, 1, 1) : QRect();
        }
    const auto [differing, dark]
        = differingPixels(a.copy(0, top, a.width(), a.height() - top), b.copy(0, top, b.width(), b.height() - top));
    // Each edge of the two bounding boxes may differ by at most one 600-dpi pixel.
    EXPECT_LE(std::abs(darkA.left() - darkB.left()), 1);
    EXPECT_LE(std::abs(darkA.right() - darkB.right()), 1);
    EXPECT_LE(std::abs(darkA.top() - darkB.top()), 1);
    EXPECT_LE(std::abs(darkA.bottom() - darkB.bottom()), 1);
    // Below the text, fewer than one dark pixel in 20 may differ between the two writers.
    EXPECT_LT(differing, dark / 20) << differing << " of " << dark;
}

TEST(PdfWriter, AFontWithoutTrueTypeOutlinesGoesThroughQtsWriterAndStaysText)
{
    // URW's C059 is OpenType with CFF outlines, which the own writer does
    // not embed.
    QFont c059(QStringLiteral("C059"));
    // A pixel size is needed so QRawFont::fromFont yields a usable font to inspect.
    c059.setPixelSize(12);
    const QRawFont raw = QRawFont::fromFont(c059);
    // The test is skipped when C059 was substituted by another family or has no CFF table, since
    // then nothing here tests the CFF path.
    if (raw.familyName() != QStringLiteral("C059") || raw.fontTable("CFF ").isEmpty())
        GTEST_SKIP() << "no CFF font C059 here (fonts-urw-base35)";
    QTemporaryDir dir;
    Sheet sheet(2, 0, QStringLiteral("Serif [<labels.CODE>]"));
    // Finds the text view named Text that the sheet's constructor added.
    auto* memo = qobject_cast<TfrxMemoView*>(sheet.report.FindObject(QStringLiteral("Text")));
    ASSERT_NE(memo, nullptr);
    memo->Font()->SetName(QStringLiteral("C059"));
    ASSERT_TRUE(sheet.report.PrepareReport(true, false));
    const QString pdf = dir.filePath(QStringLiteral("serif.pdf"));
    const report::ExportResult r = report::exportPdf(sheet.report, pdf);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const auto text = testsupport::runProcess({ "pdftotext", pdf.toStdString(), "-" });
    EXPECT_NE(text.out.find("Serif 590123411001"), std::string::npos) << text.out;
    const auto fonts = testsupport::runProcess({ "pdffonts", pdf.toStdString() });
    // The font's name must still appear among the PDF's fonts, so the text stayed text in that
    // font.
    EXPECT_NE(fonts.out.find("C059"), std::string::npos) << fonts.out;
}

TEST(PdfSettings, CompressionLevelComesFromTheSettingsFileAndEveryLevelReads)
{
    QTemporaryDir dir;
    struct Case {
        const char* ini; // the [pdf] section's line, or none
        int level;
        bool problem;
    };
    // With no [pdf] section, the default applies without a problem. 0 and a padded 9 are taken as
    // given. 10 and "fast" each fall back to the default with one problem.
    for (const Case c : { Case { nullptr, kPdfDefaultCompression, false }, Case { "compression=0", 0, false },
             Case { "compression= 9 ", 9, false }, Case { "compression=10", kPdfDefaultCompression, true },
             Case { "compression=fast", kPdfDefaultCompression, true } }) {
        SCOPED_TRACE(c.ini ? c.ini : "(none)");
        const QString ini = dir.filePath(QStringLiteral("tagpress.ini"));
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // A case without a line writes a file holding only a different section.
        f.write(c.ini ? QByteArray("[pdf]\n") + c.ini + "\n" : QByteArray("[print]\ntimeout=5\n"));
        f.close();
        QStringList problems;
        // The settings directory is passed with a trailing slash.
        EXPECT_EQ(labelapp::loadPdfCompression(dir.path() + u'/', &problems), c.level);
        EXPECT_EQ(problems.size(), c.problem ? 1 : 0);
    }

    Sheet sheet(3, 0, QStringLiteral("[<labels.CODE>]"));
    ASSERT_TRUE(sheet.report.PrepareReport(true, false));
    for (const int level : { 0, 1, 9 }) {
        SCOPED_TRACE(level);
        // The level is reset right after the export and before the ASSERT, so a failed export does
        // not leave later exports at this level.
        report::setPdfCompression(level);
        const QString pdf = dir.filePath(QStringLiteral("level-%1.pdf").arg(level));
        const report::ExportResult r = report::exportPdf(sheet.report, pdf);
        report::setPdfCompression(kPdfDefaultCompression);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Plain operators only where nothing is deflated.
        EXPECT_EQ(file.readAll().contains(" Tj ET"), level == 0);
        const auto text = testsupport::runProcess({ "pdftotext", pdf.toStdString(), "-" });
        // Every level must read back, including record 2's code 590123411002.
        EXPECT_NE(text.out.find("590123411002"), std::string::npos) << text.out;
    }
}
