/*
 * Checks that report templates survive a save and reload, and that loading rejects or reports bad
 * input. A label-sheet report is built in code, written to XML through a buffer or a file, and
 * read into a fresh report. The test then compares the bytes and each object's properties. Other
 * cases feed hand-written XML and compare the report's error list word for word. The helpers wrap
 * QBuffer around SaveToStream and LoadFromStream. The fixture registers the template classes once
 * per suite, including a probe view with property types the engine classes do not yet expose.
 */
#include "elements/Registration.h"
#include "elements/linear/frxBarcode.h"
#include "elements/matrix/frxBarcode2D.h"
#include "report/engine/frxReport.h"
#include "report/template/frxClassFactory.h"
#include "report/views/frxMemoView.h"
#include "report/views/frxPictureView.h"
#include "report/views/frxViews.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A view with the property types no engine class publishes yet (picture
// and text views will): string lists, byte arrays, floats, flags.
class ProbeView : public TfrxView {
    Q_OBJECT
    Q_PROPERTY(QStringList Lines MEMBER Lines FINAL)
    Q_PROPERTY(QByteArray Picture MEMBER Picture FINAL)
    Q_PROPERTY(float Ratio MEMBER Ratio FINAL)
    Q_PROPERTY(frx::TfrxPreviewButtons Buttons MEMBER Buttons FINAL)
    Q_PROPERTY(QString Cached MEMBER Cached STORED false FINAL)

public:
    using TfrxView::TfrxView;
    // Draws nothing; the probe exists only to carry its properties through save and load.
    void Draw(platform::Canvas&, double, double, double, double) override { }
    QStringList Lines;
    QByteArray Picture;
    // Starts at 1 so that the 0.1f set in fillReport differs from the default, and the round trip
    // proves the value was written.
    float Ratio = 1;
    frx::TfrxPreviewButtons Buttons;
    QString Cached;
};

// Uses EXPECT rather than ASSERT, so a failed save still returns whatever bytes were written and
// prints the report's errors; callers then fail on their own comparisons.
QByteArray save(TfrxReport& report)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(report.SaveToStream(buffer)) << report.Errors().join(u'\n').toStdString();
    return buffer.data();
}

// Returns LoadFromStream's result unchanged, so tests can assert either success or failure; the
// report's error list stays readable afterwards.
bool load(TfrxReport& report, const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return report.LoadFromStream(buffer);
}

// Gives null both when no object has the name and when it has another class; callers assert
// non-null before use.
template <class T> T* find(const TfrxReport& report, const char* name)
{
    return qobject_cast<T*>(report.FindObject(QString::fromLatin1(name)));
}

// A minimal valid template: one page, band and barcode. Tests load it first so that a later failed
// load visibly empties a non-empty report.
const QByteArray kSmallTemplate = R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport>
  <TfrxReportPage Name="Page1">
    <TfrxMasterData Name="MasterData1">
      <TfrxBarCodeView Name="BarCode1"/>
    </TfrxMasterData>
  </TfrxReportPage>
</TfrxReport>
)";

class Template : public testing::Test {
protected:
    // Runs once before the suite's tests; the loader can only create classes registered here,
    // including ProbeView by its class name.
    static void SetUpTestSuite()
    {
        elements::registerTemplateClasses();
        report::registerClass<ProbeView>();
    }

    // A label sheet as the stock room prints it: landscape paper, three
    // columns of labels, both kinds of barcode.
    static void fillReport(TfrxReport& report)
    {
        // False is set because the written form must read "False" (checked in the writer test); it
        // is restored only if the flag is actually stored.
        report.EngineOptions()->IgnoreDevByZero = false;
        report.PreviewOptions()->Buttons = frx::pbPrint | frx::pbZoom;
        // 0.1 + 0.2 is 0.30000000000000004 in double, so a writer that prints fewer than 17
        // significant digits would read back 0.3 and fail the equality check.
        report.PreviewOptions()->Zoom = 0.1 + 0.2; // needs all 17 digits to read back
        report.PrintOptions()->TargetDpi = 203;
        // Each object is parented to the one above it through its constructor; this ownership
        // chain is the tree the writer walks and the loader rebuilds.
        auto* page = new TfrxReportPage(&report);
        page->setObjectName("Page1");
        page->SetOrientation(frx::poLandscape);
        page->SetPaperWidth(101.6);
        page->SetPaperHeight(63.5);
        page->LeftMargin = 2.5;
        page->TopMargin = 0;
        auto* band = new TfrxMasterData(page);
        band->setObjectName("MasterData1");
        band->SetTop(18.9);
        band->SetHeight(113.4);
        band->Columns = 3;
        band->ColumnGap = 7.56;
        band->DataSetName = "frxsttemp";
        auto* linear = new TfrxBarCodeView(band);
        linear->setObjectName("BarCode1");
        linear->SetLeft(7.5);
        linear->SetTop(3.78);
        linear->SetBarType(frxBarcodeTypes::bcCodeEAN13);
        linear->SetZoom(1.5);
        linear->SetModuleWidthMM(0.33);
        linear->SetExpression("<frxsttemp.\"ITEM\">");
        // Quotes, ampersand, angle brackets, a tab and CR LF all have to be escaped in an
        // attribute value and restored exactly on load.
        linear->SetTagStr("price: \"<1 & >0\"\n\tsecond line\r\n");
        linear->Font()->SetName("DejaVu Sans");
        linear->Font()->SetSize(8);
        linear->Font()->SetStyle(1);
        linear->Frame()->Typ = frx::ftLeft | frx::ftBottom;
        auto* matrix = new TfrxBarcode2DView(band);
        matrix->setObjectName("QR1");
        matrix->SetLeft(120);
        matrix->SetBarType(frx2D::TfrxBarcode2DType::bcCodeQR);
        // The static_cast relies on SetBarType(bcCodeQR) on the line above having switched
        // BarProperties to the QR options object; calling it before the type is set would cast the
        // wrong object.
        static_cast<TfrxQRProperties*>(matrix->BarProperties())->SetErrorLevels(frx2D::TQRErrorLevels::ecH);
        // Non-ASCII text checks that the UTF-8 declared in the header is used for both writing and
        // reading.
        matrix->SetText("ITEM-0042 Ünïcode 条码");
        matrix->SetRotation(90);
        matrix->SetModuleWidthMM(0.508);
        auto* probe = new ProbeView(band);
        probe->setObjectName("Probe1");
        probe->Lines = QStringList { "first", "", "  third & <last>" };
        // The explicit length 10 keeps the bytes after the embedded NUL, which a plain C-string
        // constructor would cut off.
        probe->Picture = QByteArray("\x89PNG\r\n\x1a\n\0\xff", 10);
        probe->Ratio = 0.1f;
        probe->Buttons = frx::pbLoad | frx::pbNoClose;
        // Cached is declared STORED false, so this value must not appear in the file and must be
        // empty after loading.
        probe->Cached = "not stored";
    }
};

// A full round trip: the bytes from saving the loaded report must equal the first save, and every
// property set in fillReport must read back equal.
TEST_F(Template, SavedTemplateLoadsBackToTheSameObjectsAndBytes)
{
    TfrxReport original;
    fillReport(original);
    const QByteArray first = save(original);

    TfrxReport loaded;
    ASSERT_TRUE(load(loaded, first)) << loaded.Errors().join(u'\n').toStdString();
    EXPECT_TRUE(loaded.Errors().isEmpty()) << loaded.Errors().join(u'\n').toStdString();
    // Byte equality shows that loading and saving again neither adds, drops nor reorders anything.
    EXPECT_EQ(save(loaded), first);

    EXPECT_FALSE(loaded.EngineOptions()->IgnoreDevByZero);
    EXPECT_EQ(loaded.PreviewOptions()->Buttons, frx::pbPrint | frx::pbZoom);
    EXPECT_EQ(loaded.PreviewOptions()->Zoom, 0.1 + 0.2);
    EXPECT_EQ(loaded.PrintOptions()->TargetDpi, 203);

    auto* page = find<TfrxReportPage>(loaded, "Page1");
    ASSERT_NE(page, nullptr);
    // Parent checks confirm the loader rebuilds the nesting from the XML elements, not just a flat
    // set of named objects.
    EXPECT_EQ(page->parent(), &loaded);
    EXPECT_EQ(page->Orientation(), frx::poLandscape);
    EXPECT_EQ(page->PaperWidth(), 101.6);
    EXPECT_EQ(page->PaperHeight(), 63.5);
    EXPECT_EQ(page->LeftMargin, 2.5);
    EXPECT_EQ(page->TopMargin, 0);

    auto* band = find<TfrxMasterData>(loaded, "MasterData1");
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->parent(), page);
    EXPECT_EQ(band->Columns, 3);
    EXPECT_EQ(band->ColumnGap, 7.56);
    EXPECT_EQ(band->DataSetName, "frxsttemp");

    auto* linear = find<TfrxBarCodeView>(loaded, "BarCode1");
    ASSERT_NE(linear, nullptr);
    EXPECT_EQ(linear->parent(), band);
    // The absolute top is the band's top (18.9) plus the barcode's own top (3.78), so this also
    // proves the view was attached to the right band.
    EXPECT_EQ(linear->AbsTop(), 18.9 + 3.78);
    EXPECT_EQ(linear->BarType(), frxBarcodeTypes::bcCodeEAN13);
    EXPECT_EQ(linear->Zoom(), 1.5);
    EXPECT_EQ(linear->ModuleWidthMM(), 0.33);
    EXPECT_EQ(linear->ModuleDots(), 3); // 0.33 mm at 203 dpi is 2.64 dots
    EXPECT_EQ(linear->Expression(), "<frxsttemp.\"ITEM\">");
    EXPECT_EQ(linear->TagStr(), "price: \"<1 & >0\"\n\tsecond line\r\n");
    EXPECT_EQ(linear->Font()->Name(), "DejaVu Sans");
    EXPECT_EQ(linear->Font()->Size(), 8);
    EXPECT_EQ(linear->Font()->Style(), 1);
    EXPECT_EQ(linear->Frame()->Typ, frx::ftLeft | frx::ftBottom);

    auto* matrix = find<TfrxBarcode2DView>(loaded, "QR1");
    ASSERT_NE(matrix, nullptr);
    EXPECT_EQ(matrix->BarType(), frx2D::TfrxBarcode2DType::bcCodeQR);
    auto* options = qobject_cast<TfrxQRProperties*>(matrix->BarProperties());
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->ErrorLevels(), frx2D::TQRErrorLevels::ecH);
    EXPECT_EQ(matrix->Text(), "ITEM-0042 Ünïcode 条码");
    EXPECT_EQ(matrix->Rotation(), 90);
    EXPECT_EQ(matrix->ModuleWidthMM(), 0.508);
    // 0.508 mm at 203 dpi is 203 × 0.508 / 25.4 ≈ 4.06 dots, expected as 4. With 2.64 giving 3
    // above, the expected counts round to the nearest dot.
    EXPECT_EQ(matrix->ModuleDots(), 4);

    auto* probe = find<ProbeView>(loaded, "Probe1");
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->Lines, (QStringList { "first", "", "  third & <last>" }));
    EXPECT_EQ(probe->Picture, QByteArray("\x89PNG\r\n\x1a\n\0\xff", 10));
    EXPECT_EQ(probe->Ratio, 0.1f);
    EXPECT_EQ(probe->Buttons, frx::pbLoad | frx::pbNoClose);
    // Empty because the property is never stored, not because it was stored empty.
    EXPECT_TRUE(probe->Cached.isEmpty());
}

// Checks the written text itself: attribute names, how enums, sets, bools and floats are spelled,
// and the order in which the attributes of one element appear.
TEST_F(Template, WriterUsesNamesAndDeclarationOrder)
{
    TfrxReport report;
    fillReport(report);
    const QString text = QString::fromUtf8(save(report));
    // The header is fixed, and the root's attributes follow a space on the same line.
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TfrxReport ")) << text.toStdString();
    for (const char* expected :
        { "EngineOptions.IgnoreDevByZero=\"False\"", "PreviewOptions.Buttons=\"pbPrint,pbZoom\"",
            "PreviewOptions.Zoom=\"0.30000000000000004\"", "BarType=\"bcCodeEAN13\"",
            "BarProperties.ErrorLevels=\"ecH\"", "Font.Name=\"DejaVu Sans\"", "Lines=\"first&#10;&#10;  third",
            "Orientation=\"poLandscape\" PaperWidth=\"101.6\" PaperHeight=\"63.5\"", "Ratio=\"0.1\"" })
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected;
    // DataSet is not written (the band's DataSetName is), Cached is not stored, and an object's
    // name appears as Name, not objectName.
    for (const char* absent : { "DataSet=", "Cached=", "objectName=" })
        EXPECT_FALSE(text.contains(QLatin1String(absent))) << absent;

    // Restoring switches the encoder first: its options and text follow.
    const qsizetype qr = text.indexOf("<TfrxBarcode2DView");
    // Each search starts at the 2D view's element, so positions from the linear barcode earlier in
    // the text are not matched.
    const qsizetype barType = text.indexOf(" BarType=", qr);
    // Font.Name is expected before BarType, BarType before the BarProperties entries, and
    // PixelSize before Text.
    EXPECT_LT(text.indexOf(" Font.Name=", qr), barType);
    EXPECT_LT(barType, text.indexOf(" BarProperties.Encoding=", qr));
    EXPECT_LT(text.indexOf(" BarProperties.PixelSize=", qr), text.indexOf(" Text=", qr));
}

TEST_F(Template, TextThatXmlCannotCarryIsNotSaved)
{
    // The stream writer would drop the control character, and the label
    // would print another barcode after the next load.
    TfrxReport report;
    fillReport(report);
    // Sets the linear barcode's text to one that contains the 0x1d control character.
    find<TfrxBarCodeView>(report, "BarCode1")->SetText(QString("]C1") + QChar(0x1d) + "0104006381333931");
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // Only the return value is checked; what the buffer holds after a refused save is not
    // examined.
    EXPECT_FALSE(report.SaveToStream(buffer));
}

// Depth counts the root. nested(17) is one TfrxReport with 16 TfrxReportPage levels inside it,
// each closed in reverse order.
QByteArray nested(int depth)
{
    QByteArray text = "<TfrxReport>";
    for (int i = 1; i < depth; ++i)
        text += "<TfrxReportPage>";
    for (int i = 1; i < depth; ++i)
        text += "</TfrxReportPage>";
    return text + "</TfrxReport>";
}

TEST_F(Template, DamagedTemplateLeavesTheReportEmpty)
{
    const QByteArray entityBomb = R"(<?xml version="1.0"?>
<!DOCTYPE TfrxReport [
 <!ENTITY a "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa">
 <!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">
 <!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;">
 <!ENTITY d "&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;">
]>
<TfrxReport ScriptLanguage="&d;"/>)";
    const QByteArray externalEntity = R"(<?xml version="1.0"?>
<!DOCTYPE TfrxReport [<!ENTITY x SYSTEM "file:///etc/passwd">]>
<TfrxReport ScriptLanguage="&x;"/>)";
    QByteArray manyObjects = "<TfrxReport>";
    for (int i = 0; i < 100'000; ++i)
        manyObjects += "<TfrxReportPage/>";
    manyObjects += "</TfrxReport>";
    // 8 × 1024 × 1024 + 1 = 8388609 characters, one more than the 8388608 the error names as the
    // maximum.
    const QByteArray longAttribute = "<TfrxReport ScriptLanguage=\"" + QByteArray(8 * 1024 * 1024 + 1, 'x') + "\"/>";
    const QByteArray tooLarge = kSmallTemplate + QByteArray(32 * 1024 * 1024, ' ');

    struct Case {
        const char* what;
        QByteArray bytes;
        const char* position; // line and column of the error
        const char* message; // part of the error after the position
    };
    // Each position is where the parser stops. For "too many objects", the 12-character root tag
    // plus 100000 page tags of 17 characters ends at column 1700012: the root and 100000 pages
    // make 100001 objects. For "nested too deep", 12 + 16 × 16 = 268 is the end of the 16th page
    // tag, the 17th level.
    const Case cases[] = {
        { "empty file", "", "line 1, column 0", "" },
        { "not XML", "label;barcode\n1;2\n", "line 1, column 1", "" },
        { "truncated", kSmallTemplate.left(120), "line 4, column 36", "" },
        { "tags do not match", "<TfrxReport>\n<TfrxReportPage></TfrxMasterData></TfrxReport>", "line 2, column 33",
            "" },
        { "two roots", "<TfrxReport/><TfrxReport/>", "line 1, column 26", "" },
        { "wrong root", "<?xml version=\"1.0\"?>\n<TfrxDocument Version=\"6\"/>", "line 2, column 27",
            "the root element is \"TfrxDocument\", not TfrxReport" },
        { "entity bomb", entityBomb, "line 7, column 2", "a document type declaration is not allowed in a template" },
        { "external entity", externalEntity, "line 2, column 63",
            "a document type declaration is not allowed in a template" },
        { "nested too deep", nested(17), "line 1, column 268", "objects nested too deep (maximum 16 levels)" },
        { "too many objects", manyObjects, "line 1, column 1700012", "too many objects (maximum 100000)" },
        { "attribute too long", longAttribute, "line 1, column 8388640",
            "attribute \"ScriptLanguage\" is too long (maximum 8388608 characters)" },
        { "too large", tooLarge, "line 1, column 1", "the template is too large (maximum 33554432 bytes)" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TfrxReport report;
        // Loading a valid template first makes the later check meaningful: a failed load must
        // clear pages it did not create.
        ASSERT_TRUE(load(report, kSmallTemplate));
        ASSERT_FALSE(report.Pages().empty());
        EXPECT_FALSE(load(report, c.bytes));
        EXPECT_TRUE(report.Pages().empty());
        // Exactly one error per damaged file. The loader stops at the first problem instead of
        // listing follow-on errors.
        ASSERT_EQ(report.Errors().size(), 1) << report.Errors().join(u'\n').toStdString();
        const QString error = report.Errors().front();
        // Errors have the form "line L, column C: message"; for cases with an empty message, only
        // the prefix is checked.
        EXPECT_TRUE(error.startsWith(QString::fromLatin1(c.position) + QStringLiteral(": "))) << error.toStdString();
        EXPECT_TRUE(error.endsWith(QLatin1String(c.message))) << error.toStdString();
        // Even where no message text is pinned down, some text must follow "position: ".
        EXPECT_GT(error.size(), qstrlen(c.position) + 2) << "a message follows the position";
    }
    // The limit is the bound, not a guess below it.
    TfrxReport report;
    // 16 levels, the root included, must load, so the limit rejects only from the 17th level on.
    EXPECT_TRUE(load(report, nested(16))) << report.Errors().join(u'\n').toStdString();
}

// Recoverable problems do not fail the load: each is listed with its line, and only the element or
// attribute at fault is dropped. The expected list also fixes the order: document order, then
// attribute order within an element.
TEST_F(Template, WhatDoesNotFitIsListedAndSkippedWhileTheRestLoads)
{
    const QByteArray text = R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport ScriptLanguage="PascalScript" Colour="1">
  <TfrxMasterData Name="Stray"/>
  <TfrxReportPage Name="Page1" PaperWidth="100">
    <TfrxBarCodeView Name="Loose"/>
    <TfrxMasterData Name="MasterData1" Columns="3" DataSetName="frxsttemp">
      <TfrxFooView Name="Foo1"><TfrxBarCodeView Name="Inner"/></TfrxFooView>
      <TfrxBarCodeView Name="BarCode1" BarType="bcCodeFoo" Zoom="1,5" Text="4006381333931" Text.Size="3" DataSet="frxsttemp" ShowText="maybe" Font.Size="8" Name.x="" objectName="x"/>
      <TfrxBarcode2DView Name="QR1" BarType="bcCodeQR" BarProperties.ErrorLevels="ecX" BarProperties.Columns="3" BarProperties="x" Text="OK"/>
      <TfrxBarcode2DView Name="PDF1" Text=")"
        + QByteArray(3000, 'A') + R"("/>
    </TfrxMasterData>
  </TfrxReportPage>
</TfrxReport>
)";
    TfrxReport report;
    ASSERT_TRUE(load(report, text));
    const QStringList expected = {
        R"(line 2: unknown property "Colour" of TfrxReport skipped)",
        R"(line 3: TfrxMasterData cannot stand in TfrxReport; skipped)",
        R"(line 5: TfrxBarCodeView cannot stand in TfrxReportPage; skipped)",
        R"(line 7: unknown class "TfrxFooView" skipped)",
        R"(line 8: value "bcCodeFoo" of TfrxBarCodeView.BarType skipped: not a name of TfrxBarcodeType)",
        R"(line 8: value "1,5" of TfrxBarCodeView.Zoom skipped: not a number of type double)",
        R"(line 8: unknown property "Text.Size" of TfrxBarCodeView skipped)",
        R"(line 8: value "maybe" of TfrxBarCodeView.ShowText skipped: not True or False)",
        R"(line 8: unknown property "Name.x" of TfrxBarCodeView skipped)",
        R"(line 8: unknown property "objectName" of TfrxBarCodeView skipped)",
        R"(line 9: value "ecX" of TfrxBarcode2DView.BarProperties.ErrorLevels skipped: not a name of TQRErrorLevels)",
        R"(line 9: unknown property "BarProperties.Columns" of TfrxBarcode2DView skipped)",
        R"(line 9: property "BarProperties" of TfrxBarcode2DView cannot be set in a template; skipped)",
        R"(line 10: TfrxBarcode2DView.Text could not be set to "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA...": The text is too big.)",
    };
    // Compared as a whole list, so an extra, missing or reordered message fails.
    EXPECT_EQ(report.Errors(), expected) << report.Errors().join(u'\n').toStdString();

    // A misplaced or unknown element is dropped together with its children: Inner is a valid
    // barcode, yet it is gone because its parent Foo1 was skipped.
    for (const char* gone : { "Stray", "Loose", "Foo1", "Inner" })
        EXPECT_EQ(report.FindObject(gone), nullptr) << gone;
    auto* page = find<TfrxReportPage>(report, "Page1");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->PaperWidth(), 100);
    auto* band = find<TfrxMasterData>(report, "MasterData1");
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->Columns, 3);
    EXPECT_EQ(band->DataSetName, "frxsttemp");
    auto* linear = find<TfrxBarCodeView>(report, "BarCode1");
    ASSERT_NE(linear, nullptr);
    // The rejected BarType leaves the barcode at what the test expects as its default, bcCode39,
    // and the rejected "1,5" leaves Zoom at 1.0.
    EXPECT_EQ(linear->BarType(), frxBarcodeTypes::bcCode39);
    EXPECT_EQ(linear->Zoom(), 1.0);
    EXPECT_EQ(linear->Text(), "4006381333931");
    EXPECT_EQ(linear->Font()->Size(), 8);
    auto* qr = find<TfrxBarcode2DView>(report, "QR1");
    ASSERT_NE(qr, nullptr);
    EXPECT_EQ(qr->BarType(), frx2D::TfrxBarcode2DType::bcCodeQR);
    EXPECT_EQ(qr->Text(), "OK");
    // PDF1 is still created even though its Text was refused as too big.
    EXPECT_NE(find<TfrxBarcode2DView>(report, "PDF1"), nullptr);
}

// As the Windows program's designer saves a label template: its metadata,
// lists and designer-only properties next to the ones that print.
const QByteArray kSavedByTheWindowsDesigner = R"(<?xml version="1.0" encoding="utf-8" standalone="no"?>
<TfrxReport Version="5.1.5" DotMatrixReport="False" IniFile="\Software\Fast Reports" PreviewOptions.Buttons="4095" PreviewOptions.Zoom="1" PrintOptions.Printer="Default" PrintOptions.PrintOnSheet="0" ReportOptions.Author="stock" ReportOptions.CreateDate="41000.5" ReportOptions.Description.Text="" ReportOptions.LastChange="41000.6" ScriptLanguage="PascalScript" ScriptText.Text="begin&#13;&#10;&#13;&#10;end." PropData="044C65667403" EngineOptions.DoublePass="True" PreviewOptions.OutlineWidth="180" PrintOptions.ShowDialog="False">
  <Datasets>
    <item DataSet="frxsttemp" DataSetName="frxsttemp"/>
  </Datasets>
  <Variables>
    <item Name=" Shop"/>
    <item Name="Title" Value="&#39;Stock&#39;"/>
  </Variables>
  <Style/>
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" PaperSize="9" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10" ColumnWidth="0" ColumnPositions.Text="" HGuides.Text="" VGuides.Text="">
    <TfrxMasterData Name="MasterData1" FillType="ftBrush" Height="139.84252" Left="0" Top="18.89765" Width="239.37" ColumnWidth="0" ColumnGap="0" DataSet="frxsttemp" RowCount="0" ShiftMode="smDontShift">
      <TfrxMemoView Name="Memo1" Left="7.55906" Top="3.77953" Width="222.99227" Height="18.89765" ShowHint="False" Color="-16777201" Font.Charset="1" Font.Color="-16777208" Font.Height="-13" Font.Name="Arial" Font.Style="1" Frame.Typ="15" Frame.Style="fsSolid" HAlign="haCenter" Highlight.Font.Charset="1" Highlight.Font.Color="255" Highlight.Font.Height="-13" Highlight.Font.Name="Arial" Highlight.Font.Style="0" Highlight.Condition="" ParentFont="False" VAlign="vaCenter" Text="[&#60;frxsttemp.&#34;ITEM&#34;&#62;]"/>
      <TfrxMemoView Name="Memo2" Left="7.55906" Top="23" Width="100" Height="18" Memo.UTF8W="[Title]"/>
      <TfrxBarCodeView Name="BarCode1" Left="7.55906" Top="45.35436" Width="111" Height="56.69295" ShowHint="False" BarType="bcCodeEAN13" Expression="&#60;frxsttemp.&#34;ITEM&#34;&#62;" Rotation="0" ShowText="True" TestLine="False" Text="12345678" WideBarRatio="2" Zoom="1" Font.Charset="1" Font.Color="0" Font.Height="-11" Font.Name="Arial" Font.Style="0"/>
      <TfrxBarcode2DView Name="Barcode2D1" Left="151.1812" Top="45.35436" Width="63" Height="63" ShowHint="False" BarType="bcCodeQR" BarProperties.Encoding="qrAuto" BarProperties.QuietZone="0" BarProperties.ErrorLevels="ecL" BarProperties.PixelSize="4" BarProperties.CodePage="0" Expression="&#60;frxsttemp.&#34;ITEM&#34;&#62;" Rotation="0" ShowText="False" Text="12345678" Zoom="1" FontScaled="True" QuietZone="0"/>
    </TfrxMasterData>
  </TfrxReportPage>
</TfrxReport>
)";

// A file from the other designer must load with no messages at all. Designer-only attributes,
// lists and metadata are accepted silently, and the printing properties are converted.
TEST_F(Template, ATemplateOfTheWindowsDesignerLoadsWithoutNoise)
{
    TfrxReport report;
    ASSERT_TRUE(load(report, kSavedByTheWindowsDesigner));
    EXPECT_TRUE(report.Errors().isEmpty()) << report.Errors().join(u'\n').toStdString();
    // The number 4095 is read as a bit set and kept only where it maps to defined buttons; the
    // expected value is every button flag within those 12 bits.
    EXPECT_EQ(report.PreviewOptions()->Buttons, frx::TfrxPreviewButtons(0xFFF & int(frx::TfrxPreviewButtons(~0))));
    auto* band = find<TfrxMasterData>(report, "MasterData1");
    ASSERT_NE(band, nullptr);
    // The band names its dataset only through DataSet, and this still fills DataSetName.
    EXPECT_EQ(band->DataSetName, QStringLiteral("frxsttemp")); // named through DataSet only
    auto* memo = qobject_cast<TfrxView*>(report.FindObject(QStringLiteral("Memo1")));
    ASSERT_NE(memo, nullptr);
    // Font.Height -13 is 13 pixels at 96 per inch: 13 × 72 / 96 = 9.75, expected as 10 points. The
    // barcode's -11 gives 8.25 and is expected as 8.
    EXPECT_EQ(memo->Font()->Size(), 10); // 13 screen pixels
    EXPECT_EQ(memo->Font()->Style(), 1);
    EXPECT_EQ(memo->Frame()->Typ, 15);
    EXPECT_EQ(find<TfrxBarCodeView>(report, "BarCode1")->Font()->Size(), 8);
    // Memo2 has no Text attribute; its Memo.UTF8W value becomes the text.
    EXPECT_EQ(find<TfrxMemoView>(report, "Memo2")->Text(), QStringLiteral("[Title]")); // an older file's text
    EXPECT_EQ(memo->Color(), 0xF0F0F0); // clBtnFace, stored as the system colour it is
    EXPECT_EQ(memo->Font()->Color(), 0x000000); // clWindowText
    // The item whose name begins with a space is not taken as a variable, so only Title remains.
    ASSERT_EQ(report.Variables().size(), 1u); // " Shop" is a category
    EXPECT_EQ(report.Variables()[0].name, QStringLiteral("Title"));
    // The character references &#39; in the file become plain apostrophes in the expression.
    EXPECT_EQ(report.Variables()[0].expression, QStringLiteral("'Stock'"));

    // Saved here and read back, the variables stay and the dropped parts
    // do not come back.
    const QByteArray saved = save(report);
    // Properties accepted only to keep the load quiet are not written back by this engine.
    EXPECT_FALSE(saved.contains("ShowHint"));
    TfrxReport again;
    ASSERT_TRUE(load(again, saved));
    EXPECT_TRUE(again.Errors().isEmpty()) << again.Errors().join(u'\n').toStdString();
    ASSERT_EQ(again.Variables().size(), 1u);
    EXPECT_EQ(again.Variables()[0].expression, QStringLiteral("'Stock'"));
}

// A picture's PropData is hex text: a one-byte class-name length, the class name, optional bytes,
// then the image file. Only PNG or JPEG data is kept; otherwise the picture stays empty and one
// line explains why.
TEST_F(Template, APictureOfTheWindowsDesignerIsTakenWhenItIsAPngOrJpeg)
{
    QImage red(2, 2, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    red.save(&out, "PNG");
    auto stream = [](const QByteArray& className, const QByteArray& between, const QByteArray& file) {
        // Builds that hex form: the name's length as one byte, the name, the given bytes in
        // between, then the file, hex-encoded in upper case.
        return (QByteArray(1, static_cast<char>(className.size())) + className + between + file).toHex().toUpper();
    };
    const struct {
        QByteArray propData;
        bool taken;
        const char* error;
    } cases[] = {
        { stream("TPngImage", {}, png), true, nullptr },
        { stream("TPNGObject", QByteArray("\x4a\x00\x00\x00", 4), png), true, nullptr }, // with a length
        { stream("TBitmap", QByteArray("\x10\x00\x00\x00", 4), "BM0123456789ABCD"), false,
            "the picture is stored as TBitmap, which this engine cannot read; save it again as PNG or JPEG" },
        { stream("TPngImage", QByteArray(20, 'x'), png), false,
            "the picture is stored as TPngImage, which this engine cannot read; save it again as PNG or JPEG" },
        { "", false, nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.propData.left(40).toStdString());
        TfrxReport report;
        // Every case must load; a picture that cannot be taken adds to the error list but never
        // fails the load.
        ASSERT_TRUE(load(report,
            "<TfrxReport><TfrxReportPage Name=\"Page1\"><TfrxMasterData Name=\"M\"><TfrxPictureView Name=\"Logo\" "
            "Picture.PropData=\""
                + c.propData + "\"/></TfrxMasterData></TfrxReportPage></TfrxReport>"));
        auto* logo = find<TfrxPictureView>(report, "Logo");
        ASSERT_NE(logo, nullptr);
        // An empty PropData gives an empty picture and no error at all.
        EXPECT_EQ(logo->Picture(), c.taken ? png : QByteArray());
        EXPECT_EQ(report.Errors(),
            c.error ? QStringList { QStringLiteral("line 1: ") + QLatin1String(c.error) } : QStringList());
    }
}

// Settings that load but would print differently are reported, not silently ignored. The script,
// password, fill type, unreadable font height, highlight condition and event handler each produce
// a line.
TEST_F(Template, WhatTheWindowsDesignerSavesThatWouldPrintDifferentlyIsStillSaid)
{
    QByteArray text = kSavedByTheWindowsDesigner;
    text.replace("ScriptText.Text=\"begin&#13;&#10;&#13;&#10;end.\"",
        "ScriptText.Text=\"procedure Memo1OnBeforePrint(Sender: TfrxComponent);&#13;&#10;begin&#13;&#10;end;&#13;&#10;"
        "begin&#13;&#10;end.\" ReportOptions.Password=\"secret\"");
    text.replace("ParentFont=\"False\"", "ParentFont=\"False\" OnBeforePrint=\"Memo1OnBeforePrint\"");
    // ftBrush in the unchanged file raised no message, but ftGradient makes FillType be reported
    // as unknown.
    text.replace("FillType=\"ftBrush\"", "FillType=\"ftGradient\"");
    // An unreadable height is reported as an unknown property rather than as a bad value.
    text.replace("Font.Height=\"-13\"", "Font.Height=\"big\"");
    // The empty Highlight.Condition in the unchanged file was silent; only a non-empty condition
    // is reported.
    text.replace("Highlight.Condition=\"\"", "Highlight.Condition=\"&#60;Value&#62; &#60; 0\"");
    TfrxReport report;
    ASSERT_TRUE(load(report, text));
    const QStringList expected = {
        R"(line 2: the template's script is not run: this engine prints from the template's expressions and properties only)",
        R"(line 2: unknown property "ReportOptions.Password" of TfrxReport skipped)",
        R"(line 12: unknown property "FillType" of TfrxMasterData skipped)",
        R"(line 13: unknown property "Font.Height" of TfrxMemoView skipped)",
        R"(line 13: unknown property "Highlight.Condition" of TfrxMemoView skipped)",
        R"(line 13: the script procedure Memo1OnBeforePrint of OnBeforePrint is not run)",
    };
    EXPECT_EQ(report.Errors(), expected) << report.Errors().join(u'\n').toStdString();
}

// Each case loads one attribute on the root element. The load always succeeds, and an empty error
// list means the text was accepted for that property's type.
TEST_F(Template, AttributeTextIsReadAsItsPropertyType)
{
    struct Case {
        const char* attribute;
        const char* text;
        bool accepted;
        const char* note;
    };
    // Bools accept any letter case and the digits; doubles must be finite with a decimal point;
    // ints must fit in 32 bits; sets take names separated by commas (optionally bracketed, or
    // space after a comma) or a non-negative number.
    const Case cases[] = {
        { "StoreInDFM", "true", true, "bools in any case" },
        { "StoreInDFM", "FALSE", true, "" },
        { "StoreInDFM", "1", true, "bools as digits" },
        { "StoreInDFM", "yes", false, "" },
        { "PreviewOptions.Zoom", "1e-3", true, "exponent" },
        { "PreviewOptions.Zoom", "-0.5", true, "" },
        { "PreviewOptions.Zoom", "1,5", false, "decimal point only" },
        { "PreviewOptions.Zoom", "nan", false, "no NaN into the layout" },
        { "PreviewOptions.Zoom", "inf", false, "" },
        { "PreviewOptions.Zoom", "", false, "" },
        { "PrintOptions.Copies", "2147483647", true, "" },
        { "PrintOptions.Copies", "2147483648", false, "beyond int" },
        { "PrintOptions.Copies", "2.0", false, "" },
        { "PreviewOptions.Buttons", "", true, "no flag set" },
        { "PreviewOptions.Buttons", "pbPrint, pbExport", true, "space after comma" },
        { "PreviewOptions.Buttons", "pbPrint|pbExport", false, "commas only" },
        { "PreviewOptions.Buttons", "pbPrint,pbFoo", false, "" },
        { "PreviewOptions.Buttons", "8", true, "a number, as the Windows program's designer stores sets" },
        { "PreviewOptions.Buttons", "[pbPrint,pbLoad]", true, "names in brackets" },
        { "PreviewOptions.Buttons", "-8", false, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.attribute) + "=\"" + c.text + "\" " + c.note);
        TfrxReport report;
        // The root is self-closing, so only the attribute itself can cause an error.
        EXPECT_TRUE(load(report, QByteArray("<TfrxReport ") + c.attribute + "=\"" + c.text + "\"/>"));
        EXPECT_EQ(report.Errors().isEmpty(), c.accepted) << report.Errors().join(u'\n').toStdString();
    }
    TfrxReport report;
    // Confirms that accepted text also sets the value: spaced names yield both flags, and
    // mixed-case "tRUE" is true.
    ASSERT_TRUE(load(report, "<TfrxReport PreviewOptions.Buttons=\"pbPrint, pbExport\" StoreInDFM=\"tRUE\"/>"));
    EXPECT_EQ(report.PreviewOptions()->Buttons, frx::pbPrint | frx::pbExport);
    EXPECT_TRUE(report.StoreInDFM);
}

// A missing file counts as success: the report ends up with no pages and no error. The path lies
// in a subdirectory that was never created.
TEST_F(Template, AbsentFileLeavesAnEmptyReportWithoutError)
{
    TfrxReport report;
    ASSERT_TRUE(load(report, kSmallTemplate));
    ASSERT_FALSE(report.Pages().empty());
    QTemporaryDir dir;
    EXPECT_TRUE(report.LoadFromFile(dir.filePath("EN/barcodeqr.fr3")));
    EXPECT_TRUE(report.Pages().empty());
    EXPECT_TRUE(report.Errors().isEmpty());
}

// The file path must produce the same bytes as the stream path, both when saving and when loading.
TEST_F(Template, SavedFileLoadsFromDisk)
{
    TfrxReport original;
    fillReport(original);
    QTemporaryDir dir;
    const QString path = dir.filePath("barcodeqr.fr3");
    ASSERT_TRUE(original.SaveToFile(path));
    TfrxReport loaded;
    ASSERT_TRUE(loaded.LoadFromFile(path));
    // Both sides are re-saved through a buffer, so any difference between file and stream writing
    // shows up as unequal bytes.
    EXPECT_EQ(save(loaded), save(original));
}

} // namespace

#include "TemplateTest.moc"
