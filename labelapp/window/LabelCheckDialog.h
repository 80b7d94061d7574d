#pragma once
// "Check labels": the rows whose barcodes cannot print as they are, listed
// before the preview opens, with the choice to print anyway or go back to
// the list and fix them.
#include "labelapp/core/LabelCheck.h"

#include <QDialog>
#include <optional>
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

// Accepted ("Print anyway", or "Print" when there are only warnings) or
// not ("Go back").
[[nodiscard]] bool askToPrintAnyway(QWidget* parent, const std::vector<LabelProblem>& problems);

struct LabelSettings;

// The check before printing, verifying each symbol at the settings' dpi when
// they ask for it, with a progress dialog once it takes longer than
// `showAfterMs`; findings that every row shares come once. Null when the
// user cancelled.
[[nodiscard]] std::optional<std::vector<LabelProblem>> checkBeforePrinting(
    QWidget* parent, const ItemList& list, TfrxReport& report, const LabelSettings& settings, int showAfterMs = 500);

} // namespace labelapp
