/*
 * Draws a busy indicator as a ring of rounded segments and moves it on while active. An internal
 * timer calls step, which counts the position up, repaints and emits stepped. paintEvent works out
 * from that count which segment is lit. setActive starts or stops the timer, and Active() is the
 * timer's state, so stopping the timer alone greys the whole ring on the next paint.
 */
#include "updater/AdvCircularProgress.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace updater {

TAdvCircularProgress::TAdvCircularProgress(QWidget* parent)
    : QWidget(parent)
{
    // With no fill, whatever is behind the widget shows between the segments.
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    FTimer.setInterval(100);
    connect(&FTimer, &QTimer::timeout, this, &TAdvCircularProgress::step);
}

void TAdvCircularProgress::setActive(bool active)
{
    if (active)
        FTimer.start();
    else
        FTimer.stop();
    // Repaints at once, so stopping greys the ring without waiting for a tick.
    update();
}

void TAdvCircularProgress::step()
{
    ++FPosition;
    update();
    // FPosition only grows, and the modulo in paintEvent turns it into a segment.
    emit stepped(FPosition);
}

void TAdvCircularProgress::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min(width(), height());
    painter.translate(width() / 2.0, height() / 2.0);
    const qreal outer = side / 2.0 - 2;
    // The segments run radially from 55% of the outer radius out to the edge, so the centre stays
    // open for the dot.
    const qreal inner = outer * 0.55;
    const qreal thickness = std::max<qreal>(2.0, outer * 0.22);

    // The lit segment in the active colour, the two behind it fading through
    // the transition colour, the rest silver.
    const int lit = FPosition % SegmentCount;
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < SegmentCount; ++i) {
        // This counts how many steps segment i trails the lit one: with FPosition 13, lit is 1,
        // segment 0 is 1 behind and segment 11 is 2 behind, so both take the transition colour.
        const int behind = (lit - i + SegmentCount) % SegmentCount;
        QColor colour = InactiveColor;
        if (Active()) {
            if (behind == 0)
                colour = ActiveColor;
            else if (behind <= 2)
                colour = TransitionColor;
        }
        painter.save();
        // The -90 puts segment 0 straight up, and rising i goes clockwise because Qt's y axis
        // points down.
        painter.rotate(360.0 * i / SegmentCount - 90.0);
        QPainterPath segment;
        segment.addRoundedRect(QRectF(inner, -thickness / 2, outer - inner, thickness), thickness / 2, thickness / 2);
        painter.fillPath(segment, colour);
        painter.restore();
    }
    if (Active()) {
        const qreal dot = inner * 0.35;
        painter.setBrush(ProgressColor);
        painter.drawEllipse(QPointF(0, 0), dot, dot);
    }
}

} // namespace updater
