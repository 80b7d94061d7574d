/*
 * Draws the shape element into its rectangle. Draw orders the rectangle's corners, works out the
 * fill, the outline colour and a pen width that fits, then clips to the rectangle. Inside that
 * clip it calls drawShape, which picks the figure from Shape. Right and Bottom are used as
 * exclusive edges throughout, which is why pixel coordinates subtract 1.
 */
#include "report/views/frxShapeView.h"

#include "platform/system/Rounding.h"
#include "report/views/frxDeviceLength.h"

#include <algorithm>
#include <array>

TfrxShapeView::TfrxShapeView(QObject* owner)
    : TfrxView(owner)
{
}

void TfrxShapeView::Draw(platform::Canvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY)
{
    BeginDraw(canvas, scaleX, scaleY, offsetX, offsetY);
    // Sorting the corners lets a rectangle whose corners are given in swapped order draw like the
    // normal one.
    const platform::Rect r { std::min(FX, FX1), std::min(FY, FY1), std::max(FX, FX1), std::max(FY, FY1) };
    if (r.Width() <= 0 || r.Height() <= 0)
        return;
    // A clear brush gives clNone, so the shape is outlined but not filled.
    const platform::TColor fill = BrushStyle() == frx::bsClear ? platform::clNone : Color();
    const platform::TColor outline = Frame()->Color;
    // The pen is at least 1 pixel and at most half the shorter side. Example: a 30 × 8 rectangle
    // caps any frame width at 4 pixels, so the outline cannot cover more than the whole shape.
    const int pen = std::clamp(
        report::deviceLength(Frame()->Width * FScaleX), 1, std::max(1, std::min(r.Width(), r.Height()) / 2));
    canvas.SetBrushColor(fill);
    canvas.SetPenColor(outline);
    canvas.SetPenWidth(pen);
    // Joins of a wide outline at sharp corners, and the ends of the
    // diagonals, would reach out of the rectangle.
    canvas.BeginClip(r);
    drawShape(canvas, r, outline, pen);
    canvas.EndClip();
}

void TfrxShapeView::drawShape(platform::Canvas& canvas, const platform::Rect& r, platform::TColor outline, int pen)
{
    switch (Shape) {
    case frx::skRectangle:
        // The fill is done with the brush colour set in Draw; the brush is then switched to the
        // outline colour for the border.
        canvas.FillRect(r);
        if (outline != platform::clNone) {
            canvas.SetBrushColor(outline);
            // The rectangle's outline is four filled bands, each pen pixels thick, along the
            // inside of the edges rather than a stroked line, so it never reaches outside r.
            canvas.FillRect({ r.Left, r.Top, r.Right, r.Top + pen });
            canvas.FillRect({ r.Left, r.Bottom - pen, r.Right, r.Bottom });
            canvas.FillRect({ r.Left, r.Top, r.Left + pen, r.Bottom });
            canvas.FillRect({ r.Right - pen, r.Top, r.Right, r.Bottom });
        }
        break;
    case frx::skRoundRectangle: {
        // Curve is a radius and is doubled into the diameter that RoundRect takes; a negative
        // result is treated as 0.
        const int diameter = 2 * std::max(0, report::deviceLength(Curve * FScaleX));
        canvas.RoundRect(r, diameter, diameter);
        break;
    }
    case frx::skEllipse:
        canvas.Ellipse(r);
        break;
    case frx::skTriangle:
    case frx::skDiamond: {
        // Polygon vertices are pixels and the outline is centred on them:
        // pull them in by half the pen so the outline stays inside.
        const int in = outline == platform::clNone ? 0 : pen / 2;
        const int left = r.Left + in;
        const int top = r.Top + in;
        // Right and Bottom are exclusive, so the last pixel column and row are at −1.
        const int right = r.Right - 1 - in;
        const int bottom = r.Bottom - 1 - in;
        const int midX = (left + right) / 2;
        const int midY = (top + bottom) / 2;
        if (Shape == frx::skTriangle) {
            const std::array<platform::Point, 3> points { { { midX, top }, { right, bottom }, { left, bottom } } };
            canvas.Polygon(points);
        } else {
            const std::array<platform::Point, 4> points { { { midX, top }, { right, midY }, { midX, bottom },
                { left, midY } } };
            canvas.Polygon(points);
        }
        break;
    }
    case frx::skDiagonal1:
        // Runs from the top-left pixel to the bottom-right pixel, both inside r.
        canvas.Line(r.Left, r.Top, r.Right - 1, r.Bottom - 1);
        break;
    case frx::skDiagonal2:
        // Runs from the bottom-left pixel to the top-right pixel.
        canvas.Line(r.Left, r.Bottom - 1, r.Right - 1, r.Top);
        break;
    }
}
