#include "labelapp/verify/SymbolPicture.h"

#include "platform/Canvas.h"
#include "report/frxClass.h"

#include <QPainter>
#include <cmath>

namespace labelapp {

QImage printedPicture(TfrxView& view, double labelWidth, double labelHeight, int dpi)
{
    const double scale = dpi / 96.0;
    const int margin = static_cast<int>(std::lround(kBeyondLabel * scale));
    const int width = static_cast<int>(std::ceil(labelWidth * scale));
    const int height = static_cast<int>(std::ceil(labelHeight * scale));
    // Beyond this a label would take gigabytes; no label printer prints one.
    constexpr double kMaxPixels = 100e6;
    if (labelWidth <= 0 || labelHeight <= 0 || (width + 2.0 * margin) * (height + 2.0 * margin) > kMaxPixels)
        return {};
    QImage picture(width + 2 * margin, height + 2 * margin, QImage::Format_RGB32);
    if (picture.isNull())
        return picture;
    const int dotsPerMeter = static_cast<int>(std::lround(dpi / 0.0254));
    picture.setDotsPerMeterX(dotsPerMeter);
    picture.setDotsPerMeterY(dotsPerMeter);
    picture.fill(Qt::black);
    {
        QPainter painter(&picture);
        painter.fillRect(margin, margin, width, height, Qt::white);
        // Nothing prints beyond the label.
        painter.setClipRect(margin, margin, width, height);
        platform::Canvas canvas(painter, true, dpi);
        // The element's own position is on its band; the band's is taken off.
        const double offsetX = margin - (view.AbsLeft() - view.Left()) * scale;
        const double offsetY = margin - (view.AbsTop() - view.Top()) * scale;
        view.Draw(canvas, scale, scale, offsetX, offsetY);
    }
    // A printer's dot is printed or not.
    QImage dots = picture.convertToFormat(QImage::Format_Grayscale8);
    for (int y = 0; y < dots.height(); ++y) {
        uchar* line = dots.scanLine(y);
        for (int x = 0; x < dots.width(); ++x)
            line[x] = line[x] < 128 ? 0 : 255;
    }
    return dots;
}

} // namespace labelapp
