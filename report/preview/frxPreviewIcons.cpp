/*
 * Draws each preview tool bar picture with QPainter into a transparent pixmap, in one fixed grid
 * of kSize units, and offers it as the fallback of QIcon::fromTheme under the freedesktop name
 * that themeName gives. The helpers page, magnifier and arrowHead each set their own pen and brush
 * and leave them set, so draw's cases set pen and brush again before drawing their own shapes.
 * Shapes drawn later cover earlier ones, so the order of calls within a case decides what shows on
 * top.
 */
#include "report/preview/frxPreviewIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <array>

namespace {

// Every coordinate in draw is in this 32-unit grid, so changing kSize without scaling the painter
// would crop the pictures or leave them small.
constexpr int kSize = 32; // drawn at twice the tool bar's size, for high dpi

const QColor kInk(0x30, 0x38, 0x48);
const QColor kPaper(0xFF, 0xFF, 0xFF);
const QColor kAccent(0x2F, 0x6F, 0xD0);

// An outlined paper rectangle; its fill hides whatever was drawn behind it.
void page(QPainter& p, const QRectF& r)
{
    p.setPen(QPen(kInk, 2));
    p.setBrush(kPaper);
    p.drawRect(r);
}

// The lens is filled with paper so that lines drawn earlier do not show through it. The handle
// starts at radius * 0.72 along the diagonal, about radius / sqrt 2, so it begins near the rim.
// For example, with centre (13, 13) and radius 9 it runs from (19.48, 19.48) to (29.2, 29.2),
// inside the grid.
void magnifier(QPainter& p, const QPointF& centre, double radius)
{
    p.setPen(QPen(kInk, 3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(kPaper);
    p.drawEllipse(centre, radius, radius);
    const double d = radius * 0.72;
    p.drawLine(centre + QPointF(d, d), centre + QPointF(radius * 1.8, radius * 1.8));
}

// x is always the left edge of the triangle, and its width is 0.8 * h: a left arrow has its tip at
// x, a right arrow its base there. For example, h 18 gives w 14.4, so Next's arrow spans x 9 to
// 23.4 and y 7 to 25.
void arrowHead(QPainter& p, bool left, double x, double y, double h)
{
    QPainterPath path;
    const double w = h * 0.8;
    if (left) {
        path.moveTo(x + w, y - h / 2);
        path.lineTo(x, y);
        path.lineTo(x + w, y + h / 2);
    } else {
        path.moveTo(x, y - h / 2);
        path.lineTo(x + w, y);
        path.lineTo(x, y + h / 2);
    }
    path.closeSubpath();
    // With no pen the filled triangle keeps exactly its computed size, with no stroke added around
    // it.
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawPath(path);
}

void draw(QPainter& p, report::PreviewIcon kind)
{
    switch (kind) {
    case report::PreviewIcon::Print:
        // Paper going in at the top, the printer's body, the sheet coming out.
        page(p, QRectF(9, 3, 14, 9));
        p.setPen(QPen(kInk, 2));
        p.setBrush(QColor(0xB8, 0xC0, 0xCC));
        p.drawRoundedRect(QRectF(3, 11, 26, 12), 2, 2);
        // The outgoing sheet is drawn after the body so that it overlaps the body's lower edge.
        page(p, QRectF(8, 19, 16, 10));
        p.setPen(QPen(kInk, 1.5));
        p.drawLine(QPointF(11, 23), QPointF(21, 23));
        p.drawLine(QPointF(11, 26), QPointF(19, 26));
        p.setPen(Qt::NoPen);
        p.setBrush(kAccent);
        p.drawEllipse(QPointF(25, 15), 1.5, 1.5);
        break;
    // The braces give the local QPainterPath a scope of its own inside the switch.
    case report::PreviewIcon::Export: {
        page(p, QRectF(4, 3, 17, 24));
        p.setPen(QPen(kAccent, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(13, 16), QPointF(27, 16));
        QPainterPath head;
        head.moveTo(24, 10);
        head.lineTo(30, 16);
        head.lineTo(24, 22);
        // page left the paper brush set, so it is cleared here to keep the arrow head a stroked
        // chevron rather than a filled triangle.
        p.setBrush(Qt::NoBrush);
        p.drawPath(head);
        break;
    }
    case report::PreviewIcon::ZoomIn:
    case report::PreviewIcon::ZoomOut:
    // All three share the lens. Find draws nothing more, ZoomOut adds the horizontal bar, and
    // ZoomIn adds a vertical bar across it to make a plus, each 4 units either side of the lens
    // centre and so inside the radius of 9.
    case report::PreviewIcon::Find:
        magnifier(p, QPointF(13, 13), 9);
        if (kind != report::PreviewIcon::Find) {
            p.setPen(QPen(kAccent, 3, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(9, 13), QPointF(17, 13));
            if (kind == report::PreviewIcon::ZoomIn)
                p.drawLine(QPointF(13, 9), QPointF(13, 17));
        }
        break;
    case report::PreviewIcon::PageWidth:
        page(p, QRectF(8, 3, 16, 26));
        p.setPen(QPen(kAccent, 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5, 16), QPointF(27, 16));
        // The left head's tip is at x 1 and the right head spans 24 to 31.2, so the line from 5 to
        // 27 runs into both heads.
        arrowHead(p, true, 1, 16, 9);
        arrowHead(p, false, 24, 16, 9);
        break;
    case report::PreviewIcon::WholePage:
        page(p, QRectF(8, 5, 16, 22));
        p.setPen(QPen(kAccent, 2.5));
        p.setBrush(Qt::NoBrush);
        // Corner marks around the page: all of it is in view.
        for (const auto& [x, y, dx, dy] :
            { std::array<double, 4> { 4, 1, 1, 1 }, std::array<double, 4> { 28, 1, -1, 1 },
                std::array<double, 4> { 4, 31, 1, -1 }, std::array<double, 4> { 28, 31, -1, -1 } }) {
            // Each entry is a corner point and the direction that points into the picture. For
            // example, (28, 1, -1, 1) draws from (28, 1) to (23, 1) and to (28, 6).
            p.drawLine(QPointF(x, y), QPointF(x + 5 * dx, y));
            p.drawLine(QPointF(x, y), QPointF(x, y + 5 * dy));
        }
        break;
    case report::PreviewIcon::First:
        // The bar sits just left of the arrow's tip at x 10; the arrow reaches x 24.4.
        p.fillRect(QRectF(6, 7, 3, 18), kInk);
        arrowHead(p, true, 10, 16, 18);
        break;
    case report::PreviewIcon::Prior:
        arrowHead(p, true, 9, 16, 18);
        break;
    case report::PreviewIcon::Next:
        arrowHead(p, false, 9, 16, 18);
        break;
    case report::PreviewIcon::Last:
        // The arrow spans 8 to 22.4, so the bar at 23 stands just past its tip.
        arrowHead(p, false, 8, 16, 18);
        p.fillRect(QRectF(23, 7, 3, 18), kInk);
        break;
    }
}

const char* themeName(report::PreviewIcon kind)
{
    switch (kind) {
    case report::PreviewIcon::Print:
        return "document-print";
    case report::PreviewIcon::Export:
        return "document-export";
    case report::PreviewIcon::ZoomIn:
        return "zoom-in";
    case report::PreviewIcon::ZoomOut:
        return "zoom-out";
    case report::PreviewIcon::PageWidth:
        return "zoom-fit-width";
    case report::PreviewIcon::WholePage:
        return "zoom-fit-best";
    case report::PreviewIcon::First:
        return "go-first";
    case report::PreviewIcon::Prior:
        return "go-previous";
    case report::PreviewIcon::Next:
        return "go-next";
    case report::PreviewIcon::Last:
        return "go-last";
    case report::PreviewIcon::Find:
        return "edit-find";
    }
    // Reached only by a value outside the listed enumerators.
    return "";
}

} // namespace

namespace report {

QIcon previewIcon(PreviewIcon kind)
{
    // A new pixmap is drawn on each call.
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    {
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        draw(p, kind);
    }
    // The theme's icon is used when the theme has that name; otherwise the drawn pixmap is used.
    return QIcon::fromTheme(QString::fromLatin1(themeName(kind)), QIcon(pixmap));
}

} // namespace report
