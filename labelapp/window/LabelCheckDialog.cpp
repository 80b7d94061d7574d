/*
 * Lists the findings of the label check in a read-only five-column table, with Go back and Print
 * buttons. The findings also run that check behind a progress dialog. `checkBeforePrinting` calls
 * runLabelCheck with a progress callback that doubles as the cancel test. The caller hands the
 * findings to `askToPrintAnyway`, which runs the dialog modally and reports whether it was
 * accepted.
 */
#include "labelapp/window/LabelCheckDialog.h"

#include "labelapp/core/LabelSettings.h"
#include "labelapp/verify/LabelVerify.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

namespace labelapp {

LabelCheckDialog::LabelCheckDialog(const std::vector<LabelProblem>& problems, QWidget* parent)
    : QDialog(parent)
    , table_(new QTableWidget(static_cast<int>(problems.size()), 5, this))
{
    setObjectName(QStringLiteral("labelCheckDialog"));
    setWindowTitle(tr("Check labels"));
    auto* icon = new QLabel;
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    // Whether any finding is a failure picks the message, the print button's caption and the
    // default button.
    const bool failures = hasFailures(problems);
    const int count = static_cast<int>(problems.size());
    // The "%n" text takes a plural form of the problem count; exactly one problem gets its own
    // sentence.
    auto* message = new QLabel(!failures ? tr("The labels will print, but note:")
            : count == 1                 ? tr("One row has labels that would not be what the list says:")
                         : tr("%n findings: labels that would not be what the list says:", nullptr, count));
    message->setWordWrap(true);
    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addWidget(message, 1);

    table_->setObjectName(QStringLiteral("problemTable"));
    table_->setHorizontalHeaderLabels({ tr("Row"), tr("Item"), tr("Barcode text"), tr("Symbology"), tr("Why") });
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setWordWrap(true);
    for (int r = 0; r < static_cast<int>(problems.size()); ++r) {
        const LabelProblem& p = problems[static_cast<std::size_t>(r)];
        // A row number of zero or less marks a finding shared by every row, shown as "all".
        const QString cells[]
            = { p.row > 0 ? QString::number(p.row) : tr("all"), p.item, p.text, p.symbology, problemReason(p) };
        for (int c = 0; c < 5; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // The tooltip repeats the full text for cells that are clipped.
            item->setToolTip(cells[c]);
            if (c == 0)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table_->setItem(r, c, item);
        }
    }
    // The reason takes what the other columns leave and wraps.
    for (int c = 0; c < 4; ++c)
        table_->resizeColumnToContents(c);
    table_->horizontalHeader()->setStretchLastSection(true);
    // Without a horizontal scroll bar, the reason column cannot grow past the view and wraps
    // instead.
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* buttons = new QDialogButtonBox;
    QPushButton* back = buttons->addButton(tr("Go back"), QDialogButtonBox::RejectRole);
    back->setObjectName(QStringLiteral("goBackButton"));
    QPushButton* anyway = buttons->addButton(failures ? tr("Print anyway") : tr("Print"), QDialogButtonBox::AcceptRole);
    anyway->setObjectName(QStringLiteral("printAnywayButton"));
    // Going back is what a failure calls for; warnings leave it to the user.
    (failures ? back : anyway)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(table_, 1);
    layout->addWidget(buttons);
    resize(820, 340);
}

void LabelCheckDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Row heights are measured only once the dialog is shown.
    table_->resizeRowsToContents(); // the reason's column has its width now
}

bool askToPrintAnyway(QWidget* parent, const std::vector<LabelProblem>& problems)
{
    LabelCheckDialog dialog(problems, parent);
    // Only acceptance returns true; closing the window counts as going back.
    return dialog.exec() == QDialog::Accepted;
}

std::optional<std::vector<LabelProblem>> checkBeforePrinting(
    QWidget* parent, const ItemList& list, TfrxReport& report, const LabelSettings& settings, int showAfterMs)
{
    QProgressDialog progress(settings.verifyBeforePrinting ? QObject::tr("Verifying the labels' barcodes...")
                                                           : QObject::tr("Checking the labels' barcodes..."),
        QObject::tr("Cancel"), 0, 1, parent);
    progress.setObjectName(QStringLiteral("labelCheckProgress"));
    progress.setWindowTitle(QObject::tr("Check labels"));
    // With autoClose and autoReset off, reaching the maximum neither hides nor rewinds the dialog;
    // it lasts until the function returns.
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(showAfterMs);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    // The total is set on every call because only the check knows it. Once Cancel is pressed the
    // callback returns false.
    const CheckProgress step = [&progress](int done, int total) {
        progress.setMaximum(total);
        progress.setValue(done); // a modal dialog takes its events here
        return !progress.wasCanceled();
    };
    try {
        // The verify dpi is passed only when verifying; otherwise the check runs without it.
        return runLabelCheck(
            list, report, settings.verifyBeforePrinting ? std::optional(settings.verifyDpi) : std::nullopt, step);
    } catch (const LabelCheckCancelled&) {
        return std::nullopt;
    }
}

} // namespace labelapp
