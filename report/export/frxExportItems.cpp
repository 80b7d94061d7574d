/*
 * Turns one view on a prepared page into what the non-picture exports need: a text view's text and
 * look as ExportText, or the view drawn alone as SVG or as a raster picture. exportBoundsOf gives
 * the padded rectangle that the two drawing functions take as `bounds`. Both drawing functions
 * shift the view by the page offset minus that rectangle's top-left, so the corner lands at the
 * output's origin. pngBytes and htmlColor then encode the results for the output.
 */
#include "report/export/frxExportItems.h"

#include "platform/qtgui/Canvas.h"
#include "report/views/frxMemoView.h"

#include <QBuffer>
#include <QPainter>
#include <QSvgGenerator>
#include <algorithm>
#include <cmath>

namespace {

// SVG coordinates in tenths of a report pixel keep module edges exact.
constexpr double kSvgScale = 10;
// A view's own picture larger than this is left out: 50 megapixels is a
// whole A4 page at about 1,000 dpi.
constexpr double kMaxPixels = 50e6;

// Rounds any angle to the nearest quarter turn: -100 gives 260, then (260+45)/90 = 3, so 270; 44
// gives 0, 45 gives 90, and 315 wraps to 0.
int quarterTurn(int degrees)
{
    // The second modulo lifts negative angles into 0..359, since C++ % keeps the dividend's sign.
    const int d = ((degrees % 360) + 360) % 360;
    return ((d + 45) / 90 % 4) * 90;
}

} // namespace

namespace report {

std::optional<ExportText> exportTextOf(TfrxView& view, double offsetX, double offsetY)
{
    auto* memo = qobject_cast<TfrxMemoView*>(&view);
    if (!memo)
        return std::nullopt;
    ExportText t;
    t.bounds = QRectF(memo->AbsLeft() + offsetX, memo->AbsTop() + offsetY, memo->Width(), memo->Height());
    t.text = memo->ShownText();
    t.font = memo->Font()->Value();
    t.hAlign = memo->HAlign;
    t.vAlign = memo->VAlign;
    t.wordWrap = memo->WordWrap;
    t.rotation = quarterTurn(memo->Rotation);
    // Only a solid brush counts as a fill; any other brush style leaves clNone.
    t.fill = memo->BrushStyle() == frx::bsSolid ? memo->Color() : platform::clNone;
    t.frameSides = memo->Frame()->Typ;
    t.frameWidth = memo->Frame()->Width;
    t.frameColor = memo->Frame()->Color;
    t.gapX = memo->GapX;
    t.gapY = memo->GapY;
    return t;
}

QRectF exportBoundsOf(TfrxView& view, double offsetX, double offsetY)
{
    const report::Rect r = view.GetRealBounds();
    QRectF bounds(QPointF(r.Left, r.Top), QPointF(r.Right, r.Bottom));
    // Normalizing keeps the width and height positive even when Right lies left of Left.
    bounds = bounds.normalized();
    // A NaN or infinite size gives an empty rectangle, which callers read as nothing drawn.
    if (!std::isfinite(bounds.width()) || !std::isfinite(bounds.height()))
        return {};
    // Frame lines stand on the edges, half outside; a shadow lies beyond.
    double pad = std::clamp(view.Frame()->Width, 0.0, 20.0) / 2 + 1;
    // Frame width 2 gives pad 2; a shadow of width 4 raises it to 6. Widths above 20 count as 20.
    if (view.Frame()->DropShadow)
        pad += std::clamp(view.Frame()->ShadowWidth, 0.0, 20.0);
    return bounds.adjusted(-pad, -pad, pad, pad).translated(offsetX, offsetY);
}

QByteArray exportViewSvg(TfrxView& view, const QRectF& bounds, double offsetX, double offsetY)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // At scale 10 a 30 x 20 bounds gives a 300 x 200 view box.
    const QSizeF size = bounds.size() * kSvgScale;
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setResolution(static_cast<int>(96 * kSvgScale));
    generator.setSize(size.toSize());
    generator.setViewBox(QRectF(QPointF(0, 0), size));
    QPainter painter(&generator);
    platform::Canvas canvas(painter, false, static_cast<int>(96 * kSvgScale));
    view.Draw(
        canvas, kSvgScale, kSvgScale, (offsetX - bounds.left()) * kSvgScale, (offsetY - bounds.top()) * kSvgScale);
    painter.end();
    return bytes;
}

QImage exportViewImage(TfrxView& view, const QRectF& bounds, double offsetX, double offsetY, int dpi)
{
    const double scale = dpi / 96.0;
    const QSizeF size = bounds.size() * scale;
    // The negated test also rejects NaN sizes, as well as pictures below one pixel or above
    // kMaxPixels.
    if (!(size.width() >= 1 && size.height() >= 1 && size.width() * size.height() <= kMaxPixels))
        return {};
    QImage image(static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height())),
        QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.fill(Qt::transparent);
    // 96 dpi gives 96 / 0.0254 = 3779.5, rounded to 3780 dots per metre.
    const int dotsPerMeter = static_cast<int>(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    QPainter painter(&image);
    platform::Canvas canvas(painter, false, dpi);
    view.Draw(canvas, scale, scale, (offsetX - bounds.left()) * scale, (offsetY - bounds.top()) * scale);
    painter.end();
    return image;
}

QByteArray pngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A null image or a failed encoding gives empty bytes, not a partial PNG.
    if (image.isNull() || !image.save(&buffer, "PNG"))
        return {};
    return bytes;
}

QString htmlColor(platform::TColor color)
{
    // Each channel becomes two zero-padded lowercase hex digits, so red 10 gives "0a".
    return QStringLiteral("#%1%2%3")
        .arg(platform::redOf(color), 2, 16, QLatin1Char('0'))
        .arg(platform::greenOf(color), 2, 16, QLatin1Char('0'))
        .arg(platform::blueOf(color), 2, 16, QLatin1Char('0'));
}

} // namespace report
