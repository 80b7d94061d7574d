#pragma once
// A device the canvas can draw onto without QPainter: a writer that emits
// drawing operations itself (the PDF export's page writer). Coordinates
// are device pixels, y downwards, the same as the canvas's. The canvas
// keeps the meanings of its calls (excluded right and bottom edges, text
// placed by its cell) and hands the target plain shapes, text and images.
#include "platform/qtgui/Canvas.h"

#include <QFont>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

class QImage;
class QPainterPath;
class QPen;
class QRectF;
class QTransform;

namespace platform {

class DrawingTarget {
public:
    virtual ~DrawingTarget() = default;

    // Upright rectangles of one colour (edges in order), one shape.
    virtual void FillRects(std::span<const Rect> rects, TColor color) = 0;
    // A grid of columns x rows equal cells over r, each cell whose bit is
    // set (rows of whole bytes, the first cell in the high bit) painted
    // in `color`: a symbol's modules as one small picture.
    virtual void FillCells(const Rect& r, int columns, int rows, std::span<const std::uint8_t> bits, TColor color) = 0;
    // A path filled with `fill` (clNone: not filled) and stroked with `pen`
    // (Qt::NoPen: not stroked).
    virtual void DrawPath(const QPainterPath& path, TColor fill, const QPen& pen) = 0;

    // Text: a font is chosen once and named by the number returned, so
    // the target turns it into its own font only when it changes.
    virtual int SelectFont(const QFont& font) = 0;
    // The same for the canvas's font at a pixel height (as the canvas turns
    // it into a QFont with `make`): a label sets the same few fonts again
    // and again, and comparing them costs less than making a QFont.
    template <typename MakeFont> int SelectFont(const Font& font, int height, const MakeFont& make)
    {
        for (const auto& f : recentFonts_)
            if (f.height == height && f.font == font)
                return f.id;
        const int id = SelectFont(make(font, height));
        if (recentFonts_.size() == 8)
            recentFonts_.erase(recentFonts_.begin());
        recentFonts_.push_back({ font, height, id });
        return id;
    }
    struct Metrics {
        int ascent = 0; // whole pixels, as QFontMetrics gives them
        int height = 0;
        double ascentF = 0; // as QFontMetricsF gives them
        double heightF = 0;
    };
    virtual const Metrics& FontMetrics(int font) = 0;
    // The advance of `text` in device pixels, shaped as DrawText sets it.
    virtual double TextAdvance(int font, std::u16string_view text) = 0;
    // Text on one line, its baseline's start at (x, y), turned about that
    // point by `degrees` counter-clockwise; `spaceStretch` pixels added
    // after each space (justified lines).
    virtual void DrawText(
        int font, double x, double y, double degrees, TColor color, std::u16string_view text, double spaceStretch = 0)
        = 0;

    // Drawing between these is cut at `clip` (inside any clip in force).
    virtual void PushClip(const QRectF& clip) = 0;
    virtual void PopClip() = 0;

    // `smooth`: the picture is smoothed when scaled (a photo), not drawn
    // as sharp pixels (a symbol drawn as a bitmap).
    virtual void DrawImage(const QRectF& target, const QImage& image, bool smooth) = 0;

    // Painting the target cannot take (through QPainter): the target says
    // so, and the canvas draws nothing.
    virtual void Unsupported(std::string_view what) = 0;

private:
    struct RecentFont {
        Font font;
        int height;
        int id;
    };
    std::vector<RecentFont> recentFonts_;
};

} // namespace platform
