#include "labelapp/window/LabelCheckDialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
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
    auto* message = new QLabel(problems.size() == 1
            ? tr("One row has a barcode that cannot print as it is:")
            : tr("%n rows have barcodes that cannot print as they are:", nullptr, static_cast<int>(problems.size())));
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
        const QString cells[] = { QString::number(p.row), p.item, p.text, p.symbology, p.message };
        for (int c = 0; c < 5; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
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
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* buttons = new QDialogButtonBox;
    QPushButton* back = buttons->addButton(tr("Go back"), QDialogButtonBox::RejectRole);
    back->setObjectName(QStringLiteral("goBackButton"));
    back->setDefault(true);
    QPushButton* anyway = buttons->addButton(tr("Print anyway"), QDialogButtonBox::AcceptRole);
    anyway->setObjectName(QStringLiteral("printAnywayButton"));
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
    table_->resizeRowsToContents(); // the reason's column has its width now
}

bool askToPrintAnyway(QWidget* parent, const std::vector<LabelProblem>& problems)
{
    LabelCheckDialog dialog(problems, parent);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace labelapp
