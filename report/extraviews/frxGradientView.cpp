/*
 * Fills the view's rectangle on the canvas with a gradient from BeginColor to EndColor in the
 * direction Style picks, then draws the frame over it. BeginDraw runs first because it sets FX,
 * FY, FX1 and FY1 from the scale and offset. The fill is painted through canvas.PaintWith with a
 * QPainter clipped to that rectangle.
 */
#include "report/extraviews/frxGradientView.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace {

// Takes only the red, green and blue parts of a platform colour, so the result is always opaque.
QColor qColor(platform::TColor c) { return QColor(platform::redOf(c), platform::greenOf(c), platform::blueOf(c)); }

} // namespace

TfrxGradientView::TfrxGradientView(QObject* owner)
    : TfrxView(owner)
{
}

void TfrxGradientView::Draw(platform::Canvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY)
{
    BeginDraw(canvas, scaleX, scaleY, offsetX, offsetY);
    // A zero or inverted width or height skips the fill, but the frame below is still drawn.
    if (FX1 > FX && FY1 > FY) {
        const QRectF r(FX, FY, FX1 - FX, FY1 - FY);
        const QColor begin = qColor(BeginColor);
        const QColor end = qColor(EndColor);
        canvas.PaintWith([&](QPainter& p) {
            // IntersectClip keeps any clip already set on the painter and adds this rectangle to
            // it.
            p.setClipRect(r, Qt::IntersectClip);
            // With no pen, the ellipse and the triangles are drawn without outlines.
            p.setPen(Qt::NoPen);
            switch (Style) {
            case frxElements::gsHorizontal:
            case frxElements::gsVertical: {
                const QPointF to = Style == frxElements::gsHorizontal ? r.topRight() : r.bottomLeft();
                QLinearGradient g(r.topLeft(), to);
                g.setColorAt(0, begin);
                g.setColorAt(1, end);
                p.fillRect(r, g);
                break;
            }
            case frxElements::gsVertCenter:
            case frxElements::gsHorizCenter: {
                // Stops at 0, 0.5 and 1 put the end colour in the middle. For a 100-pixel-wide
                // gsVertCenter, x=0 and x=100 get the begin colour and x=50 gets the end colour.
                const QPointF to = Style == frxElements::gsVertCenter ? r.topRight() : r.bottomLeft();
                QLinearGradient g(r.topLeft(), to);
                g.setColorAt(0, begin);
                g.setColorAt(0.5, end);
                g.setColorAt(1, begin);
                p.fillRect(r, g);
                break;
            }
            case frxElements::gsElliptic: {
                // A circle gradient scaled to the rectangle makes an ellipse
                // that touches its sides; the corners keep the begin colour.
                p.fillRect(r, begin);
                // For a 200 x 100 rectangle, the scale is 100 x 50, so the unit circle reaches all
                // four sides.
                p.translate(r.center());
                p.scale(r.width() / 2, r.height() / 2);
                QRadialGradient g(QPointF(0, 0), 1);
                g.setColorAt(0, end);
                g.setColorAt(1, begin);
                p.setBrush(g);
                p.drawEllipse(QPointF(0, 0), 1, 1);
                break;
            }
            case frxElements::gsRectangle: {
                // Four triangles from the sides to the centre, each a linear
                // gradient across its own direction.
                const QPointF c = r.center();
                const QPointF tl = r.topLeft();
                const QPointF tr = r.topRight();
                const QPointF bl = r.bottomLeft();
                const QPointF br = r.bottomRight();
                const auto part = [&](const QPolygonF& triangle, QPointF from, QPointF to) {
                    QLinearGradient g(from, to);
                    g.setColorAt(0, begin);
                    g.setColorAt(1, end);
                    p.setBrush(g);
                    p.drawPolygon(triangle);
                };
                // Each gradient runs from the middle of its side to the centre. The top and bottom
                // ones span half the height, the left and right ones half the width, so all four
                // reach the end colour at the centre.
                part(QPolygonF { tl, tr, c }, QPointF(c.x(), r.top()), c);
                part(QPolygonF { bl, br, c }, QPointF(c.x(), r.bottom()), c);
                part(QPolygonF { tl, bl, c }, QPointF(r.left(), c.y()), c);
                part(QPolygonF { tr, br, c }, QPointF(r.right(), c.y()), c);
                break;
            }
            }
        });
    }
    // Drawn after the fill so that the gradient does not cover the frame.
    DrawFrame(canvas);
}
