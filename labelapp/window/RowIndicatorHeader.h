#pragma once
// The grid's row indicator: a narrow column left of the rows whose cell
// of the current row carries a triangle. Clicking it selects rows.
#include <QHeaderView>

namespace labelapp {

class RowIndicatorHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit RowIndicatorHeader(QWidget* parent = nullptr);

    void setCurrentRow(int row);
    [[nodiscard]] int currentRow() const { return currentRow_; }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    [[nodiscard]] QSize sizeHint() const override;

private:
    int currentRow_ = -1;
};

} // namespace labelapp
