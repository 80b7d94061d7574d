#pragma once
// "Check labels": the rows whose barcodes cannot print as they are, listed
// before the preview opens, with the choice to print anyway or go back to
// the list and fix them.
#include "labelapp/core/LabelCheck.h"

#include <QDialog>
#include <vector>

class QTableWidget;

namespace labelapp {

class LabelCheckDialog : public QDialog {
    Q_OBJECT
public:
    LabelCheckDialog(const std::vector<LabelProblem>& problems, QWidget* parent = nullptr);
    [[nodiscard]] QTableWidget& table() const { return *table_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QTableWidget* table_;
};

// Accepted ("Print anyway") or not ("Go back").
[[nodiscard]] bool askToPrintAnyway(QWidget* parent, const std::vector<LabelProblem>& problems);

} // namespace labelapp
