#pragma once
// "New label sheet": the paper, a stock from the makers' table or custom
// values, and a picture of the sheet as it will print. The result is a
// stock description; the designer builds the template from it.
#include "report/designer/sheets/frxLabelStocks.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QSpinBox;

namespace report {

class NewLabelSheetDialog : public QDialog {
    Q_OBJECT
public:
    NewLabelSheetDialog(const QStringList& dataSets, QWidget* parent = nullptr);

    // Chooses a stock of the table by code ("L7160"); false when unknown.
    bool ChooseStock(const QString& code);
    [[nodiscard]] LabelStock Layout() const;
    [[nodiscard]] QString DataSetName() const;
    // Empty when the values fit the paper.
    [[nodiscard]] QString Problem() const { return checkLabelStock(Layout()); }

    void accept() override;

private:
    void fillStocks();
    void showStock(int row);
    void valuesEdited();

    QComboBox* paper_;
    QListWidget* stocks_;
    QSpinBox* columns_;
    QSpinBox* rows_;
    QDoubleSpinBox* width_;
    QDoubleSpinBox* height_;
    QDoubleSpinBox* columnGap_;
    QDoubleSpinBox* rowGap_;
    QDoubleSpinBox* left_;
    QDoubleSpinBox* top_;
    QComboBox* dataSet_;
    QLabel* problem_;
    QWidget* picture_;
    bool filling_ = false;
};

} // namespace report
