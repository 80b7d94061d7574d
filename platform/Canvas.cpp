/*
 * Draws shapes, text and pictures on a QPainter using the original platform's terms: TColor
 * colours, clNone as "no pen" or "no brush", and that platform's signed font heights. The pen and
 * brush setters push their state to the painter at once. Font changes only mark the font stale,
 * and applyFont builds the QFont lazily before any text is measured or drawn. Calls that change
 * the painter's state for one operation wrap it in save and restore, so the pen, brush and
 * transform stay as the setters left them.
 */
#include "platform/Canvas.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPolygon>
#include <QString>
#include <cstdlib>
#include <vector>

namespace platform {
namespace {

    QColor toQColor(TColor c) { return QColor(redOf(c), greenOf(c), blueOf(c)); }

    QString toQString(std::u16string_view text)
    {
        return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
    }

} // namespace

Metafile::Metafile(int width, int height)
    : width_(width)
    , height_(height)
{
}

// The resolution used to turn the font's height into pixels is the given value when it is
// positive, else the device's logical vertical DPI, else the screen default when the painter has
// no device.
Canvas::Canvas(QPainter& painter, bool isPrinter, int pixelsPerInchY)
    : painter_(painter)
    , isPrinter_(isPrinter)
    , pixelsPerInchY_(pixelsPerInchY > 0 ? pixelsPerInchY
                                         : (painter.device() ? painter.device()->logicalDpiY() : kScreenPixelsPerInch))
    , fontHeight_(font_.Height(pixelsPerInchY_))
{
    // Symbols need crisp edges: no smoothing of shapes, as on the original
    // platform. Text keeps the device's own rendering.
    painter_.setRenderHint(QPainter::Antialiasing, false);
    // Pushes the initial pen and brush to the painter, so drawing done before any setter uses this
    // canvas's colours and not whatever the painter held.
    applyPen();
    applyBrush();
}

Canvas::~Canvas() = default;

void Canvas::SetPenColor(TColor color)
{
    penColor_ = color;
    applyPen();
}

void Canvas::SetPenWidth(int width)
{
    penWidth_ = width;
    applyPen();
}

void Canvas::SetBrushColor(TColor color)
{
    brushColor_ = color;
    applyBrush();
}

void Canvas::applyPen()
{
    // clNone strokes nothing, and the colour is never converted.
    if (penColor_ == clNone) {
        painter_.setPen(Qt::NoPen);
        return;
    }
    QPen pen(toQColor(penColor_));
    // Width 0 would be Qt's cosmetic pen; the platform's pen of width 0 or 1
    // is one unit wide and scales with the picture.
    pen.setWidthF(penWidth_ < 1 ? 1.0 : penWidth_);
    // Mitred joins and square caps make corners and line ends square instead of rounded.
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setCapStyle(Qt::SquareCap);
    painter_.setPen(pen);
}

void Canvas::applyBrush()
{
    if (brushColor_ == clNone)
        painter_.setBrush(Qt::NoBrush);
    else
        painter_.setBrush(toQColor(brushColor_));
}

void Canvas::FillRect(const Rect& r)
{
    // Nothing is drawn for clNone or for a rect with no area, for example Left 5 and Right 5.
    if (brushColor_ == clNone || r.Right <= r.Left || r.Bottom <= r.Top)
        return;
    painter_.fillRect(QRectF(r.Left, r.Top, r.Width(), r.Height()), toQColor(brushColor_));
}

void Canvas::Rectangle(const Rect& in)
{
    // Normalises the corners, so {10, 8, 2, 3} becomes {2, 3, 10, 8} and both corner orders draw
    // the same.
    Rect r { std::min(in.Left, in.Right), std::min(in.Top, in.Bottom), std::max(in.Left, in.Right),
        std::max(in.Top, in.Bottom) };
    if (r.Right <= r.Left || r.Bottom <= r.Top)
        return;
    // Pen and brush of one colour (every symbol module) is one plain fill.
    if (penColor_ == brushColor_ || penColor_ == clNone) {
        FillRect(r);
        return;
    }
    FillRect(r);
    painter_.save();
    painter_.setBrush(Qt::NoBrush);
    QPen pen(toQColor(penColor_));
    // Uses a cosmetic one-pixel outline. The rect shrinks by one in each direction so the line
    // falls on the last pixels inside the filled area.
    pen.setWidth(0);
    painter_.setPen(pen);
    painter_.drawRect(QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1));
    painter_.restore();
}

void Canvas::Polygon(std::span<const Point> points)
{
    if (points.empty())
        return;
    QPolygonF poly;
    poly.reserve(static_cast<qsizetype>(points.size()));
    // A one-unit pen centred on the vertex lines covers the vertex pixels, as
    // on the original platform: the outline runs through pixel centres.
    for (const auto& p : points)
        poly << QPointF(p.X + 0.5, p.Y + 0.5);
    painter_.drawPolygon(poly);
}

void Canvas::SetFont(const platform::Font& font)
{
    font_ = font;
    fontHeight_ = font.Height(pixelsPerInchY_);
    // Only marks the font stale; the QFont is built on the next text call.
    fontDirty_ = true;
}

void Canvas::SetFontHeight(int height)
{
    fontHeight_ = height;
    fontDirty_ = true;
}

void Canvas::SetFontEscapement(int tenthsOfDegree)
{
    escapement_ = tenthsOfDegree;
    fontDirty_ = true;
}

void Canvas::applyFont()
{
    if (!fontDirty_)
        return;
    QFont f(QString::fromStdString(font_.Name));
    f.setBold(font_.Style & fsBold);
    f.setItalic(font_.Style & fsItalic);
    f.setUnderline(font_.Style & fsUnderline);
    f.setStrikeOut(font_.Style & fsStrikeOut);
    f.setStyleStrategy(QFont::PreferMatch);
    // A negative height is the em size in pixels: -12 gives 12. A zero height leaves QFont's
    // default size.
    if (fontHeight_ < 0) {
        f.setPixelSize(std::max(1, -fontHeight_));
    } else if (fontHeight_ > 0) {
        // A positive height is the whole cell: scale the em size to fit it.
        f.setPixelSize(std::max(1, fontHeight_));
        // Example: fontHeight_ 20 and a measured cell of 24 at pixel size 20 give 20*20/24 = 16
        // pixels.
        const int cell = QFontMetrics(f).height();
        if (cell > 0)
            f.setPixelSize(std::max(1, fontHeight_ * fontHeight_ / cell));
    }
    painter_.setFont(f);
    fontDirty_ = false;
}

int Canvas::TextWidth(std::u16string_view text)
{
    applyFont();
    return painter_.fontMetrics().horizontalAdvance(toQString(text));
}

int Canvas::TextHeight(std::u16string_view)
{
    applyFont();
    return painter_.fontMetrics().height();
}

void Canvas::TextOut(int x, int y, std::u16string_view text)
{
    applyFont();
    const QString s = toQString(text);
    painter_.save();
    painter_.setPen(toQColor(font_.Color));
    painter_.translate(x, y);
    // Escapement counts tenths of a degree counter-clockwise, while Qt rotates clockwise with y
    // pointing down. So 900 becomes rotate(-90), and the text runs upward.
    if (escapement_ != 0)
        painter_.rotate(-escapement_ / 10.0);
    const QFontMetrics fm = painter_.fontMetrics();
    // Opaque text paints the brush behind the text's advance, one line high.
    if (!transparentText_ && brushColor_ != clNone)
        painter_.fillRect(QRect(0, 0, fm.horizontalAdvance(s), fm.height()), toQColor(brushColor_));
    // Putting the baseline at the ascent makes (x, y) the top-left corner of the text cell.
    painter_.drawText(QPoint(0, fm.ascent()), s);
    painter_.restore();
}

void Canvas::TextRect(const Rect& clip, int x, int y, std::u16string_view text)
{
    painter_.save();
    painter_.setClipRect(QRect(clip.Left, clip.Top, clip.Width(), clip.Height()), Qt::IntersectClip);
    // Opaque text fills the whole clip rect, not only the text's own box.
    if (!transparentText_)
        FillRect(clip);
    TextOut(x, y, text);
    painter_.restore();
}

void Canvas::DrawWrapped(const Rect& r, std::u16string_view text)
{
    applyFont();
    painter_.save();
    painter_.setPen(toQColor(font_.Color));
    // Negative sizes clamp to 0, so QRect never gets an inverted extent.
    painter_.drawText(QRect(r.Left, r.Top, std::max(0, r.Width()), std::max(0, r.Height())),
        Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, toQString(text));
    painter_.restore();
}

void Canvas::StretchDraw(const Rect& r, const Metafile& picture)
{
    // A picture with no size is skipped, which also keeps the scale divisions off zero.
    if (picture.Width() <= 0 || picture.Height() <= 0)
        return;
    painter_.save();
    painter_.translate(r.Left, r.Top);
    painter_.scale(
        static_cast<double>(r.Width()) / picture.Width(), static_cast<double>(r.Height()) / picture.Height());
    painter_.drawPicture(0, 0, picture.Picture());
    painter_.restore();
    // Makes the next text call set the font on the painter again.
    fontDirty_ = true;
}

void Canvas::StretchDraw(const Rect& r, const QImage& image)
{
    painter_.drawImage(QRect(r.Left, r.Top, r.Width(), r.Height()), image);
}

} // namespace platform
