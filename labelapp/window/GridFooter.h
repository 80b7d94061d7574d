#pragma once
// The strip under the grid with the list's totals, each under its column:
// "Rows n" under item, "Labels n" (the labels a run prints) under qty. It
// follows the columns' widths and visibility.
#include <QWidget>

namespace labelapp {

class ItemGridView;
class ItemListModel;

class GridFooter : public QWidget {
    Q_OBJECT
public:
    GridFooter(ItemGridView& grid, ItemListModel& model, QWidget* parent = nullptr);

    // What the footer shows under a column ("" under the others).
    [[nodiscard]] QString textUnder(int column) const;
    // Where a column's cell lies in the footer's coordinates (empty when hidden).
    [[nodiscard]] QRect cellRect(int column) const;
    // Where its text goes: the cell, widened over empty neighbours when the
    // text needs it.
    [[nodiscard]] QRect textRect(int column) const;
    // Both figures in one line ("Rows 300 · Labels 317").
    [[nodiscard]] QString summary() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ItemGridView& grid_;
    ItemListModel& model_;
};

} // namespace labelapp
