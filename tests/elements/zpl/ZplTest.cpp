// ZPL for thermal printers, rendered by an independent renderer (the npm
// package zpl-renderer-js, installed by scripts/bootstrap) at 203 and 300
// dpi and read back label by label with zbar.
#include "elements/linear/frxBarcode.h"
#include "elements/matrix/frxBarcode2D.h"
#include "elements/matrix/frxBarcodeProperties.h"
#include "elements/zpl/frxExportZPL.h"
#include "report/views/frxMemoView.h"
#include "support/DecodeImage.h"
#include "support/LabelSheet.h"
#include "support/LabelSymbols.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace {

// The path to the node script that renders a ZPL file into one PNG picture for each label.
const std::string kRenderer = TAGPRESS_SOURCE_DIR "/tests/support/zpl/render.cjs";

// Labels of the sheet: an EAN-13 and a QR Code of the record's code, which
// the printer draws itself, a Code 128 of it and a text, which go as a
// picture.
struct ZplSheet : testsupport::LabelSheet {
    // Adds four elements to the master band of the base sheet: an EAN-13 with a computed check
    // digit, a Code 128 of "C-" plus the code, a QR Code of "Q" plus the code, and a text.
    // Positions and sizes are in the template's own units.
    explicit ZplSheet(int records)
        : LabelSheet(records)
    {
        auto* ean = new TfrxBarCodeView(master);
        ean->setObjectName(QStringLiteral("Ean"));
        ean->SetBarType(frxBarcodeTypes::bcCodeEAN13);
        ean->SetCalcCheckSum(true);
        ean->SetExpression(QStringLiteral("<labels.CODE>"));
        ean->SetLeft(10);
        ean->SetTop(8);
        ean->SetHeight(60);
        ean->SetZoom(1.0);
        auto* code128 = new TfrxBarCodeView(master);
        code128->setObjectName(QStringLiteral("Code"));
        code128->SetBarType(frxBarcodeTypes::bcCode128);
        code128->SetExpression(QStringLiteral("'C-' + <labels.CODE>"));
        code128->SetLeft(10);
        code128->SetTop(80);
        code128->SetHeight(50);
        auto* qr = new TfrxBarcode2DView(master);
        qr->setObjectName(QStringLiteral("Qr"));
        qr->SetBarType(frx2D::TfrxBarcode2DType::bcCodeQR);
        qr->SetShowText(false);
        // A fixed pixel size of 2 keeps the QR symbol's module size the same for every record.
        qobject_cast<TfrxQRProperties*>(qr->BarProperties())->SetPixelSize(2);
        qr->SetExpression(QStringLiteral("'Q' + <labels.CODE>"));
        qr->SetLeft(170);
        qr->SetTop(10);
        auto* text = new TfrxMemoView(master);
        text->setObjectName(QStringLiteral("Text"));
        text->SetLeft(170);
        text->SetTop(110);
        text->SetWidth(90);
        text->SetHeight(20);
        text->SetText(QStringLiteral("[<labels.CODE>]"));
    }
};

} // namespace

TEST(ZplExport, EachLabelIsOneFormatAndEverySymbolReadsBackFromTheRenderedLabel)
{
    ASSERT_TRUE(QFile::exists(QString::fromStdString(TAGPRESS_SOURCE_DIR "/tests/support/zpl/node_modules")))
        << "run scripts/bootstrap: it installs the ZPL renderer";
    for (const int dpi : { 203, 300 }) {
        SCOPED_TRACE(dpi);
        // With 26 records the sheet spans two pages, so the export has to carry labels across a
        // page break.
        ZplSheet sheet(26); // two pages
        ASSERT_TRUE(sheet.report.PrepareReport());
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("labels.zpl"));
        const report::ExportResult result = frxExportZPL(sheet.report, file, dpi);
        ASSERT_TRUE(result.ok) << result.error.toStdString();
        QFile zplFile(file);
        ASSERT_TRUE(zplFile.open(QIODevice::ReadOnly));
        const QByteArray zpl = zplFile.readAll();
        // Each label is wrapped in one ^XA ... ^XZ pair, so there are 26 of each.
        EXPECT_EQ(zpl.count("^XA"), 26);
        EXPECT_EQ(zpl.count("^XZ"), 26);
        EXPECT_EQ(zpl.count("^BEN"), 26); // the printer's EAN-13
        EXPECT_EQ(zpl.count("^BQN"), 26); // and QR Code
        EXPECT_EQ(zpl.count("^GFA"), 26); // the rest as one picture a label
        EXPECT_FALSE(zpl.contains("^BC")); // Code 128 sets are ours, not the printer's

        const std::string prefix = dir.filePath(QStringLiteral("label")).toStdString();
        // The script gets the ZPL file, the figures 70 and 37, a density of 8 at 203 dpi or 12 at
        // 300 dpi, and the prefix for the PNG names. It prints the number of labels it wrote.
        const auto rendered = testsupport::runProcess(
            { "node", kRenderer, file.toStdString(), "70", "37", std::to_string(dpi == 203 ? 8 : 12), prefix });
        ASSERT_EQ(rendered.exitCode, 0) << rendered.err;
        ASSERT_EQ(rendered.out, "26\n");
        // Labels 0 and 1 are on the first page and 24 and 25 on the second, so both sides of the
        // page break are read back.
        for (int i : { 0, 1, 24, 25 }) {
            SCOPED_TRACE(i);
            // The PNG files are numbered from 1, so label i is read from prefix-(i+1).png.
            const QImage label(QString::fromStdString(prefix + "-" + std::to_string(i + 1) + ".png"));
            ASSERT_FALSE(label.isNull());
            // Record i's code is "59012341" followed by 1000 + i, for example "590123411000" for i
            // = 0.
            const std::string code = "59012341" + std::to_string(1000 + i);
            const auto read = testsupport::zbarRead(label);
            std::set<std::string> symbols;
            std::string line;
            // Splits zbar's output into one symbol per line; the newline added at the end makes
            // sure the last line is also stored.
            for (char c : read.out + "\n")
                if (c == '\n') {
                    symbols.insert(line);
                    line.clear();
                } else {
                    line += c;
                }
            // The text element is not a barcode, so exactly three symbols are expected: the EAN-13
            // with its check digit appended, the Code 128 and the QR Code.
            EXPECT_EQ(symbols, (std::set<std::string> { testsupport::withCheckDigit(code), "C-" + code, "Q" + code }))
                << read.out;
        }
    }
}

TEST(ZplExport, SymbolsThePrinterCannotDrawTheSameGoAsPictures)
{
    ZplSheet sheet(1);
    // A wrong check digit carried as data: the printer would compute another.
    auto* ean = qobject_cast<TfrxBarCodeView*>(sheet.report.FindObject(QStringLiteral("Ean")));
    ean->SetCalcCheckSum(false);
    ean->SetExpression(QStringLiteral("<labels.CODE> + '0'"));
    // Turned: only upright symbols go as commands.
    auto* qr = qobject_cast<TfrxBarcode2DView*>(sheet.report.FindObject(QStringLiteral("Qr")));
    qr->SetRotation(90);
    ASSERT_TRUE(sheet.report.PrepareReport());
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QString error;
    ASSERT_TRUE(frxWriteZPL(sheet.report, out, 203, error)) << error.toStdString();
    EXPECT_FALSE(out.data().contains("^BE"));
    EXPECT_FALSE(out.data().contains("^BQ"));
    // With both symbols sent as pictures, the single label still has only one ^GFA picture, which
    // holds everything drawn on it.
    EXPECT_EQ(out.data().count("^GFA"), 1);
}

TEST(ZplExport, UnusableResolutionsAndFailedWritesAreErrors)
{
    ZplSheet sheet(3);
    ASSERT_TRUE(sheet.report.PrepareReport());
    // 250 dpi is refused as a resolution for the export.
    EXPECT_FALSE(frxExportZPL(sheet.report, QStringLiteral("/tmp/x.zpl"), 250).ok);
    const report::ExportResult result = frxExportZPL(sheet.report, QStringLiteral("/nonexistent/folder/x.zpl"), 203);
    EXPECT_FALSE(result.ok);
    // The error of a failed write names the file that could not be written.
    EXPECT_TRUE(result.error.contains(QStringLiteral("/nonexistent/folder/x.zpl"))) << result.error.toStdString();
    // The refused 250 dpi export leaves no file behind.
    EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/x.zpl")));
}

TEST(ZplExport, ModuleWidthInMillimetresSnapsToThePrintersDots)
{
    struct Case {
        int dpi;
        const char* ean; // 0.33 mm
        const char* qr; // 0.5 mm
    };
    // At 203 dpi, 0.33 mm is 0.33 × 203 / 25.4 ≈ 2.64 dots, which rounds to ^BY3, and 0.5 mm is ≈
    // 4.0, giving QR magnification 4. At 300 dpi the same widths come to ≈ 3.9 and ≈ 5.9, giving 4
    // and 6.
    for (const Case& c : { Case { 203, "^BY3^BEN", "^BQN,2,4" }, Case { 300, "^BY4^BEN", "^BQN,2,6" } }) {
        SCOPED_TRACE(c.dpi);
        ZplSheet sheet(1);
        // The export uses the dpi passed to frxWriteZPL instead of the template's 600, and it
        // leaves the template's value unchanged.
        sheet.report.PrintOptions()->TargetDpi = 600; // the export's own resolution wins
        qobject_cast<TfrxBarCodeView*>(sheet.report.FindObject(QStringLiteral("Ean")))->SetModuleWidthMM(0.33);
        qobject_cast<TfrxBarcode2DView*>(sheet.report.FindObject(QStringLiteral("Qr")))->SetModuleWidthMM(0.5);
        ASSERT_TRUE(sheet.report.PrepareReport());
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QString error;
        ASSERT_TRUE(frxWriteZPL(sheet.report, out, c.dpi, error)) << error.toStdString();
        EXPECT_TRUE(out.data().contains(c.ean)) << out.data().left(400).toStdString();
        EXPECT_TRUE(out.data().contains(c.qr)) << out.data().left(400).toStdString();
        EXPECT_EQ(sheet.report.PrintOptions()->TargetDpi, 600);
    }
}
