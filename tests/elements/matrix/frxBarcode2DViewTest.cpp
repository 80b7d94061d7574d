/*
 * Checks the 2D barcode element end to end: each test builds a TfrxBarcode2DView, sets its type,
 * text or options, and then checks its state, its size or the pixels it paints. drawOn draws the
 * element onto a grey image and returns that image. Several tests call drawOn before reading
 * Width, Height or Rotation, because the size and the normalised rotation are only written back to
 * the element when it draws. The last tests cover data binding, registration, and template values
 * far outside any device range.
 */
#include "elements/matrix/frxBarcode2D.h"
#include "report/engine/frxReport.h"
#include "report/template/frxRegistry.h"

#include <QImage>
#include <QMetaEnum>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

namespace {

using Type = frx2D::TfrxBarcode2DType;

// The image starts filled with mid-grey (128,128,128), so any pixel the element paints shows as a
// change; the element is drawn at offset 0,0 with the same scale on both axes.
QImage drawOn(TfrxBarcode2DView& v, double scale = 1, int w = 300, int h = 300)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(128, 128, 128));
    QPainter p(&img);
    platform::Canvas c(p);
    v.Draw(c, scale, scale, 0, 0);
    return img;
}

TEST(Barcode2DElement, NewElementIsPdf417AndSwitchesToQr)
{
    TfrxBarcode2DView v;
    EXPECT_EQ(v.BarType(), Type::bcCodePDF417);
    EXPECT_EQ(v.Text(), "12345678");
    EXPECT_NE(qobject_cast<TfrxPDF417Properties*>(v.BarProperties()), nullptr);
    v.SetBarType(Type::bcCodeQR);
    ASSERT_NE(qobject_cast<TfrxQRProperties*>(v.BarProperties()), nullptr);
    // A QR symbol of the default text is 21 modules wide; at 4 pixels a module that gives the 84
    // of the width, and the footer text adds 15 to the height.
    EXPECT_EQ(v.BarCode().ModuleColumns(), 21);
    drawOn(v);
    EXPECT_EQ(v.Width(), 84);
    EXPECT_EQ(v.Height(), 84 + 15);
}

TEST(Barcode2DElement, BarTypeReplacesEncoderAndOptionsOnlyOnChange)
{
    TfrxBarcode2DView v;
    v.SetBarType(Type::bcCodeQR);
    v.SetText("kept");
    ASSERT_TRUE(v.BarProperties()->setProperty("ErrorLevels", QVariant::fromValue(frx2D::TQRErrorLevels::ecH)));
    v.SetBarType(Type::bcCodeQR);
    EXPECT_EQ(v.Text(), "kept");
    EXPECT_EQ(qobject_cast<TfrxQRProperties*>(v.BarProperties())->ErrorLevels(), frx2D::TQRErrorLevels::ecH);
    // Seven is outside the enumeration, so the call leaves both the type and the options object as
    // they were.
    v.SetBarType(static_cast<Type>(7)); // not a type: nothing happens
    EXPECT_EQ(v.BarType(), Type::bcCodeQR);
    v.SetBarType(Type::bcCodeDataMatrix);
    // Changing to a different type resets the text to the default and replaces the options object.
    EXPECT_EQ(v.Text(), "12345678");
    auto* dm = qobject_cast<TfrxDataMatrixProperties*>(v.BarProperties());
    ASSERT_NE(dm, nullptr);
    dm->SetPixelSize(1);
    // A pixel size of 1 is raised to 2, so 2 is the smallest the Data Matrix options accept.
    EXPECT_EQ(dm->PixelSize(), 2);
    EXPECT_EQ(dm->CodePage(), 1251);
}

TEST(Barcode2DElement, RotationIsNormalisedAndWrittenBack)
{
    // The cases show rounding to the nearest quarter turn: 44 gives 0 and 45 gives 90, 136 gives
    // 180, 225 gives 270, and 316 wraps back to 0. The negative -90 gives 0, not 270.
    const std::pair<int, int> cases[] = { { 0, 0 }, { 44, 0 }, { 45, 90 }, { 100, 90 }, { 135, 90 }, { 136, 180 },
        { 224, 180 }, { 225, 270 }, { 315, 270 }, { 316, 0 }, { 320, 0 }, { -90, 0 } };
    for (const auto& [given, expected] : cases) {
        EXPECT_EQ(NormalizeRotation(given), expected) << given;
        TfrxBarcode2DView v;
        v.SetRotation(given);
        drawOn(v);
        EXPECT_EQ(v.Rotation(), expected) << given;
    }
}

TEST(Barcode2DElement, SizeFollowsZoomRotationAndFontScaling)
{
    TfrxBarcode2DView v;
    v.SetBarType(Type::bcCodeQR);
    v.SetQuietZone(3);
    v.SetZoom(2);
    drawOn(v, 1, 400, 400);
    // The quiet zone of 3 adds 3 on each side, so 84 + 6 = 90; a zoom of 2 doubles that and the
    // footer of 15, giving 180 by 210.
    EXPECT_EQ(v.Width(), 2 * (84 + 6));
    EXPECT_EQ(v.Height(), 2 * (84 + 6 + 15)); // text scaled with the symbol
    v.SetFontScaled(false);
    drawOn(v, 1, 400, 400);
    EXPECT_EQ(v.Height(), 15 + 2 * (84 + 6)); // the footer is not doubled
    v.SetRotation(90);
    drawOn(v, 1, 400, 400);
    EXPECT_EQ(v.Width(), 15 + 2 * (84 + 6)); // turned: the footer goes to the width
    EXPECT_EQ(v.Height(), 2 * (84 + 6));
    v.Frame()->DropShadow = true;
    v.Frame()->ShadowWidth = 4;
    drawOn(v, 1, 400, 400);
    // The drop shadow adds its width of 4 to the height on top of the turned 180.
    EXPECT_EQ(v.Height(), 2 * (84 + 6) + 4);
}

TEST(Barcode2DElement, ErrorTextReplacesTheSymbolInRed)
{
    TfrxBarcode2DView v;
    v.SetBarType(Type::bcCodeDataMatrix);
    auto* dm = qobject_cast<TfrxDataMatrixProperties*>(v.BarProperties());
    v.SetText(QString(60, 'A'));
    // Sixty letters do not fit a 10x10 symbol, so the element keeps an error text in place of a
    // symbol.
    dm->SetSymbolSize(frx2D::DatamatrixSymbolSize::Size10x10);
    EXPECT_EQ(v.ErrorText(), " The text is too big.");
    const QImage img = drawOn(v);
    int red = 0;
    int black = 0;
    for (int y = 0; y < v.Height(); ++y)
        for (int x = 0; x < v.Width(); ++x) {
            const QRgb px = img.pixel(x, y);
            // A pixel counts as red when red is above 200 and green below 80; black means all
            // three channels below 40. No black pixel means neither modules nor a frame were
            // drawn.
            red += qRed(px) > 200 && qGreen(px) < 80;
            black += qRed(px) < 40 && qGreen(px) < 40 && qBlue(px) < 40;
        }
    EXPECT_GT(red, 20);
    EXPECT_EQ(black, 0); // no modules, no frame
}

TEST(Barcode2DElement, SmallScalesStretchAOneToOneBitmap)
{
    TfrxBarcode2DView v;
    v.SetBarType(Type::bcCodeQR);
    v.SetShowText(false);
    const QImage full = drawOn(v, 1);
    const QImage half = drawOn(v, 0.5);
    // Modules of 2 device pixels at half scale, the same pattern as at 1.
    for (int y = 0; y < 42; y += 2)
        for (int x = 0; x < 42; x += 2)
            ASSERT_EQ(qGray(half.pixel(x, y)) < 128, qGray(full.pixel(2 * x, 2 * y)) < 128) << x << "," << y;
    // At half scale the symbol ends at x = 42 because no text is shown, so the pixel just past it
    // keeps the grey fill.
    EXPECT_EQ(half.pixel(42, 10), qRgb(128, 128, 128));
}

TEST(Barcode2DElement, BindsToFieldThenExpression)
{
    class Fields : public TfrxDataSet {
    public:
        using TfrxDataSet::TfrxDataSet;
        // Returns an invalid QVariant for "EMPTY" and "field" for any other name, so the test can
        // bind to a field that has no value.
        QVariant Value(const QString& f) const override { return f == "EMPTY" ? QVariant() : QVariant("field"); }
    };
    TfrxReport report;
    report.SetEvaluator([](const QString&) { return QVariant("expression"); });
    Fields ds("frxsttemp");
    TfrxBarcode2DView v(&report);
    v.SetBarType(Type::bcCodeQR);
    v.GetData();
    EXPECT_EQ(v.Text(), "12345678"); // nothing bound: the designed text stays
    v.SetExpression("[x]");
    v.GetData();
    EXPECT_EQ(v.Text(), "expression");
    v.SetDataSet(&ds);
    v.SetDataField("ITEM");
    v.GetData();
    // Once a data set and field are both set, the field wins over the expression.
    EXPECT_EQ(v.Text(), "field");
    v.SetDataField("EMPTY");
    v.GetData();
    // A field with no value gives an empty text rather than keeping the previous one.
    EXPECT_EQ(v.Text(), "");
}

TEST(Barcode2DElement, EnumerationsAndRegistration)
{
    EXPECT_STREQ(QMetaEnum::fromType<frx2D::DatamatrixSymbolSize>().valueToKey(
                     static_cast<int>(::DatamatrixSymbolSize::Size144x144)),
        "Size144x144");
    EXPECT_STREQ(QMetaEnum::fromType<frx2D::PDF417ErrorCorrection>().valueToKey(
                     static_cast<int>(::PDF417ErrorCorrection::Level8)),
        "Level8");
    EXPECT_STREQ(QMetaEnum::fromType<frx2D::TQRCodeEncoding>().valueToKey(::qrShift_JIS), "qrShift_JIS");
    EXPECT_EQ(QMetaEnum::fromType<frx2D::DatamatrixSymbolSize>().keyCount(), 31);

    ObjectRegistry objects;
    ScriptRegistry script;
    RegisterBarcode2D(objects);
    RegisterBarcode2DScript(script);
    const auto entries = objects.InCategory("Barcode");
    // Registration adds exactly three entries to the "Barcode" category. The one at index 1
    // creates a Data Matrix element, and the one at index 2 is captioned "QRCode".
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[2]->caption, "QRCode");
    std::unique_ptr<TfrxComponent> made(entries[1]->create(nullptr, entries[1]->flags));
    EXPECT_EQ(static_cast<TfrxBarcode2DView*>(made.get())->BarType(), Type::bcCodeDataMatrix);
    EXPECT_EQ(script.Enumerations().size(), 7u);
    EXPECT_EQ(script.FindEnum("PDF417ErrorCorrection")->values,
        " AutoCorr, Level0, Level1, Level2, Level3, Level4, Level5, Level6, Level7, Level8");
    EXPECT_TRUE(script.FindEnum("DatamatrixSymbolSize")->values.contains("Size40x40,Size44x44"));
    EXPECT_EQ(script.Classes().size(), 5u);
    EXPECT_EQ(script.FindClass("TfrxBarcode2DProperties")->parent, "TPersistent");
    UnregisterBarcode2D(objects);
    // Unregistering removes every entry that registration added to the category.
    EXPECT_TRUE(objects.InCategory("Barcode").empty());
}

} // namespace

namespace {

// Each case puts values into the template that are far outside any device coordinate or int range:
// positions and shadows of 1e300, and font sizes at both ends of int. It then checks that drawing
// leaves the element's real bounds finite and still around its own rectangle.
TEST(Barcode2DElement, WildTemplateValuesDrawWithoutOverflow)
{
    constexpr int kMin = std::numeric_limits<int>::min();
    struct Case {
        Type type;
        double left;
        double shadow;
        int fontSize;
        const char* errorText;
        const char* note;
    };
    const Case cases[] = {
        { Type::bcCodeQR, 1e300, 0, 9, "", "position beyond any device" },
        { Type::bcCodeQR, 1e300, 0, 9, "failed", "error text inset beyond any device" },
        { Type::bcCodeQR, -1e300, 1e300, 9, "", "shadow wider than any device" },
        { Type::bcCodeQR, 0, 0, kMin, "", "font size at the low end of the range: footer height" },
        { Type::bcCodeDataMatrix, 0, 0, 2000000000, "", "huge font size: footer height" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        TfrxBarcode2DView v;
        v.SetBarType(c.type);
        v.SetLeft(c.left);
        v.SetErrorText(c.errorText);
        // The shadow is switched on only when the case gives it a width.
        v.Frame()->DropShadow = c.shadow != 0;
        v.Frame()->ShadowWidth = c.shadow;
        // All four frame sides are on, so every frame edge is part of the drawing.
        v.Frame()->Typ = frx::ftLeft | frx::ftRight | frx::ftTop | frx::ftBottom;
        v.Font()->SetSize(c.fontSize);
        const QImage drawn = drawOn(v, 1, 100, 100);
        // A coordinate that wrapped round an int on the way would leave the
        // element's own rectangle outside what it says it covers.
        const report::Rect bounds = v.GetRealBounds();
        for (const double edge : { bounds.Left, bounds.Top, bounds.Right, bounds.Bottom })
            EXPECT_TRUE(std::isfinite(edge)) << edge;
        EXPECT_LE(bounds.Left, v.Left());
        EXPECT_GE(bounds.Right, v.Left() + v.Width());
        EXPECT_LE(bounds.Top, v.Top());
        EXPECT_GE(bounds.Bottom, v.Top() + v.Height());
        // Far off the device nothing lands on the picture.
        if (std::abs(c.left) > 1e100 && c.shadow == 0) {
            QImage untouched(drawn.size(), drawn.format());
            untouched.fill(QColor(128, 128, 128));
            EXPECT_EQ(drawn, untouched);
        }
    }
}

} // namespace
