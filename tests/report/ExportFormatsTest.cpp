// The HTML, Excel XML and XLSX exports read back by readers nobody here
// wrote (Python's html.parser, xml.etree and zipfile, openpyxl), and every
// export's handling of a failed or cancelled write: nothing half-written
// under the chosen names, old files kept, temporary files gone.
#include "elements/linear/frxBarcode.h"
#include "report/export/frxExport.h"
#include "report/export/frxExportFiles.h"
#include "report/export/frxExportXLSX_internal.h"
#include "report/views/frxMemoView.h"
#include "report/views/frxPictureView.h"
#include "support/LabelSheet.h"
#include "support/Process.h"
#include "support/ReadExport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

// Failures show texts, not their bytes.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// 30 labels on two pages: the code as text, a price, an EAN-13 symbol of
// the code and one small logo picture on every label.
struct Sheet : testsupport::LabelSheet {
    // Creates four views on the master band for each label and never deletes them here; they are
    // made with master as their parent. Code prints the record's CODE through a text template.
    // Price is constant text. BarCode1 reads CODE directly from the labels data set. Logo holds an
    // in-memory PNG, so the picture export can be checked without any image file on disk.
    explicit Sheet(int records)
        : LabelSheet(records)
    {
        auto* code = new TfrxMemoView(master);
        code->setObjectName(QStringLiteral("Code"));
        // The square brackets make this a template that is evaluated for each record, so each
        // label shows its own CODE; the HTML and XML tests compare these texts with code(i).
        code->SetText(QStringLiteral("[<labels.CODE>]"));
        code->SetLeft(10);
        code->SetTop(4);
        code->SetWidth(160);
        code->SetHeight(18);
        auto* price = new TfrxMemoView(master);
        price->setObjectName(QStringLiteral("Price"));
        price->SetText(QStringLiteral("12.5"));
        price->SetLeft(180);
        price->SetTop(4);
        price->SetWidth(70);
        price->SetHeight(18);
        auto* bc = new TfrxBarCodeView(master);
        bc->setObjectName(QStringLiteral("BarCode1"));
        // With SetCalcCheckSum on, the check digit is computed, so the 12-digit codes built by
        // code() are enough for an EAN-13 symbol.
        bc->SetBarType(frxBarcodeTypes::bcCodeEAN13);
        bc->SetCalcCheckSum(true);
        bc->SetDataSetName(QStringLiteral("labels"));
        bc->SetDataField(QStringLiteral("CODE"));
        bc->SetLeft(20);
        bc->SetTop(30);
        bc->SetHeight(80);
        auto* logo = new TfrxPictureView(master);
        logo->setObjectName(QStringLiteral("Logo"));
        // The picture is encoded here: a 16x16 image is filled red and saved as PNG through a
        // QBuffer into png. SetPicture therefore receives encoded bytes, and every label carries
        // the same bytes, which the HTML export writes only once.
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        logo->SetPicture(png);
        logo->SetLeft(200);
        logo->SetTop(40);
        logo->SetWidth(40);
        logo->SetHeight(40);
    }
};

// The kind ("html", "xml" or "xlsx") chooses the reader in testsupport::readExport, and the result
// comes back as JSON; the tests read keys such as pages, texts, cells, breaks and merged from it.
QJsonObject readBack(const char* kind, const QString& file) { return testsupport::readExport(kind, file); }

QStringList allFiles(const QString& dir)
{
    // Lists only regular files, hidden and system ones included, sorted by name. A stray temporary
    // file therefore shows up in the comparisons, while directories, such as the labels-5.png
    // folder below, never do.
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Gives the code text expected for a record. Adding 1000 keeps the suffix at four digits for
// records 0 to 8999, so record 0 gives 590123411000 and record 29 gives 590123411029, and all
// codes sort in record order.
QString code(int record) { return QStringLiteral("59012341%1").arg(1000 + record); }

// All 30 labels carry the same logo bytes, so the export writes a single labels-picture-1.png.
// Every img element must point to that file. r.files lists the document first and then that
// picture, and the folder must hold nothing else.
TEST(ExportFormats, HtmlHoldsEveryTextEverySymbolAndOnePictureFile)
{
    QTemporaryDir dir;
    Sheet sheet(30);
    ASSERT_TRUE(sheet.report.PrepareReport());
    const QString html = dir.filePath(QStringLiteral("labels.html"));
    const report::ExportResult r = report::exportHtml(sheet.report, html);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // The same logo on every label is one file beside the document.
    EXPECT_EQ(r.files, QStringList({ html, dir.filePath(QStringLiteral("labels-picture-1.png")) }));
    EXPECT_EQ(allFiles(dir.path()), QStringList({ "labels-picture-1.png", "labels.html" }));

    const QJsonObject read = readBack("html", html);
    EXPECT_EQ(read["pages"].toInt(), 2);
    // There are 30 SVGs, one per label, to match the 30 barcodes; the texts and the logo are
    // checked separately.
    EXPECT_EQ(read["svgs"].toInt(), 30);
    const QJsonArray images = read["images"].toArray();
    ASSERT_EQ(images.size(), 30);
    for (const auto& image : images) {
        EXPECT_EQ(image.toObject()["src"].toString(), QStringLiteral("labels-picture-1.png"));
        EXPECT_TRUE(image.toObject()["exists"].toBool());
    }
    // Texts come back in page order, and each label gives its code and then its price, so the
    // expected list alternates: 590123411000, 12.5, 590123411001, 12.5, and so on.
    QStringList expected;
    for (int i = 0; i < 30; ++i)
        expected << code(i) << QStringLiteral("12.5");
    QStringList texts;
    for (const auto& t : read["texts"].toArray())
        texts << t.toString();
    EXPECT_EQ(texts, expected);
    // Loading the file as a QImage proves it holds real image data, not just an entry under the
    // right name.
    EXPECT_FALSE(QImage(dir.filePath(QStringLiteral("labels-picture-1.png"))).isNull());
}

// XLSX packs everything into one archive, so after the export only labels.xlsx may be in the
// folder; the pictures live inside it.
TEST(ExportFormats, XlsxHasTextsAndNumbersInCellsAndTheSymbolsAsPictures)
{
    QTemporaryDir dir;
    Sheet sheet(30);
    ASSERT_TRUE(sheet.report.PrepareReport());
    const QString xlsx = dir.filePath(QStringLiteral("labels.xlsx"));
    const report::ExportResult r = report::exportXlsx(sheet.report, xlsx);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(allFiles(dir.path()), QStringList({ "labels.xlsx" }));

    const QJsonObject read = readBack("xlsx", xlsx);
    EXPECT_EQ(read["sheets"].toInt(), 1);
    EXPECT_EQ(read["creator"].toString(), QStringLiteral("tagpress"));
    EXPECT_EQ(read["breaks"].toInt(), 1); // before the second page
    EXPECT_EQ(read["pictures"].toInt(), 60); // symbol and logo on each label
    QStringList codes;
    int prices = 0;
    const QJsonObject cells = read["cells"].toObject();
    // A cell of type n is a number, and every other cell is counted as a code. The price text 12.5
    // must become a numeric cell, while the 12-digit codes must stay strings.
    for (const auto& cell : cells) {
        const QJsonObject c = cell.toObject();
        if (c["type"] == QStringLiteral("n")) {
            EXPECT_EQ(c["value"].toDouble(), 12.5);
            ++prices;
        } else {
            codes << c["value"].toString();
        }
    }
    EXPECT_EQ(prices, 30);
    // Cells come from a QJsonObject keyed by cell name, so they iterate in key order rather than
    // label order. Sorting the codes makes the comparison independent of the layout; the expected
    // list is already sorted because every code has the same length.
    codes.sort();
    QStringList expected;
    for (int i = 0; i < 30; ++i)
        expected << code(i);
    EXPECT_EQ(codes, expected); // codes stay texts: no 5.9E+11
    // The first label's code is in the first page's cells, merged over its width.
    EXPECT_FALSE(read["merged"].toArray().isEmpty());

    // A second reader agrees on the values.
    const auto openpyxl = testsupport::runProcess({ "/usr/bin/python3", "-c",
        "import openpyxl,sys; ws=openpyxl.load_workbook(sys.argv[1]).active; "
        "print(sorted(str(c.value) for r in ws.iter_rows() for c in r if c.value is not None)[0])",
        xlsx.toStdString() });
    // openpyxl sorts the values as strings, and "12.5" comes before every code starting with "59",
    // so the first printed value must be the price. A missing interpreter or module gives a
    // non-zero exit, and its stderr is shown.
    ASSERT_EQ(openpyxl.exitCode, 0) << openpyxl.err;
    EXPECT_EQ(openpyxl.out, "12.5\n") << openpyxl.err;
}

TEST(ExportFormats, ExcelXmlIsOneWorksheetOfTextsAndNumbersByTagpress)
{
    QTemporaryDir dir;
    Sheet sheet(30);
    ASSERT_TRUE(sheet.report.PrepareReport());
    const QString xml = dir.filePath(QStringLiteral("labels.xml"));
    const report::ExportResult r = report::exportXml(sheet.report, xml);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const QJsonObject read = readBack("xml", xml);
    EXPECT_EQ(read["worksheets"].toInt(), 1);
    EXPECT_EQ(read["author"].toString(), QStringLiteral("tagpress"));
    EXPECT_EQ(read["breaks"].toInt(), 1);
    // In this format the reader gives cells as an array in document order, so unlike XLSX no
    // sorting is needed: the first String cell must be record 0's code.
    QStringList codes;
    int prices = 0;
    for (const auto& cell : read["cells"].toArray()) {
        const QJsonObject c = cell.toObject();
        if (c["type"] == QStringLiteral("Number")) {
            EXPECT_EQ(c["text"].toString().toDouble(), 12.5);
            ++prices;
        } else {
            EXPECT_EQ(c["type"].toString(), QStringLiteral("String"));
            codes << c["text"].toString();
        }
    }
    EXPECT_EQ(prices, 30);
    EXPECT_EQ(codes.size(), 30);
    EXPECT_EQ(codes.front(), code(0));
}

// The text mixes markup, an already escaped entity, both quote kinds, a line break and non-ASCII
// characters. Each format has to escape it so that its reader returns the string exactly, with the
// entity still undecoded.
TEST(ExportFormats, TextsThatCouldBreakTheMarkupArriveAsWritten)
{
    QTemporaryDir dir;
    testsupport::LabelSheet sheet(1);
    auto* memo = new TfrxMemoView(sheet.master);
    const QString nasty = QStringLiteral("<b>&amp; \"q\" 'a'</b>\n\u00e9\u20ac");
    memo->SetText(nasty);
    // Turning off expressions keeps the memo text literal instead of parsing it as a template.
    memo->AllowExpressions = false;
    memo->SetWidth(200);
    memo->SetHeight(40);
    ASSERT_TRUE(sheet.report.PrepareReport());
    const QString html = dir.filePath(QStringLiteral("t.html"));
    ASSERT_TRUE(report::exportHtml(sheet.report, html).ok);
    EXPECT_EQ(readBack("html", html)["texts"].toArray().at(0).toString(), nasty);
    const QString xml = dir.filePath(QStringLiteral("t.xml"));
    ASSERT_TRUE(report::exportXml(sheet.report, xml).ok);
    EXPECT_EQ(readBack("xml", xml)["cells"].toArray().at(0).toObject()["text"].toString(), nasty);
    const QString xlsx = dir.filePath(QStringLiteral("t.xlsx"));
    ASSERT_TRUE(report::exportXlsx(sheet.report, xlsx).ok);
    // The sheet has a single memo, so XLSX places it in the top-left cell, A1.
    EXPECT_EQ(readBack("xlsx", xlsx)["cells"].toObject()["A1"].toObject()["value"].toString(), nasty);
}

// ExportWithLibrary takes the name of the library to load. A name that cannot be loaded makes the
// export fail before anything is written. The error must start with the target path and mention
// both the requirement and the unloadable name.
TEST(ExportFailures, XlsxWithoutItsLibrarySaysSoAndKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString xlsx = dir.filePath(QStringLiteral("labels.xlsx"));
    QFile old(xlsx);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    Sheet sheet(30);
    ASSERT_TRUE(sheet.report.PrepareReport());
    const report::ExportResult r
        = frx::xlsx::internal::ExportWithLibrary("libtagpress-no-such-xlsxwriter.so.4", sheet.report, xlsx);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.startsWith(QStringLiteral("Cannot write file \"") + xlsx)) << r.error.toStdString();
    EXPECT_TRUE(r.error.contains(QStringLiteral("need libxlsxwriter"))) << r.error.toStdString();
    EXPECT_TRUE(r.error.contains(QStringLiteral("libtagpress-no-such-xlsxwriter.so.4 cannot be loaded")))
        << r.error.toStdString();
    // Only the old file is in the folder, with no temporary left next to it, and its bytes are
    // unchanged.
    EXPECT_EQ(allFiles(dir.path()), QStringList({ "labels.xlsx" }));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old"));
}

using Exporter = report::ExportResult (*)(TfrxReport&, const QString&);
// Each row describes one export: a name for SCOPED_TRACE, the file name to write, and the
// function. All functions share the Exporter signature, so the failure tests can loop over every
// format.
struct ExportCase {
    const char* name;
    const char* file;
    Exporter run;
};

// The PNG lambda captures nothing, so it converts to the plain Exporter pointer; it fixes
// exportImages' third argument at 30.
const ExportCase kExports[] = {
    { "PDF", "out.pdf", report::exportPdf },
    { "PNG", "out.png", [](TfrxReport& r, const QString& f) { return report::exportImages(r, f, 30); } },
    { "SVG", "out.svg", report::exportSvg },
    { "HTML", "out.html", report::exportHtml },
    { "XML", "out.xml", report::exportXml },
    { "XLSX", "out.xlsx", report::exportXlsx },
};

// The target path runs through blocker, which is an ordinary file, so creating the output fails
// regardless of permissions. For every format the error must start with Cannot create file and
// name the path, and blocker must remain the only file.
TEST(ExportFailures, AnUncreatableFileFailsWithTheReasonAndLeavesNothing)
{
    for (const ExportCase& c : kExports) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        // A file where the folder should be: fails for root too.
        QFile blocker(dir.filePath(QStringLiteral("blocker")));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        Sheet sheet(30);
        ASSERT_TRUE(sheet.report.PrepareReport());
        // filePath keeps the trailing slash, so the path becomes .../blocker/out.pdf, with the
        // file name placed under the blocking file.
        const report::ExportResult r = c.run(sheet.report, dir.filePath(QStringLiteral("blocker/")) + c.file);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.startsWith(QStringLiteral("Cannot create file \""))) << r.error.toStdString();
        EXPECT_TRUE(r.error.contains(QStringLiteral("blocker/"))) << r.error.toStdString();
        EXPECT_EQ(allFiles(dir.path()), QStringList({ "blocker" }));
    }
}

TEST(ExportFailures, ACancelledExportKeepsTheOldFilesAndLeavesNoTemporaryOnes)
{
    for (const ExportCase& c : kExports) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        Sheet sheet(30);
        ASSERT_TRUE(sheet.report.PrepareReport());
        // The names a complete export would write, each holding an old file.
        const report::ExportResult complete = c.run(sheet.report, dir.filePath(QString::fromLatin1(c.file)));
        ASSERT_TRUE(complete.ok) << complete.error.toStdString();
        for (const QString& f : complete.files) {
            QFile old(f);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        const QStringList before = allFiles(dir.path());
        // The callback returns false once done reaches 2, and the export must treat that as a
        // cancel request partway through the work.
        sheet.report.SetProgress([](int done, int) { return done < 2; });
        const report::ExportResult r = c.run(sheet.report, dir.filePath(QString::fromLatin1(c.file)));
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, QStringLiteral("The export was cancelled"));
        // The same names as before must exist, with none added and none removed, and every file
        // must still read old.
        EXPECT_EQ(allFiles(dir.path()), before);
        for (const QString& f : complete.files) {
            QFile old(f);
            ASSERT_TRUE(old.open(QIODevice::ReadOnly));
            EXPECT_EQ(old.readAll(), QByteArray("old")) << f.toStdString();
        }
    }
}

// A one-page run has to delete the numbered page files or picture files that an earlier, longer
// run left behind. Only names matching that export's own pattern may go; every other file, and a
// directory with a matching name, must stay.
TEST(ExportFiles, AShorterRunRemovesThePagesAndPicturesOfALongerOneAndNothingElse)
{
    const struct {
        const char* name;
        const char* file;
        Exporter run;
        QStringList leftovers; // of an earlier, longer run
        QStringList written;
    } cases[] = {
        { "PNG", "labels.png", [](TfrxReport& r, const QString& f) { return report::exportImages(r, f, 30); },
            { "labels-1.png", "labels-2.png", "labels-14.png" }, { "labels.png" } },
        { "SVG", "labels.svg", report::exportSvg, { "labels-2.svg", "labels-9.svg" }, { "labels.svg" } },
        { "HTML", "labels.html", report::exportHtml, { "labels-picture-2.png", "labels-picture-12.png" },
            { "labels-picture-1.png", "labels.html" } },
    };
    // Names outside each export's own pattern stay, whatever they look like.
    const QStringList strangers
        = { "labels-0.png", "labels-3.png.bak", "labels-x.svg", "other-2.png", "labels.SVG", "labels-picture-1.jpg" };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        // Empty files are enough, since only names are compared afterwards.
        for (const QString& name : c.leftovers + strangers) {
            QFile f(dir.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        // allFiles skips directories, so this folder is checked on its own with isDir after the
        // export.
        QDir(dir.path()).mkdir(QStringLiteral("labels-5.png")); // not a file: stays
        // Ten records fit on one page, which is asserted next, so every numbered leftover belongs
        // to a longer run.
        Sheet sheet(10);
        ASSERT_TRUE(sheet.report.PrepareReport());
        ASSERT_EQ(sheet.report.PageCount(), 1);
        const report::ExportResult r = c.run(sheet.report, dir.filePath(QString::fromLatin1(c.file)));
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        // The files that must remain are the ones this run wrote plus every stranger, sorted for
        // the comparison with allFiles.
        QStringList expected = c.written + strangers;
        expected.sort();
        EXPECT_EQ(allFiles(dir.path()), expected);
        EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("labels-5.png"))).isDir());
    }
}

// ExportFiles stages each Write under an unnamed temporary and gives the files their names only on
// Commit. Dropping the object without Commit must leave the folder empty. A failing writer's
// reason is appended to Cannot write file and the quoted path.
TEST(ExportFailures, StagedFilesAppearTogetherOrNotAtAll)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.txt"));
    const QString b = dir.filePath(QStringLiteral("b.txt"));
    // text builds a writer callback that writes fixed bytes and reports success only if all of
    // them were written.
    auto text = [](const QByteArray& bytes) {
        return [bytes](QIODevice& d, QString&) { return d.write(bytes) == bytes.size(); };
    };
    QString error;
    {
        report::ExportFiles files;
        ASSERT_TRUE(files.Write(a, text("first"), error));
        // This writer fails with its own reason, no room, which Write combines with the path in
        // error and then returns false.
        EXPECT_FALSE(files.Write(
            b,
            [](QIODevice&, QString& e) {
                e = QStringLiteral("no room");
                return false;
            },
            error));
        EXPECT_EQ(error, QStringLiteral("Cannot write file \"%1\". no room").arg(b));
    } // dropped without Commit
    // The first file had been staged successfully, yet nothing is named because Commit never ran.
    EXPECT_TRUE(allFiles(dir.path()).isEmpty());
    report::ExportFiles files;
    ASSERT_TRUE(files.Write(a, text("first"), error));
    ASSERT_TRUE(files.Write(b, text("second"), error));
    // Unnamed until committed: a program killed now would leave nothing.
    EXPECT_TRUE(allFiles(dir.path()).isEmpty());
    // Commit names both staged files; afterwards b.txt must hold the second writer's bytes.
    ASSERT_TRUE(files.Commit(error)) << error.toStdString();
    EXPECT_EQ(allFiles(dir.path()), QStringList({ "a.txt", "b.txt" }));
    QFile f(b);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("second"));
}

} // namespace
