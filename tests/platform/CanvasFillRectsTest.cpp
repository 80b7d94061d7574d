// Many rectangles as one shape: the pixels must be those of the rectangles
// filled one by one, also where a stretched picture's edges fall between
// device pixels and where rectangles of different colours overlap.
#include "platform/qtgui/Canvas.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

using platform::Rect;

QImage blank(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(128, 128, 128));
    return img;
}

TEST(CanvasFillRects, SameAsOneFillEach)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> at(-5, 60);
    std::vector<Rect> rects;
    for (int i = 0; i < 200; ++i)
        rects.push_back({ at(random), at(random), at(random), at(random) }); // reversed and empty ones too
    QImage one = blank(64, 64);
    {
        QPainter p(&one);
        platform::Canvas c(p);
        c.FillRects(rects, platform::clBlack);
    }
    QImage each = blank(64, 64);
    {
        QPainter p(&each);
        platform::Canvas c(p);
        c.SetBrushColor(platform::clBlack);
        c.SetPenColor(platform::clBlack);
        for (const Rect& r : rects)
            c.Rectangle(r);
    }
    EXPECT_TRUE(one == each);
}

// A picture like a linear symbol: bars and spaces side by side, short bars,
// and boxes that cut into them, recorded in picture units.
platform::Metafile symbolPicture()
{
    platform::Metafile picture(95, 60);
    platform::Canvas rec(picture, platform::kScreenPixelsPerInch);
    int x = 0;
    int widths[] = { 1, 1, 1, 3, 2, 1, 1, 4, 1, 2, 2, 1, 3, 1, 1, 1, 2, 3, 1, 1 };
    for (int i = 0; x < 95; ++i) {
        const int w = widths[i % std::size(widths)];
        rec.SetBrushColor(i % 2 == 0 ? platform::clBlack : platform::clWhite);
        rec.FillRect(i % 5 == 3 ? Rect { x, 36, x + w, 60 } : Rect { x, 0, x + w, 60 });
        x += w;
    }
    rec.SetBrushColor(platform::clWhite);
    rec.FillRect({ 3, 48, 45, 60 });
    rec.FillRect({ 49, 48, 91, 60 });
    rec.SetBrushColor(platform::clRed);
    rec.FillRect({ -8, 40, -2, 60 }); // outside the frame
    return picture;
}

QImage replay(const platform::Metafile& picture, const Rect& target, bool merge, double zoom)
{
    QImage img = blank(420, 260);
    QPainter p(&img);
    p.scale(zoom, zoom);
    platform::Canvas c(p);
    c.SetMergeReplayedFills(merge);
    c.StretchDraw(target, picture);
    return img;
}

TEST(CanvasFillRects, MergedReplayKeepsEveryPixel)
{
    const platform::Metafile picture = symbolPicture();
    // Targets whose scale puts module edges on half pixels, on awkward
    // fractions and mirrored; painters that scale as well.
    const Rect targets[] = { { 10, 10, 105, 70 }, { 10, 10, 152, 100 }, { 20, 5, 20 + 190, 5 + 121 },
        { 11, 3, 11 + 103, 3 + 67 }, { 30, 7, 30 + 331, 7 + 199 }, { 300, 10, 10, 200 }, { 12, 9, 13, 200 } };
    for (const double zoom : { 1.0, 1.25, 0.7 }) {
        for (const Rect& t : targets) {
            SCOPED_TRACE(testing::Message()
                << "zoom " << zoom << " target " << t.Left << "," << t.Top << "," << t.Right << "," << t.Bottom);
            EXPECT_TRUE(replay(picture, t, true, zoom) == replay(picture, t, false, zoom));
        }
    }
}

} // namespace
