/*
 * Draws the download button's 32-pixel picture, a green arrow over a blue tray, and a grey copy of
 * it. Both go into one QIcon as its Normal and Disabled pixmaps.
 */
#include "updater/ButtonPicture.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace updater {

namespace {

    constexpr int pictureSide = 32;

    // Starts transparent so only the arrow and tray cover the button.
    QPixmap drawPicture(const QColor& arrow, const QColor& tray)
    {
        QPixmap pixmap(pictureSide, pictureSide);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);

        QPainterPath shaft;
        shaft.addRoundedRect(QRectF(12.5, 3, 7, 13), 1.5, 1.5);
        QPainterPath head;
        head.moveTo(6, 14);
        head.lineTo(26, 14);
        head.lineTo(16, 24);
        head.closeSubpath();
        // The shaft overlaps the head's top edge, and filling their union paints the arrow as one
        // shape.
        p.fillPath(shaft.united(head), arrow);

        // The tray is an open U of three sides, stroked rather than filled, with round caps on
        // both top ends.
        QPainterPath trayPath;
        trayPath.moveTo(3, 20);
        trayPath.lineTo(3, 29);
        trayPath.lineTo(29, 29);
        trayPath.lineTo(29, 20);
        p.setPen(QPen(tray, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(trayPath);
        return pixmap;
    }

} // namespace

QIcon downloadButtonPicture()
{
    QIcon icon;
    icon.addPixmap(drawPicture(QColor(0x1E, 0x7B, 0x34), QColor(0x33, 0x4A, 0x8C)), QIcon::Normal);
    icon.addPixmap(drawPicture(QColor(0xA8, 0xA8, 0xA8), QColor(0xBE, 0xBE, 0xBE)), QIcon::Disabled);
    return icon;
}

} // namespace updater
