#include "report/export/frxPagePicture.h"

namespace {

// Grey pixels (neither black nor white) a page may have and still go to one
// bit a pixel: one in this many...
constexpr qint64 kGreyShare = 20;
// ...and of them, inside a grey area (grey on all four sides): one in this
// many pixels of the page, about a 2.5 mm square at 300 dpi on A4.
constexpr qint64 kGreyAreaShare = 10000;

// On a picture without colour, any channel is the grey level.
bool isGrey(const QRgb* line, int x)
{
    const int level = qBlue(line[x]);
    return level != 0 && level != 255;
}

// Grey pixels with grey above, below, left and right.
qint64 greyAreaPixels(const QImage& picture)
{
    qint64 count = 0;
    const auto line = [&](int y) { return reinterpret_cast<const QRgb*>(picture.constScanLine(y)); };
    for (int y = 1; y + 1 < picture.height(); ++y) {
        const QRgb* above = line(y - 1);
        const QRgb* here = line(y);
        const QRgb* below = line(y + 1);
        for (int x = 1; x + 1 < picture.width(); ++x)
            count += (isGrey(here, x) && isGrey(here, x - 1) && isGrey(here, x + 1) && isGrey(above, x)
                         && isGrey(below, x))
                ? 1
                : 0;
    }
    return count;
}

} // namespace

namespace report {

QImage compactPicture(const QImage& picture)
{
    if (picture.format() != QImage::Format_RGB32 && picture.format() != QImage::Format_ARGB32)
        return picture;
    const bool opaque = picture.format() == QImage::Format_RGB32;
    qint64 greyPixels = 0;
    for (int y = 0; y < picture.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = line[x];
            const int level = qBlue(p);
            if (qRed(p) != level || qGreen(p) != level || (!opaque && qAlpha(p) != 255))
                return picture;
            greyPixels += (level != 0 && level != 255) ? 1 : 0;
        }
    }
    const qint64 pixels = static_cast<qint64>(picture.width()) * picture.height();
    if (greyPixels * kGreyShare <= pixels && greyAreaPixels(picture) * kGreyAreaShare <= pixels)
        return picture.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither | Qt::AvoidDither);
    return picture.convertToFormat(QImage::Format_Grayscale8);
}

} // namespace report
