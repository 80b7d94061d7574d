// Drawing of the two-dimensional symbols: modules as filled rectangles and
// the human-readable text in a band beside the symbol, turned with it.
#include "barcode/matrix/frxBarcode2DBase.h"

#include "platform/qtgui/Canvas.h"
#include "platform/system/Rounding.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

using platform::roundToInt;

constexpr std::int64_t kMaxBitmapPixels = 64LL * 1024 * 1024;
// Larger than any page of any device; beyond it the sums below could wrap.
constexpr int kMaxDevicePixels = 1 << 26;

struct ModuleGeometry {
    long double a, da, b, db;
};

// Where module (row u, column i) lies for each rotation, before rounding.
ModuleGeometry moduleAt(int rotation, int u, int i, long double pw, long double ph, long double sx, long double sy,
    int x, int y, int ww, int hh, int tb)
{
    switch (rotation) {
    case 0:
        return { x + i * pw * sx, pw * sx, y + u * ph * sy, ph * sy };
    case 90:
        return { x + u * ph * sx, ph * sx, y + ww - i * pw * sy, -pw * sy };
    case 180:
        return { x + ww - i * pw * sx, -pw * sx, y + tb + hh - u * ph * sy, -ph * sy };
    case 270:
        return { static_cast<long double>(x + tb + hh) - u * ph * sx, -ph * sx, y + i * pw * sy, pw * sy };
    default:
        return { 0, 0, 0, 0 };
    }
}

// The smallest rectangle holding both (each may have its edges reversed).
platform::Rect spanning(const platform::Rect& a, const platform::Rect& b)
{
    return { std::min({ a.Left, a.Right, b.Left, b.Right }), std::min({ a.Top, a.Bottom, b.Top, b.Bottom }),
        std::max({ a.Left, a.Right, b.Left, b.Right }), std::max({ a.Top, a.Bottom, b.Top, b.Bottom }) };
}

// Whether neighbouring modules meet exactly, edge on edge, with neither a
// seam nor an overlap between them. Columns move only one pair of edges and
// rows the other, so the first row and the first column tell for all.
template <typename ModuleRect> bool modulesTile(int rotation, int rows, int columns, const ModuleRect& moduleRect)
{
    if (rows <= 0 || columns <= 0)
        return false;
    const bool turned = rotation == 90 || rotation == 270;
    auto meet = [](int lo1, int hi1, int lo2, int hi2) {
        const auto [a1, b1] = std::minmax(lo1, hi1);
        const auto [a2, b2] = std::minmax(lo2, hi2);
        return b1 == a2 || b2 == a1;
    };
    for (int i = 1; i < columns; ++i) {
        const platform::Rect p = moduleRect(0, i - 1);
        const platform::Rect q = moduleRect(0, i);
        if (turned ? !meet(p.Top, p.Bottom, q.Top, q.Bottom) : !meet(p.Left, p.Right, q.Left, q.Right))
            return false;
    }
    for (int u = 1; u < rows; ++u) {
        const platform::Rect p = moduleRect(u - 1, 0);
        const platform::Rect q = moduleRect(u, 0);
        if (turned ? !meet(p.Left, p.Right, q.Left, q.Right) : !meet(p.Top, p.Bottom, q.Top, q.Bottom))
            return false;
    }
    return true;
}

} // namespace

void TfrxBarcode2DBase::Draw2DBarcode(platform::Canvas& g, long double scalex, long double scaley, int x, int y) const
{
    if (FRotation != 0 && FRotation != 90 && FRotation != 180 && FRotation != 270)
        return;
    long double sx = scalex * FZoom;
    long double sy = scaley * FZoom;
    int ww = roundToInt(static_cast<long double>(FWidth) * PixelWidth * sx);
    int hh = roundToInt(static_cast<long double>(FHeight) * PixelHeight * sy);
    const int qx = roundToInt(QuietZone * sx);
    const int qy = roundToInt(QuietZone * sy);
    int tb = 0;
    for (const int v : { ww, hh, qx, qy, x, y })
        if (v > kMaxDevicePixels || v < -kMaxDevicePixels)
            return; // sizes from a template that no device can show

    if (FShowText) {
        const platform::Font previous = g.Font();
        const int previousHeight = g.FontHeight();
        const int previousEscapement = g.FontEscapement();
        g.SetFont(FFont);
        // A printer canvas counts points at its own resolution and takes no
        // scale; any other counts them at the report's 96 pixels per inch and
        // takes the scale, whatever resolution an export's device declares.
        // Both give the one physical size.
        const int ppi = g.IsPrinter() ? g.PixelsPerInchY() : platform::kScreenPixelsPerInch;
        const int points = platform::mulDiv(FFont.Size, ppi, 72);
        const long double z = FFontScaled ? FZoom : 1.0L;
        const long double f = g.IsPrinter() ? 1.0L : scaley;
        g.SetFontHeight(-std::clamp(roundToInt(points * z * f), 1, kMaxDevicePixels));
        g.SetFontEscapement(FRotation * 10);
        g.SetBrushColor(FColor);
        g.SetTransparentText(true);
        const int half = g.TextWidth(FText) / 2;
        const int h = std::abs(g.FontHeight());
        tb = h + h / 4;
        const int off = std::max(0, ww / 2 - half);
        platform::Rect band;
        platform::Point origin;
        switch (FRotation) {
        case 0:
            band = { x, y + hh, x + ww, y + hh + tb };
            origin = { x + off, y + hh };
            break;
        case 90:
            band = { x + hh, y, x + hh + tb, y + ww };
            origin = { x + hh, y + ww - off };
            break;
        case 180:
            band = { x, y, x + ww, y + tb };
            origin = { x + ww - off, y + tb };
            break;
        default: // 270
            band = { x, y, x + tb, y + ww };
            origin = { x + tb, y + off };
            break;
        }
        band.Left += qx;
        band.Right += qx;
        band.Top += qy;
        band.Bottom += qy;
        g.TextRect(band, origin.X + qx, origin.Y + qy, FText);
        g.SetFont(previous);
        g.SetFontHeight(previousHeight);
        g.SetFontEscapement(previousEscapement);
    }

    const int pw = PixelWidth;
    const int ph = PixelHeight;
    const bool bitmapMode = sx < 1 || sy < 1;
    const long double SX = sx;
    const long double SY = sy;
    QImage bitmap;
    std::unique_ptr<QPainter> bitmapPainter;
    std::unique_ptr<platform::Canvas> bitmapCanvas;
    platform::Canvas* target = &g;
    int ox = x + qx;
    int oy = y + qy;
    int tbModules = tb;
    if (bitmapMode) {
        std::int64_t bw = std::int64_t { FWidth } * pw;
        std::int64_t bh = std::int64_t { FHeight } * ph;
        if (FRotation == 90 || FRotation == 270)
            std::swap(bw, bh);
        // A module size from a template can ask for more than any bitmap
        // holds; such a symbol cannot be shown small, so nothing is drawn.
        if (bw <= 0 || bh <= 0 || bw * bh > kMaxBitmapPixels)
            return;
        bitmap = QImage(static_cast<int>(bw), static_cast<int>(bh), QImage::Format_RGB32);
        if (bitmap.isNull())
            return;
        bitmap.fill(Qt::white);
        bitmapPainter = std::make_unique<QPainter>(&bitmap);
        bitmapCanvas = std::make_unique<platform::Canvas>(*bitmapPainter);
        target = bitmapCanvas.get();
        sx = sy = 1;
        tbModules = 0;
        ww = FWidth * pw;
        hh = FHeight * ph;
        ox = 0; // the bitmap holds the symbol alone, relative to (x, y)
        oy = 0;
    }

    auto moduleRect = [&](int u, int i) {
        const auto m = moduleAt(FRotation, u, i, pw, ph, sx, sy, ox, oy, ww, hh, tbModules);
        return platform::Rect { roundToInt(m.a), roundToInt(m.b), roundToInt(m.a + m.da), roundToInt(m.b + m.db) };
    };
    if (modulesTile(FRotation, FHeight, FWidth, moduleRect)) {
        // The same pixels in two shapes: the symbol area white (every light
        // module), then each run of dark modules of a row as one rectangle,
        // all of them one path.
        target->SetPenColor(platform::clWhite);
        target->SetBrushColor(platform::clWhite);
        target->Rectangle(spanning(moduleRect(0, 0), moduleRect(FHeight - 1, FWidth - 1)));
        std::vector<platform::Rect> darkRuns;
        for (int u = 0; u < FHeight; ++u) {
            for (int i = 0; i < FWidth;) {
                if (!IsDark(u, i)) {
                    ++i;
                    continue;
                }
                const int first = i;
                while (i < FWidth && IsDark(u, i))
                    ++i;
                darkRuns.push_back(spanning(moduleRect(u, first), moduleRect(u, i - 1)));
            }
        }
        target->FillRects(darkRuns, platform::clBlack);
    } else {
        // Edges that fall on half pixels can round apart (a seam) or onto one
        // another (a later module covers a pixel of the one before); drawn
        // module by module, in order, the picture keeps those pixels.
        platform::TColor current = platform::clNone;
        for (int u = 0; u < FHeight; ++u) {
            for (int i = 0; i < FWidth; ++i) {
                const platform::TColor colour = IsDark(u, i) ? platform::clBlack : platform::clWhite;
                if (colour != current) {
                    target->SetPenColor(colour);
                    target->SetBrushColor(colour);
                    current = colour;
                }
                target->Rectangle(moduleRect(u, i));
            }
        }
    }

    if (bitmapMode) {
        bitmapCanvas.reset();
        bitmapPainter->end();
        int L = 0, T = 0, R = 0, B = 0;
        switch (FRotation) {
        case 0:
        case 180:
            R = roundToInt(static_cast<long double>(FWidth) * pw * SX);
            B = roundToInt(static_cast<long double>(FHeight) * ph * SY);
            T = FRotation == 180 ? tb : 0;
            break;
        default: // 90, 270
            R = roundToInt(static_cast<long double>(FHeight) * ph * SY);
            B = roundToInt(static_cast<long double>(FWidth) * pw * SX);
            L = FRotation == 270 ? tb : 0;
            break;
        }
        g.StretchDraw({ x + L + qx, y + T + qy, x + L + qx + R, y + T + qy + B }, bitmap);
    }
}
