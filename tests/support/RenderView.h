#pragma once
// Draws a report view on white at `scale` device pixels per report pixel,
// with `margin` report pixels around it (room for text outside its frame).
#include "platform/qtgui/Canvas.h"
#include "report/model/frxClass.h"

#include <QImage>
#include <QPainter>

namespace testsupport {

inline QImage renderView(TfrxView& view, double scale, double margin)
{
    view.SetLeft(margin);
    view.SetTop(margin);
    QImage probe(1, 1, QImage::Format_RGB32);
    {
        QPainter p(&probe);
        platform::Canvas c(p);
        view.Draw(c, scale, scale, 0, 0); // brings the size up to date
    }
    QImage img(static_cast<int>((view.Width() + 2 * margin) * scale),
        static_cast<int>((view.Height() + 2 * margin) * scale), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    platform::Canvas c(p);
    view.Draw(c, scale, scale, 0, 0);
    return img;
}

} // namespace testsupport
