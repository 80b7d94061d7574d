// One page, every output: the preview on screen, paper through a real CUPS
// queue (its PDF rendered by pdftoppm), the PDF export (pdftoppm), the PNG
// export, the SVG export and the HTML export's inline SVG (both rendered by
// Qt's SVG reader), each as a picture at one resolution. A symbol's error
// text and a symbol's human-readable text must come out at one physical
// size in all of them. A binary of its own, since the CUPS client library
// keeps the first server the process asks.
#include "elements/linear/frxBarcode.h"
#include "elements/matrix/frxBarcode2D.h"
#include "report/export/frxExport.h"
#include "report/preview/frxPreview.h"
#include "report/preview/frxPreviewPages.h"
#include "support/CupsServer.h"
#include "support/LabelSheet.h"
#include "support/Process.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QSettings>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace {

constexpr int kDpi = 192; // two device pixels per report pixel
constexpr double kScale = kDpi / 96.0;

using Pixel = std::function<bool(QRgb)>;

bool red(QRgb p) { return qRed(p) >= 160 && qGreen(p) <= 120 && qBlue(p) <= 120; }
bool dark(QRgb p) { return qRed(p) < 90 && qGreen(p) < 90 && qBlue(p) < 90; }
bool white(QRgb p) { return qRed(p) == 255 && qGreen(p) == 255 && qBlue(p) == 255; }

QRect boxOf(const QImage& picture, const Pixel& is)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (is(line[x]))
                box |= QRect(x, y, 1, 1);
    }
    return box;
}

QImage pdfPage(const QString& pdf, const QString& stem)
{
    const auto r = testsupport::runProcess({ "pdftoppm", "-r", std::to_string(kDpi), "-f", "1", "-l", "1", "-png",
        "-singlefile", pdf.toStdString(), stem.toStdString() });
    // A failed run leaves no picture to read, not an older one.
    if (r.exitCode != 0) {
        ADD_FAILURE() << "pdftoppm failed: " << r.err;
        return {};
    }
    return QImage(stem + QStringLiteral(".png"));
}

QImage svgPicture(const QByteArray& svg, QSizeF size)
{
    QSvgRenderer renderer(svg);
    EXPECT_TRUE(renderer.isValid());
    QImage image((size * kScale).toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

// The HTML page: each inline SVG drawn at the place and size of its box.
QImage htmlPage(const QString& file, QSizeF pageSize)
{
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(f.readAll());
    QImage page((pageSize * kScale).toSize(), QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    static const QRegularExpression box(
        QStringLiteral(
            R"re(<div class="s" style="left:([-\d.]+)px;top:([-\d.]+)px;width:([\d.]+)px;height:([\d.]+)px">(<svg.*?</svg>)\s*</div>)re"),
        QRegularExpression::DotMatchesEverythingOption);
    int found = 0;
    for (auto it = box.globalMatch(html); it.hasNext(); ++found) {
        const auto m = it.next();
        QSvgRenderer renderer(m.captured(5).toUtf8());
        EXPECT_TRUE(renderer.isValid());
        const auto at = [&](int n) { return m.captured(n).toDouble() * kScale; };
        renderer.render(&painter, QRectF(at(1), at(2), at(3), at(4)));
    }
    EXPECT_GT(found, 0) << "no symbol in the HTML page";
    return page;
}

// The preview's own picture of the page at 200 %, cut to the white paper.
QImage previewPage(TfrxReport& report)
{
    report::PreviewWindow form(report);
    form.resize(1400, 1000);
    form.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.Pages()->SetZoom(kScale);
    QCoreApplication::processEvents();
    const QImage shot = form.Pages()->viewport()->grab().toImage();
    return shot.copy(boxOf(shot, white));
}

// Each output's picture of the report's first page.
std::map<std::string, QImage> everyOutput(TfrxReport& report, const testsupport::CupsServer& cups)
{
    QTemporaryDir dir;
    std::map<std::string, QImage> out;
    const QSizeF pageSize = report.PageSizePixels(0);
    out["preview"] = previewPage(report);

    const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
    EXPECT_TRUE(report::exportPdf(report, pdf).ok);
    out["pdf"] = pdfPage(pdf, dir.filePath(QStringLiteral("pdf")));

    const QString png = dir.filePath(QStringLiteral("labels.png"));
    EXPECT_TRUE(report::exportImages(report, png, kDpi).ok);
    out["png"] = QImage(png);

    const QString svg = dir.filePath(QStringLiteral("labels.svg"));
    EXPECT_TRUE(report::exportSvg(report, svg).ok);
    QFile svgFile(svg);
    EXPECT_TRUE(svgFile.open(QIODevice::ReadOnly));
    out["svg"] = svgPicture(svgFile.readAll(), pageSize);

    const QString html = dir.filePath(QStringLiteral("labels.html"));
    EXPECT_TRUE(report::exportHtml(report, html).ok);
    out["html"] = htmlPage(html, pageSize);

    if (cups.Ok()) {
        const QString queue = QString::fromStdString(cups.Queue());
        report::PreviewWindow form(report);
        form.SetPrinterSetup([&](QPrinter& printer, int& from, int& to) {
            printer.setPrinterName(queue);
            from = to = 1;
            return true;
        });
        EXPECT_TRUE(form.Print());
        const std::filesystem::path printed = cups.WaitForPdf(std::chrono::seconds(120));
        EXPECT_FALSE(printed.empty()) << cups.LogTail();
        if (!printed.empty()) {
            out["paper"] = pdfPage(QString::fromStdString(printed.string()), dir.filePath(QStringLiteral("paper")));
            std::filesystem::remove(printed);
        }
    }
    return out;
}

// A small page of one label holding one element.
struct OnePage : testsupport::LabelSheet {
    OnePage()
        : LabelSheet(1)
    {
        page->SetPaperWidth(90);
        page->SetPaperHeight(50);
        master->Columns = 1;
    }
};

TEST(OutputSizes, ErrorTextsAndSymbolTextsHaveOneSizeOnScreenOnPaperAndInEveryExport)
{
    testsupport::CupsServer cups;
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());

    const struct {
        const char* what;
        std::function<void(TfrxMasterData*)> add;
        Pixel colour;
    } cases[] = {
        { "a linear symbol's error text",
            [](TfrxMasterData* band) {
                auto* bc = new TfrxBarCodeView(band);
                bc->SetBarType(frxBarcodeTypes::bcCodeEAN13);
                bc->SetText(QStringLiteral("no digits"));
                bc->SetLeft(10);
                bc->SetTop(10);
                bc->SetWidth(200);
                bc->SetHeight(60);
            },
            red },
        { "a two-dimensional symbol's error text",
            [](TfrxMasterData* band) {
                auto* bc = new TfrxBarcode2DView(band);
                bc->SetBarType(frx2D::TfrxBarcode2DType::bcCodeQR);
                bc->SetErrorText(QStringLiteral("The text is too long for the symbol"));
                bc->SetLeft(10);
                bc->SetTop(10);
            },
            red },
        { "a QR Code with its text",
            [](TfrxMasterData* band) {
                auto* bc = new TfrxBarcode2DView(band);
                bc->SetBarType(frx2D::TfrxBarcode2DType::bcCodeQR);
                bc->SetText(QStringLiteral("Stock 42"));
                bc->SetLeft(10);
                bc->SetTop(10);
            },
            dark },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OnePage sheet;
        c.add(sheet.master);
        ASSERT_TRUE(sheet.report.PrepareReport());
        const auto outputs = everyOutput(sheet.report, cups);
        const int reference = boxOf(outputs.at("preview"), c.colour).height();
        ASSERT_GT(reference, 10) << "nothing of the colour in the preview";
        for (const auto& [name, picture] : outputs) {
            ASSERT_FALSE(picture.isNull()) << name;
            const int height = boxOf(picture, c.colour).height();
            // Rasterisers differ by a pixel or two at an edge, no more.
            EXPECT_NEAR(height, reference, std::max(3, reference / 10)) << name;
        }
    }
    if (!cups.Ok())
        GTEST_SKIP() << "paper not compared, no CUPS scheduler here: " << cups.Error();
}

} // namespace
