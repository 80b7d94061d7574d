/*
 * Renders one report element at a printer's resolution and reduces it to pure black and white.
 * printedPicture lays a white label on a black surround, draws the element clipped to the label
 * through drawAt, and thresholds the result. printsInside draws on plain white with no clip and
 * reports whether any black dot appears. Both size their canvas through blank, which refuses empty
 * or oversized windows.
 */
#include "labelapp/verify/SymbolPicture.h"

#include "platform/qtgui/Canvas.h"
#include "report/model/frxClass.h"

#include <QPainter>
#include <cmath>

namespace labelapp {
namespace {

    // Beyond this a picture would take gigabytes; no label printer prints one.
    constexpr double kMaxPixels = 100e6;

    // `view` drawn onto `picture`, whose top-left corner is (left, top) on the band.
    void drawAt(QImage& picture, TfrxView& view, double scale, int dpi, double left, double top, QRect clip = {})
    {
        QPainter painter(&picture);
        if (!clip.isNull())
            painter.setClipRect(clip);
        // Subtracting AbsLeft - Left removes the band's offset; subtracting the window's left
        // moves the window's corner to the picture's origin, all in printer dots.
        platform::Canvas canvas(painter, true, dpi);
        // The element's own position is on its band; the band's is taken off.
        const double offsetX = -(view.AbsLeft() - view.Left() + left) * scale;
        const double offsetY = -(view.AbsTop() - view.Top() + top) * scale;
        view.Draw(canvas, scale, scale, offsetX, offsetY);
    }

    // A printer's dot is printed or not.
    QImage thresholded(const QImage& picture)
    {
        QImage dots = picture.convertToFormat(QImage::Format_Grayscale8);
        for (int y = 0; y < dots.height(); ++y) {
            uchar* line = dots.scanLine(y);
            for (int x = 0; x < dots.width(); ++x)
                line[x] = line[x] < 128 ? 0 : 255;
        }
        return dots;
    }

    QImage blank(const Box& window, double scale, int dpi)
    {
        const double width = std::ceil((window.right - window.left) * scale);
        const double height = std::ceil((window.bottom - window.top) * scale);
        // The negated test also rejects NaN sizes; a window of 10000 by 10001 pixels already
        // exceeds the limit.
        if (!(width >= 1 && height >= 1) || width * height > kMaxPixels)
            return {};
        QImage picture(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
        // 300 dpi gives 11811 dots per metre.
        const int dotsPerMeter = static_cast<int>(std::lround(dpi / 0.0254));
        picture.setDotsPerMeterX(dotsPerMeter);
        picture.setDotsPerMeterY(dotsPerMeter);
        return picture;
    }

} // namespace

QImage printedPicture(TfrxView& view, double labelWidth, double labelHeight, int dpi, Box window)
{
    // Report pixels are taken at 96 to the inch, so 300 dpi scales each one by 3.125.
    const double scale = dpi / 96.0;
    window.left = std::max(window.left, -kBeyondLabel);
    window.top = std::max(window.top, -kBeyondLabel);
    window.right = std::min(window.right, labelWidth + kBeyondLabel);
    window.bottom = std::min(window.bottom, labelHeight + kBeyondLabel);
    if (labelWidth <= 0 || labelHeight <= 0)
        return {};
    QImage picture = blank(window, scale, dpi);
    if (picture.isNull())
        return picture;
    // The label rectangle sits where band (0, 0) falls in the picture: with the default window
    // starting at -24 and scale 3.125, it begins 75 dots in on each side.
    picture.fill(Qt::black);
    const QRect label(static_cast<int>(std::lround(-window.left * scale)),
        static_cast<int>(std::lround(-window.top * scale)), static_cast<int>(std::lround(labelWidth * scale)),
        static_cast<int>(std::lround(labelHeight * scale)));
    {
        QPainter painter(&picture);
        painter.fillRect(label, Qt::white);
    }
    // Nothing prints beyond the label.
    drawAt(picture, view, scale, dpi, window.left, window.top, label);
    return thresholded(picture);
}

QImage printedPicture(TfrxView& view, double labelWidth, double labelHeight, int dpi)
{
    return printedPicture(view, labelWidth, labelHeight, dpi,
        { -kBeyondLabel, -kBeyondLabel, labelWidth + kBeyondLabel, labelHeight + kBeyondLabel });
}

bool printsInside(TfrxView& view, int dpi, Box window)
{
    const double scale = dpi / 96.0;
    QImage picture = blank(window, scale, dpi);
    if (picture.isNull())
        return false;
    // White fill and no clip, unlike printedPicture, so every black dot found is the element's own
    // ink. A window too large or empty reports nothing printed.
    picture.fill(Qt::white);
    drawAt(picture, view, scale, dpi, window.left, window.top);
    const QImage dots = thresholded(picture);
    for (int y = 0; y < dots.height(); ++y) {
        const uchar* line = dots.constScanLine(y);
        for (int x = 0; x < dots.width(); ++x)
            if (line[x] == 0)
                return true;
    }
    return false;
}

} // namespace labelapp
