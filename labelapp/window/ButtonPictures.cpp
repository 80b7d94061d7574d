/*
 * Draws the two button icons by hand with QPainter onto transparent 16 by 16 pixmaps and wraps
 * each in a QIcon; blank() supplies the empty canvas both start from.
 */
#include "labelapp/window/ButtonPictures.h"

#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <array>

namespace labelapp {

namespace {
    constexpr int kSize = 16;

    QPixmap blank()
    {
        QPixmap pixmap(kSize, kSize);
        // A new QPixmap's contents are undefined, so it is cleared to transparent and only the
        // painted shapes show.
        pixmap.fill(Qt::transparent);
        return pixmap;
    }
} // namespace

QIcon barcodePicture()
{
    QPixmap pixmap = blank();
    QPainter p(&pixmap);
    // Bars of widths 1 to 2 with gaps of 1, as a linear symbol has them.
    constexpr std::array<int, 9> widths { 1, 1, 2, 1, 1, 2, 1, 2, 1 };
    int x = 1;
    for (int w : widths) {
        // Each bar covers y = 2 to 13, leaving two pixels above and below, and x moves on by the
        // bar's width plus a one-pixel gap.
        p.fillRect(x, 2, w, 12, Qt::black);
        x += w + 1;
    }
    return QIcon(pixmap);
}

QIcon exitPicture()
{
    QPixmap pixmap = blank();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The door.
    p.fillRect(2, 1, 8, 14, QColor(0x8B, 0x5A, 0x2B));
    p.fillRect(3, 2, 6, 12, QColor(0xC8, 0x8A, 0x4A));
    p.fillRect(7, 8, 1, 2, Qt::black);
    // The arrow leaving it.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xC0, 0x10, 0x10));
    p.drawRect(QRectF(8, 7, 4, 2));
    p.drawPolygon(QPolygonF { QPointF(11, 4), QPointF(15, 8), QPointF(11, 12) });
    return QIcon(pixmap);
}

} // namespace labelapp
