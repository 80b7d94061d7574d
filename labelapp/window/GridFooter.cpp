#include "labelapp/window/GridFooter.h"

#include "labelapp/window/ItemGridView.h"
#include "labelapp/window/ItemListModel.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace labelapp {

namespace {
    constexpr int kTextMargin = 3;
}

GridFooter::GridFooter(ItemGridView& grid, ItemListModel& model, QWidget* parent)
    : QWidget(parent)
    , grid_(grid)
    , model_(model)
{
    setObjectName(QStringLiteral("gridFooter"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto repaint = [this] { update(); };
    connect(&model_, &ItemListModel::totalsChanged, this, repaint);
    connect(&model_, &QAbstractItemModel::rowsRemoved, this, repaint);
    connect(&model_, &QAbstractItemModel::modelReset, this, repaint);
    connect(&grid_, &ItemGridView::columnsLaidOut, this, repaint);
    connect(grid_.horizontalHeader(), &QHeaderView::sectionResized, this, repaint);
    connect(grid_.horizontalHeader(), &QHeaderView::geometriesChanged, this, repaint);
}

QString GridFooter::textUnder(int column) const
{
    switch (column) {
    case ItemListModel::ItemColumn:
        return model_.rowCountText();
    case ItemListModel::QtyColumn:
        return model_.qtySumText();
    default:
        return {};
    }
}

QRect GridFooter::cellRect(int column) const
{
    const QHeaderView* header = grid_.horizontalHeader();
    if (grid_.isColumnHidden(column))
        return {};
    // The grid's cells begin where its viewport does.
    const QPoint origin = mapFromGlobal(grid_.viewport()->mapToGlobal(QPoint(0, 0)));
    return QRect(origin.x() + header->sectionViewportPosition(column), 0, header->sectionSize(column), height());
}

QSize GridFooter::sizeHint() const { return QSize(100, fontMetrics().height() + 2 * kTextMargin + 2); }

void GridFooter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(0, 0, width(), 0);
    for (int column = 0; column < ItemListModel::kColumnCount; ++column) {
        const QString text = textUnder(column);
        const QRect cell = cellRect(column);
        if (text.isEmpty() || cell.isEmpty())
            continue;
        // Each total in a sunken box of its own, as the grid's footer cells.
        const QRect box = cell.adjusted(1, 2, -1, -2);
        painter.setPen(palette().color(QPalette::Mid));
        painter.setBrush(palette().color(QPalette::Base));
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        painter.setPen(palette().color(QPalette::Text));
        const Qt::Alignment align = column == ItemListModel::QtyColumn ? Qt::AlignRight : Qt::AlignLeft;
        painter.drawText(box.adjusted(kTextMargin, 0, -kTextMargin, 0), int(align | Qt::AlignVCenter), text);
    }
}

} // namespace labelapp
