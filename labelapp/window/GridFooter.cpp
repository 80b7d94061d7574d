/*
 * Paints a strip of totals under the item grid and places each figure under its column by reading
 * the grid header's geometry. The constructor repaints whenever the columns are laid out, resized
 * or change geometry. On each totalsChanged it also refreshes the tooltip and accessible name from
 * summary(). paintEvent walks every column and asks textUnder for the figure and textRect for its
 * place. It draws only where both are non-empty.
 */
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
    // A column change moves only where the figures go, so a repaint is enough; the text is read
    // from the model on every paint.
    auto repaint = [this] { update(); };
    connect(&grid_, &ItemGridView::columnsLaidOut, this, repaint);
    connect(grid_.horizontalHeader(), &QHeaderView::sectionResized, this, repaint);
    connect(grid_.horizontalHeader(), &QHeaderView::geometriesChanged, this, repaint);
    // Every edit, removal and reset of the list ends with totalsChanged.
    auto describe = [this] {
        const QString text = summary();
        setToolTip(text);
        setAccessibleName(text);
        update();
    };
    connect(&model_, &ItemListModel::totalsChanged, this, describe);
    // Run once here so that the tooltip and accessible name are set before the model first emits
    // totalsChanged.
    describe();
}

QString GridFooter::textUnder(int column) const
{
    switch (column) {
    case ItemListModel::ItemColumn:
        return model_.rowCountText();
    case ItemListModel::QtyColumn:
        return model_.labelCountText();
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

QString GridFooter::summary() const
{
    return model_.rowCountText() + QStringLiteral(" \u00b7 ") + model_.labelCountText();
}

QRect GridFooter::textRect(int column) const
{
    QRect cell = cellRect(column);
    if (cell.isEmpty())
        return cell;
    // A figure wider than its column runs on over the empty cells to its
    // right rather than being cut.
    const int wanted = fontMetrics().horizontalAdvance(textUnder(column)) + 2 * kTextMargin + 2;
    for (int next = column + 1; cell.width() < wanted && next < ItemListModel::kColumnCount; ++next) {
        if (!textUnder(next).isEmpty())
            break;
        const QRect more = cellRect(next);
        if (!more.isEmpty())
            cell.setRight(more.right());
    }
    return cell;
}

// One text line plus a margin above and below and two more pixels; the width of 100 is only a
// hint.
QSize GridFooter::sizeHint() const { return QSize(100, fontMetrics().height() + 2 * kTextMargin + 2); }

void GridFooter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Flat on the window's colour, no white boxes: the totals are read,
    // never typed into.
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(0, 0, width(), 0);
    painter.setPen(palette().color(QPalette::WindowText));
    for (int column = 0; column < ItemListModel::kColumnCount; ++column) {
        const QString text = textUnder(column);
        const QRect cell = textRect(column);
        if (text.isEmpty() || cell.isEmpty())
            continue;
        painter.drawText(cell.adjusted(kTextMargin, 0, -kTextMargin, 0), int(Qt::AlignLeft | Qt::AlignVCenter), text);
    }
}

} // namespace labelapp
