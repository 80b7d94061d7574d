// tagpress-batch as a user runs it: a program folder in, records or label
// pages out, with the exit codes and messages of each failure; the printed
// symbols read back by zbar, label by label.
#include "report/SmtpServer.h"
#include "report/template/frxCrypt.h"
#include "support/DecodeImage.h"
#include "support/LabelSymbols.h"
#include "support/Process.h"
#include "support/ReadExport.h"
#include "support/StockDatabase.h"
#include "tools/tagpress-batch/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

using testsupport::kBatch;
using testsupport::labelOf;
using testsupport::ProgramFolder;
using testsupport::withCheckDigit;

// Four rows with CRLF ends: A1 has a fractional count and an ANSI byte in sttype, B2 an empty
// price, C3 a count of 0.4, D4 a 25-digit barcode, a negative price and empty pack and sttype.
const QByteArray kItems = "item\tbarcode\tqty\tprice\tpack\tsttype\r\n"
                          "A1\t590123412345\t2.5\t1.23456\t2.5\tCr\xE8me\r\n"
                          "B2\t4006381333931\t1\t\t3.5\tx\r\n"
                          "C3\t123\t0.4\t5\t1\ty\r\n"
                          "D4\t1234567890123456789012345\t3.5\t-3.25\t\t\r\n";

TEST(BatchRecords, PrintsEveryLabelRecordInItsExactForm)
{
    ProgramFolder f;
    f.useStockDatabase();
    f.write(QStringLiteral("ttt.txt"), kItems);
    const auto r = f.run({ "--records" });
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The expected lines show the mapping: barcode, an empty field, item, 1, price to four
    // decimals (1.23456 gives 1.2346), six empty fields, pack as a whole number, the description
    // and sttype turned to UTF-8.
    const std::string a = "590123412345\t\tA1\t1\t1.2346\t\t\t\t\t\t2\t\tCr\xC3\xA8me\n";
    const std::string b = "4006381333931\t\tB2\t1\t0\t\t\t\t\t\t4\t\tx\n";
    const std::string d = "12345678901234567890\t\tD4\t1\t-3.25\t\t\t\t\t\t0\t\t\n";
    // Counts as the output shows: 2.5 gives two labels, 1 one, 0.4 none and 3.5 four; D4's barcode
    // is cut to its first 20 digits and its empty pack becomes 0.
    EXPECT_EQ(r.out, a + a + b + d + d + d + d);
}

TEST(BatchRecords, Descr1IsTheStockDescriptionOfTheLabelsBarcode)
{
    // Two stock rows share one ITEM and only the first row's description is printed; the ANSI byte
    // of "Caf\xE9" comes out as UTF-8.
    ProgramFolder f;
    // Looked up by the label's ITEM, which is the row's barcode: the row of
    // item code B2 finds nothing through its code.
    f.useStockDatabase({ { "590123412345", "Caf\xE9 glass" }, { "590123412345", "later row" }, { "B2", "by code" } });
    f.write(QStringLiteral("ttt.txt"), kItems);
    const auto r = f.run({ "--records" });
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string a = "590123412345\t\tA1\t1\t1.2346\t\t\t\t\t\t2\tCaf\xC3\xA9 glass\tCr\xC3\xA8me\n";
    const std::string b = "4006381333931\t\tB2\t1\t0\t\t\t\t\t\t4\t\tx\n";
    const std::string d = "12345678901234567890\t\tD4\t1\t-3.25\t\t\t\t\t\t0\t\t\n";
    EXPECT_EQ(r.out, a + a + b + d + d + d + d);
}

TEST(BatchRecords, ADatabaseThatCannotBeOpenedIsAStartUpErrorAndLabelsHaveNoDescription)
{
    ProgramFolder f;
    // barcode.txt names a database that does not exist; its second line is not read as a database.
    f.write(QStringLiteral("barcode.txt"), f.path(QStringLiteral("missing.fdb")).toUtf8() + "\r\nignored\n");
    f.write(QStringLiteral("ttt.txt"), "item\tbarcode\tqty\nA\tX1\t1\n");
    const auto r = f.run({ "--records" });
    ASSERT_EQ(r.exitCode, 3);
    // The error text is the database client's own, lines joined by newline and "-", and the label
    // still prints with no description.
    EXPECT_EQ(r.err,
        "tagpress-batch: I/O error during \"open\" operation for file \""
            + f.path(QStringLiteral("missing.fdb")).toStdString()
            + "\"\n-Error while trying to open file\n-No such file or directory.\n");
    EXPECT_EQ(r.out, "X1\t\tA\t1\t0\t\t\t\t\t\t0\t\t\n");
}

// The list has no barcode column, so every record starts with an empty field; row C after the
// failing line does not appear in the output.
TEST(BatchRecords, StartUpErrorsArePrintedAsTheErrorBoxShowsThemAndTheRunGoesOn)
{
    ProgramFolder f;
    f.write(QStringLiteral("ttt.txt"), "item\tqty\nA\t1\nB\tx1\nC\t1\n");
    const auto r = f.run({ "--records" });
    ASSERT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.err,
        "tagpress-batch: The specified file was not found.\n"
        "tagpress-batch: 'x1' is not a valid floating point value for field 'qty'\n");
    // The row before the failing line printed; the failing row holds only
    // its item, saved by the run's first step, with no copies.
    EXPECT_EQ(r.out, "\t\tA\t1\t0\t\t\t\t\t\t0\t\t\n");
}

TEST(BatchUsage, BadUsageExitsTwo)
{
    ProgramFolder f;
    // Each is bad usage: an unknown option, a zero or non-numeric --dpi or --start, a picture type
    // that cannot be written, --template without a value, and --check with --records.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>> { { "--bogus" }, { "--dpi", "0" },
             { "--dpi", "12x" }, { "-o", "labels.gif" }, { "--template" }, { "--start", "0" }, { "--start", "2x" },
             { "--check", "--records" } }) {
        const auto r = f.run(args);
        ASSERT_EQ(r.exitCode, 2) << args[0];
        EXPECT_NE(r.err.find("Try 'tagpress-batch --help'"), std::string::npos) << r.err;
    }
    // --help goes to standard output and exits 0.
    const auto help = testsupport::runProcess({ kBatch, "--help" });
    ASSERT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--records"), std::string::npos);
}

TEST(BatchRun, ADamagedTemplateOrAnUnwritableOutputFailsAndLeavesNothing)
{
    ProgramFolder f;
    f.useStockDatabase();
    f.write(QStringLiteral("ttt.txt"), kItems);
    // A template cut off after its opening elements: the run exits 1 with an error that names a
    // line, and no PDF is left.
    f.write(QStringLiteral("EN/barcodeqr.fr3"), "<?xml version=\"1.0\"?>\n<TfrxReport>\n  <TfrxReportPage>\n");
    const std::string out = f.path(QStringLiteral("out.pdf")).toStdString();
    auto r = f.run({ "-o", out });
    ASSERT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("line "), std::string::npos) << r.err;
    EXPECT_FALSE(QFile::exists(QString::fromStdString(out)));

    f.useTemplate("demo/EN/barcodeqr.fr3");
    // A good template, but the output's folder does not exist.
    r = f.run({ "-o", f.path(QStringLiteral("no/such/folder/out.pdf")).toStdString() });
    ASSERT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("Cannot create file"), std::string::npos) << r.err;

    // With no template at all the message says it does not exist.
    QFile::remove(f.path(QStringLiteral("EN/barcodeqr.fr3")));
    r = f.run({ "-o", out });
    ASSERT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("does not exist"), std::string::npos) << r.err;
}

// Cuts a 300 dpi page of the 3 x 8 sheet into its labels.
TEST(BatchRun, EveryLabelOfThePdfReadsBackAtThreeHundredDpi)
{
    ProgramFolder f;
    f.useStockDatabase();
    QByteArray items = "item\tbarcode\tqty\tprice\tsttype\n";
    std::vector<std::string> codes;
    // Codes as in PrintFolder; price i + 0.5, so item 25's price 25.5 must print as "EUR 25.50";
    // 26 labels take two pages of 24.
    for (int i = 0; i < 26; ++i) {
        const std::string body = "59" + std::to_string(1000000000 + i * 7919);
        codes.push_back(body);
        items += "IT" + QByteArray::number(i) + "\t" + QByteArray::fromStdString(body) + "\t1\t" + QByteArray::number(i)
            + ".5\tbox\n";
    }
    f.write(QStringLiteral("ttt.txt"), items);
    for (const char* tmpl : { "bench/labels/ean13-3x8.fr3", "bench/labels/qr-3x8.fr3" }) {
        SCOPED_TRACE(tmpl);
        f.useTemplate(tmpl);
        const QString pdf = f.path(QStringLiteral("labels.pdf"));
        const auto r = f.run({ "-o", pdf.toStdString() });
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const auto info = testsupport::runProcess({ "pdfinfo", pdf.toStdString() });
        ASSERT_EQ(info.exitCode, 0) << info.err;
        EXPECT_NE(info.out.find("Pages:           2\n"), std::string::npos) << info.out;
        const auto text = testsupport::runProcess({ "pdftotext", pdf.toStdString(), "-" });
        ASSERT_EQ(text.exitCode, 0) << text.err;
        EXPECT_NE(text.out.find("IT0 box"), std::string::npos) << text.out;
        EXPECT_NE(text.out.find("EUR 25.50"), std::string::npos) << text.out;
        const std::string stem = f.path(QStringLiteral("page")).toStdString();
        ASSERT_EQ(testsupport::runProcess(
                      { "pdftoppm", "-r", "300", "-f", "1", "-l", "1", "-png", "-singlefile", pdf.toStdString(), stem })
                      .exitCode,
            0);
        const QImage page(QString::fromStdString(stem + ".png"));
        ASSERT_FALSE(page.isNull());
        // The EAN-13 sheet reads back with its check digit; the QR sheet gives the twelve digits
        // as they are.
        const bool ean = std::string(tmpl).find("ean13") != std::string::npos;
        for (int i = 0; i < 24; ++i) {
            const auto read = testsupport::zbarRead(labelOf(page, i));
            EXPECT_EQ(read.out, ean ? withCheckDigit(codes[i]) : codes[i]) << "label " << i;
        }
    }
}

TEST(BatchRun, ATemplateSavedByTheWindowsDesignerPrintsAsItWasMeant)
{
    ProgramFolder f;
    // An ANSI description and a price of 1234.5, which must print both as typed and as the
    // template formats it, "1,234.50".
    f.useStockDatabase({ { "590123412345", "Caf\xE9 cr\xE8me" } });
    f.write(QStringLiteral("ttt.txt"), "item\tbarcode\tqty\tprice\tsttype\nA1\t590123412345\t1\t1234.5\tbox\n");
    f.useTemplate("tests/tools/tagpress-batch/windows-designer.fr3");
    const QString pdf = f.path(QStringLiteral("labels.pdf"));
    const auto r = f.run({ "-o", pdf.toStdString() });
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "") << "nothing of the file is worth a word";
    const auto text = testsupport::runProcess({ "pdftotext", pdf.toStdString(), "-" });
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_NE(text.out.find("Caf\xC3\xA9 cr\xC3\xA8me Main store 1234.5"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("1,234.50"), std::string::npos) << text.out;
    const std::string stem = f.path(QStringLiteral("page")).toStdString();
    // One label makes one page, so no page range is needed for -singlefile.
    ASSERT_EQ(
        testsupport::runProcess({ "pdftoppm", "-r", "300", "-png", "-singlefile", pdf.toStdString(), stem }).exitCode,
        0);
    const QImage page(QString::fromStdString(stem + ".png"));
    EXPECT_EQ(testsupport::zbarRead(labelOf(page, 0)).out, withCheckDigit("590123412345"));
}

TEST(BatchRun, APartUsedSheetStartsAtTheFirstFreeLabel)
{
    ProgramFolder f;
    f.useStockDatabase();
    f.useTemplate("bench/labels/ean13-3x8.fr3");
    QByteArray items = "item\tbarcode\tqty\n";
    // Codes "591000000000" to "591000000020": the number is 1000000000 + i, ten digits after "59".
    for (int i = 0; i < 21; ++i)
        items += "IT" + QByteArray::number(i) + "\t59" + QByteArray::number(1000000000 + i) + "\t1\n";
    f.write(QStringLiteral("ttt.txt"), items);
    const QString pdf = f.path(QStringLiteral("labels.pdf"));
    // With --start 5, cells 0 to 3 stay empty and cells 4 to 23 take items 0 to 19.
    const auto r = f.run({ "--start", "5", "-o", pdf.toStdString() });
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // 20 labels fill the first sheet from its fifth label; the 21st opens the next.
    const auto info = testsupport::runProcess({ "pdfinfo", pdf.toStdString() });
    ASSERT_EQ(info.exitCode, 0) << info.err;
    EXPECT_NE(info.out.find("Pages:           2\n"), std::string::npos) << info.out;
    const std::string stem = f.path(QStringLiteral("page")).toStdString();
    ASSERT_EQ(testsupport::runProcess(
                  { "pdftoppm", "-r", "300", "-f", "1", "-l", "1", "-png", "-singlefile", pdf.toStdString(), stem })
                  .exitCode,
        0);
    const QImage page(QString::fromStdString(stem + ".png"));
    ASSERT_FALSE(page.isNull());
    for (int cell = 0; cell < 4; ++cell) {
        // A cell is blank when every pixel's lightness is above 250; the loops stop at the first
        // darker pixel.
        const QImage label = labelOf(page, cell).convertToFormat(QImage::Format_Grayscale8);
        bool blank = true;
        for (int y = 0; y < label.height() && blank; ++y)
            for (int x = 0; x < label.width() && blank; ++x)
                blank = label.pixelColor(x, y).lightness() > 250;
        EXPECT_TRUE(blank) << "used label " << cell;
    }
    EXPECT_EQ(testsupport::zbarRead(labelOf(page, 4)).out, withCheckDigit("591000000000"));
    EXPECT_EQ(testsupport::zbarRead(labelOf(page, 23)).out, withCheckDigit("591000000019"));
}

TEST(BatchRun, ALayoutErrorIsPrintedOnceAndNothingIsWritten)
{
    ProgramFolder f;
    f.useStockDatabase();
    f.write(QStringLiteral("ttt.txt"), kItems);
    // The memo reads a PRICE9 field; the error names the memo, "Cost", and stderr must hold
    // exactly two lines.
    f.write(QStringLiteral("EN/barcodeqr.fr3"),
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TfrxReport>\n <TfrxReportPage>\n"
        "  <TfrxMasterData Name=\"Labels\" DataSetName=\"frxsttemp\" Width=\"200\" Height=\"40\">\n"
        "   <TfrxMemoView Name=\"Cost\" Width=\"200\" Height=\"20\" Text=\"[&lt;frxsttemp.PRICE9&gt;]\"/>\n"
        "  </TfrxMasterData>\n </TfrxReportPage>\n</TfrxReport>\n");
    const QString pdf = f.path(QStringLiteral("out.pdf"));
    const auto r = f.run({ "-o", pdf.toStdString() });
    ASSERT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.rfind("tagpress-batch: Cost: ", 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST(BatchRun, DataMatrixLabelsReadBackWithLibdmtxAndPicturesArePages)
{
    ProgramFolder f;
    f.useStockDatabase();
    f.write(QStringLiteral("ttt.txt"), "item\tbarcode\tqty\nA\tTP-0001/x\t2\nB\tTP-0002/y\t1\n");
    // A 100 x 60 mm page without margins and a 50 x 30 mm band (188.976 and 113.386 report pixels
    // at 96 a inch) in two columns.
    f.write(QStringLiteral("EN/barcodeqr.fr3"),
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TfrxReport>\n"
        " <TfrxReportPage PaperWidth=\"100\" PaperHeight=\"60\" LeftMargin=\"0\" RightMargin=\"0\" "
        "TopMargin=\"0\" BottomMargin=\"0\">\n"
        "  <TfrxMasterData Name=\"Labels\" DataSetName=\"frxsttemp\" Width=\"188.976\" Height=\"113.386\" "
        "Columns=\"2\">\n"
        "   <TfrxBarcode2DView Name=\"DM\" Left=\"30\" Top=\"20\" BarType=\"bcCodeDataMatrix\" "
        "Expression=\"&lt;frxsttemp.ITEM&gt;\" ShowText=\"False\"/>\n"
        "  </TfrxMasterData>\n </TfrxReportPage>\n</TfrxReport>\n");
    const QString png = f.path(QStringLiteral("dm.png"));
    // At 300 dpi a .png output becomes one picture a page, numbered after the name, and the name
    // itself is not written.
    const auto r = f.run({ "--dpi", "300", "-o", png.toStdString() });
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Three labels, two to a page: two pictures.
    const QImage first(f.path(QStringLiteral("dm-1.png")));
    const QImage second(f.path(QStringLiteral("dm-2.png")));
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());
    EXPECT_FALSE(QFile::exists(png));
    // Each picture is cut in half, one label a half; the second picture's left half holds item B's
    // single label.
    const int half = first.width() / 2;
    // "-N1" makes dmtxread stop after the first symbol it finds.
    const auto dmtx = [](const QImage& label) { return testsupport::readWith({ "dmtxread", "-N1" }, label); };
    EXPECT_EQ(dmtx(first.copy(0, 0, half, first.height())).out, "TP-0001/x");
    EXPECT_EQ(dmtx(first.copy(half, 0, half, first.height())).out, "TP-0001/x");
    EXPECT_EQ(dmtx(second.copy(0, 0, half, second.height())).out, "TP-0002/y");
}

QJsonObject readBack(const char* kind, const QString& file) { return testsupport::readExport(kind, file); }

TEST(BatchRun, HtmlXmlAndXlsxByTheOutputsExtension)
{
    ProgramFolder f;
    f.useStockDatabase();
    f.write(QStringLiteral("ttt.txt"), "item\tbarcode\tqty\tprice\tsttype\nIT1\t590123412345\t2\t1.5\tbox\n");
    f.useTemplate("bench/labels/ean13-3x8.fr3");
    for (const char* name : { "labels.htm", "labels.xml", "labels.xlsx" }) {
        SCOPED_TRACE(name);
        const QString out = f.path(QString::fromLatin1(name));
        const auto r = f.run({ "-o", out.toStdString() });
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // The reader calls HTML "html"; for .xml and .xlsx the extension is the kind.
        const std::string kind = QFileInfo(out).suffix() == u"htm" ? "html" : QFileInfo(out).suffix().toStdString();
        const QJsonObject read = readBack(kind.c_str(), out);
        const QString all = QString::fromUtf8(QJsonDocument(read).toJson());
        // One item with a count of 2 gives two labels, so its text appears twice in what the
        // reader gives back.
        EXPECT_EQ(all.count(QStringLiteral("IT1 box")), 2) << all.toStdString();
    }
}

TEST(BatchMail, MailToSendsThePdfAndWritesNoFile)
{
    ProgramFolder f;
    f.useStockDatabase();
    f.write(QStringLiteral("ttt.txt"), kItems);
    f.useTemplate("demo/EN/barcodeqr.fr3");
    QTemporaryDir spool;
    testsupport::SmtpServer server(spool.path());
    f.write(QStringLiteral("tagpress.ini"), "[mail]\nhost=192.0.2.1\nport=1\nfrom=ini@example.com\n");
    setenv("TAGPRESS_MAIL_HOST", "127.0.0.1", 1);
    setenv("TAGPRESS_MAIL_PORT", std::to_string(server.port()).c_str(), 1);
    setenv("TAGPRESS_MAIL_FROM", "batch@example.com", 1);
    auto r = f.run({ "--mail-to", "stock@example.com", "--subject", "Today's labels" });
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Mailing writes no labels.pdf into the folder.
    EXPECT_FALSE(QFile::exists(f.path(QStringLiteral("labels.pdf"))));
    ASSERT_EQ(server.messages().size(), 1);
    EXPECT_EQ(server.envelope(1)["from"].toString(), QStringLiteral("batch@example.com"));
    const QJsonObject mail = readBack("mail", server.messages()[0]);
    EXPECT_EQ(mail["subject"].toString(), QStringLiteral("Today's labels"));
    // pdfinfo accepts the attachment saved beside the message, so a PDF was sent.
    const auto info = testsupport::runProcess({ "pdfinfo", server.messages()[0].toStdString() + ".attachment" });
    ASSERT_EQ(info.exitCode, 0) << info.err;

    // An address that would add a recipient is refused; nothing is sent.
    r = f.run({ "--mail-to", "stock@example.com>\r\nRCPT TO:<thief@evil.example" });
    ASSERT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("is no valid e-mail address"), std::string::npos) << r.err;
    EXPECT_EQ(server.messages().size(), 1);
    // setenv changes the whole test process, so the variables are removed for later tests.
    unsetenv("TAGPRESS_MAIL_HOST");
    unsetenv("TAGPRESS_MAIL_PORT");
    unsetenv("TAGPRESS_MAIL_FROM");
}

} // namespace

// An EAN-13 of the barcode and a Code 128 of the item code, twice its
// module size, on 70 x 37 mm labels: a long item code runs off the label.
const QByteArray kCheckTemplate
    = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TfrxReport>\n <TfrxReportPage PaperWidth=\"210\" "
      "PaperHeight=\"297\" LeftMargin=\"0\" RightMargin=\"0\" TopMargin=\"0\" BottomMargin=\"0\">\n"
      "  <TfrxMasterData Name=\"Labels\" DataSetName=\"frxsttemp\" Width=\"264.566929\" Height=\"139.84252\" "
      "Columns=\"3\">\n"
      "   <TfrxBarCodeView Name=\"Ean13\" Left=\"8\" Top=\"8\" Width=\"143\" Height=\"60\" BarType=\"bcCodeEAN13\" "
      "CalcCheckSum=\"True\" Expression=\"&lt;frxsttemp.ITEM&gt;\"/>\n"
      "   <TfrxBarCodeView Name=\"Item\" Left=\"8\" Top=\"80\" Width=\"100\" Height=\"50\" BarType=\"bcCode128\" "
      "Expression=\"&lt;frxsttemp.CATEGORY&gt;\" Zoom=\"2\"/>\n"
      "  </TfrxMasterData>\n </TfrxReportPage>\n</TfrxReport>\n";

// Rows are numbered from 1 after the header; the third column is the failing symbol's data, the
// barcode for the EAN-13 and the item code for the Code 128.
TEST(BatchCheck, ListsEveryPrintingRowWhoseSymbolFailsOrRunsOffTheLabel)
{
    ProgramFolder f;
    f.useStockDatabase();
    f.write(QStringLiteral("EN/barcodeqr.fr3"), kCheckTemplate);
    f.write(QStringLiteral("ttt.txt"),
        "item\tbarcode\tqty\n"
        "A1\t590123412345\t2\n"
        "B2\tABC\t1\n"
        "C3\tnot printed\t0.4\n" // no label: its symbols are not checked
        "D4\tABC\t3\n"
        "LONG-ITEM-CODE-12345\t590123412345\t1\n"
        "E5\t5901887804032\t1\n");
    const auto r = f.run({ "--check" });
    ASSERT_EQ(r.exitCode, 4) << r.err;
    // The findings go to standard output with exit 4; stderr stays empty.
    EXPECT_EQ(r.err, "");
    // E5's check digit: 5+27+0+3+8+24+7+24+0+12+0+9 = 119 over the first twelve digits, (10 - 9) %
    // 10 = 1, not the 2 given; the label is 264.57 x 139.84 report pixels, 70 x 37 mm.
    EXPECT_EQ(r.out,
        "2\tB2\tABC\tEAN13\tBarcode must be numeric\n"
        "3\tC3\tnot printed\t\tthe quantity 0.4 is less than half a label: no label is printed\n"
        "4\tD4\tABC\tEAN13\tBarcode must be numeric\n"
        "5\tLONG-ITEM-CODE-12345\tLONG-ITEM-CODE-12345\tCode128\t"
        "The symbol (134.9 x 13.2 mm) does not fit on the label (70.0 x 37.0 mm)\n"
        "6\tE5\t5901887804032\tEAN13\tthe check digit 2 is wrong (it should be 1): the label would carry "
        "5901887804031\n");
}

TEST(BatchCheck, PassesQuietlyWhenEveryLabelPrintsAndWritesNoOutput)
{
    ProgramFolder f;
    f.useStockDatabase();
    f.write(QStringLiteral("EN/barcodeqr.fr3"), kCheckTemplate);
    f.write(QStringLiteral("ttt.txt"), "item\tbarcode\tqty\nA1\t590123412345\t2\nB2\t4006381333931\t1\n");
    const auto r = f.run({ "--check" });
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "");
}

// The EAN-13 of the check's template moved onto the label's left edge, the
// Code 128 away from it.
TEST(BatchCheck, VerifyReadsTheSymbolsBackAndNamesWhatAScannerWouldNotRead)
{
    ProgramFolder f;
    f.useStockDatabase();
    QByteArray edge = kCheckTemplate;
    // The EAN-13 moves to the label's left edge; the Code 128 moves right so only the EAN-13 is
    // near an edge.
    edge.replace("Name=\"Ean13\" Left=\"8\"", "Name=\"Ean13\" Left=\"0\"");
    edge.replace("Name=\"Item\" Left=\"8\"", "Name=\"Item\" Left=\"30\"");
    f.write(QStringLiteral("EN/barcodeqr.fr3"), edge);
    f.write(QStringLiteral("ttt.txt"), "item\tbarcode\tqty\nA1\t590123412345\t2\nB2\t590123412345\t1\n");

    // Without --verify nothing changes: the symbols encode and fit.
    const auto plain = f.run({ "--check" });
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_EQ(plain.out, "");

    // Exit 4, and one line marked "all" because every row has the same finding.
    const auto r = f.run({ "--check", "--verify" });
    ASSERT_EQ(r.exitCode, 4) << r.err;
    EXPECT_EQ(r.err, "");
    // Both rows have it: the template's matter, said once.
    EXPECT_EQ(r.out,
        "all\t\t590123412345\tEAN13\tall 2 rows: will not scan reliably: the label's left edge cuts the quiet "
        "zone (11 modules, 2.91 mm; 2.12 mm left)\n");

    // At 96 dpi the item's Code 128 (modules of two report pixels) still
    // has two dots a module; the EAN-13's single pixels have one.
    const auto coarse = f.run({ "--verify", "--dpi", "96" });
    ASSERT_EQ(coarse.exitCode, 4) << coarse.err;
    EXPECT_NE(coarse.out.find("modules of 0.26 mm are 1.0 printer dots at 96 dpi"), std::string::npos) << coarse.out;
    EXPECT_EQ(coarse.out.find("Code128"), std::string::npos) << coarse.out;

    // --verify cannot go with --records: bad usage, exit 2.
    const auto usage = f.run({ "--verify", "--records" });
    ASSERT_EQ(usage.exitCode, 2);
    EXPECT_NE(usage.err.find("--records and --verify"), std::string::npos) << usage.err;
}

// A QR Code with half its quiet zone cut by the label's top edge reads all
// the same: a warning, listed, that fails nothing.
TEST(BatchCheck, AWarningAloneIsListedAndPasses)
{
    ProgramFolder f;
    f.useStockDatabase();
    QByteArray edge = kCheckTemplate;
    // A QR Code with no quiet zone of its own is put at the label's top, before the Code 128; both
    // rows give it the same item code, TP-1.
    edge.replace("<TfrxBarCodeView Name=\"Item\"",
        "<TfrxBarcode2DView Name=\"Qr\" Left=\"150\" Top=\"8\" BarType=\"bcCodeQR\" ShowText=\"False\" "
        "BarProperties.QuietZone=\"0\" Expression=\"&lt;frxsttemp.CATEGORY&gt;\"/>\n"
        "   <TfrxBarCodeView Name=\"Item\"");
    edge.replace("Name=\"Item\" Left=\"8\"", "Name=\"Item\" Left=\"30\"");
    f.write(QStringLiteral("EN/barcodeqr.fr3"), edge);
    f.write(QStringLiteral("ttt.txt"), "item\tbarcode\tqty\nTP-1\t590123412345\t2\nTP-1\t4006381333931\t1\n");
    // The warning alone leaves the exit code at 0, and it is the only line of the output.
    const auto r = f.run({ "--verify" });
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.rfind("all\t\tTP-1\tQRCode\twarning: all 2 rows: reads, but the label's top edge cuts the "
                          "quiet zone",
                  0),
        0u)
        << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
}

// A label printer's file is made for the printer the template names, or for
// the one default resolution when it names none; --dpi overrides both.
TEST(BatchRun, ZplTakesTheTemplatesResolutionUnlessDpiIsGiven)
{
    ProgramFolder f;
    f.useStockDatabase();
    f.write(QStringLiteral("ttt.txt"), "item\tbarcode\tqty\nA1\t590123412345\t2\n");
    // Writes the template, runs with -o labels.zpl in front of the extra arguments and returns the
    // file's bytes, or an empty array when the run fails.
    auto zpl = [&](const QByteArray& templateBytes, std::vector<std::string> args) {
        f.write(QStringLiteral("EN/barcodeqr.fr3"), templateBytes);
        const QString out = f.path(QStringLiteral("labels.zpl"));
        args.insert(args.begin(), { "-o", out.toStdString() });
        const auto r = f.run(args);
        // The file of an earlier run is not read for a failed one.
        if (r.exitCode != 0) {
            ADD_FAILURE() << r.err;
            return QByteArray();
        }
        QFile file(out);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    };
    QByteArray thermal = kCheckTemplate;
    thermal.replace("<TfrxReport>", "<TfrxReport PrintOptions.TargetDpi=\"203\">");
    const QByteArray at203 = zpl(thermal, {});
    // 70 mm at 203 dpi is 70 / 25.4 x 203 = 559.4 dots, so ^PW559.
    EXPECT_TRUE(at203.startsWith("^XA^PW559")) << at203.left(40).toStdString(); // 70 mm at 8 dots a mm
    // --dpi 203 on a template that names no resolution gives the same bytes as the template's 203.
    EXPECT_EQ(zpl(kCheckTemplate, { "--dpi", "203" }), at203);
    const QByteArray byDefault = zpl(kCheckTemplate, {});
    // 70 / 25.4 x 300 = 826.8 dots, so ^PW827; --dpi 300 then overrides the template's 203 down to
    // the same bytes.
    EXPECT_TRUE(byDefault.startsWith("^XA^PW827")) << byDefault.left(40).toStdString(); // at 300 dpi
    EXPECT_EQ(zpl(thermal, { "--dpi", "300" }), byDefault);
}

namespace {

// A dialog whose edit picks the stock row a query reads; the title shows
// the row's description and the dialog's check box.
const QByteArray kDialogQueryTemplate = R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport>
  <TfrxDataPage Name="Data">
    <TfrxFDQuery Name="Q" SQL="select descr1 from stock where item = :ITEM" Params="ITEM=&lt;Dialog1.Edit1&gt;"/>
  </TfrxDataPage>
  <TfrxDialogPage Name="Dialog1">
    <TfrxEditControl Name="Edit1"/>
    <TfrxCheckBoxControl Name="Check1"/>
    <TfrxButtonControl Name="Cancel" ModalResult="mrCancel"/>
  </TfrxDialogPage>
  <TfrxReportPage Name="Page1">
    <TfrxReportTitle Name="Title" Height="40">
      <TfrxMemoView Name="Shown" Width="300" Height="20" Text="[&lt;Q.&quot;DESCR1&quot;&gt;]/[&lt;Dialog1.Check1&gt;]"/>
    </TfrxReportTitle>
  </TfrxReportPage>
</TfrxReport>
)";

// A file that cannot be opened reads as an empty text, so a missing page fails the finds that
// follow.
std::string readText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

} // namespace

TEST(BatchDialogs, SetGivesTheDialogsValuesAndNeverShowsOne)
{
    ProgramFolder f;
    f.useStockDatabase({ { "A1", "Widget" }, { "B2", "Bolt" } });
    f.write(QStringLiteral("ttt.txt"), "item\tbarcode\tqty\nA1\t1\t1\n");
    f.write(QStringLiteral("EN/barcodeqr.fr3"), kDialogQueryTemplate);
    const QString html = f.path(QStringLiteral("out.html"));
    struct Case {
        std::vector<std::string> set;
        const char* shown; // in the page, or null
        const char* absent;
    } cases[] = {
        { { "--set", "Edit1=A1", "--set=Dialog1.Check1=true" }, "Widget/true", "Bolt" },
        { { "--set", "Edit1=B2" }, "Bolt/false", "Widget" },
        // A hostile value is only a value: no row has it.
        { { "--set", "Edit1=x' or '1'='1" }, nullptr, "Widget" },
    };
    for (const Case& c : cases) {
        std::vector<std::string> args { "-o", html.toStdString() };
        args.insert(args.end(), c.set.begin(), c.set.end());
        const auto r = f.run(args);
        // set[1] is the "NAME=VALUE" argument, which tells the cases apart in the messages.
        ASSERT_EQ(r.exitCode, 0) << c.set[1] << r.err;
        const std::string page = readText(html);
        if (c.shown) {
            EXPECT_NE(page.find(c.shown), std::string::npos) << c.set[1];
        }
        EXPECT_EQ(page.find(c.absent), std::string::npos) << c.set[1];
    }
    // Each bad --set is bad usage, exit 2; only a missing "=" adds the help hint.
    struct Bad {
        std::vector<std::string> args;
        const char* error;
    } bads[] = {
        { { "--set", "Nope=1" }, "tagpress-batch: the template has no dialog control Nope\n" },
        { { "--set", "Check1=maybe" }, "tagpress-batch: Check1: \"maybe\" is refused: not true or false\n" },
        { { "--set", "Edit1" }, "tagpress-batch: --set takes NAME=VALUE, not 'Edit1'\nTry 'tagpress-batch --help'.\n" },
    };
    for (const Bad& b : bads) {
        const auto r = f.run(b.args);
        ASSERT_EQ(r.exitCode, 2) << b.args[1];
        EXPECT_EQ(r.err, b.error);
    }
}

TEST(BatchTemplates, AnEncryptedTemplateReadsWithThePassphraseOfTheInstallation)
{
    ProgramFolder f;
    f.useStockDatabase({ { "A1", "Widget" } });
    f.write(QStringLiteral("ttt.txt"), "item\tbarcode\tqty\nA1\t1\t1\n");
    f.write(QStringLiteral("EN/barcodeqr.fr3"), frx::crypt::Encrypt(kDialogQueryTemplate, "shelf life", { 10, 8, 1 }));
    // The passphrase the template was encrypted with comes from the folder's tagpress.ini.
    f.write(QStringLiteral("tagpress.ini"), "[templates]\npassphrase=shelf life\n");
    const QString html = f.path(QStringLiteral("out.html"));
    auto r = f.run({ "-o", html.toStdString(), "--set", "Edit1=A1" });
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(readText(html).find("Widget"), std::string::npos);

    // The environment wins over the file; a wrong passphrase stops the run.
    QFile::remove(html);
    // The environment's passphrase wins over the ini's; it is removed right after the run, before
    // any assertion can end the test.
    setenv("TAGPRESS_TEMPLATE_PASSPHRASE", "shelf lives", 1);
    r = f.run({ "-o", html.toStdString() });
    unsetenv("TAGPRESS_TEMPLATE_PASSPHRASE");
    ASSERT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err,
        "tagpress-batch: Cannot read file \"" + f.path(QStringLiteral("EN/barcodeqr.fr3")).toStdString()
            + "\": the template cannot be decrypted: the passphrase is wrong or the file was changed\n");
    EXPECT_FALSE(QFile::exists(html));
    EXPECT_EQ(r.err.find("shelf"), std::string::npos); // the passphrase is never shown
}

namespace {

// No stock database here; the template has a zero paper width and a band of negative height.
TEST(BatchRun, GeometryThatCannotPrintFailsTheRunAndTheCheckListsIt)
{
    ProgramFolder f;
    f.write(QStringLiteral("ttt.txt"), "item\tbarcode\tqty\nA1\t590123412345\t2\n");
    f.write(QStringLiteral("EN/barcodeqr.fr3"),
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TfrxReport>\n <TfrxReportPage PaperWidth=\"0\">\n"
        "  <TfrxMasterData Name=\"Labels\" DataSetName=\"frxsttemp\" Width=\"200\" Height=\"-20\">\n"
        "   <TfrxMemoView Name=\"Code\" Width=\"200\" Height=\"20\" Text=\"[&lt;frxsttemp.ITEM&gt;]\"/>\n"
        "  </TfrxMasterData>\n </TfrxReportPage>\n</TfrxReport>\n");
    const std::string paper = "TfrxReportPage: PaperWidth is 0 mm; a paper measures more than 0 and at most 5080 mm";
    const std::string band = "Labels: Height is -20; a band's size cannot be below 0";
    const QString pdf = f.path(QStringLiteral("out.pdf"));
    auto r = f.run({ "-o", pdf.toStdString() });
    ASSERT_EQ(r.exitCode, 1);
    // Both errors are printed, paper first, and no later error that follows from them.
    EXPECT_NE(r.err.find("tagpress-batch: " + paper + "\ntagpress-batch: " + band + "\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("no page to lay out"), std::string::npos) << r.err;
    EXPECT_FALSE(QFile::exists(pdf));

    r = f.run({ "--check" });
    ASSERT_EQ(r.exitCode, 4) << r.err;
    // The check lists each as an "all" line with the item, barcode and symbol columns empty, and
    // exits 4.
    EXPECT_EQ(r.out, "all\t\t\t\t" + paper + "\nall\t\t\t\t" + band + "\n");
}

// Control characters of the item list reach the terminal escaped, in the
// error lines and in the check's lines alike; --records stays data.
TEST(BatchRun, OutsideBytesInMessagesShowEscaped)
{
    ProgramFolder f;
    // An ESC sequence in the count: the error line shows it as \x1b, and no raw ESC byte reaches
    // stderr.
    f.write(QStringLiteral("ttt.txt"), "item\tqty\nA\t1\x1b[2J\n");
    auto r = f.run({ "--records" });
    ASSERT_EQ(r.exitCode, 3);
    EXPECT_NE(r.err.find("'1\\x1b[2J' is not a valid floating point value"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;

    f.write(QStringLiteral("EN/barcodeqr.fr3"), kCheckTemplate);
    // An item holding ESC, BEL and an OSC sequence: the check's line shows them escaped.
    f.write(QStringLiteral("ttt.txt"), "item\tbarcode\tqty\nB\x1b]0;x\x07\tABC\t1\n");
    r = f.run({ "--check" });
    ASSERT_EQ(r.exitCode, 4) << r.err;
    EXPECT_EQ(r.out.rfind("1\tB\\x1b]0;x\\x07\tABC\tEAN13\tBarcode must be numeric\n", 0), 0u) << r.out;
    EXPECT_EQ(r.out.find_first_of("\x1b\x07"), std::string::npos) << r.out;
    r = f.run({ "--records" });
    // --records keeps the item's raw bytes, since its output is data: barcode first, item third.
    EXPECT_EQ(r.out.rfind("ABC\t\tB\x1b]0;x\x07\t", 0), 0u) << r.out;
}

} // namespace
