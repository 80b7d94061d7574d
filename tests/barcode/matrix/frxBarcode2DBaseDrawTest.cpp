#include "barcode/matrix/frxBarcode2DBase.h"
#include "platform/Canvas.h"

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
        std::vector<std::uint8_t> image(static_cast<std::size_t>(PackedRowStride(n)) * n);
        image[0] = 0xC0; // modules (0, 0) and (0, 1)
        SetImage(std::move(image), n, n);
        PixelWidth = PixelHeight = 4;
    }
};

bool isDark(const QImage& img, int x, int y) { return qGray(img.pixel(x, y)) < 128; }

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
        EXPECT_EQ(dark, 2 * 16) << c.note;
    }
}

TEST(Barcode2DDraw, ScaleAndQuietZoneMoveTheModules)
{
    MarkerEncoder e;
    e.SetShowText(false);
    e.QuietZone = 5;
    const QImage img = paint(e, 2, 200, 200, 3, 4);
    // quiet zone 5 report pixels = 10 device pixels; modules of 8 pixels
    EXPECT_FALSE(isDark(img, 3 + 9, 4 + 9));
    EXPECT_TRUE(isDark(img, 3 + 10, 4 + 10));
    EXPECT_TRUE(isDark(img, 3 + 10 + 15, 4 + 10 + 7));
    EXPECT_FALSE(isDark(img, 3 + 10 + 16, 4 + 10));
    EXPECT_EQ(img.pixel(3 + 10 + 167, 4 + 10 + 167), qRgb(255, 255, 255)); // last module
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
    EXPECT_TRUE(isDark(img, 3, 1));
    EXPECT_FALSE(isDark(img, 5, 1));
    EXPECT_EQ(img.pixel(41, 41), qRgb(255, 255, 255));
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
        e.SetRotation(c.rotation);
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
        platform::Canvas c(p, printer, 96);
        e.Draw2DBarcode(c, 3, 3, 0, 0);
        p.end();
        int top = -1, bottom = -1;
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
    EXPECT_GT(printer, 4);
}

TEST(Barcode2DDraw, TemplateSizesBeyondAnyDeviceDrawNothingAndDoNotOverflow)
{
    MarkerEncoder e;
    e.PixelWidth = std::numeric_limits<int>::max();
    e.PixelHeight = std::numeric_limits<int>::max();
    e.QuietZone = std::numeric_limits<int>::max();
    EXPECT_EQ(e.GetWidth(), std::numeric_limits<int>::max());
    QImage img(50, 50, QImage::Format_RGB32);
    img.fill(QColor(128, 128, 128));
    QPainter p(&img);
    platform::Canvas c(p);
    e.Draw2DBarcode(c, 1, 1, 0, 0);
    e.Draw2DBarcode(c, 0.5, 0.5, 0, 0); // the bitmap would be far too large
    platform::Font huge;
    huge.Size = std::numeric_limits<int>::max();
    e.SetFont(huge);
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
