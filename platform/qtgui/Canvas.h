#pragma once
// The drawing surface the barcode code paints on, with the meanings of the
// Windows graphics device interface: colours as TColor (clNone
// for "none"), rectangles whose right and bottom edges are excluded, polygons
// filled with an outline, fonts by points or by pixel height (negative for a
// character height) turned by an escapement in tenths of a degree, text
// placed by the top-left corner of its cell. One canvas type serves screen,
// QImage, PDF, SVG and printers; this is the only file that knows QPainter.
#include "platform/system/Color.h"
#include "platform/system/Font.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

class QPainter;
class QImage;

namespace platform {

struct Rect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    [[nodiscard]] int Width() const { return Right - Left; }
    [[nodiscard]] int Height() const { return Bottom - Top; }
    bool operator==(const Rect&) const = default;
};

struct Point {
    int X = 0;
    int Y = 0;
};

// A recorded picture (the platform's metafile): drawing commands in picture
// units over a frame of Width x Height units, played back stretched onto a
// rectangle (Canvas::StretchDraw). Parts drawn outside the frame stay
// visible outside the target rectangle. Recorded by a Canvas made over it.
class Metafile {
public:
    Metafile(int width, int height);
    [[nodiscard]] int Width() const { return width_; }
    [[nodiscard]] int Height() const { return height_; }

private:
    friend class Canvas;
    struct TextState {
        platform::Font font;
        int height;
        int escapement;
        bool transparent;
        TColor background;
    };
    struct Command {
        enum class Kind : std::uint8_t { FillRect, Polygon, Text } kind;
        TColor color; // fill, polygon brush
        TColor penColor; // polygon outline
        int penWidth;
        Rect rect; // FillRect
        Point origin; // Text
        std::uint32_t first; // Polygon: first point; Text: string index
        std::uint32_t count; // Polygon: point count; Text: text state index
    };
    int width_;
    int height_;
    std::vector<Command> commands_;
    std::vector<Point> points_;
    std::vector<std::u16string> texts_;
    std::vector<TextState> textStates_;
};

class Canvas {
public:
    // Paints through `painter` (not owned). `isPrinter` marks the report
    // engine's printer canvas. `pixelsPerInchY` 0 takes the device's own.
    explicit Canvas(QPainter& painter, bool isPrinter = false, int pixelsPerInchY = 0);
    // Records into `picture` (not owned) instead of painting; fonts at the
    // given resolution.
    Canvas(Metafile& picture, int pixelsPerInchY);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    [[nodiscard]] bool IsPrinter() const { return isPrinter_; }
    [[nodiscard]] int PixelsPerInchY() const { return pixelsPerInchY_; }

    void SetPenColor(TColor color);
    void SetPenWidth(int width);
    void SetBrushColor(TColor color);
    [[nodiscard]] TColor PenColor() const { return penColor_; }
    [[nodiscard]] TColor BrushColor() const { return brushColor_; }

    // Brush only, pixels Left..Right-1 by Top..Bottom-1.
    void FillRect(const Rect& r);
    // Brush inside, pen outline on the edge pixels; right/bottom excluded.
    void Rectangle(const Rect& r);
    // Filled with the brush, outlined with the pen (of the pen's width,
    // which scales with the picture it is recorded into).
    void Polygon(std::span<const Point> points);

    // Font by points at this canvas's resolution (height from Size).
    void SetFont(const Font& font);
    // Pixel height: negative = character height, positive = cell height.
    void SetFontHeight(int height);
    void SetFontEscapement(int tenthsOfDegree);
    [[nodiscard]] const platform::Font& Font() const { return font_; }
    [[nodiscard]] int FontHeight() const { return fontHeight_; }
    [[nodiscard]] int FontEscapement() const { return escapement_; }

    [[nodiscard]] int TextWidth(std::u16string_view text);
    void SetTransparentText(bool transparent) { transparentText_ = transparent; }
    // Text whose cell's top-left corner (before turning) is (x, y).
    void TextOut(int x, int y, std::u16string_view text);
    // The same, clipped to `clip`, whose area is first filled with the brush
    // (none with clNone).
    void TextRect(const Rect& clip, int x, int y, std::u16string_view text);
    // Word-wrapped at the rectangle's width, from its top-left corner.
    void DrawWrapped(const Rect& r, std::u16string_view text);
    // Why a symbol cannot be shown, in its place: red Arial of 8 points at
    // the report's 96 pixels per inch, grown by `scaleY` device pixels per
    // report pixel, word-wrapped from r's top-left corner. The canvas's own
    // resolution plays no part, so preview, paper and every export show it
    // at one physical size.
    void DrawErrorText(const Rect& r, std::u16string_view text, double scaleY);

    void StretchDraw(const Rect& r, const Metafile& picture);
    void StretchDraw(const Rect& r, const QImage& image);

    // --- Drawing of the report's views (text, lines, shapes, pictures). A
    // recording canvas ignores these: no recorded picture holds them.

    // Drawing between these is cut at r (inside any clipping already in
    // force); pairs nest.
    void BeginClip(const Rect& r);
    void EndClip();

    // A line from (x1, y1) to (x2, y2) in the pen's colour and width. An
    // upright line is centred on the pixels it runs along and cut square at
    // the end points, so a horizontal line from x1 to x2 covers pixels
    // x1..x2-1 like a rectangle would. A slanted line runs between the
    // pixels' middles with round ends, smoothed.
    void Line(int x1, int y1, int x2, int y2);
    // Filled with the brush and outlined with the pen (clNone for either:
    // none). The outline lies inside r, so the shape covers r and no more,
    // whatever the pen's width. Curves are smoothed.
    void Ellipse(const Rect& r);
    // Corners are quarter ellipses of cornerWidth x cornerHeight pixels.
    void RoundRect(const Rect& r, int cornerWidth, int cornerHeight);

    enum class TextHAlign : std::uint8_t { Left, Right, Center, Justify };
    enum class TextVAlign : std::uint8_t { Top, Bottom, Center };
    struct TextLayout {
        TextHAlign hAlign = TextHAlign::Left;
        TextVAlign vAlign = TextVAlign::Top;
        bool wordWrap = true;
        int rotation = 0; // counter-clockwise: 0, 90, 180 or 270 degrees
    };
    // Text set in `box` in the font's colour without background, clipped to
    // `clip`. Lines end at line breaks ("\r\n", "\r" or "\n") and, with
    // wordWrap, between words at the box's width (at its height when turned
    // by 90 or 270 degrees, the text reading upwards for 90).
    void TextInBox(const Rect& box, const Rect& clip, std::u16string_view text, const TextLayout& layout);
    // The image stretched onto r (smoothed), clipped to `clip`. The image is
    // handed on as it is, so a device that keeps pictures (PDF) stores one
    // QImage once however often it is drawn.
    void StretchDraw(const Rect& r, const QImage& image, const Rect& clip);

    // Painting a view does on its own (a gradient, formatted text) straight
    // through the painter, in device pixels, inside the clipping in force;
    // the painter's state is restored afterwards. A recording canvas skips it.
    void PaintWith(const std::function<void(QPainter&)>& paint);

    // ---- Many rectangles of one colour as one shape ----
    // A symbol is thousands of modules; drawn one fill each, a PDF carries
    // thousands of shapes with seams between them. These keep the pixels and
    // make each colour of a symbol one path.

    // The union of `rects` (right and bottom edges excluded; reversed edges
    // are put in order) filled with `color` as one path. A recorded picture
    // keeps the rectangles; its replay merges them again.
    void FillRects(std::span<const Rect> rects, TColor color);
    // Replaying a picture (StretchDraw) fills each run of rectangles in
    // device pixels as one path per colour, later fills covering earlier
    // ones as when drawn one by one. Off: one fill per recorded rectangle,
    // which gives the same pixels and serves as the reference.
    void SetMergeReplayedFills(bool merge) { mergeReplayedFills_ = merge; }
    [[nodiscard]] bool MergeReplayedFills() const { return mergeReplayedFills_; }

private:
    void applyFont();
    void applyPen();
    void applyBrush();
    void replay(const Metafile& picture, const Rect& r);

    QPainter* painter_; // null while recording
    Metafile* recording_ = nullptr;
    bool isPrinter_;
    int pixelsPerInchY_;
    TColor penColor_ = clBlack;
    int penWidth_ = 1;
    TColor brushColor_ = clWhite;
    platform::Font font_;
    int fontHeight_;
    int escapement_ = 0;
    bool transparentText_ = false;
    bool fontDirty_ = true;
    bool penDirty_ = true;
    bool brushDirty_ = true;
    bool mergeReplayedFills_ = true;
};

} // namespace platform
