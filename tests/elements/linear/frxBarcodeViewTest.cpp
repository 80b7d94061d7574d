/*
 * Unit tests for TfrxBarCodeView and the helpers it draws with: the element sizes itself from the
 * encoded symbol, keeps its HAlign edge when it grows, shows encoder failures in red without
 * resizing, takes its text from a dataset field or an expression, and registers with the designer
 * and script registries. Most checks draw first through drawOnImage, which paints onto a white
 * QImage via platform::Canvas, because drawing updates Width, Height and ErrorText. PrintedText,
 * TextParts, RotationOffset and RotatePoint are checked directly with fixed numbers. Later tests
 * cover device columns, extreme template values, merged fills and light spaces over a coloured
 * background.
 */
#include "elements/linear/frxBarcodDraw.h"
#include "elements/linear/frxBarcode.h"
#include "elements/linear/frxBarcodeRTTI.h"
#include "report/engine/frxReport.h"
#include "report/template/frxRegistry.h"

#include <QFontInfo>
#include <QImage>
#include <QMetaEnum>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

namespace {

using T = frxBarcodeTypes::TfrxBarcodeType;

// Scale is the same along x and y, with no offset, so report point (x, y) lands on device pixel (x
// * scale, y * scale); callers widen the canvas where a zoomed or turned symbol needs more room.
QImage drawOnImage(TfrxBarCodeView& v, double scale = 1, int w = 400, int h = 200)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    platform::Canvas c(p);
    v.Draw(c, scale, scale, 0, 0);
    return img;
}

struct SizeCase {
    T type;
    const char* text;
    bool checksum;
    double width;
    const char* note;
};

TEST(LinearElement, SizesItselfFromTheSymbol)
{
    // Widths in report pixels at zoom 1, one per module: Code 39 "12345678" with start and stop is
    // 10 characters of 12 modules plus 9 gaps, 120 + 9 = 129; EAN-13's 95 modules get 8 more for
    // the digit left of the guards.
    const SizeCase cases[] = {
        { T::bcCode39, "12345678", false, 129, "10 characters of 12 modules and 9 gaps" },
        { T::bcCodeEAN13, "590123412345", true, 8 + 95, "number system digit left of the guards" },
        { T::bcCodeUPC_A, "03600029145", true, 8 + 95 + 9, "digits left and right of the guards" },
        { T::bcCodeUPC_E0, "123456", true, 51 + 9, "check digit right of the guards" },
        { T::bcCodeEAN8, "1234567", true, 67, "no margins" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        TfrxBarCodeView v;
        v.SetBarType(c.type);
        v.SetText(c.text);
        v.SetCalcCheckSum(c.checksum);
        v.SetHeight(60);
        drawOnImage(v);
        EXPECT_EQ(v.Width(), c.width) << c.note;
        // Zoom multiplies the width, so each case doubles, and the 600-pixel canvas gives the
        // doubled symbol room.
        v.SetZoom(2);
        drawOnImage(v, 1, 600);
        EXPECT_EQ(v.Width(), 2 * c.width) << c.note;
    }
}

TEST(LinearElement, DefaultsRotationZoomAndFont)
{
    TfrxBarCodeView v;
    EXPECT_EQ(v.BarType(), T::bcCode39);
    EXPECT_EQ(v.Text(), "12345678");
    EXPECT_TRUE(v.ShowText());
    EXPECT_EQ(v.HAlign(), frx::haLeft);
    v.SetWidth(50);
    v.SetHeight(40);
    v.SetRotation(90);
    // Zoom 0 is drawn as 1 and stored back as 1, as the next check shows.
    v.SetZoom(0); // drawn as 1 and kept as 1
    drawOnImage(v, 1, 200, 200);
    EXPECT_EQ(v.Zoom(), 1);
    // Turned by 90 degrees, the symbol's length goes into Height, 129 for the default text, while
    // the set Width of 50 stays as the bar length.
    EXPECT_EQ(v.Height(), 129);
    EXPECT_EQ(v.Width(), 50);
    v.Font()->SetSize(12);
    // The size set to 12 is not kept: it reads back as 9.
    EXPECT_EQ(v.Font()->Size(), 9);
}

TEST(LinearElement, HAlignKeepsTheChosenEdge)
{
    for (auto align : { frx::haRight, frx::haCenter, frx::haLeft }) {
        TfrxBarCodeView v;
        v.SetHAlign(align);
        v.SetLeft(200);
        v.SetWidth(129);
        v.SetHeight(40);
        // Each Code 39 character is 12 modules plus a 1-module gap, so two more characters add 26:
        // 129 + 26 = 155.
        v.SetText("1234567890"); // two characters longer: 26 modules more
        drawOnImage(v, 1, 500);
        EXPECT_EQ(v.Width(), 155);
        // For the 26 extra pixels: right alignment keeps the right edge at 200 + 129 = 329, so
        // Left = 329 - 155 = 174; centred shifts by half, 200 - 13 = 187; left keeps 200.
        const double expected = align == frx::haRight ? 174 : align == frx::haCenter ? 187 : 200;
        EXPECT_EQ(v.Left(), expected) << align;
    }
}

TEST(LinearElement, FailureShowsTheMessageInRedAndKeepsTheSize)
{
    TfrxBarCodeView v;
    v.SetBarType(T::bcCode93);
    v.SetText("abc");
    v.SetWidth(150);
    v.SetHeight(60);
    const QImage img = drawOnImage(v);
    // The message names the encoder and the rejected text; the element keeps its width of 150, and
    // the encoder's own text stays at the default "12345678".
    EXPECT_EQ(v.ErrorText(), "TfrxBarcode:Code93 bad Data <abc>");
    EXPECT_EQ(v.Width(), 150);
    EXPECT_EQ(v.BarCode().Text(), "12345678");
    int red = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 150; ++x) {
            const QRgb px = img.pixel(x, y);
            // A pixel counts as red when its red channel is above 200 and green and blue are below
            // 80; more than 30 such pixels inside the frame show the message.
            red += qRed(px) > 200 && qGreen(px) < 80 && qBlue(px) < 80;
        }
    EXPECT_GT(red, 30);
}

// A text of megabytes fails at once for its length instead of taking
// seconds and a gigabyte of bars for every label; the longest allowed
// still encodes.
TEST(LinearElement, ATextBeyondAnyLabelFailsForItsLength)
{
    TfrxBarCodeView v;
    v.SetBarType(T::bcCode128);
    // The limit is 4096 characters: 3,000,000 fails with the length message and keeps the width of
    // 150, while exactly 4096 encodes, giving an empty error string.
    v.SetText(QString(3'000'000, u'A'));
    v.SetWidth(150);
    v.SetHeight(60);
    (void)drawOnImage(v);
    EXPECT_EQ(v.ErrorText(), "Text too long: 3000000 characters (maximum 4096)");
    EXPECT_EQ(v.Width(), 150);
    v.SetText(QString(4096, u'A'));
    EXPECT_EQ(v.Encode(), "");
}

TEST(LinearElement, BindsToTheRecordOrTheExpression)
{
    class OneField : public TfrxDataSet {
    public:
        using TfrxDataSet::TfrxDataSet;
        // Any field name gives the EAN-13 text "4006381333931" except "NULL", which gives a null
        // QVariant.
        QVariant Value(const QString& f) const override { return f == "NULL" ? QVariant() : QVariant("4006381333931"); }
    };
    TfrxReport report;
    // The evaluator returns "590123412345" for any expression, so the first GetData shows the
    // expression path alone.
    report.SetEvaluator([](const QString&) { return QVariant("590123412345"); });
    OneField ds("frxsttemp");
    TfrxBarCodeView v(&report);
    v.SetExpression("<expr>");
    v.GetData();
    EXPECT_EQ(v.Text(), "590123412345");
    v.SetDataSet(&ds);
    v.SetDataField("ITEM");
    v.GetData();
    EXPECT_EQ(v.Text(), "4006381333931"); // the field wins over the expression
    v.SetDataField("NULL");
    v.GetData();
    // A null field value gives an empty text rather than keeping the previous one.
    EXPECT_EQ(v.Text(), "");
    v.SetBarType(T::bcCodeEAN13);
    v.SetHeight(60);
    drawOnImage(v);
    // Drawn as EAN-13, the empty text is encoded as thirteen zeros.
    EXPECT_EQ(v.BarCode().Text(), "0000000000000");
}

TEST(LinearElement, PrintedTextAndItsParts)
{
    // The Code 128 and EAN-128 control sequences "&B;", "&1;", "&C;" and "&FNC1;" are left out of
    // the printed text; Code 39 prints "&B;" as it stands.
    EXPECT_EQ(PrintedText(bcCode128, "&B;AB&1;12"), "AB12");
    EXPECT_EQ(PrintedText(bcCode128, "AB&FNC1;12"), "AB12");
    EXPECT_EQ(PrintedText(bcCodeEAN128, "&C;&1;1234"), "1234");
    EXPECT_EQ(PrintedText(bcCode39, "A&B;"), "A&B;");
    // Seven units per character, so each part's position follows from character counts.
    auto width = [](const std::u16string& s) { return static_cast<int>(s.size()) * 7; };
    const auto ean = TextParts(bcCodeEAN13, u"5901234123457", 95, width);
    ASSERT_EQ(ean.size(), 3u);
    EXPECT_EQ(ean[0].text, u"5");
    // EAN-13 splits into three parts: the leading digit at x = -8, left of the guards, then two
    // groups of six, the last ending at e = 91 inside the 95 modules.
    EXPECT_EQ(ean[0].x, -8);
    EXPECT_EQ(ean[1].text, u"901234");
    EXPECT_EQ(ean[2].text, u"123457");
    EXPECT_EQ(ean[2].e, 91);
    const auto upce = TextParts(bcCodeUPC_E0, u"0123457", 51, width);
    EXPECT_EQ(upce[1].text, u"7");
    // UPC-E's check digit is printed at x = 52, just past the symbol's 51 modules.
    EXPECT_EQ(upce[1].x, 52);
    const auto wide = TextParts(bcCode39, u"ABCDEFGHIJ", 50, width);
    EXPECT_EQ(wide[0].x, -10); // (50 - 70) div 2: starts left of the bars
    const auto shortText = TextParts(bcCodeEAN13, u"12", 95, width);
    EXPECT_EQ(shortText[2].text, u""); // missing characters print nothing
}

TEST(LinearElement, PrintedDigitsAreTheEncodedOnes)
{
    // Each pair encodes the same bars, one from a text whose check digit (or
    // extra digits) the encoder settles itself; the printed digits must come
    // from the bars, so the two pictures are the same.
    struct Pair {
        T type;
        const char* text;
        bool checksum;
        const char* sameBarsText;
        bool sameBarsChecksum;
    };
    const Pair pairs[] = {
        { T::bcCodeEAN8, "1234567", true, "12345670", false },
        { T::bcCodeEAN8, "123456789", true, "34567890", false },
        { T::bcCodeEAN8, "1234", false, "00001234", false },
        { T::bcCodeEAN13, "590123412345", true, "5901234123457", false },
        { T::bcCodeUPC_A, "036000291459", true, "036000291452", false },
        { T::bcCodeUPC_E0, "123456", false, "0123457", false },
        { T::bcCodeUPC_E1, "6543210", false, "6543214", false },
        { T::bcCodeUPC_Supp5, "12345", true, "12345", false },
        { T::bcCode_2_5_interleaved, "12345", false, "1234", false },
    };
    for (const auto& pair : pairs) {
        for (int rotation : { 0, 90 }) {
            SCOPED_TRACE(std::string(pair.text) + " at " + std::to_string(rotation));
            auto draw = [&](const char* text, bool checksum) {
                TfrxBarCodeView v;
                v.SetBarType(pair.type);
                v.SetText(text);
                v.SetCalcCheckSum(checksum);
                v.SetRotation(rotation);
                if (rotation == 0)
                    v.SetHeight(60);
                else
                    v.SetWidth(60);
                v.SetLeft(20);
                v.SetTop(20);
                // Scale 2 with Left and Top of 20 on a 400 by 400 canvas leaves room for the
                // digits outside the frame at both rotations.
                return drawOnImage(v, 2, 400, 400);
            };
            const QImage computed = draw(pair.text, pair.checksum);
            // The rows show what the encoder settles: EAN-8 "1234" without a checksum is padded to
            // "00001234", and interleaved 2 of 5 "12345" draws as "1234".
            EXPECT_TRUE(computed == draw(pair.sameBarsText, pair.sameBarsChecksum));
        }
    }
}

TEST(LinearElement, RotationMapping)
{
    const double pi = 3.14159265358979323846;
    struct Case {
        double angle;
        platform::Point expected; // of (x, y) = (3, 5) with w = 20, H = 10
    };
    for (const Case& c :
        { Case { 0, { 3, 5 } }, Case { 90, { 5, 17 } }, Case { 180, { 17, 5 } }, Case { 270, { 5, 3 } } }) {
        // The rotated point plus the offset gives the expected values: at 90 degrees (3, 5) goes
        // to (5, 20 - 3) = (5, 17), at 180 to (20 - 3, 5), and at 270 to (5, 3).
        const double theta = c.angle * pi / 180;
        const auto o = RotationOffset(20, 10, theta);
        const auto r = RotatePoint(3, 5, theta);
        EXPECT_EQ(r.X + o.X, c.expected.X) << c.angle;
        EXPECT_EQ(r.Y + o.Y, c.expected.Y) << c.angle;
    }
}

TEST(LinearElement, RealBoundsIncludeTheDigitsOutsideTheFrame)
{
    TfrxBarCodeView v;
    v.SetBarType(T::bcCodeEAN13);
    v.SetText("590123412345");
    v.SetCalcCheckSum(true);
    v.SetLeft(10);
    v.SetTop(10);
    v.SetHeight(60);
    // No draw is needed here: EAN-13 is 8 + 95 = 103 wide, and its leading digit reaches 8 left of
    // Left 10, so the bounds run from 2 to 113.
    report::Rect b = v.GetRealBounds();
    EXPECT_EQ(b.Left, 10 - 8);
    EXPECT_EQ(b.Right, 10 + 103);
    v.SetRotation(90);
    v.SetWidth(60);
    b = v.GetRealBounds();
    // Turned by 90 degrees the symbol runs downward from Top 10, and the digit's 8 pixels go past
    // the far end: 10 + 103 + 8.
    EXPECT_EQ(b.Bottom, 10 + 103 + 8);
    EXPECT_EQ(b.Top, 10);
}

TEST(LinearElement, RegistersWithDesignerAndScripts)
{
    ObjectRegistry objects;
    ScriptRegistry script;
    RegisterLinearBarcode(objects);
    RegisterLinearBarcodeScript(script);
    const auto entries = objects.InCategory("Barcode");
    // One entry per barcode type, in the enumeration's order: entry 0 is 2_5_interleaved, and
    // entry 15 is EAN-13, with flags 15, and creates an element of that type.
    ASSERT_EQ(entries.size(), 25u);
    EXPECT_EQ(entries[0]->caption, "2_5_interleaved");
    EXPECT_EQ(entries[10]->caption, "Code93Extended");
    EXPECT_EQ(entries[13]->caption, "Codabar");
    EXPECT_EQ(entries[15]->flags, 15);
    std::unique_ptr<TfrxComponent> made(entries[15]->create(nullptr, entries[15]->flags));
    EXPECT_EQ(static_cast<TfrxBarCodeView*>(made.get())->BarType(), T::bcCodeEAN13);
    ASSERT_NE(script.FindEnum("TfrxBarcodeType"), nullptr);
    EXPECT_TRUE(script.FindEnum("TfrxBarcodeType")->values.startsWith("bcCode_2_5_interleaved, bcCode_2_5_industrial"));
    EXPECT_TRUE(script.FindEnum("TfrxBarcodeType")->values.endsWith("bcCodeEAN128B, bcCodeEAN128C"));
    EXPECT_EQ(script.FindClass("TfrxBarCodeView")->parent, "TfrxView");
    EXPECT_EQ(TfrxBarCodeView::GetDescription(), "Barcode object");
    // A single component class, TfrxBarCodeObject, is registered; unregistering empties the
    // Barcode category again.
    ASSERT_EQ(objects.ComponentClasses().size(), 1u);
    EXPECT_EQ(objects.ComponentClasses()[0].first, "TfrxBarCodeObject");
    UnregisterLinearBarcode(objects);
    EXPECT_TRUE(objects.InCategory("Barcode").empty());
    // the element's enumeration names are the encoder's
    for (int i = 0; i < kBarcodeTypeCount; ++i)
        EXPECT_STREQ(QMetaEnum::fromType<T>().valueToKey(i), BarcodeTypeName(static_cast<TfrxBarcodeType>(i)));
}

} // namespace

namespace {

TEST(LinearElement, ModulesLandOnTheirDeviceColumns)
{
    // Code 39 at zoom 2 and scale 1: module i covers device columns 2i and
    // 2i + 1. The start character "*" is bar 1, space 2, bar 1, space 1,
    // bar 2, space 1, bar 2, space 1, bar 1 (in modules).
    TfrxBarCodeView v;
    v.SetZoom(2);
    v.SetHeight(40);
    v.SetShowText(false);
    const QImage img = drawOnImage(v, 1, 300, 60);
    ASSERT_EQ(v.Width(), 2 * 129);
    // One flag per module of the start character, true for dark; twelve modules in all.
    const bool expected[] = { true, false, false, true, false, true, true, false, true, true, false, true };
    for (int m = 0; m < 12; ++m)
        for (int dx = 0; dx < 2; ++dx)
            EXPECT_EQ(qGray(img.pixel(2 * m + dx, 20)) < 128, expected[m]) << "module " << m;
    EXPECT_FALSE(qGray(img.pixel(2 * 12, 20)) < 128); // the gap after the start character
    // Column 258 = 2 * 129 is just past the symbol and must be pure white.
    EXPECT_EQ(img.pixel(2 * 129, 20), qRgb(255, 255, 255)); // nothing past the symbol
}

TEST(LinearElement, ArialResolvesToAMetricCompatibleFace)
{
    const QFontInfo info(QFont("Arial"));
    // Either Arial itself or Liberation Sans, whose character widths match Arial's, passes.
    EXPECT_TRUE(info.family() == "Arial" || info.family() == "Liberation Sans") << info.family().toStdString();
}

} // namespace

namespace {

TEST(LinearElement, FailureMessageShowsTheTextAsTyped)
{
    // The message carries the encoder's text, which is in the ANSI code page
    // (1252 here): it must read as the user's characters again.
    TfrxBarCodeView v;
    v.SetBarType(T::bcCode93);
    v.SetText(QString::fromUtf8("Äb"));
    v.SetWidth(150);
    v.SetHeight(60);
    drawOnImage(v);
    EXPECT_EQ(v.ErrorText(), QString::fromUtf8("TfrxBarcode:Code93 bad Data <Äb>"));
}

TEST(LinearElement, WildTemplateValuesDrawWithoutOverflow)
{
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    struct Case {
        T type;
        const char* text;
        int rotation;
        double left;
        double width;
        double shadow;
        int fontSize;
        const char* note;
    };
    // Each case pushes one value to an extreme: the int limits for rotation and font size, 1e300
    // for position, shadow width or element width.
    const Case cases[] = {
        { T::bcCode39, "12345678", kMax, 0, 120, 0, 9, "largest rotation: escapement of the text" },
        { T::bcCode39, "12345678", kMin, 0, 120, 0, 9, "smallest rotation" },
        { T::bcCodeEAN13, "590123412345", 0, 1e300, 120, 0, 9, "position beyond any device, margins added" },
        { T::bcCode93, "abc", 0, 1e300, 120, 0, 9, "error text inset beyond any device" },
        { T::bcCode39, "12345678", 0, -1e300, 120, 1e300, 9, "shadow wider than any device" },
        { T::bcCode39, "12345678", 0, 0, 120, 0, kMin, "font size at the low end of the range" },
        { T::bcCode39, "12345678", 180, 0, 120, 0, -2000000000, "negative font size: a huge cell height" },
        // zoom 0.01: one device pixel along the symbol, so the bars are
        // hundreds of millions of modules long
        { T::bcCodeEAN13, "590123412345", 270, 0, 1e300, 0, 9, "turned, bars longer than any picture" },
        { T::bcCodeEAN13, "590123412345", 90, 0, 1e300, 0, 9, "turned the other way" },
    };
    auto element = [](const Case& c, int rotation) {
        auto v = std::make_unique<TfrxBarCodeView>();
        v->SetBarType(c.type);
        v->SetText(c.text);
        v->SetRotation(rotation);
        v->SetLeft(c.left);
        v->SetWidth(c.width);
        v->SetHeight(60);
        // Only the 1e300 widths get zoom 0.01, so each module is a hundredth of a report pixel.
        v->SetZoom(c.width > 1e6 ? 0.01 : 1);
        v->Frame()->DropShadow = c.shadow != 0;
        v->Frame()->ShadowWidth = c.shadow;
        // All four frame sides are on, so frame lines are drawn at the extreme coordinates too.
        v->Frame()->Typ = frx::ftLeft | frx::ftRight | frx::ftTop | frx::ftBottom;
        v->Font()->SetSize(c.fontSize);
        return v;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        const auto v = element(c, c.rotation);
        const QImage drawn = drawOnImage(*v, 1, 200, 100);
        // A coordinate that wrapped round an int on the way would leave the
        // element's own rectangle outside what it says it covers.
        const report::Rect bounds = v->GetRealBounds();
        // Every edge must be finite, and the bounds must enclose the element's own rectangle.
        for (const double edge : { bounds.Left, bounds.Top, bounds.Right, bounds.Bottom })
            EXPECT_TRUE(std::isfinite(edge)) << edge;
        EXPECT_LE(bounds.Left, v->Left());
        EXPECT_GE(bounds.Right, v->Left() + v->Width());
        EXPECT_LE(bounds.Top, v->Top());
        EXPECT_GE(bounds.Bottom, v->Top() + v->Height());
        // Whole turns change nothing: the text's escapement is not an
        // overflowed product of the angle.
        if (c.rotation % 360 != c.rotation) {
            EXPECT_EQ(drawn, drawOnImage(*element(c, c.rotation % 360), 1, 200, 100));
        }
        // Far off the device nothing lands on the picture.
        if (std::abs(c.left) > 1e100 && c.shadow == 0) {
            QImage white(drawn.size(), drawn.format());
            white.fill(Qt::white);
            EXPECT_EQ(drawn, white);
        }
    }
}

} // namespace

namespace {

TEST(LinearElement, BarsOfOneColourAsOneShapeKeepEveryPixel)
{
    struct Symbol {
        T type;
        const char* text;
    };
    const Symbol symbols[] = { { T::bcCodeEAN13, "590123412345" }, { T::bcCodeUPC_E0, "123456" },
        { T::bcCode128, "Stock 0042-AB" }, { T::bcCodePostNet, "12345" }, { T::bcCode39, "HELLO" } };
    for (const auto& s : symbols)
        for (const int rotation : { 0, 90, 180, 270 })
            for (const double scale : { 1.0, 1.5, 2.37, 3.125 })
                for (const double zoom : { 1.0, 1.3 }) {
                    SCOPED_TRACE(testing::Message()
                        << s.text << " rotation " << rotation << " scale " << scale << " zoom " << zoom);
                    auto draw = [&](bool merge) {
                        TfrxBarCodeView v;
                        v.SetBarType(s.type);
                        v.SetText(s.text);
                        v.SetCalcCheckSum(true);
                        v.SetRotation(rotation);
                        v.SetZoom(zoom);
                        if (rotation == 0 || rotation == 180)
                            v.SetHeight(47);
                        else
                            v.SetWidth(47);
                        v.SetLeft(13);
                        v.SetTop(11);
                        QImage img(520, 520, QImage::Format_RGB32);
                        // Grey shows both a missing white space and a missing black bar.
                        img.fill(QColor(128, 128, 128));
                        QPainter p(&img);
                        platform::Canvas c(p);
                        // Merging the fills the canvas replays into one shape must give the same
                        // pixels as painting each separately, including at scales 1.5, 2.37 and
                        // 3.125 and zoom 1.3, where bar edges fall inside pixels.
                        c.SetMergeReplayedFills(merge);
                        v.Draw(c, scale, scale, 0, 0);
                        return img;
                    };
                    EXPECT_TRUE(draw(true) == draw(false));
                }
}

} // namespace

namespace {

// Spaces are painted in the symbol's light colour, whatever lies beneath:
// on a coloured label the gaps between the bars must still read as light.
TEST(LinearElement, SpacesStayLightOverAColouredBackground)
{
    for (const int rotation : { 0, 90, 180, 270 }) {
        TfrxBarCodeView v;
        v.SetBarType(T::bcCode128);
        v.SetText(QStringLiteral("AB12"));
        v.SetShowText(false);
        v.SetRotation(rotation);
        v.SetZoom(3);
        v.SetHeight(60);
        v.SetWidth(60);
        QImage img(600, 600, QImage::Format_RGB32);
        // Red marks any pixel the symbol leaves unpainted.
        img.fill(Qt::red);
        {
            QPainter p(&img);
            platform::Canvas c(p);
            v.Draw(c, 1, 1, 0, 0);
        }
        const bool across = rotation == 0 || rotation == 180;
        int light = 0, dark = 0, red = 0;
        // The symbol's inside: its last columns may fall short of the frame.
        for (int i = 3; i < (across ? static_cast<int>(v.Width()) : static_cast<int>(v.Height())) - 3; ++i) {
            const QRgb px = across ? img.pixel(i, 30) : img.pixel(30, i);
            light += px == qRgb(255, 255, 255);
            dark += px == qRgb(0, 0, 0);
            red += px == qRgb(255, 0, 0);
        }
        EXPECT_GT(light, 50) << rotation;
        EXPECT_GT(dark, 50) << rotation;
        // Only exact white and black are counted, and no red may show between the bars.
        EXPECT_EQ(red, 0) << rotation;
    }
}

} // namespace
