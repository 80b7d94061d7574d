#pragma once
// The first free label of a part-used sheet, chosen in the preview: the
// sheet's labels as a grid, the used ones (before the choice) shaded. The
// report lays the labels out again from there.
#include <QDialog>

class QLabel;
class QSpinBox;
class TfrxReport;

namespace report {

// Rows and columns of labels on the first sheet of the report's first data
// band; 0 x 0 when the report has none.
struct SheetGrid {
    int rows = 0;
    int columns = 0;
    [[nodiscard]] int count() const { return rows * columns; }
};
[[nodiscard]] SheetGrid sheetGrid(const TfrxReport& report);

class StartLabelDialog : public QDialog {
    Q_OBJECT
public:
    StartLabelDialog(SheetGrid grid, int startLabel, QWidget* parent = nullptr);
    // From 1, along the rows.
    [[nodiscard]] int StartLabel() const { return start_; }
    void SetStartLabel(int label);

private:
    class SheetView;
    SheetGrid grid_;
    int start_ = 1;
    SheetView* sheet_;
    QSpinBox* row_;
    QSpinBox* column_;
    QLabel* summary_;
};

} // namespace report
