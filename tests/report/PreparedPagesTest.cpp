// Prepared reports as files: what is saved draws the same pages in a report
// that has nothing but the file, and a damaged or hostile file is an error
// that leaves the report as it was. Also the text search over the pages.
#include "elements/Registration.h"
#include "elements/linear/frxBarcode.h"
#include "report/engine/frxFindText.h"
#include "report/engine/frxReport.h"
#include "report/template/frxClassFactory.h"
#include "report/views/frxMemoView.h"
#include "report/views/frxViews.h"

#include <QBuffer>
#include <QDate>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Label records as the label table gives them: every label of an item is a
// copy of the item's record. Fields of every type a label may read.
class Items : public report::TableSource {
public:
    // labels is the number of records; copies is how many consecutive records share one item's
    // values. It must not be zero, because Value divides by it.
    Items(int labels, int copies)
        : labels_(labels)
        , copies_(copies)
    {
    }
    int RecordCount() const override { return labels_; }
    QStringList FieldNames() const override
    {
        return { QStringLiteral("ITEM"), QStringLiteral("PRICE1"), QStringLiteral("PACK"), QStringLiteral("EXP_DATE"),
            QStringLiteral("ID"), QStringLiteral("descr1") };
    }
    QVariant Value(int record, int field) const override
    {
        // Maps a label record to its item. With copies 3, records 3, 4 and 5 are item 1, and
        // record 6 starts item 2.
        const int item = record / copies_;
        switch (field) {
        case 0:
            // ITEM is twelve digits, for example "590123411007" for item 7. The barcode reads this
            // field and adds the EAN-13 check digit itself.
            return QStringLiteral("59012341%1").arg(1000 + item);
        case 1:
            return 0.1 + item; // a double that only reads back in its shortest exact form
        case 2:
            // PACK cycles through 0 to 6. Item 7, the first label of page 1 in the save test,
            // therefore shows pack 0.
            return item % 7;
        case 3:
            // Every record holds the same leap-day timestamp with milliseconds, so a file that
            // drops the date, the time or the milliseconds reads back unequal.
            return QDateTime(QDate(2024, 2, 29), QTime(13, 5, 7, 250));
        case 4:
            return QVariant(); // null
        default:
            // Text that XML carries only as character references, text it
            // cannot carry at all, and markup.
            switch (item % 3) {
            case 0:
                return QStringLiteral("Tab\there, line\nbreak\r\n, \u00e9\u00e8 \U0001F600");
            case 1:
                return QStringLiteral("bell\a, lone \xD800 surrogate");
            default:
                return QStringLiteral("\"quoted\" <b> & 'more'");
            }
        }
    }

private:
    int labels_;
    int copies_;
};

// Builds a three-column label report over an Items table and prepares it in the constructor, so
// pages, PageCount and Errors are ready as soon as a sheet exists.
struct ItemSheet {
    ItemSheet(int labels, int copies)
        : table(labels, copies)
    {
        // Called before any band or view of the template is created.
        elements::registerTemplateClasses();
        // The data set reads the table through a pointer. The table is declared before data and
        // report, so it is built first and destroyed last.
        data.SetDataSource(&table);
        report.AddDataSet(&data);
        auto* page = new TfrxReportPage(&report);
        page->LeftMargin = page->RightMargin = page->TopMargin = page->BottomMargin = 5;
        auto* title = new TfrxReportTitle(page);
        title->setObjectName(QStringLiteral("ReportTitle1"));
        title->SetHeight(30);
        memo(title, QStringLiteral("Title"), QStringLiteral("Labels, page [Page#] of [TotalPages#]"));
        master = new TfrxMasterData(page);
        master->setObjectName(QStringLiteral("MasterData1"));
        // Must match the name given to data, since both the band and the barcode find their
        // records by this name.
        master->DataSetName = QStringLiteral("frxsttemp");
        master->SetTop(40);
        // A label cell is 66 mm by 37 mm with three columns; the tests count 21 labels a page,
        // seven rows of three.
        master->SetWidth(report::mmToPixels(66));
        master->SetHeight(report::mmToPixels(37));
        master->Columns = 3;
        memo(master, QStringLiteral("Item"), QStringLiteral("Item [<frxsttemp.ITEM>] pack [<frxsttemp.PACK>]"));
        auto* price = memo(master, QStringLiteral("Price"), QStringLiteral("[<frxsttemp.PRICE1>]"));
        price->SetTop(20);
        // The numeric format applies to the drawn text only; the data set still holds the double,
        // which the save test compares by type.
        price->DisplayFormat()->Kind = frx::fkNumeric;
        price->DisplayFormat()->FormatStr = QStringLiteral("%2.2f");
        auto* when = memo(master, QStringLiteral("When"), QStringLiteral("[<frxsttemp.EXP_DATE>] [<frxsttemp.ID>]"));
        when->SetTop(40);
        auto* descr = memo(master, QStringLiteral("Descr"), QStringLiteral("[<frxsttemp.descr1>]"));
        descr->SetTop(60);
        auto* bc = new TfrxBarCodeView(master);
        bc->setObjectName(QStringLiteral("BarCode1"));
        bc->SetBarType(frxBarcodeTypes::bcCodeEAN13);
        bc->SetCalcCheckSum(true);
        bc->SetDataSetName(QStringLiteral("frxsttemp"));
        bc->SetDataField(QStringLiteral("ITEM"));
        bc->SetLeft(10);
        bc->SetTop(80);
        bc->SetHeight(50);
        // Lays the pages out at once, so a failure shows up in Errors straight after construction.
        report.PrepareReport(true, true);
    }
    // Adds a memo at left 4, 240 wide and 20 high. Callers set its top to stack memos 20 apart in
    // the band.
    static TfrxMemoView* memo(TfrxBand* band, const QString& name, const QString& text)
    {
        auto* m = new TfrxMemoView(band);
        m->setObjectName(name);
        m->SetText(text);
        m->SetLeft(4);
        m->SetWidth(240);
        m->SetHeight(20);
        return m;
    }
    // Declaration order matters: table, then data, then report, so each is destroyed after
    // everything that reads it.
    Items table;
    TfrxDBDataset data { QStringLiteral("frxsttemp") };
    TfrxReport report;
    TfrxMasterData* master;
};

// Writes the prepared pages to memory. A failed save fails the test with the report's errors, but
// whatever bytes were written are still returned.
QByteArray saved(TfrxReport& report)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(report.SavePreparedPagesToStream(buffer)) << report.Errors().join(u'\n').toStdString();
    return buffer.data();
}

// Returns the load result without any expectation, so the damaged-file test can expect failure.
bool load(TfrxReport& report, const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return report.LoadPreparedPagesFromStream(buffer);
}

// Renders one page at scale 1 onto a white image sized from the page. Two images compare equal
// only if every drawn pixel matches.
QImage drawn(TfrxReport& report, int page)
{
    const QSizeF size = report.PageSizePixels(page);
    QImage image(size.toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    platform::Canvas canvas(painter);
    report.DrawPage(page, canvas, 1, 1);
    return image;
}

// One line per text, with where it stands.
std::string textsOf(TfrxReport& report, int page)
{
    QStringList texts;
    // Each line pairs the text with its top-left corner, so a moved text fails the comparison just
    // as a changed one does.
    for (const report::PageText& t : report.PageTexts(page))
        texts << QStringLiteral("%1 @%2,%3").arg(t.text).arg(t.rect.left()).arg(t.rect.top());
    return texts.join(u'\n').toStdString();
}

TEST(PreparedPages, ASavedReportDrawsTheSamePagesWithoutItsData)
{
    // The directory and the saved file are removed when dir goes out of scope.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("labels.tpp"));
    std::vector<QImage> images;
    std::vector<std::string> texts;
    int pages = 0;
    {
        // 50 labels at 21 a page fill 21, 21 and 8 labels.
        ItemSheet sheet(50, 3); // 21 labels a page: 3 pages
        pages = sheet.report.PageCount();
        ASSERT_EQ(pages, 3);
        ASSERT_TRUE(sheet.report.Errors().isEmpty()) << sheet.report.Errors().join(u'\n').toStdString();
        for (int i = 0; i < pages; ++i) {
            images.push_back(drawn(sheet.report, i));
            texts.push_back(textsOf(sheet.report, i));
        }
        // Saved inside the block, so the sheet with its table and data set is destroyed before the
        // file is opened.
        ASSERT_TRUE(sheet.report.SavePreparedPages(file)) << sheet.report.Errors().join(u'\n').toStdString();
    } // the table and its data set are gone

    // A report with no template and no data set: everything it draws must come from the file.
    TfrxReport fresh;
    ASSERT_TRUE(fresh.LoadPreparedPages(file)) << fresh.Errors().join(u'\n').toStdString();
    EXPECT_TRUE(fresh.Errors().isEmpty()) << fresh.Errors().join(u'\n').toStdString();
    ASSERT_EQ(fresh.PageCount(), pages);
    for (int i = 0; i < pages; ++i) {
        EXPECT_EQ(textsOf(fresh, i), texts[i]) << "page " << i;
        EXPECT_TRUE(drawn(fresh, i) == images[i]) << "page " << i;
    }
    // Page 1 starts at record 21, which is item 7. 18.8976 is the 5 mm margin in pixels, and
    // 22.8976 adds the memo's left of 4.
    EXPECT_EQ(texts[1].substr(0, texts[1].find('\n')), "Item 590123411007 pack 0 @22.8976,18.8976");

    // Values keep their types: the data set of the file is the one found.
    TfrxDataSet* ds = fresh.FindDataSet(QStringLiteral("FRXSTTEMP"));
    ASSERT_NE(ds, nullptr);
    ASSERT_EQ(ds->RecordCount(), 50);
    Items original(50, 3);
    // With 3 copies, 5 / 3 is item 1 and 6 / 3 is item 2.
    for (int rec : { 5, 6 }) { // the second copy of item 1, the first of item 2
        ds->SetRecNo(rec);
        for (int f = 0; f < 6; ++f) {
            const QVariant want = original.Value(rec, f);
            EXPECT_EQ(ds->ValueAt(f), want) << f;
            // Values of different types can compare equal, so the type id is checked separately,
            // for instance for the null ID and the double price.
            EXPECT_EQ(ds->ValueAt(f).typeId(), want.typeId()) << f;
        }
    }

    // Saved again, the file is the same.
    QFile first(file);
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    // Saving the loaded report must give back the first file byte for byte.
    EXPECT_EQ(saved(fresh), first.readAll());
}

// What an opened file replaces: the template and the pages, with the data
// sets of the file before those of the program.
TEST(PreparedPages, OpeningReplacesTemplateAndPagesAndKeepsTheProgramsDataSets)
{
    // 4 records, one copy each: a one-page file with a 4-record data set.
    ItemSheet small(4, 1);
    const QByteArray file = saved(small.report);
    ItemSheet sheet(100, 10);
    // Kept to tell the program's data set apart from the file's after the load and again after
    // Clear.
    TfrxDataSet* programs = sheet.report.FindDataSet(QStringLiteral("frxsttemp"));
    ASSERT_TRUE(load(sheet.report, file));
    EXPECT_EQ(sheet.report.PageCount(), 1);
    EXPECT_EQ(sheet.report.Pages().size(), 1U);
    // After loading, the name finds the file's data set rather than the program's.
    EXPECT_NE(sheet.report.FindDataSet(QStringLiteral("frxsttemp")), programs);
    EXPECT_EQ(sheet.report.FindDataSet(QStringLiteral("frxsttemp"))->RecordCount(), 4);
    // Laid out again (page setup), the file's records make the pages.
    ASSERT_TRUE(sheet.report.PrepareReport());
    EXPECT_EQ(sheet.report.PageCount(), 1);
    // A template loaded later drops the file's data.
    sheet.report.Clear();
    EXPECT_EQ(sheet.report.FindDataSet(QStringLiteral("frxsttemp")), programs);
}

TEST(PreparedPages, CopiesOfALabelAreStoredOnce)
{
    // 100 items of 100 copies each; the file keeps one record per item.
    ItemSheet sheet(10000, 100); // 100 items of 100 labels: 556 pages
    const QByteArray file = saved(sheet.report);
    // Copies of one item share a record, so there are 100 records, not 10000.
    EXPECT_EQ(file.count("<Record "), 100);
    EXPECT_LT(file.size(), 400 * 1024);
    TfrxReport fresh;
    ASSERT_TRUE(load(fresh, file));
    ASSERT_EQ(fresh.PageCount(), sheet.report.PageCount());
    EXPECT_EQ(textsOf(fresh, 300), textsOf(sheet.report, 300));
}

TEST(PreparedPages, ASaveThatFailsLeavesNoFileAndSaysWhy)
{
    QTemporaryDir dir;
    ItemSheet sheet(3, 1);
    // The directory "missing" does not exist, so the file cannot be created.
    const QString file = dir.filePath(QStringLiteral("missing/labels.tpp"));
    EXPECT_FALSE(sheet.report.SavePreparedPages(file));
    EXPECT_FALSE(QFile::exists(file));
    ASSERT_FALSE(sheet.report.Errors().isEmpty());
    EXPECT_TRUE(sheet.report.Errors().last().startsWith(QStringLiteral("Cannot create file \"") + file))
        << sheet.report.Errors().last().toStdString();
}

// Each row damages a good file in one way; the report that tries to open it
// keeps its template and pages.
TEST(PreparedPages, ADamagedFileIsAnErrorAndChangesNothing)
{
    ItemSheet source(4, 2);
    const QByteArray good = saved(source.report);
    // Replaces the first occurrence of from in a copy of the good file. The expectation flags a
    // pattern that the file does not contain.
    const auto replaced = [&good](const char* from, const char* to) {
        QByteArray b = good;
        const qsizetype at = b.indexOf(from);
        EXPECT_GE(at, 0) << from;
        return b.replace(at, qstrlen(from), to);
    };
    // The first 40 bytes from the first Bands attribute. Replacing them as a whole leaves a list
    // that is not whole groups of four.
    const QByteArray bands = good.mid(good.indexOf("Bands=\""), 40);
    struct Case {
        const char* note;
        QByteArray bytes;
        const char* error; // a part of the last error
    };
    // Each error text only has to appear somewhere in all the errors joined together.
    const Case cases[] = {
        { "not XML", "garbage", "line 1, column 1: " },
        { "empty", "", "Premature end of document" },
        { "cut in half", good.left(good.size() / 2), "Premature end of document" },
        { "an entity declaration",
            "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"aaaa\">]><TfrxPreparedReport Version=\"1\"/>",
            "a document type declaration is not allowed in a prepared report" },
        { "a template, not a prepared report", "<TfrxReport/>",
            "the root element is \"TfrxReport\", not TfrxPreparedReport" },
        { "a later version", replaced("Version=\"1\"", "Version=\"2\""), "version 2 of prepared reports is not known" },
        { "no template", "<TfrxPreparedReport Version=\"1\"><Pages/></TfrxPreparedReport>",
            "the template (TfrxReport) must come first" },
        { "no pages", good.left(good.indexOf("<Pages")) + "</TfrxPreparedReport>", "the file has no pages" },
        { "an unknown element", replaced("<Pages>", "<Pictures/><Pages>"), "unexpected element Pictures" },
        { "a band the template lacks", replaced("Bands=\"0 ", "Bands=\"9 "),
            "placement 1 names no band of the template" },
        { "a record the data set lacks", replaced(" 1 0 ", " 1 8 "),
            "shows record 8 of data set \"frxsttemp\", which has 4" },
        { "a record below -1", replaced("Bands=\"0 -1", "Bands=\"0 -2"), "band ReportTitle1 shows record -2" },
        { "a position that is no number", replaced("Bands=\"0 -1 18.897638", "Bands=\"0 -1 nan"),
            "lies outside any paper" },
        { "a position far off", replaced("Bands=\"0 -1 18.897638", "Bands=\"0 -1 1e30"), "lies outside any paper" },
        { "three numbers", replaced(bands.constData(), "Bands=\"0 -1 2 "), "not groups of four numbers" },
        { "text for a number", replaced("Bands=\"0 -1 ", "Bands=\"0 x "), "placement 1 is not four numbers" },
        { "a template page that is not there", replaced("Template=\"0\"", "Template=\"1\""),
            "page 1 names no page of the template" },
        { "a value of no known type", replaced("V0=\"s:", "V0=\"q:"), "value of V0 cannot be read" },
        { "a field beyond the list", replaced("V0=\"s:", "V9=\"s:"), "a record has no field V9" },
        { "repeated no times", replaced("Repeat=\"2\"", "Repeat=\"0\""), "Repeat must be a number from 1 to 1000000" },
        { "the data set twice", replaced("<Pages>", "<DataSet Name=\"frxsttemp\"/><Pages>"),
            "data set \"frxsttemp\" comes twice" },
        { "the data set missing", replaced("<DataSet Name=\"frxsttemp\"", "<DataSet Name=\"other\""),
            "shows data set \"frxsttemp\", which the file does not hold" },
    };
    // A 7-record, one-page report. Its page pointers are kept to prove that no failed load
    // replaces the template.
    ItemSheet target(7, 1);
    const std::vector<TfrxReportPage*> pages = target.report.Pages();
    // The same target takes every case in turn, so each failed load must leave it exactly as the
    // next case expects.
    for (const Case& c : cases) {
        EXPECT_FALSE(load(target.report, c.bytes)) << c.note;
        ASSERT_FALSE(target.report.Errors().isEmpty()) << c.note;
        EXPECT_TRUE(target.report.Errors().join(u'\n').contains(QString::fromUtf8(c.error)))
            << c.note << ": " << target.report.Errors().join(u'\n').toStdString();
        EXPECT_EQ(target.report.Pages(), pages) << c.note;
        EXPECT_EQ(target.report.PageCount(), 1) << c.note;
        // The program's 7-record data set is still the one found, so no data set from a rejected
        // file was added.
        EXPECT_EQ(target.report.FindDataSet(QStringLiteral("frxsttemp"))->RecordCount(), 7) << c.note;
    }
    // A missing file fails before any parsing; the first error is checked, not the last.
    EXPECT_FALSE(target.report.LoadPreparedPages(QStringLiteral("/nonexistent/labels.tpp")));
    EXPECT_TRUE(target.report.Errors().value(0).startsWith(QStringLiteral("Cannot open file")));
}

TEST(FindText, GoesFromMatchToMatchRoundTheReport)
{
    // One copy per label: 50 labels, 21 a page, 3 pages.
    ItemSheet sheet(50, 1); // 21 labels a page: 3 pages
    ASSERT_EQ(sheet.report.PageCount(), 3);
    struct Step {
        const char* text;
        Qt::CaseSensitivity cs;
        bool backward;
        int page; // expected; -1 for no match
        // The index of the text on its page. The title is text 0 of page 0, so label n of page 0
        // is text 1 + 4n, and on later pages it is 4n. For example, "Item 590123411002" is label
        // 2, text 9.
        int item;
    };
    // Texts of a page: the title on the first, then four memos a label.
    const Step steps[] = {
        { "item 590123411001", Qt::CaseInsensitive, false, 0, 5 },
        { "Item 590123411002", Qt::CaseSensitive, false, 0, 9 },
        { "item 590123411002", Qt::CaseSensitive, false, -1, 0 },
        { "590123411022", Qt::CaseInsensitive, false, 1, 4 },
        { "of 3", Qt::CaseInsensitive, false, 0, 0 }, // round to the first page again
        { "of 3", Qt::CaseInsensitive, true, 0, 0 }, // the only match, backward
        { "Item 59012341104", Qt::CaseSensitive, true, 2, 28 }, // backward from the first page: the last label
        { "", Qt::CaseInsensitive, false, -1, 0 },
    };
    // Starts from a default match. Each found match becomes the start of the next search; a step
    // with no match leaves it unchanged.
    report::TextMatch at;
    for (const Step& s : steps) {
        // In the backward step for "Item 59012341104", the search wraps from page 0 to page 2.
        // Items 42 to 49 stand there, and the last match is item 49, label 7, text 28.
        const auto match = report::findText(sheet.report, QString::fromUtf8(s.text), s.cs, at, s.backward);
        if (s.page < 0) {
            EXPECT_FALSE(match) << s.text;
            continue;
        }
        ASSERT_TRUE(match) << s.text;
        EXPECT_EQ(match->page, s.page) << s.text;
        EXPECT_EQ(match->item, s.item) << s.text;
        at = *match;
    }
}

} // namespace
