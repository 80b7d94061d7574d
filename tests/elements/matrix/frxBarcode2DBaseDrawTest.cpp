/*
 * Tests how the two-dimensional symbol base paints its packed module image onto a Qt-backed
 * canvas. Small encoder subclasses set a fixed image through SetImage and set module sizes
 * directly. Each test paints onto a grey-filled QImage and checks pixels against where modules,
 * the quiet-zone offset and the text band must land for each rotation, scale and zoom. A
 * hand-written module-by-module renderer is the reference that the real drawing must match pixel
 * for pixel.
 */
#include "barcode/matrix/frxBarcode2DBase.h"
#include "platform/qtgui/Canvas.h"
#include "platform/system/Rounding.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <limits>

namespace {

// An encoder stand-in with a 21 x 21 image whose top row holds two dark
// modules at its left end, so every turn of the picture is visible.
class MarkerEncoder : public TfrxBarcode2DBase {
public:
    MarkerEncoder()
    {
        const int n = 21;
        // PackedRowStride gives the bytes per row, so the buffer holds 21 rows of packed bits, all
        // zero (light) except what the next line sets.
        std::vector<std::uint8_t> image(static_cast<std::size_t>(PackedRowStride(n)) * n);
        image[0] = 0xC0; // modules (0, 0) and (0, 1)
        SetImage(std::move(image), n, n);
        // With 4 x 4 pixel modules the 21-module symbol is 84 x 84 device pixels at scale 1, the
        // size every test below relies on.
        PixelWidth = PixelHeight = 4;
    }
};

// Threshold at grey 128: the 128 fill counts as light, so only painted dark modules and text pass,
// while exact comparisons still tell the fill from painted white.
bool isDark(const QImage& img, int x, int y) { return qGray(img.pixel(x, y)) < 128; }

// Paints e at the same scale on both axes with its origin at (x, y), and ends the painter before
// returning so the image is complete.
QImage paint(const TfrxBarcode2DBase& e, long double scale, int w, int h, int x = 0, int y = 0)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(128, 128, 128));
    QPainter p(&img);
    platform::Canvas canvas(p);
    e.Draw2DBarcode(canvas, scale, scale, x, y);
    p.end();
    return img;
}

struct RotationCase {
    int rotation;
    // device pixel (at scale 1, 4-pixel modules) where module (0, 0) and
    // module (0, 1) land
    int x0, y0, x1, y1;
    const char* note;
};

TEST(Barcode2DDraw, ModulesTurnWithTheRotation)
{
    // Module (0, 0) covers pixels 0-3 and module (0, 1) pixels 4-7 along the row, so each point
    // sits one pixel inside its module; at 90 degrees, for example, module (0, 0) fills rows 80-83
    // of the left column and (0, 1) rows 76-79, hence y 82 and 78.
    const RotationCase cases[] = {
        { 0, 1, 1, 5, 1, "top row stays on top, reading right" },
        { 90, 1, 82, 1, 78, "counter-clockwise: top row becomes the left column, reading upward" },
        { 180, 82, 82, 78, 82, "upside down" },
        { 270, 82, 1, 82, 5, "clockwise: top row becomes the right column, reading downward" },
    };
    for (const auto& c : cases) {
        MarkerEncoder e;
        e.SetShowText(false);
        e.SetRotation(c.rotation);
        const QImage img = paint(e, 1, 84, 84);
        EXPECT_TRUE(isDark(img, c.x0, c.y0)) << c.note;
        EXPECT_TRUE(isDark(img, c.x1, c.y1)) << c.note;
        EXPECT_FALSE(isDark(img, 42, 42)) << c.note; // light modules are painted white
        EXPECT_EQ(img.pixel(42, 42), qRgb(255, 255, 255)) << c.note;
        int dark = 0;
        for (int y = 0; y < 84; ++y)
            for (int x = 0; x < 84; ++x)
                dark += isDark(img, x, y);
        // Exactly the two 4 x 4 dark modules, 32 pixels, are dark at every rotation; with text off
        // no band adds any.
        EXPECT_EQ(dark, 2 * 16) << c.note;
    }
}

TEST(Barcode2DDraw, ScaleAndQuietZoneMoveTheModules)
{
    MarkerEncoder e;
    e.SetShowText(false);
    e.QuietZone = 5;
    // Scale 2 doubles both the 5-pixel quiet zone and the 4-pixel modules, and everything is
    // shifted by the origin (3, 4).
    const QImage img = paint(e, 2, 200, 200, 3, 4);
    // quiet zone 5 report pixels = 10 device pixels; modules of 8 pixels
    EXPECT_FALSE(isDark(img, 3 + 9, 4 + 9));
    EXPECT_TRUE(isDark(img, 3 + 10, 4 + 10));
    // Offset 15 across and 7 down is the last pixel of module (0, 1), which spans 8 to 15; offset
    // 16 starts module (0, 2), which is light.
    EXPECT_TRUE(isDark(img, 3 + 10 + 15, 4 + 10 + 7));
    EXPECT_FALSE(isDark(img, 3 + 10 + 16, 4 + 10));
    EXPECT_EQ(img.pixel(3 + 10 + 167, 4 + 10 + 167), qRgb(255, 255, 255)); // last module
    // 21 modules of 8 pixels end at offset 167, so offset 168 lies outside the symbol, and the
    // trailing quiet zone is left unpainted.
    EXPECT_EQ(img.pixel(3 + 10 + 168, 4 + 10 + 100), qRgb(128, 128, 128)); // untouched past it
}

TEST(Barcode2DDraw, SmallScalesGoThroughABitmap)
{
    MarkerEncoder e;
    e.SetShowText(false);
    e.SetZoom(0.5L);
    const QImage img = paint(e, 1, 84, 84);
    // 84 report pixels at zoom 0.5: a 42 x 42 picture, modules of 2 pixels
    EXPECT_TRUE(isDark(img, 0, 0));
    // Module (0, 1) covers pixels 2-3 and module (0, 2) pixels 4-5, so 3 is dark and 5 is light.
    EXPECT_TRUE(isDark(img, 3, 1));
    EXPECT_FALSE(isDark(img, 5, 1));
    EXPECT_EQ(img.pixel(41, 41), qRgb(255, 255, 255));
    // The 42 x 42 picture ends at pixel 41; nothing lands beyond it.
    EXPECT_EQ(img.pixel(42, 42), qRgb(128, 128, 128));
}

TEST(Barcode2DDraw, TextBandLiesBesideTheSymbolPerRotation)
{
    struct BandCase {
        int rotation;
        QRect band; // device pixels at scale 1: symbol 84 x 84, band 15 deep
        const char* note;
    };
    const BandCase cases[] = {
        { 0, QRect(0, 84, 84, 15), "below" },
        { 90, QRect(84, 0, 15, 84), "to the right" },
        { 180, QRect(0, 0, 84, 15), "above" },
        { 270, QRect(0, 0, 15, 84), "to the left" },
    };
    for (const auto& c : cases) {
        MarkerEncoder e;
        // Text stays shown here, so the band follows the side the symbol's bottom turns to: right
        // for the counter-clockwise 90, left for 270.
        e.SetRotation(c.rotation);
        // 120 x 120 leaves room for the 84-pixel symbol plus the 15-pixel band on any side.
        const QImage img = paint(e, 1, 120, 120);
        int darkInBand = 0;
        for (int y = c.band.top(); y <= c.band.bottom(); ++y)
            for (int x = c.band.left(); x <= c.band.right(); ++x)
                darkInBand += isDark(img, x, y);
        EXPECT_GT(darkInBand, 20) << c.note; // the digits 12345678
    }
}

TEST(Barcode2DDraw, UnknownRotationDrawsNothing)
{
    MarkerEncoder e;
    e.SetRotation(45);
    // Any rotation other than 0, 90, 180 and 270 must leave every pixel at the grey fill; ASSERT
    // stops at the first changed pixel instead of reporting thousands.
    const QImage img = paint(e, 1, 100, 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(img.pixel(x, y), qRgb(128, 128, 128));
}

} // namespace

namespace {

TEST(Barcode2DDraw, PrinterCanvasSizesTextFromItsOwnResolution)
{
    // Text height in device pixels for scale 3: on a screen canvas the
    // scale counts, on the printer canvas only the printer's resolution.
    auto textHeight = [](bool printer) {
        MarkerEncoder e;
        QImage img(400, 400, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        // Only the printer flag differs between the two runs; every other argument is the same.
        platform::Canvas c(p, printer, 96);
        e.Draw2DBarcode(c, 3, 3, 0, 0);
        p.end();
        int top = -1, bottom = -1;
        // Rows from 252 on lie below the 84-pixel symbol scaled by 3, so only the text is scanned;
        // the result is the distance from its first to its last dark row.
        for (int y = 252; y < 400; ++y)
            for (int x = 0; x < 400; ++x)
                if (qGray(img.pixel(x, y)) < 128) {
                    if (top < 0)
                        top = y;
                    bottom = y;
                }
        return bottom - top;
    };
    const int screen = textHeight(false);
    const int printer = textHeight(true);
    EXPECT_GT(screen, 2 * printer); // 36-pixel font against 12
    // A lower bound, so the printer text must still be drawn and not be missing.
    EXPECT_GT(printer, 4);
}

TEST(Barcode2DDraw, TemplateSizesBeyondAnyDeviceDrawNothingAndDoNotOverflow)
{
    MarkerEncoder e;
    e.PixelWidth = std::numeric_limits<int>::max();
    e.PixelHeight = std::numeric_limits<int>::max();
    e.QuietZone = std::numeric_limits<int>::max();
    // The width saturates at the int maximum instead of wrapping, though the quiet zones plus 21
    // modules of that width would exceed it.
    EXPECT_EQ(e.GetWidth(), std::numeric_limits<int>::max());
    QImage img(50, 50, QImage::Format_RGB32);
    img.fill(QColor(128, 128, 128));
    QPainter p(&img);
    platform::Canvas c(p);
    // No pixel is checked: the test passes by reaching SUCCEED without a crash.
    e.Draw2DBarcode(c, 1, 1, 0, 0);
    e.Draw2DBarcode(c, 0.5, 0.5, 0, 0); // the bitmap would be far too large
    platform::Font huge;
    huge.Size = std::numeric_limits<int>::max();
    e.SetFont(huge);
    // Sizes go back to drawable values, so the third call tests only the huge font.
    e.PixelWidth = e.PixelHeight = 4;
    e.QuietZone = 0;
    e.Draw2DBarcode(c, 1, 1, 0, 0);
    p.end();
    SUCCEED();
}

} // namespace

namespace {

TEST(Barcode2DDraw, TextBandIsFilledWithTheTextBackground)
{
    MarkerEncoder e;
    // The band behind the text takes this colour, red here, while the surrounding fill stays grey.
    e.SetColor(platform::clRed);
    QImage img(100, 120, QImage::Format_RGB32);
    img.fill(QColor(128, 128, 128));
    QPainter p(&img);
    platform::Canvas c(p);
    e.Draw2DBarcode(c, 1, 1, 0, 0);
    p.end();
    // The band below the 84-pixel symbol, past the end of the text.
    EXPECT_EQ(img.pixel(83, 84 + 13), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(50, 84 + 15), qRgb(128, 128, 128)); // the band is 15 deep
}

} // namespace

namespace {

// An uneven pattern, wider than high, so runs, gaps and turns all show.
class PatternEncoder : public TfrxBarcode2DBase {
public:
    // A linear congruential generator with a fixed seed gives the same pattern on every run, about
    // two thirds of it dark; 3 x 2 pixel modules make rows and columns differ, so a swapped axis
    // shows.
    PatternEncoder()
    {
        const int w = 23;
        const int h = 17;
        std::vector<std::uint8_t> image(static_cast<std::size_t>(PackedRowStride(w)) * h);
        unsigned state = 12345;
        for (int r = 0; r < h; ++r)
            for (int k = 0; k < w; ++k) {
                state = state * 1103515245u + 12345u;
                if ((state >> 16) % 3 != 0)
                    image[r * PackedRowStride(w) + k / 8] |= static_cast<std::uint8_t>(0x80 >> (k % 8));
            }
        SetImage(std::move(image), w, h);
        PixelWidth = 3;
        PixelHeight = 2;
    }
};

// Module by module, each light and dark module its own rectangle, placed
// and rounded by the module table of the symbol base.
QImage moduleByModule(const TfrxBarcode2DBase& e, long double sx, long double sy, int x, int y, int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(128, 128, 128));
    QPainter p(&img);
    platform::Canvas c(p);
    const long double pw = e.PixelWidth;
    const long double ph = e.PixelHeight;
    // ww and hh are the symbol's rounded width and height before turning; rotations that start
    // from the far edge count back from them.
    const int ww = platform::roundToInt(e.ModuleColumns() * pw * sx);
    const int hh = platform::roundToInt(e.ModuleRows() * ph * sy);
    x += platform::roundToInt(e.QuietZone * sx);
    y += platform::roundToInt(e.QuietZone * sy);
    for (int u = 0; u < e.ModuleRows(); ++u)
        for (int i = 0; i < e.ModuleColumns(); ++i) {
            // Each rectangle's corners are rounded separately, so neighbours share an edge: at
            // scale 2.37 with origin 5 and pw 3, module 1 runs from 12.11 to 19.22, drawn 12 to
            // 19, and module 2 starts at 19.22, also 19.
            long double a = 0, da = 0, b = 0, db = 0;
            switch (e.Rotation()) {
            case 0:
                a = x + i * pw * sx, da = pw * sx, b = y + u * ph * sy, db = ph * sy;
                break;
            case 90:
                // At 90 degrees columns run upward from the bottom edge y + ww, so extents along y
                // are negative.
                a = x + u * ph * sx, da = ph * sx, b = y + ww - i * pw * sy, db = -pw * sy;
                break;
            case 180:
                a = x + ww - i * pw * sx, da = -pw * sx, b = y + hh - u * ph * sy, db = -ph * sy;
                break;
            default:
                // 270 mirrors 90: rows count back from x + hh and columns run downward.
                a = static_cast<long double>(x + hh) - u * ph * sx, da = -ph * sx, b = y + i * pw * sy, db = pw * sy;
                break;
            }
            // Light modules are drawn too, in white, just as Draw2DBarcode paints them.
            const auto colour = e.IsDark(u, i) ? platform::clBlack : platform::clWhite;
            c.SetPenColor(colour);
            c.SetBrushColor(colour);
            c.Rectangle({ platform::roundToInt(a), platform::roundToInt(b), platform::roundToInt(a + da),
                platform::roundToInt(b + db) });
        }
    return img;
}

TEST(Barcode2DDraw, RunsOfDarkModulesKeepThePixelsOfSingleModules)
{
    // Scales such as 2.37 and 1.7857142857 put module edges at fractional pixels, where drawing
    // runs of dark modules could round differently from single modules.
    for (const int rotation : { 0, 90, 180, 270 })
        for (const long double scale : { 1.0L, 1.5L, 2.37L, 3.125L, 1.7857142857L })
            for (const long double zoom : { 1.0L, 1.3L })
                for (const int quiet : { 0, 3 }) {
                    SCOPED_TRACE(testing::Message()
                        << "rotation " << rotation << " scale " << static_cast<double>(scale) << " zoom "
                        << static_cast<double>(zoom) << " quiet " << quiet);
                    PatternEncoder e;
                    e.SetShowText(false);
                    e.SetRotation(rotation);
                    e.SetZoom(zoom);
                    e.QuietZone = quiet;
                    QImage drawn(360, 360, QImage::Format_RGB32);
                    drawn.fill(QColor(128, 128, 128));
                    {
                        // The painter and canvas end at the closing brace, so painting is finished
                        // before the image is compared.
                        QPainter p(&drawn);
                        platform::Canvas c(p);
                        e.Draw2DBarcode(c, scale, scale, 5, 7);
                    }
                    // The zoom multiplies into the scale, so the reference gets scale * zoom on
                    // both axes.
                    EXPECT_TRUE(drawn == moduleByModule(e, scale * zoom, scale * zoom, 5, 7, 360, 360));
                }
}

} // namespace
