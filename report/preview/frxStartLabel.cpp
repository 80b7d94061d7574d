/*
 * Works out how many labels fit on one sheet of a report, and lets the user pick the first label
 * still on a part-used sheet, either on a drawn miniature of the sheet or by row and column.
 * sheetGrid reads one page and its bands into a SheetGrid. StartLabelDialog keeps that grid and a
 * 1-based start label; SetStartLabel is the one place that changes the label and then updates the
 * spin boxes, the summary and the SheetView. SheetView reads its owner's grid_ and start_ directly
 * to draw, and passes clicks back through SetStartLabel.
 */
#include "report/preview/frxStartLabel.h"

#include "report/engine/frxReport.h"
#include "report/model/frxPage.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

// A sheet of more labels than this is no sheet to pick from by eye.
constexpr int kMaxGridCells = 2000;

// Non-finite sizes such as NaN or infinity count as zero, so the clamps and comparisons below
// still mean something.
double finiteOrZero(double v) { return std::isfinite(v) ? v : 0; }

} // namespace

namespace report {

// Only the first visible master data band with a dataset name, on any page, decides the grid: the
// function returns at that band whatever the outcome.
SheetGrid sheetGrid(const TfrxReport& report)
{
    for (TfrxReportPage* page : report.Pages()) {
        for (QObject* child : page->children()) {
            auto* master = qobject_cast<TfrxMasterData*>(child);
            if (!master || !master->Visible || master->DataSetName.isEmpty())
                continue;
            const double paper = mmToPixels(std::clamp(finiteOrZero(page->PaperHeight()), 1.0, 5080.0));
            // Room for labels is the paper height minus both margins, then minus each other
            // visible band that is not master data.
            double room = paper - mmToPixels(finiteOrZero(page->TopMargin) + finiteOrZero(page->BottomMargin));
            for (QObject* other : page->children())
                if (auto* band = qobject_cast<TfrxBand*>(other);
                    band && band->Visible && band != master && !qobject_cast<TfrxMasterData*>(band))
                    room -= std::max(0.0, finiteOrZero(band->Height()));
            const double height = std::max(0.0, finiteOrZero(master->Height()));
            const double step = height + std::max(0.0, finiteOrZero(master->RowGap));
            if (height <= 0 || room < height)
                return {};
            // Each row after the first takes its height plus the gap. For example, room 1000,
            // height 100 and gap 20 give 1 + floor(900 / 120) = 8 rows, using 940 of the 1000,
            // while a ninth row would need 1060. The 1e-6 keeps an exact fit, such as room 340,
            // from losing a row to rounding.
            const int rows = 1 + static_cast<int>(std::floor((room - height) / step + 1e-6));
            const int columns = std::clamp(master->Columns, 1, 1000) * std::clamp(page->Columns, 1, 100);
            // The product is taken in 64 bits. A grid over kMaxGridCells is reported as 0 x 0, as
            // is a band with no height or one taller than the room.
            if (static_cast<long long>(rows) * columns > kMaxGridCells)
                return {};
            return { rows, columns };
        }
    }
    return {};
}

// The sheet in miniature: a click picks the first free label.
class StartLabelDialog::SheetView : public QWidget {
public:
    SheetView(StartLabelDialog& owner)
        : owner_(owner)
    {
        setObjectName(QStringLiteral("sheetView"));
        setMinimumSize(220, 280);
        setCursor(Qt::PointingHandCursor);
    }
    // Cells fill row by row: with 3 columns, index 4 is row 1, column 1, both counted from 0.
    [[nodiscard]] QRectF cell(int index) const
    {
        const SheetGrid g = owner_.grid_;
        const QRectF area = rect().adjusted(8, 8, -8, -8);
        // The sheet keeps an A4-like shape inside the widget.
        const double w = std::min(area.width(), area.height() / 1.414);
        const double h = w * 1.414;
        const QRectF sheet(area.center().x() - w / 2, area.center().y() - h / 2, w, h);
        const double cw = sheet.width() / g.columns;
        const double ch = sheet.height() / g.rows;
        return { sheet.left() + (index % g.columns) * cw, sheet.top() + (index / g.columns) * ch, cw, ch };
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const SheetGrid g = owner_.grid_;
        for (int i = 0; i < g.count(); ++i) {
            const QRectF r = cell(i).adjusted(1.5, 1.5, -1.5, -1.5);
            // start_ is 1-based, so cells before index start_ - 1 are hatched as used, and that
            // one cell is highlighted.
            const bool used = i + 1 < owner_.start_;
            const bool first = i + 1 == owner_.start_;
            p.setPen(QPen(first ? palette().highlight().color() : QColor(0x80, 0x80, 0x80), first ? 2 : 1));
            p.setBrush(used ? QBrush(QColor(0xC8, 0xC8, 0xC8), Qt::BDiagPattern)
                            : (first ? palette().highlight().color().lighter(170) : QColor(Qt::white)));
            p.drawRoundedRect(r, 3, 3);
        }
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        // A click that falls outside every cell leaves the choice as it was.
        for (int i = 0; i < owner_.grid_.count(); ++i)
            if (cell(i).contains(event->position())) {
                owner_.SetStartLabel(i + 1);
                return;
            }
    }

private:
    StartLabelDialog& owner_;
};

StartLabelDialog::StartLabelDialog(SheetGrid grid, int startLabel, QWidget* parent)
    : QDialog(parent)
    , grid_(grid)
    , sheet_(new SheetView(*this))
    , row_(new QSpinBox)
    , column_(new QSpinBox)
    , summary_(new QLabel)
{
    setObjectName(QStringLiteral("startLabelDialog"));
    setWindowTitle(tr("First free label"));
    auto* intro = new QLabel(tr("On a part-used sheet, click the first label that is still there. "
                                "The labels before it stay empty on the first page."));
    intro->setWordWrap(true);
    row_->setObjectName(QStringLiteral("rowBox"));
    column_->setObjectName(QStringLiteral("columnBox"));
    row_->setRange(1, std::max(1, grid_.rows));
    column_->setRange(1, std::max(1, grid_.columns));
    summary_->setObjectName(QStringLiteral("summary"));
    auto* form = new QFormLayout;
    form->addRow(tr("Row"), row_);
    form->addRow(tr("Column"), column_);
    form->addRow(summary_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* side = new QVBoxLayout;
    side->addWidget(intro);
    side->addLayout(form);
    side->addStretch(1);
    auto* body = new QHBoxLayout;
    body->addWidget(sheet_, 1);
    body->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(buttons);
    // Turns a row and column into a 1-based label: row 2, column 3 on a 4-column sheet gives 1 * 4
    // + 3 = 7.
    auto fromBoxes = [this] { SetStartLabel((row_->value() - 1) * grid_.columns + column_->value()); };
    connect(row_, &QSpinBox::valueChanged, this, fromBoxes);
    connect(column_, &QSpinBox::valueChanged, this, fromBoxes);
    SetStartLabel(startLabel);
    resize(520, 380);
}

void StartLabelDialog::SetStartLabel(int label)
{
    // Out-of-range labels are clamped, and with an empty grid the label stays at 1.
    start_ = std::clamp(label, 1, std::max(1, grid_.count()));
    // No columns means an empty grid, and skipping this block avoids dividing by zero.
    if (grid_.columns > 0) {
        // Without the blockers, setting the row would fire fromBoxes with the new row and the old
        // column, and overwrite start_ with a wrong label. For label 7 on 4 columns, the row is 6
        // / 4 + 1 = 2 and the column is 6 % 4 + 1 = 3.
        const QSignalBlocker rows(row_);
        const QSignalBlocker columns(column_);
        row_->setValue((start_ - 1) / grid_.columns + 1);
        column_->setValue((start_ - 1) % grid_.columns + 1);
    }
    summary_->setText(start_ == 1
            ? tr("A whole sheet: printing starts at its first label.")
            : tr("Label %1 of %2; %3 used labels stay empty.").arg(start_).arg(grid_.count()).arg(start_ - 1));
    sheet_->update();
}

} // namespace report
