// The further element kinds (check box, gradient, rich text, subreport,
// cross-tabs) in a template: loaded, prepared, exported to PDF and read
// back with pdftotext and pdftoppm; drawn alone for their marks; saved and
// loaded back; offered by the palette.
#include "report/engine/frxReport.h"
#include "report/export/frxExport.h"
#include "report/extraviews/frxElements.h"
#include "report/template/Registration.h"
#include "report/template/frxClassFactory.h"
#include "report/template/frxRegistry.h"
#include "report/views/frxViews.h"
#include "support/Process.h"
#include "support/RenderView.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Goods by region and month, the data set "items".
class Items : public report::TableSource {
public:
    // A fixed table of three records. Its third record, Gizmo, matters later: it is the row the
    // subreport leaves out and the record the data set rests on after the outer band.
    int RecordCount() const override { return 3; }
    QStringList FieldNames() const override
    {
        return { QStringLiteral("NAME"), QStringLiteral("REGION"), QStringLiteral("MONTH"), QStringLiteral("QTY"),
            QStringLiteral("OK") };
    }
    // Indexes the static table directly, so record must be 0 to 2 and field 0 to 4, in the order
    // FieldNames lists them.
    QVariant Value(int record, int field) const override
    {
        static const QVariant rows[3][5] = {
            { QStringLiteral("Widget"), QStringLiteral("North"), QStringLiteral("Jan"), 3, true },
            { QStringLiteral("Gadget"), QStringLiteral("South"), QStringLiteral("Feb"), 4, false },
            { QStringLiteral("Gizmo"), QStringLiteral("North"), QStringLiteral("Feb"), 5, true },
        };
        return rows[record][field];
    }
};

// A4 without margins, so a 96 dpi picture of a page has one pixel per
// report pixel. Colours are 0x00BBGGRR: 255 red, 16711680 blue.
const QByteArray kTemplate = R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport>
  <TfrxReportPage Name="Page1" LeftMargin="0" RightMargin="0" TopMargin="0" BottomMargin="0">
    <TfrxReportTitle Name="Title" Width="794" Height="600">
      <TfrxCheckBoxView Name="CheckOn" Left="10" Top="10" Width="40" Height="40" CheckStyle="csCross" CheckColor="255" Expression="&lt;items.QTY&gt; = 3"/>
      <TfrxCheckBoxView Name="CheckOff" Left="60" Top="10" Width="40" Height="40" CheckStyle="csCross" CheckColor="255" DataSetName="items" DataField="NAME"/>
      <TfrxGradientView Name="Gradient" Left="120" Top="10" Width="200" Height="40" BeginColor="255" EndColor="16711680" Style="gsHorizontal"/>
      <TfrxRichView Name="Rich" Left="10" Top="70" Width="400" Height="40" Font.Size="12" RichText="&lt;p&gt;Item &lt;b&gt;[&lt;items.NAME&gt;]&lt;/b&gt; costs &lt;i&gt;[2 * 21]&lt;/i&gt; euro&lt;/p&gt;"/>
      <TfrxCrossView Name="Free" Left="10" Top="130" Width="400" Height="100" Cells="Stock&#9;A&#9;B&#10;X&#9;1&#9;2&#10;Y&#9;[2 + 3]&#9;4"/>
      <TfrxDBCrossView Name="Bound" Left="10" Top="250" Width="400" Height="100" DataSetName="items" RowField="REGION" ColumnField="MONTH" CellField="QTY" TotalCaption="Sum"/>
      <TfrxSubreport Name="Sub" Left="450" Top="250" Width="300" Height="50" Page="Page2"/>
    </TfrxReportTitle>
  </TfrxReportPage>
  <TfrxReportPage Name="Page2">
    <TfrxMasterData Name="SubData" Width="300" Height="20" DataSetName="items">
      <TfrxMemoView Name="SubName" Width="300" Height="20" Text="Part [&lt;items.NAME&gt;]"/>
    </TfrxMasterData>
  </TfrxReportPage>
</TfrxReport>
)";

// Wires the items source into a report and loads a template from memory. ok holds the answer of
// LoadFromStream, and each test asserts it before using the report.
struct Loaded {
    Loaded(const QByteArray& bytes = kTemplate)
    {
        // Registers the template classes before the stream is read, so the element tags in the XML
        // can be turned into objects.
        report::registerTemplateClasses();
        data.SetDataSource(&items);
        report.AddDataSet(&data);
        QBuffer in;
        in.setData(bytes);
        in.open(QIODevice::ReadOnly);
        ok = report.LoadFromStream(in);
    }
    // Looks an object up by name and casts it; gives null both for a missing name and for an
    // object of another class.
    template <class T> T* find(const char* name) { return qobject_cast<T*>(report.FindObject(QLatin1String(name))); }

    // Members are built in this order and destroyed in reverse, so items and data outlive the
    // report that refers to them.
    Items items;
    TfrxDBDataset data { QStringLiteral("items") };
    TfrxReport report;
    bool ok = false;
};

// Saves into memory. A failed save is recorded as a test failure, but whatever was written is
// still returned.
QByteArray saved(TfrxReport& report)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    EXPECT_TRUE(report.SaveToStream(out));
    return out.data();
}

// pdftotext's layout with runs of spaces made one.
std::string pdfWords(const QString& pdf)
{
    // -layout keeps each table row on one line. Once runs of spaces and tabs become single spaces,
    // a row like 'X    1    2' can be matched as 'X 1 2'.
    const auto text = testsupport::runProcess({ "pdftotext", "-layout", pdf.toStdString(), "-" });
    if (text.exitCode != 0) {
        ADD_FAILURE() << "pdftotext failed: " << text.err;
        return {};
    }
    return QString::fromStdString(text.out).replace(QRegularExpression(QStringLiteral("[ \\t]+")), " ").toStdString();
}

QImage pdfPage(const QString& pdf, const QString& dir)
{
    // -r 96 gives one pixel per report pixel on the margin-free page. -singlefile writes stem.png
    // with no page number, which is the file read back below.
    const QString stem = dir + QStringLiteral("/page");
    const auto r = testsupport::runProcess(
        { "pdftoppm", "-r", "96", "-png", "-singlefile", pdf.toStdString(), stem.toStdString() });
    // A failed run leaves no picture to read, not an older one.
    if (r.exitCode != 0) {
        ADD_FAILURE() << "pdftoppm failed: " << r.err;
        return {};
    }
    return QImage(stem + QStringLiteral(".png"));
}

// Each channel is compared on its own: with the default tolerance of 40, (230, 20, 30) still
// counts as red.
bool near(QColor c, int r, int g, int b, int tolerance = 40)
{
    return std::abs(c.red() - r) <= tolerance && std::abs(c.green() - g) <= tolerance
        && std::abs(c.blue() - b) <= tolerance;
}

TEST(Elements, TemplatePreparesAndItsPdfShowsEveryKind)
{
    Loaded t;
    ASSERT_TRUE(t.ok) << t.report.Errors().join(u'\n').toStdString();
    ASSERT_TRUE(t.report.PrepareReport());
    EXPECT_EQ(t.report.PageCount(), 1) << "the subreport's page is not a page of its own";
    EXPECT_TRUE(t.report.Errors().isEmpty()) << t.report.Errors().join(u'\n').toStdString();

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("elements.pdf"));
    const report::ExportResult r = report::exportPdf(t.report, pdf);
    ASSERT_TRUE(r.ok) << r.error.toStdString();

    const std::string words = pdfWords(pdf);
    // Free cross-tab: X gives 1 + 2 = 3, Y gives 5 + 4 = 9 once [2 + 3] has been evaluated, and
    // the columns give 6, 6 and 12. Bound cross-tab: North sums Jan 3 and Feb 5; South has only
    // Feb 4, so its Jan cell stays empty. Feb comes before Jan because the keys sort as text.
    for (const char* expected : {
             "Item Widget costs 42 euro", // rich text with a field and an expression
             "Stock A B Total", "X 1 2 3", "Y 5 4 9", "Total 6 6 12", // free cross-tab
             "Feb Jan Sum", "North 5 3 8", "South 4 4", "Sum 9 3 12", // bound, keys sorted
             "Part Widget", "Part Gadget", // subreport rows
         })
        EXPECT_NE(words.find(expected), std::string::npos) << expected << " in\n" << words;
    // Rows are 20 high in a subreport 50 high, so a third row would end at 60, past its bottom.
    EXPECT_EQ(words.find("Part Gizmo"), std::string::npos) << "the third row lies below the subreport";

    const QImage page = pdfPage(pdf, dir.path());
    ASSERT_FALSE(page.isNull());
    // Coordinates are report pixels. (30, 30) is the centre of CheckOn, which spans 10 to 50; the
    // first record has QTY 3, so it is checked. CheckOff's value is the name 'Widget', which does
    // not check.
    EXPECT_TRUE(near(page.pixelColor(30, 30), 255, 0, 0)) << "checked: the cross runs through the middle";
    EXPECT_TRUE(near(page.pixelColor(80, 30), 255, 255, 255)) << "a name is no yes: unchecked and empty";
    // The gradient spans x 120 to 320. Pixels 122 and 317 lie near its ends; at 220, halfway, red
    // and blue are each about half, near (128, 0, 128).
    EXPECT_TRUE(near(page.pixelColor(122, 30), 255, 0, 0, 20)) << "the gradient begins red";
    EXPECT_TRUE(near(page.pixelColor(317, 30), 0, 0, 255, 20)) << "and ends blue";
    const QColor middle = page.pixelColor(220, 30);
    EXPECT_TRUE(near(middle, 128, 0, 128, 30)) << middle.name().toStdString();
}

TEST(Elements, TemplateReadsBackTheSameAfterSaving)
{
    Loaded t;
    ASSERT_TRUE(t.ok);
    // Save, load and save again must give identical bytes, so the round trip loses and reorders
    // nothing.
    const QByteArray first = saved(t.report);
    Loaded again(first);
    ASSERT_TRUE(again.ok) << again.report.Errors().join(u'\n').toStdString();
    EXPECT_EQ(saved(again.report), first);

    auto* check = again.find<TfrxCheckBoxView>("CheckOn");
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->CheckStyle, frxElements::csCross);
    EXPECT_EQ(check->Expression, QStringLiteral("<items.QTY> = 3"));
    auto* gradient = again.find<TfrxGradientView>("Gradient");
    ASSERT_NE(gradient, nullptr);
    // 0xFF0000 is the template's 16711680, blue in the 0x00BBGGRR order.
    EXPECT_EQ(gradient->EndColor, 0xFF0000);
    auto* rich = again.find<TfrxRichView>("Rich");
    ASSERT_NE(rich, nullptr);
    EXPECT_EQ(rich->RichText(), QStringLiteral("<p>Item <b>[<items.NAME>]</b> costs <i>[2 * 21]</i> euro</p>"));
    auto* free = again.find<TfrxCrossView>("Free");
    ASSERT_NE(free, nullptr);
    EXPECT_EQ(free->Cells,
        (QStringList { QStringLiteral("Stock\tA\tB"), QStringLiteral("X\t1\t2"), QStringLiteral("Y\t[2 + 3]\t4") }));
    auto* bound = again.find<TfrxDBCrossView>("Bound");
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound->CellField, QStringLiteral("QTY"));
    auto* sub = again.find<TfrxSubreport>("Sub");
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->Page, QStringLiteral("Page2"));
    // ShownPage resolves the Page name to the page object itself.
    EXPECT_EQ(sub->ShownPage(), again.find<TfrxReportPage>("Page2"));
}

TEST(Elements, PaletteOffersEachKindAndTheReaderKnowsItsClass)
{
    report::registerTemplateClasses();
    // The palette list and the reader's createObject are checked separately: each kind offered in
    // the palette must also be readable from a template.
    ObjectRegistry objects;
    report::registerElementObjects(objects);
    const struct {
        const char* className;
        const char* category;
    } cases[] = {
        { "TfrxCheckBoxView", "Other" },
        { "TfrxGradientView", "Other" },
        { "TfrxRichView", "Other" },
        { "TfrxSubreport", "Other" },
        { "TfrxCrossView", "Cross-tab" },
        { "TfrxDBCrossView", "Cross-tab" },
    };
    for (const auto& c : cases) {
        const QString name = QLatin1String(c.className);
        const auto it = std::find_if(objects.Objects().begin(), objects.Objects().end(),
            [&](const report::ObjectItem& i) { return i.className == name; });
        ASSERT_NE(it, objects.Objects().end()) << c.className;
        EXPECT_EQ(it->category, QLatin1String(c.category));
        // Made without a parent, so the unique_ptr is its only owner.
        std::unique_ptr<TfrxComponent> made(it->create(nullptr, 0));
        EXPECT_EQ(made->metaObject()->className(), name);
        std::unique_ptr<QObject> read(report::createObject(name, nullptr));
        EXPECT_NE(read, nullptr) << c.className;
    }
}

TEST(CheckBox, EachMarkAndUncheckedStyleDrawsWhereItShould)
{
    // A 100 x 100 box; the mark's square runs from 20 to 80.
    const struct {
        // marked is a pixel of the mark. It is (-1, -1) for the unchecked empty box, which draws
        // no mark, so only its white inside and its frame are checked.
        bool checked;
        frxElements::TfrxCheckStyle check;
        frxElements::TfrxUncheckStyle uncheck;
        QPoint marked; // a pixel of the mark
        QPoint clear; // a pixel inside the box the mark leaves white
    } cases[] = {
        { true, frxElements::csCross, frxElements::usEmpty, { 50, 50 }, { 50, 25 } },
        { true, frxElements::csLineCross, frxElements::usEmpty, { 25, 25 }, { 50, 25 } },
        { true, frxElements::csPlus, frxElements::usEmpty, { 50, 25 }, { 25, 25 } },
        { true, frxElements::csCheck, frxElements::usEmpty, { 44, 79 }, { 25, 25 } },
        { false, frxElements::csCross, frxElements::usEmpty, { -1, -1 }, { 50, 50 } },
        { false, frxElements::csCross, frxElements::usCross, { 50, 50 }, { 50, 25 } },
        { false, frxElements::csCross, frxElements::usMinus, { 30, 50 }, { 50, 25 } },
    };
    for (const auto& c : cases) {
        TfrxCheckBoxView box;
        box.SetWidth(100);
        box.SetHeight(100);
        box.Checked = c.checked;
        box.CheckStyle = c.check;
        box.UncheckStyle = c.uncheck;
        const QImage img = testsupport::renderView(box, 1, 0);
        const auto what = std::to_string(c.checked) + " " + std::to_string(c.check) + " " + std::to_string(c.uncheck);
        if (c.marked.x() >= 0) {
            EXPECT_TRUE(near(img.pixelColor(c.marked), 0, 0, 0, 80)) << what;
        }
        EXPECT_TRUE(near(img.pixelColor(c.clear), 255, 255, 255, 10)) << what;
        // (0, 50) lies on the left edge, where the frame must be black in every case.
        EXPECT_TRUE(near(img.pixelColor(0, 50), 0, 0, 0, 10)) << what << ": framed";
    }
}

TEST(CheckBox, ValuesThatCheck)
{
    // Numbers check when non-zero, 0.5 included. Text checks when it reads as a yes word or '1',
    // with surrounding spaces ignored. Other text and a null variant do not check.
    const struct {
        QVariant value;
        bool checked;
    } cases[] = {
        { true, true },
        { false, false },
        { 1, true },
        { 0, false },
        { 0.5, true },
        { QStringLiteral("Yes"), true },
        { QStringLiteral(" T "), true },
        { QStringLiteral("1"), true },
        { QStringLiteral("no"), false },
        { QStringLiteral("Widget"), false },
        { QVariant(), false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(TfrxCheckBoxView::IsCheckedValue(c.value), c.checked) << c.value.toString().toStdString();
}

TEST(Gradient, EachStyleHasItsColoursAtItsEnds)
{
    // 200 x 100, red to blue; pixels well inside the ends.
    const struct {
        // For the centre, elliptic and rectangle styles, the end colour sits at the centre (100,
        // 50) and the begin colour at an edge. For horizontal and vertical, the two colours sit at
        // opposite edges.
        frxElements::TfrxGradientStyle style;
        QPoint redAt;
        QPoint blueAt;
    } cases[] = {
        { frxElements::gsHorizontal, { 1, 50 }, { 198, 50 } },
        { frxElements::gsVertical, { 100, 1 }, { 100, 98 } },
        { frxElements::gsVertCenter, { 1, 50 }, { 100, 50 } },
        { frxElements::gsHorizCenter, { 100, 1 }, { 100, 50 } },
        { frxElements::gsElliptic, { 1, 1 }, { 100, 50 } },
        { frxElements::gsRectangle, { 100, 1 }, { 100, 50 } },
    };
    for (const auto& c : cases) {
        TfrxGradientView g;
        g.SetWidth(200);
        g.SetHeight(100);
        g.BeginColor = platform::clRed;
        // 0xFF0000 is blue in the 0x00BBGGRR order; the begin colour uses the named red.
        g.EndColor = 0xFF0000;
        g.Style = c.style;
        const QImage img = testsupport::renderView(g, 1, 0);
        EXPECT_TRUE(near(img.pixelColor(c.redAt), 255, 0, 0, 12)) << c.style;
        EXPECT_TRUE(near(img.pixelColor(c.blueAt), 0, 0, 255, 12)) << c.style;
    }
}

TEST(RichText, FieldValuesStayTextAndNothingIsLoaded)
{
    QTemporaryDir dir;
    // A picture beside the template that the HTML names: it must not show.
    QImage red(20, 20, QImage::Format_RGB32);
    // A red picture beside the HTML, which names it as a path, a file URL, a local HTTP address
    // and a stylesheet link. None of these may load, so no red pixel may appear.
    red.fill(Qt::red);
    const QString picture = dir.filePath(QStringLiteral("red.png"));
    ASSERT_TRUE(red.save(picture));
    const QString html = QStringLiteral("<p><img src=\"%1\" width=20 height=20><img src=\"file://%1\">"
                                        "<img src=\"http://127.0.0.1:9/x.png\">[<items.NAME>]</p>"
                                        "<link rel=stylesheet href=\"file://%2/s.css\">")
                             .arg(picture, dir.path());
    Loaded t(
        R"(<TfrxReport><TfrxReportPage Name="Page1"><TfrxReportTitle Name="T" Height="100"/></TfrxReportPage></TfrxReport>)");
    ASSERT_TRUE(t.ok);
    // Adds the rich view to band T after loading; the band, as its parent, owns it.
    auto* rich = new TfrxRichView(t.report.FindObject(QStringLiteral("T")));
    rich->setObjectName(QStringLiteral("Rich"));
    rich->SetWidth(200);
    rich->SetHeight(40);
    rich->SetRichText(html);
    // The field's value is itself markup and bracket syntax. It must show as literal text, neither
    // parsed as HTML nor evaluated as [1+1].
    struct Markup : report::TableSource {
        int RecordCount() const override { return 1; }
        QStringList FieldNames() const override { return { QStringLiteral("NAME") }; }
        QVariant Value(int, int) const override { return QStringLiteral("<b>bold</b> &amp; [1+1]"); }
    } source;
    // Switches the data set to this one-record source before GetData reads the field.
    t.data.SetDataSource(&source);
    rich->GetData();
    ASSERT_NE(rich->Document(), nullptr);
    EXPECT_TRUE(rich->Document()->toPlainText().contains(QStringLiteral("<b>bold</b> &amp; [1+1]")))
        << rich->Document()->toPlainText().toStdString();
    const QImage img = testsupport::renderView(*rich, 1, 0);
    // Every pixel is scanned, since the picture could land anywhere in the 200 x 40 view.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            ASSERT_FALSE(near(img.pixelColor(x, y), 255, 0, 0, 30)) << "the picture was loaded at " << x << "," << y;
    EXPECT_TRUE(t.report.Errors().isEmpty()) << t.report.Errors().join(u'\n').toStdString();
}

TEST(RichText, ErrorsAreListedAndTheRestStillShows)
{
    // An unknown data set leaves the bracketed text as written. An unclosed bracket reports an
    // error prefixed 'Rich: ' and still evaluates the later [1+1] to 2. Text longer than
    // kMaxHtmlLength gives no document at all. Each case must give exactly one error.
    const struct {
        QString html;
        QString shown; // part of the plain text
        QString error; // part of the error
    } cases[] = {
        { QStringLiteral("<p>a [<nosuch.FIELD>] b</p>"), QStringLiteral("a [<nosuch.FIELD>] b"),
            QStringLiteral("nosuch") },
        { QStringLiteral("<p>open [ bracket</p><p>[1+1]</p>"), QStringLiteral("2"), QStringLiteral("Rich: ") },
        { QStringLiteral("<p>") + QString(TfrxRichView::kMaxHtmlLength, u'x'), QString(), QStringLiteral("maximum") },
    };
    for (const auto& c : cases) {
        // A fresh report for each case, so the errors of one case do not count toward the next.
        TfrxReport report;
        auto* page = new TfrxReportPage(&report);
        auto* band = new TfrxReportTitle(page);
        auto* rich = new TfrxRichView(band);
        rich->setObjectName(QStringLiteral("Rich"));
        rich->SetRichText(c.html);
        rich->GetData();
        // An empty expected text marks the overlong case, where no document is made.
        if (c.shown.isEmpty())
            EXPECT_EQ(rich->Document(), nullptr);
        else
            EXPECT_TRUE(rich->Document()->toPlainText().contains(c.shown))
                << rich->Document()->toPlainText().toStdString();
        ASSERT_EQ(report.Errors().size(), 1) << c.html.left(40).toStdString();
        EXPECT_TRUE(report.Errors().front().contains(c.error)) << report.Errors().front().toStdString();
    }
}

TEST(Subreport, PagesShowingEachOtherStopAndTheOuterRecordIsKept)
{
    // Page1 shows Page2, whose band points back to Page1 and at Page2 itself; these cycles must
    // end.
    Loaded t(R"(<TfrxReport>
  <TfrxReportPage Name="Page1">
    <TfrxMasterData Name="Outer" Width="300" Height="100" DataSetName="items">
      <TfrxSubreport Name="ToTwo" Width="300" Height="100" Page="Page2"/>
      <TfrxMemoView Name="OuterName" Left="0" Top="80" Width="300" Height="20" Text="Outer [&lt;items.NAME&gt;]"/>
    </TfrxMasterData>
  </TfrxReportPage>
  <TfrxReportPage Name="Page2">
    <TfrxMasterData Name="Inner" Width="300" Height="20" DataSetName="items">
      <TfrxSubreport Name="BackToOne" Width="300" Height="20" Page="Page1"/>
      <TfrxSubreport Name="Itself" Width="300" Height="20" Page="Page2"/>
    </TfrxMasterData>
  </TfrxReportPage>
</TfrxReport>)");
    ASSERT_TRUE(t.ok);
    // Only Page2 is a subreport page; the first page is never one, even when a subreport names it.
    EXPECT_EQ(report::subreportPages(t.report).size(), 1) << "never the first page";
    // A subreport naming its own page shows nothing.
    EXPECT_EQ(t.find<TfrxSubreport>("Itself")->ShownPage(), nullptr);
    ASSERT_TRUE(t.report.PrepareReport());
    QImage img(800, 1200, QImage::Format_RGB32);
    QPainter p(&img);
    platform::Canvas canvas(p);
    for (int i = 0; i < t.report.PageCount(); ++i)
        t.report.DrawPage(i, canvas, 1, 1);
    p.end();
    // The memo drawn after the subreport still sees its own record (the last).
    EXPECT_EQ(t.data.RecNo(), 2);
    EXPECT_EQ(t.find<TfrxMemoView>("OuterName")->ShownText(), QStringLiteral("Outer Gizmo"));
}

TEST(CrossTab, FreeTableSkipsWhatIsNoNumberAndSaysSo)
{
    TfrxReport report;
    auto* page = new TfrxReportPage(&report);
    auto* band = new TfrxReportTitle(page);
    auto* cross = new TfrxCrossView(band);
    cross->setObjectName(QStringLiteral("Free"));
    // Rows with the same key add up: X/A is 1.5 + 2 = 3.5. 'abc' is skipped with one error, and
    // empty cells are skipped without one. The 99 past the last header column is dropped, also
    // without an error.
    cross->Cells = { QStringLiteral("\tA\tB"), QStringLiteral("X\t1.5\tabc"), QStringLiteral("X\t2\t"),
        QStringLiteral("Y\t\t4\t99") };
    // With the column total off, the grid keeps its Total column but has no Total row.
    cross->ShowColumnTotal = false;
    cross->GetData();
    const std::vector<QStringList> expected {
        { QString(), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("Total") },
        { QStringLiteral("X"), QStringLiteral("3.5"), QString(), QStringLiteral("3.5") },
        { QStringLiteral("Y"), QString(), QStringLiteral("4"), QStringLiteral("4") },
    };
    EXPECT_EQ(cross->Grid(), expected);
    ASSERT_EQ(report.Errors().size(), 1);
    EXPECT_TRUE(report.Errors().front().contains(QStringLiteral("\"abc\" is not a number")));
}

TEST(CrossTab, BoundNamesAMissingDataSetOrField)
{
    const struct {
        const char* dataSet;
        const char* rowField;
        const char* error;
    } cases[] = {
        { "nosuch", "REGION", "data set \"nosuch\" does not exist" },
        { "items", "COLOUR", "data set \"items\" has no field \"COLOUR\"" },
    };
    for (const auto& c : cases) {
        Loaded t(
            R"(<TfrxReport><TfrxReportPage Name="Page1"><TfrxReportTitle Name="T" Height="100"/></TfrxReportPage></TfrxReport>)");
        auto* cross = new TfrxDBCrossView(t.report.FindObject(QStringLiteral("T")));
        cross->setObjectName(QStringLiteral("Bound"));
        cross->SetDataSetName(QLatin1String(c.dataSet));
        cross->RowField = QLatin1String(c.rowField);
        cross->ColumnField = QStringLiteral("MONTH");
        cross->CellField = QStringLiteral("QTY");
        cross->GetData();
        // A missing data set or field leaves the matrix empty and gives one error, prefixed with
        // the object's name.
        EXPECT_TRUE(cross->Matrix().RowKeys().isEmpty());
        ASSERT_EQ(t.report.Errors().size(), 1);
        EXPECT_EQ(t.report.Errors().front(), QStringLiteral("Bound: ") + QLatin1String(c.error));
    }
}

// Every row key reads as a number, so '9' sorts before '10'; as text, '10' would come first.
TEST(CrossTab, KeysSortByNumberWhenAllAreNumbers)
{
    report::CrossMatrix m;
    m.AddValue(QStringLiteral("10"), QStringLiteral("b"), 1);
    m.AddValue(QStringLiteral("9"), QStringLiteral("a"), 2);
    m.AddValue(QStringLiteral("10"), QStringLiteral("a"), 3);
    // The indexes used below refer to this sorted order.
    m.Sort();
    EXPECT_EQ(m.RowKeys(), (QStringList { QStringLiteral("9"), QStringLiteral("10") }));
    EXPECT_EQ(m.ColumnKeys(), (QStringList { QStringLiteral("a"), QStringLiteral("b") }));
    // Row 1 is '10' and column 0 is 'a', which holds 3. Row '9' never got a 'b' value, so its cell
    // is nullopt, not zero.
    EXPECT_EQ(m.Cell(1, 0), 3);
    EXPECT_EQ(m.Cell(0, 1), std::nullopt);
    // Row '10' totals 3 + 1, column 'a' totals 2 + 3, and the grand total is 1 + 2 + 3.
    EXPECT_EQ(m.RowTotal(1), 4);
    EXPECT_EQ(m.ColumnTotal(0), 5);
    EXPECT_EQ(m.GrandTotal(), 6);
}

} // namespace

namespace {

// A template of one page whose title band holds `views`, and `pages` after it.
QByteArray titleTemplate(const QString& views, const QString& pages = {})
{
    // views goes inside the one title band. pages is appended as further pages, so subreports in
    // views can name them.
    return (QStringLiteral("<TfrxReport><TfrxReportPage Name=\"Page1\">"
                           "<TfrxReportTitle Name=\"Title\" Width=\"700\" Height=\"300\">%1</TfrxReportTitle>"
                           "</TfrxReportPage>%2</TfrxReport>")
                .arg(views, pages))
        .toUtf8();
}

// Escapes the characters that could not stand as written inside an XML attribute value.
QString escaped(const QString& html) { return html.toHtmlEscaped(); }

// Pages P<from> to P<to>: each title band holds `fanOut` subreports of the
// next page; the last holds a text.
QString subreportPages(int from, int to, int fanOut)
{
    QString pages;
    for (int n = from; n <= to; ++n) {
        QString views;
        // The last page holds only a memo, which ends the chain. With fanOut 1 the pages form a
        // single chain; with fanOut 10 each level has ten times the subreports of the one before.
        if (n == to)
            views = QStringLiteral("<TfrxMemoView Name=\"End\" Width=\"100\" Height=\"20\" Text=\"end\"/>");
        else
            for (int k = 0; k < fanOut; ++k)
                views += QStringLiteral("<TfrxSubreport Name=\"Sub%1_%2\" Width=\"100\" Height=\"20\" Page=\"P%3\"/>")
                             .arg(n)
                             .arg(k)
                             .arg(n + 1);
        pages += QStringLiteral("<TfrxReportPage Name=\"P%1\"><TfrxReportTitle Name=\"T%1\" Width=\"100\" "
                                "Height=\"20\">%2</TfrxReportTitle></TfrxReportPage>")
                     .arg(n)
                     .arg(views);
    }
    return pages;
}

} // namespace

// What a template asks beyond what any label needs is left out with the
// element named, and the run goes on at once: no element keeps the layout
// or the drawing busy for minutes (ctest's time-out is the bound).
TEST(Limits, WhatATemplateAsksBeyondAnyLabelIsNamedAndLeftOut)
{
    // 200 columns by 100 rows of '1' give 20,000 cells, over the 10,000 limit, though each side
    // stays under 1,000. &#9; and &#10; are tab and newline inside the XML attribute.
    QString cells = QStringLiteral("Corner");
    for (int c = 0; c < 200; ++c)
        cells += QStringLiteral("&#9;C%1").arg(c);
    for (int r = 0; r < 100; ++r) {
        cells += QStringLiteral("&#10;R%1").arg(r);
        for (int c = 0; c < 200; ++c)
            cells += QStringLiteral("&#9;1");
    }
    struct Case {
        const char* what;
        QByteArray bytes;
        QString error; // the error, or the end of it for a subreport whose name depends on the walk
    };
    // Depth case: Sub1 on Page1 is level 1 and Sub2_0 on P2 is level 2, so Sub9_0 on P9 is level
    // 9, the first past 8. Count case: P2 to P7 each hold ten subreports, which makes 10^6 at P7,
    // far past 100,000 views. Its depth stays at 7, so only the count limit trips there.
    const Case cases[] = {
        { "a table of a million columns",
            titleTemplate(QStringLiteral("<TfrxRichView Name=\"Rich\" Width=\"300\" Height=\"100\" RichText=\"%1\"/>")
                              .arg(escaped(QStringLiteral("<table><tr><td colspan=1000000>a</td></tr><tr><td>b</td>"
                                                          "</tr><tr><td>c</td></tr><tr><td>d</td></tr></table>")))),
            QStringLiteral("Rich: the rich text's tables have more than 10000 cells") },
        { "tables nested in tables",
            titleTemplate(QStringLiteral("<TfrxRichView Name=\"Rich\" Width=\"300\" Height=\"100\" RichText=\"%1\"/>")
                              .arg(escaped(QStringLiteral("<table><tr><td>").repeated(150)))),
            QStringLiteral("Rich: the rich text nests more than 100 elements") },
        { "a text of three megabytes",
            titleTemplate(QStringLiteral("<TfrxMemoView Name=\"Memo\" Width=\"300\" Height=\"100\" Text=\"%1\"/>")
                              .arg(QString(3'000'000, u'x'))),
            QStringLiteral("Memo: the text has 3000000 characters (maximum 262144); not shown") },
        { "a cross-tab of 20,000 cells",
            titleTemplate(
                QStringLiteral("<TfrxCrossView Name=\"Cross\" Width=\"300\" Height=\"100\" Cells=\"%1\"/>").arg(cells)),
            QStringLiteral("Cross: the cross-tab has 100 rows and 200 columns (at most 1000 each and 10000 cells); "
                           "not shown") },
        { "subreports eleven deep",
            titleTemplate(QStringLiteral("<TfrxSubreport Name=\"Sub1\" Width=\"100\" Height=\"20\" Page=\"P2\"/>"),
                subreportPages(2, 12, 1)),
            QStringLiteral("Sub9_0: subreports nested more than 8 deep; the deeper ones are not drawn") },
        { "subreports ten times ten times ...",
            titleTemplate(QStringLiteral("<TfrxSubreport Name=\"Sub1\" Width=\"100\" Height=\"20\" Page=\"P2\"/>"),
                subreportPages(2, 8, 10)),
            QStringLiteral(": a subreport draws more than 100000 views; the rest are not drawn") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Load and prepare must succeed; the errors are read after the first page is drawn,
        // whichever step reported them.
        Loaded t(c.bytes);
        ASSERT_TRUE(t.ok) << t.report.Errors().join(u'\n').toStdString();
        ASSERT_TRUE(t.report.PrepareReport());
        QImage image(800, 400, QImage::Format_RGB32);
        QPainter painter(&image);
        platform::Canvas canvas(painter);
        t.report.DrawPage(0, canvas, 1, 1);
        painter.end();
        const QStringList errors = t.report.Errors();
        // The error is matched by its ending, so the count case can give only its tail. Any listed
        // error may match, since others can come before it.
        EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [&](const QString& e) { return e.endsWith(c.error); }))
            << errors.join(u'\n').toStdString();
    }
}

// Ordinary HTML is not taken for deep nesting: paragraphs and list items
// close one another without their end tags, expressions are no elements,
// and a table of a few cells spanning a few columns is well inside.
TEST(Limits, OrdinaryRichTextStaysWithinThem)
{
    // The 300 list items and 300 paragraphs have no end tags; taken as still open, they would
    // count as 600 nested elements. The 150 bracketed expressions and the four-cell table with
    // colspan 3 must also stay within the limits.
    const QString html = QStringLiteral("<ul>") + QStringLiteral("<li>item").repeated(300) + QStringLiteral("</ul>")
        + QStringLiteral("<p>line").repeated(300) + QStringLiteral("[<items.NAME>] ").repeated(150)
        + QStringLiteral("<table><tr><td colspan=\"3\">a</td></tr><tr><td>b<td>c<td>d</table>");
    Loaded t(titleTemplate(QStringLiteral("<TfrxRichView Name=\"Rich\" Width=\"300\" Height=\"100\" RichText=\"%1\"/>")
                               .arg(escaped(html))));
    ASSERT_TRUE(t.ok);
    ASSERT_TRUE(t.report.PrepareReport());
    EXPECT_TRUE(t.report.Errors().isEmpty()) << t.report.Errors().join(u'\n').toStdString();
    ASSERT_NE(t.find<TfrxRichView>("Rich")->Document(), nullptr);
    EXPECT_TRUE(t.find<TfrxRichView>("Rich")->Document()->toPlainText().contains(QStringLiteral("d")));
}
