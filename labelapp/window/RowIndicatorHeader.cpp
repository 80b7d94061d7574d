/*
 * Vertical header that marks the current row with a triangle. `setCurrentRow` repaints only the
 * previous and new sections, and `paintSection` draws the mark over the normal section.
 */
#include "labelapp/window/RowIndicatorHeader.h"

#include <QPainter>
#include <QPolygonF>

namespace labelapp {

namespace {
    // Pixel width that sizeHint puts in place of the base header's width.
    constexpr int kIndicatorWidth = 12;
}

RowIndicatorHeader::RowIndicatorHeader(QWidget* parent)
    : QHeaderView(Qt::Vertical, parent)
{
    setObjectName(QStringLiteral("rowIndicator"));
    // Rows of one height: the view then needs no per-row bookkeeping, which
    // keeps a hundred thousand rows cheap.
    setSectionResizeMode(QHeaderView::Fixed);
    setSectionsClickable(true);
    setHighlightSections(false);
    // Rows may be set as short as one pixel.
    setMinimumSectionSize(1);
}

void RowIndicatorHeader::setCurrentRow(int row)
{
    // -1 means no current row, and no section is repainted for it.
    if (row == currentRow_)
        return;
    const int previous = currentRow_;
    currentRow_ = row;
    if (previous >= 0)
        updateSection(previous);
    if (row >= 0)
        updateSection(row);
}

QSize RowIndicatorHeader::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    size.setWidth(kIndicatorWidth);
    return size;
}

void RowIndicatorHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    // The base section is painted first and the triangle drawn over it.
    QHeaderView::paintSection(painter, rect, logicalIndex);
    if (logicalIndex != currentRow_)
        return;
    painter->save();
    painter->setClipRect(rect);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(palette().color(QPalette::ButtonText));
    const QPointF centre = QRectF(rect).center();
    // The triangle is 4 pixels wide and 8 high, pointing right, centred in the section.
    const QPolygonF triangle { QPointF(centre.x() - 2, centre.y() - 4), QPointF(centre.x() + 2, centre.y()),
        QPointF(centre.x() - 2, centre.y() + 4) };
    painter->drawPolygon(triangle);
    painter->restore();
}

} // namespace labelapp
