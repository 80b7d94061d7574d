#include "platform/qtgui/Canvas.h"

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <QRegion>
#include <QString>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

namespace platform {
namespace {

    QColor toQColor(TColor c) { return QColor(redOf(c), greenOf(c), blueOf(c)); }

    QString toQString(std::u16string_view text)
    {
        return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
    }

    // The platform's font: a negative height is the character (em) height, a
    // positive one the whole cell.
    // Larger than any text on any device; keeps the arithmetic below in range.
    constexpr long long kMaxPixelSize = 1 << 26;

    QFont makeQFont(const Font& font, int height)
    {
        QFont f(QString::fromStdString(font.Name));
        f.setBold(font.Style & fsBold);
        f.setItalic(font.Style & fsItalic);
        f.setUnderline(font.Style & fsUnderline);
        f.setStrikeOut(font.Style & fsStrikeOut);
        f.setStyleStrategy(QFont::PreferMatch);
        const long long size = std::min(std::llabs(static_cast<long long>(height)), kMaxPixelSize);
        if (height < 0) {
            f.setPixelSize(static_cast<int>(std::max(1LL, size)));
        } else if (height > 0) {
            f.setPixelSize(static_cast<int>(size));
            const long long cell = QFontMetrics(f).height();
            if (cell > 0)
                f.setPixelSize(static_cast<int>(std::clamp(size * size / cell, 1LL, kMaxPixelSize)));
        }
        return f;
    }

    // Text whose cell's top-left corner, before turning, is at (x, y).
    void drawTurnedText(QPainter& p, const QFont& font, QPointF at, int escapement, TColor color, bool transparent,
        TColor background, const QString& text)
    {
        // Upright text needs no turned coordinate system: without one, a
        // PDF gets one text operation instead of a saved and restored state
        // around it. The painter keeps the font and pen; callers know.
        p.setFont(font);
        p.setPen(toQColor(color));
        if (escapement == 0) {
            const QFontMetrics fm = p.fontMetrics();
            if (!transparent && background != clNone)
                p.fillRect(QRectF(at.x(), at.y(), fm.horizontalAdvance(text), fm.height()), toQColor(background));
            p.drawText(QPointF(at.x(), at.y() + fm.ascent()), text);
            return;
        }
        p.save();
        p.translate(at);
        p.rotate(-escapement / 10.0);
        const QFontMetrics fm = p.fontMetrics();
        if (!transparent && background != clNone)
            p.fillRect(QRect(0, 0, fm.horizontalAdvance(text), fm.height()), toQColor(background));
        p.drawText(QPoint(0, fm.ascent()), text);
        p.restore();
    }

    // ---- Many rectangles of one colour as one shape ----

    // The device pixels QPainter::fillRect covers for `area` without
    // smoothing: each edge rounded on its own, as the raster engine does.
    QRect deviceFillRect(const QTransform& toDevice, const QRectF& area)
    {
        const QRectF d = toDevice.mapRect(area);
        int x1 = qRound(d.left());
        int x2 = qRound(d.right());
        int y1 = qRound(d.top());
        int y2 = qRound(d.bottom());
        if (x2 < x1)
            std::swap(x1, x2);
        if (y2 < y1)
            std::swap(y1, y2);
        return QRect(x1, y1, x2 - x1, y2 - y1);
    }

    // One shape of many rectangles: a PDF gets one path of "re" pieces and
    // a single fill, a raster device fills the rectangles as they are.
    void fillAsOneShape(QPainter& p, const QList<QRect>& rects, TColor color)
    {
        if (rects.isEmpty())
            return;
        // Pixels are pixels: plain fills are the raster engine's fast path.
        if (p.paintEngine() && p.paintEngine()->type() == QPaintEngine::Raster) {
            const QColor c = toQColor(color);
            for (const QRect& r : rects)
                p.fillRect(r, c);
            return;
        }
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(toQColor(color));
        p.drawRects(rects.constData(), static_cast<int>(rects.size()));
        p.restore();
    }

    // Fills taken one after another and drawn as one shape per colour. As
    // long as no fill covers pixels of another colour the order between
    // colours does not matter; a fill that does (a text box over the bars)
    // first has the shapes so far drawn, so it lands on top as before.
    class FillBatch {
    public:
        explicit FillBatch(QPainter& p)
            : painter_(p)
        {
        }
        ~FillBatch() { flush(); }
        FillBatch(const FillBatch&) = delete;
        FillBatch& operator=(const FillBatch&) = delete;

        void add(const QRect& device, TColor color)
        {
            if (device.isEmpty())
                return;
            for (const auto& shape : shapes_)
                if (shape.color != color && shape.area.intersects(device)) {
                    flush();
                    break;
                }
            auto own
                = std::find_if(shapes_.begin(), shapes_.end(), [color](const Shape& s) { return s.color == color; });
            if (own == shapes_.end())
                own = shapes_.insert(shapes_.end(), Shape { color, {}, {} });
            // Neighbours of one height (or width) are one rectangle.
            QRect* last = own->rects.isEmpty() ? nullptr : &own->rects.last();
            if (last && last->top() == device.top() && last->bottom() == device.bottom()
                && (last->right() + 1 == device.left() || device.right() + 1 == last->left()))
                *last = last->united(device);
            else if (last && last->left() == device.left() && last->right() == device.right()
                && (last->bottom() + 1 == device.top() || device.bottom() + 1 == last->top()))
                *last = last->united(device);
            else
                own->rects.push_back(device);
            own->area += device;
        }

        // Device pixels: the painter's transform is set aside while filling.
        void flush()
        {
            if (shapes_.empty())
                return;
            const bool transformed = !painter_.transform().isIdentity();
            if (transformed) {
                painter_.save();
                painter_.resetTransform();
            }
            for (const auto& shape : shapes_)
                fillAsOneShape(painter_, shape.rects, shape.color);
            if (transformed)
                painter_.restore();
            shapes_.clear();
        }

    private:
        struct Shape {
            TColor color;
            QList<QRect> rects;
            QRegion area;
        };
        QPainter& painter_;
        std::vector<Shape> shapes_;
    };

} // namespace

Metafile::Metafile(int width, int height)
    : width_(width)
    , height_(height)
{
    commands_.reserve(128);
}

Canvas::Canvas(QPainter& painter, bool isPrinter, int pixelsPerInchY)
    : painter_(&painter)
    , isPrinter_(isPrinter)
    , pixelsPerInchY_(pixelsPerInchY > 0 ? pixelsPerInchY
                                         : (painter.device() ? painter.device()->logicalDpiY() : kScreenPixelsPerInch))
    , fontHeight_(font_.Height(pixelsPerInchY_))
{
    // Symbols need crisp edges: no smoothing of shapes, as on Windows.
    // Text keeps the device's own rendering.
    painter_->setRenderHint(QPainter::Antialiasing, false);
}

Canvas::Canvas(Metafile& picture, int pixelsPerInchY)
    : painter_(nullptr)
    , recording_(&picture)
    , isPrinter_(false)
    , pixelsPerInchY_(pixelsPerInchY)
    , fontHeight_(font_.Height(pixelsPerInchY_))
{
}

Canvas::~Canvas() = default;

// Pen and brush reach the painter only when a shape needs them: fills name
// their colour themselves, and a symbol switches colours at every module.
void Canvas::SetPenColor(TColor color)
{
    penColor_ = color;
    penDirty_ = true;
}

void Canvas::SetPenWidth(int width)
{
    penWidth_ = width;
    penDirty_ = true;
}

void Canvas::SetBrushColor(TColor color)
{
    brushColor_ = color;
    brushDirty_ = true;
}

void Canvas::applyPen()
{
    if (!painter_ || !penDirty_)
        return;
    penDirty_ = false;
    if (penColor_ == clNone) {
        painter_->setPen(Qt::NoPen);
        return;
    }
    QPen pen(toQColor(penColor_));
    // Width 0 would be Qt's cosmetic pen; the platform's pen of width 0 or 1
    // is one unit wide and scales with the picture.
    pen.setWidthF(penWidth_ < 1 ? 1.0 : penWidth_);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setCapStyle(Qt::SquareCap);
    painter_->setPen(pen);
}

void Canvas::applyBrush()
{
    if (!painter_ || !brushDirty_)
        return;
    brushDirty_ = false;
    if (brushColor_ == clNone)
        painter_->setBrush(Qt::NoBrush);
    else
        painter_->setBrush(toQColor(brushColor_));
}

void Canvas::FillRect(const Rect& r)
{
    if (brushColor_ == clNone || r.Right <= r.Left || r.Bottom <= r.Top)
        return;
    if (recording_) {
        recording_->commands_.push_back({ Metafile::Command::Kind::FillRect, brushColor_, clNone, 0, r, {}, 0, 0 });
        return;
    }
    painter_->fillRect(QRect(r.Left, r.Top, r.Width(), r.Height()), toQColor(brushColor_));
}

void Canvas::Rectangle(const Rect& in)
{
    const Rect r { std::min(in.Left, in.Right), std::min(in.Top, in.Bottom), std::max(in.Left, in.Right),
        std::max(in.Top, in.Bottom) };
    if (r.Right <= r.Left || r.Bottom <= r.Top)
        return;
    FillRect(r);
    // Pen and brush of one colour (every symbol module) is the plain fill.
    if (penColor_ == brushColor_ || penColor_ == clNone)
        return;
    const TColor brush = brushColor_;
    brushColor_ = penColor_;
    FillRect({ r.Left, r.Top, r.Right, r.Top + 1 });
    FillRect({ r.Left, r.Bottom - 1, r.Right, r.Bottom });
    FillRect({ r.Left, r.Top, r.Left + 1, r.Bottom });
    FillRect({ r.Right - 1, r.Top, r.Right, r.Bottom });
    brushColor_ = brush;
}

void Canvas::Polygon(std::span<const Point> points)
{
    if (points.empty())
        return;
    // An upright rectangle outlined in its own colour covers exactly the
    // cells from its first to its last vertex: fill that instead of
    // stroking, which is many times faster and allocates nothing.
    if (points.size() == 4 && penColor_ == brushColor_ && penColor_ != clNone && penWidth_ <= 1) {
        const auto xs = std::minmax({ points[0].X, points[1].X, points[2].X, points[3].X });
        const auto ys = std::minmax({ points[0].Y, points[1].Y, points[2].Y, points[3].Y });
        const int minX = xs.first, maxX = xs.second, minY = ys.first, maxY = ys.second;
        auto onCorner = [&](const Point& p) { return (p.X == minX || p.X == maxX) && (p.Y == minY || p.Y == maxY); };
        const bool upright = std::all_of(points.begin(), points.end(), onCorner)
            && (points[0].X == points[1].X || points[0].Y == points[1].Y);
        if (upright) {
            FillRect({ minX, minY, maxX + 1, maxY + 1 });
            return;
        }
    }
    if (recording_) {
        const auto first = static_cast<std::uint32_t>(recording_->points_.size());
        recording_->points_.insert(recording_->points_.end(), points.begin(), points.end());
        recording_->commands_.push_back({ Metafile::Command::Kind::Polygon, brushColor_, penColor_, penWidth_, {}, {},
            first, static_cast<std::uint32_t>(points.size()) });
        return;
    }
    QPolygonF poly;
    poly.reserve(static_cast<qsizetype>(points.size()));
    // A one-unit pen centred on the vertex lines covers the vertex pixels, as
    // on Windows: the outline runs through pixel centres.
    for (const auto& p : points)
        poly << QPointF(p.X + 0.5, p.Y + 0.5);
    applyPen();
    applyBrush();
    painter_->drawPolygon(poly);
}

void Canvas::SetFont(const platform::Font& font)
{
    font_ = font;
    fontHeight_ = font.Height(pixelsPerInchY_);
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
    if (!fontDirty_ || !painter_)
        return;
    painter_->setFont(makeQFont(font_, fontHeight_));
    fontDirty_ = false;
}

int Canvas::TextWidth(std::u16string_view text)
{
    if (!painter_)
        return QFontMetrics(makeQFont(font_, fontHeight_)).horizontalAdvance(toQString(text));
    applyFont();
    return painter_->fontMetrics().horizontalAdvance(toQString(text));
}

void Canvas::TextOut(int x, int y, std::u16string_view text)
{
    if (recording_) {
        auto& states = recording_->textStates_;
        if (states.empty() || !(states.back().font == font_) || states.back().height != fontHeight_
            || states.back().escapement != escapement_ || states.back().transparent != transparentText_
            || states.back().background != brushColor_)
            states.push_back({ font_, fontHeight_, escapement_, transparentText_, brushColor_ });
        recording_->texts_.emplace_back(text);
        recording_->commands_.push_back({ Metafile::Command::Kind::Text, font_.Color, clNone, 0, {}, { x, y },
            static_cast<std::uint32_t>(recording_->texts_.size() - 1), static_cast<std::uint32_t>(states.size() - 1) });
        return;
    }
    applyFont();
    drawTurnedText(*painter_, painter_->font(), QPointF(x, y), escapement_, font_.Color, transparentText_, brushColor_,
        toQString(text));
    penDirty_ = true;
}

void Canvas::TextRect(const Rect& clip, int x, int y, std::u16string_view text)
{
    // As on Windows, a solid brush fills the rectangle; a
    // transparent text background only concerns the characters' own cells.
    FillRect(clip);
    if (recording_) {
        TextOut(x, y, text);
        return;
    }
    painter_->save();
    painter_->setClipRect(QRect(clip.Left, clip.Top, clip.Width(), clip.Height()), Qt::IntersectClip);
    TextOut(x, y, text);
    painter_->restore();
}

void Canvas::DrawWrapped(const Rect& r, std::u16string_view text)
{
    if (!painter_)
        return; // not part of any recorded picture
    applyFont();
    painter_->save();
    painter_->setPen(toQColor(font_.Color));
    painter_->drawText(QRect(r.Left, r.Top, std::max(0, r.Width()), std::max(0, r.Height())),
        Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, toQString(text));
    painter_->restore();
}

void Canvas::DrawErrorText(const Rect& r, std::u16string_view text, double scaleY)
{
    platform::Font f;
    f.Name = "Arial";
    f.Size = std::clamp(roundToInt(8 * scaleY), 1, 1 << 20);
    f.Color = clRed;
    SetFont(f);
    SetFontHeight(f.Height(kScreenPixelsPerInch));
    DrawWrapped(r, text);
}

void Canvas::StretchDraw(const Rect& r, const Metafile& picture)
{
    if (picture.Width() <= 0 || picture.Height() <= 0 || !painter_)
        return;
    replay(picture, r);
}

void Canvas::replay(const Metafile& m, const Rect& r)
{
    const double sx = static_cast<double>(r.Width()) / m.Width();
    const double sy = static_cast<double>(r.Height()) / m.Height();
    auto mapX = [&](double x) { return r.Left + x * sx; };
    auto mapY = [&](double y) { return r.Top + y * sy; };
    QPainter& p = *painter_;
    // Text is set at its device size rather than scaled as outlines, so it
    // is hinted and cached like any other text on the device.
    int fontState = -1;
    QFont font;
    // Rectangles map to rectangles of device pixels only under a painter
    // that neither turns nor shears; otherwise each is filled as recorded.
    const QTransform toDevice = p.transform();
    const bool merge = mergeReplayedFills_ && toDevice.type() <= QTransform::TxScale;
    FillBatch fills(p);
    for (const auto& c : m.commands_) {
        if (c.kind != Metafile::Command::Kind::FillRect)
            fills.flush();
        switch (c.kind) {
        case Metafile::Command::Kind::FillRect: {
            const QRectF area(mapX(c.rect.Left), mapY(c.rect.Top), c.rect.Width() * sx, c.rect.Height() * sy);
            if (merge)
                fills.add(deviceFillRect(toDevice, area), c.color);
            else
                p.fillRect(area, toQColor(c.color));
            break;
        }
        case Metafile::Command::Kind::Polygon: {
            QPolygonF poly;
            for (std::uint32_t i = 0; i < c.count; ++i) {
                const Point& pt = m.points_[c.first + i];
                poly << QPointF(mapX(pt.X + 0.5), mapY(pt.Y + 0.5));
            }
            p.save();
            p.setBrush(c.color == clNone ? QBrush(Qt::NoBrush) : QBrush(toQColor(c.color)));
            if (c.penColor == clNone)
                p.setPen(Qt::NoPen);
            else
                p.setPen(QPen(toQColor(c.penColor), std::max(1, c.penWidth) * (sx + sy) / 2));
            p.drawPolygon(poly);
            p.restore();
            break;
        }
        case Metafile::Command::Kind::Text: {
            const auto& state = m.textStates_[c.count];
            if (static_cast<int>(c.count) != fontState) {
                const double scale = (state.escapement == 900 || state.escapement == 2700) ? sx : sy;
                font = makeQFont(state.font, roundToInt(state.height * scale));
                fontState = static_cast<int>(c.count);
            }
            drawTurnedText(p, font, QPointF(mapX(c.origin.X), mapY(c.origin.Y)), state.escapement, c.color,
                state.transparent, state.background, toQString(m.texts_[c.first]));
            break;
        }
        }
    }
    fills.flush();
    fontDirty_ = true;
    penDirty_ = true;
}

void Canvas::StretchDraw(const Rect& r, const QImage& image)
{
    if (painter_)
        painter_->drawImage(QRect(r.Left, r.Top, r.Width(), r.Height()), image);
}

// --- Drawing of the report's views. Each sets up the painter for itself
// and restores it, so the pen, brush and font the canvas last applied stay
// in force for the drawing code around it.

namespace {

    QRect toQRect(const Rect& r) { return QRect(r.Left, r.Top, std::max(0, r.Width()), std::max(0, r.Height())); }

} // namespace

void Canvas::BeginClip(const Rect& r)
{
    if (!painter_)
        return;
    painter_->save();
    painter_->setClipRect(toQRect(r), Qt::IntersectClip);
}

void Canvas::EndClip()
{
    if (!painter_)
        return;
    painter_->restore();
    // The restored painter has the pen, brush and font of BeginClip's time.
    penDirty_ = brushDirty_ = fontDirty_ = true;
}

void Canvas::PaintWith(const std::function<void(QPainter&)>& paint)
{
    if (!painter_)
        return;
    painter_->save();
    paint(*painter_);
    painter_->restore();
    penDirty_ = brushDirty_ = fontDirty_ = true;
}

void Canvas::Line(int x1, int y1, int x2, int y2)
{
    if (!painter_ || penColor_ == clNone || (x1 == x2 && y1 == y2))
        return;
    QPen pen(toQColor(penColor_));
    pen.setWidthF(penWidth_ < 1 ? 1.0 : penWidth_);
    // Along an upright line the ends are pixel edges, across it the middle
    // of the pixels; a slanted line runs from pixel middle to pixel middle.
    const bool horizontal = y1 == y2;
    const bool vertical = x1 == x2;
    pen.setCapStyle(horizontal || vertical ? Qt::FlatCap : Qt::RoundCap);
    const QPointF from(x1 + (horizontal ? 0.0 : 0.5), y1 + (vertical ? 0.0 : 0.5));
    const QPointF to(x2 + (horizontal ? 0.0 : 0.5), y2 + (vertical ? 0.0 : 0.5));
    painter_->save();
    painter_->setRenderHint(QPainter::Antialiasing, !horizontal && !vertical);
    painter_->setPen(pen);
    painter_->drawLine(from, to);
    painter_->restore();
}

namespace {

    // The pen (or none) and the rectangle its middle runs along, so that
    // the outline stays inside r.
    std::pair<QPen, QRectF> outlineInside(const Rect& r, TColor color, int width)
    {
        if (color == clNone)
            return { QPen(Qt::NoPen), QRectF(toQRect(r)) };
        const double w = std::min<double>(std::max(1, width), std::min(r.Width(), r.Height()) / 2.0);
        QPen pen(toQColor(color));
        pen.setWidthF(std::max(w, 1.0));
        pen.setJoinStyle(Qt::MiterJoin);
        return { pen, QRectF(toQRect(r)).adjusted(w / 2, w / 2, -w / 2, -w / 2) };
    }

} // namespace

void Canvas::Ellipse(const Rect& r)
{
    if (!painter_ || r.Width() <= 0 || r.Height() <= 0)
        return;
    const auto [pen, path] = outlineInside(r, penColor_, penWidth_);
    painter_->save();
    painter_->setRenderHint(QPainter::Antialiasing, true);
    painter_->setPen(pen);
    painter_->setBrush(brushColor_ == clNone ? QBrush(Qt::NoBrush) : QBrush(toQColor(brushColor_)));
    painter_->drawEllipse(path);
    painter_->restore();
}

void Canvas::RoundRect(const Rect& r, int cornerWidth, int cornerHeight)
{
    if (!painter_ || r.Width() <= 0 || r.Height() <= 0)
        return;
    const auto [pen, path] = outlineInside(r, penColor_, penWidth_);
    const double rx = std::clamp(cornerWidth / 2.0, 0.0, path.width() / 2);
    const double ry = std::clamp(cornerHeight / 2.0, 0.0, path.height() / 2);
    painter_->save();
    painter_->setRenderHint(QPainter::Antialiasing, true);
    painter_->setPen(pen);
    painter_->setBrush(brushColor_ == clNone ? QBrush(Qt::NoBrush) : QBrush(toQColor(brushColor_)));
    painter_->drawRoundedRect(path, rx, ry);
    painter_->restore();
}

void Canvas::TextInBox(const Rect& box, const Rect& clip, std::u16string_view text, const TextLayout& layout)
{
    if (!painter_ || text.empty() || font_.Color == clNone || clip.Width() <= 0 || clip.Height() <= 0)
        return;
    QString s = toQString(text);
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(u'\r', u'\n');

    int flags = 0;
    switch (layout.hAlign) {
    case TextHAlign::Left:
        flags |= Qt::AlignLeft;
        break;
    case TextHAlign::Right:
        flags |= Qt::AlignRight;
        break;
    case TextHAlign::Center:
        flags |= Qt::AlignHCenter;
        break;
    case TextHAlign::Justify:
        flags |= Qt::AlignJustify;
        break;
    }
    switch (layout.vAlign) {
    case TextVAlign::Top:
        flags |= Qt::AlignTop;
        break;
    case TextVAlign::Bottom:
        flags |= Qt::AlignBottom;
        break;
    case TextVAlign::Center:
        flags |= Qt::AlignVCenter;
        break;
    }
    if (layout.wordWrap)
        flags |= Qt::TextWordWrap;

    // Turned text is set upright in a box of the turned size around the
    // same middle, then the painter turns it into place.
    const int turn = ((layout.rotation % 360) + 360) % 360;
    const bool across = turn == 90 || turn == 270;
    const double w = std::max(0, across ? box.Height() : box.Width());
    const double h = std::max(0, across ? box.Width() : box.Height());

    applyFont();
    // One upright line that fits its box needs no clipping and no layout:
    // placed by hand, it is one short text operation in a PDF.
    if (turn == 0 && !s.contains(u'\n') && box.Left >= clip.Left && box.Top >= clip.Top && box.Right <= clip.Right
        && box.Bottom <= clip.Bottom) {
        const QFontMetricsF fm(painter_->font(), painter_->device());
        const double advance = fm.horizontalAdvance(s);
        const double lineHeight = fm.height();
        if (advance <= w && lineHeight <= h) {
            double x = box.Left;
            if (layout.hAlign == TextHAlign::Right)
                x = box.Right - advance;
            else if (layout.hAlign == TextHAlign::Center)
                x = box.Left + (w - advance) / 2;
            double y = box.Top;
            if (layout.vAlign == TextVAlign::Bottom)
                y = box.Bottom - lineHeight;
            else if (layout.vAlign == TextVAlign::Center)
                y = box.Top + (h - lineHeight) / 2;
            painter_->setPen(toQColor(font_.Color));
            painter_->drawText(QPointF(x, y + fm.ascent()), s);
            penDirty_ = true;
            return;
        }
    }
    painter_->save();
    painter_->setClipRect(toQRect(clip), Qt::IntersectClip);
    painter_->setPen(toQColor(font_.Color));
    painter_->translate((box.Left + box.Right) / 2.0, (box.Top + box.Bottom) / 2.0);
    painter_->rotate(-turn);
    painter_->drawText(QRectF(-w / 2, -h / 2, w, h), flags, s);
    painter_->restore();
}

void Canvas::StretchDraw(const Rect& r, const QImage& image, const Rect& clip)
{
    if (!painter_ || image.isNull() || r.Width() <= 0 || r.Height() <= 0 || clip.Width() <= 0 || clip.Height() <= 0)
        return;
    painter_->save();
    painter_->setClipRect(toQRect(clip), Qt::IntersectClip);
    painter_->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter_->drawImage(toQRect(r), image);
    painter_->restore();
}

// ---- Many rectangles of one colour as one shape ----

void Canvas::FillRects(std::span<const Rect> rects, TColor color)
{
    if (color == clNone || rects.empty())
        return;
    if (recording_) {
        for (const Rect& in : rects) {
            const Rect r { std::min(in.Left, in.Right), std::min(in.Top, in.Bottom), std::max(in.Left, in.Right),
                std::max(in.Top, in.Bottom) };
            if (r.Right > r.Left && r.Bottom > r.Top)
                recording_->commands_.push_back({ Metafile::Command::Kind::FillRect, color, clNone, 0, r, {}, 0, 0 });
        }
        return;
    }
    QList<QRect> shape;
    shape.reserve(static_cast<qsizetype>(rects.size()));
    for (const Rect& in : rects) {
        const long long left = std::min(in.Left, in.Right);
        const long long top = std::min(in.Top, in.Bottom);
        const long long width = std::max(in.Left, in.Right) - left;
        const long long height = std::max(in.Top, in.Bottom) - top;
        // A rectangle wider than a QRect can hold has no device to show it on.
        if (width > 0 && height > 0 && width <= std::numeric_limits<int>::max()
            && height <= std::numeric_limits<int>::max())
            shape.push_back(QRect(
                static_cast<int>(left), static_cast<int>(top), static_cast<int>(width), static_cast<int>(height)));
    }
    fillAsOneShape(*painter_, shape, color);
}

} // namespace platform
