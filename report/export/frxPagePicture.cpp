#include "report/export/frxPagePicture.h"

namespace {

// Grey pixels (neither black nor white) a page may have and still go to one
// bit a pixel: one in this many.
constexpr qint64 kGreyShare = 20;

} // namespace

QImage frxCompactPicture(const QImage& picture)
{
    if (picture.format() != QImage::Format_RGB32 && picture.format() != QImage::Format_ARGB32)
        return picture;
    const bool opaque = picture.format() == QImage::Format_RGB32;
    qint64 grey = 0;
    for (int y = 0; y < picture.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = line[x];
            const int level = qBlue(p);
            if (qRed(p) != level || qGreen(p) != level || (!opaque && qAlpha(p) != 255))
                return picture;
            grey += (level != 0 && level != 255) ? 1 : 0;
        }
    }
    const qint64 pixels = static_cast<qint64>(picture.width()) * picture.height();
    if (grey * kGreyShare <= pixels)
        return picture.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither | Qt::AvoidDither);
    return picture.convertToFormat(QImage::Format_Grayscale8);
}
