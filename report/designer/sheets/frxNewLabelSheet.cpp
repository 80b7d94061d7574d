/*
 * Dialog for picking or typing a label sheet layout and previewing it. The paper box filters the
 * stock list; picking a stock copies its values into the spin boxes, and any edit goes through
 * valuesEdited, which falls back to the Custom row when the values leave the chosen stock, shows
 * the check result and repaints the preview. Layout gathers the current values, and both the
 * preview and accept judge them through checkLabelStock. The shared filling_ flag stops the list
 * and spin box signals from reacting to changes the dialog makes itself.
 */
#include "report/designer/sheets/frxNewLabelSheet.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Row 0 of the stock list is always "Custom"; stock rows follow and carry their index into the
// full table, not their list row.
constexpr int kCustomRow = 0;

// The sheet drawn to scale: paper, and each label where it will print.
class SheetPicture : public QWidget {
public:
    // The picture reads the dialog's values on every paint, so it needs no update calls of its own
    // beyond repaint requests.
    explicit SheetPicture(const report::NewLabelSheetDialog& dialog, QWidget* parent)
        : QWidget(parent)
        , dialog_(dialog)
    {
        setObjectName(QStringLiteral("sheetPicture"));
        setMinimumSize(180, 240);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const report::LabelStock s = dialog_.Layout();
        const double pw = report::paperWidthMm(s.paper);
        const double ph = report::paperHeightMm(s.paper);
        // Pixels per millimetre that fit the whole paper with 5 px to spare on each side; for a
        // 190×250 widget and A4, min(180/210, 240/297) gives about 0.808.
        const double k = std::min((width() - 10) / pw, (height() - 10) / ph);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Top left corner that centres the scaled paper in the widget.
        const QPointF o((width() - pw * k) / 2, (height() - ph * k) / 2);
        // A grey copy shifted by 2 px is drawn first so the white paper over it casts a shadow.
        p.fillRect(QRectF(o + QPointF(2, 2), QSizeF(pw, ph) * k), QColor(150, 150, 150));
        p.fillRect(QRectF(o, QSizeF(pw, ph) * k), Qt::white);
        // Blue labels when the layout fits the paper, red when checkLabelStock reports a problem.
        const bool fits = report::checkLabelStock(s).isEmpty();
        p.setPen(fits ? QColor(60, 90, 160) : QColor(200, 40, 40));
        p.setBrush(fits ? QColor(225, 235, 250) : QColor(250, 225, 225));
        // Capped at 200 rows and 50 columns, the same limits checkLabelStock and the spin boxes
        // use; each label sits at margin plus index times size plus gap.
        for (int r = 0; r < std::min(s.rows, 200); ++r)
            for (int c = 0; c < std::min(s.columns, 50); ++c)
                p.drawRoundedRect(QRectF(o.x() + (s.leftMargin + c * (s.width + s.columnGap)) * k,
                                      o.y() + (s.topMargin + r * (s.height + s.rowGap)) * k, s.width * k, s.height * k),
                    1.5, 1.5);
    }

private:
    const report::NewLabelSheetDialog& dialog_;
};

// Three decimals round inch-derived values, for example 3.96875 mm shown as 3.969, which is why
// valuesEdited compares gaps and margins within 0.005 mm.
QDoubleSpinBox* millimetres(QWidget* parent, const char* name)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(0, 1000);
    box->setDecimals(3);
    box->setSingleStep(0.1);
    box->setSuffix(QStringLiteral(" mm"));
    return box;
}

} // namespace

namespace report {

NewLabelSheetDialog::NewLabelSheetDialog(const QStringList& dataSets, QWidget* parent)
    : QDialog(parent)
    , paper_(new QComboBox(this))
    , stocks_(new QListWidget(this))
    , columns_(new QSpinBox(this))
    , rows_(new QSpinBox(this))
    , width_(millimetres(this, "labelWidth"))
    , height_(millimetres(this, "labelHeight"))
    , columnGap_(millimetres(this, "columnGap"))
    , rowGap_(millimetres(this, "rowGap"))
    , left_(millimetres(this, "leftMargin"))
    , top_(millimetres(this, "topMargin"))
    , dataSet_(new QComboBox(this))
    , problem_(new QLabel(this))
    , picture_(new SheetPicture(*this, this))
{
    setObjectName(QStringLiteral("newLabelSheet"));
    setWindowTitle(tr("New label sheet"));
    paper_->setObjectName(QStringLiteral("paper"));
    stocks_->setObjectName(QStringLiteral("stocks"));
    columns_->setObjectName(QStringLiteral("columns"));
    rows_->setObjectName(QStringLiteral("rows"));
    dataSet_->setObjectName(QStringLiteral("dataSet"));
    problem_->setObjectName(QStringLiteral("problem"));
    problem_->setStyleSheet(QStringLiteral("color: #b00020"));
    problem_->setWordWrap(true);
    // Each paper item carries its enum value as int data; fillStocks and Layout read it back
    // through currentData.
    paper_->addItem(paperName(report::Paper::A4), static_cast<int>(report::Paper::A4));
    paper_->addItem(paperName(report::Paper::Letter), static_cast<int>(report::Paper::Letter));
    columns_->setRange(1, 50);
    rows_->setRange(1, 200);
    // Editable so a data set name not in the list can be typed; DataSetName trims it.
    dataSet_->setEditable(true);
    dataSet_->addItems(dataSets);
    // With no data sets given, the box still offers one name to start from.
    if (dataSets.isEmpty())
        dataSet_->addItem(QStringLiteral("frxsttemp"));

    auto* form = new QFormLayout;
    form->addRow(tr("Paper"), paper_);
    form->addRow(tr("Labels across"), columns_);
    form->addRow(tr("Labels down"), rows_);
    form->addRow(tr("Label width"), width_);
    form->addRow(tr("Label height"), height_);
    form->addRow(tr("Gap across"), columnGap_);
    form->addRow(tr("Gap down"), rowGap_);
    form->addRow(tr("Left margin"), left_);
    form->addRow(tr("Top margin"), top_);
    form->addRow(tr("Data set"), dataSet_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* side = new QVBoxLayout;
    side->addLayout(form);
    side->addWidget(problem_);
    side->addStretch();
    auto* body = new QHBoxLayout;
    body->addWidget(stocks_, 1);
    body->addLayout(side);
    body->addWidget(picture_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addWidget(buttons);
    resize(820, 420);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Refilling the list runs under filling_, so the values typed so far stay in the boxes and
    // valuesEdited then checks them against the new paper size.
    connect(paper_, &QComboBox::currentIndexChanged, this, [this] {
        fillStocks();
        valuesEdited();
    });
    connect(stocks_, &QListWidget::currentRowChanged, this, &report::NewLabelSheetDialog::showStock);
    // Every spin box change goes through valuesEdited, which keeps the list row, the problem text
    // and the picture in step.
    for (QSpinBox* box : { columns_, rows_ })
        connect(box, &QSpinBox::valueChanged, this, &report::NewLabelSheetDialog::valuesEdited);
    for (QDoubleSpinBox* box : { width_, height_, columnGap_, rowGap_, left_, top_ })
        connect(box, &QDoubleSpinBox::valueChanged, this, &report::NewLabelSheetDialog::valuesEdited);
    fillStocks();
    // Starts on the first stock of the current paper when there is one, otherwise on Custom.
    stocks_->setCurrentRow(stocks_->count() > 1 ? 1 : 0);
}

void NewLabelSheetDialog::fillStocks()
{
    const auto paper = static_cast<report::Paper>(paper_->currentData().toInt());
    // Signals from clearing and adding rows would reach showStock; the flag makes it ignore them.
    filling_ = true;
    stocks_->clear();
    stocks_->addItem(tr("Custom"));
    const auto all = labelStocks();
    for (size_t i = 0; i < all.size(); ++i) {
        const LabelStock& s = all[i];
        if (s.paper != paper)
            continue;
        auto* item = new QListWidgetItem(tr("%1 %2 — %3 labels, %4 × %5 mm")
                                             .arg(QLatin1String(s.maker), QLatin1String(s.code))
                                             .arg(s.columns * s.rows)
                                             .arg(s.width, 0, 'f', 1)
                                             .arg(s.height, 0, 'f', 1),
            stocks_);
        // The list is filtered by paper, so the table index is stored rather than derived from the
        // row.
        item->setData(Qt::UserRole, static_cast<int>(i));
    }
    filling_ = false;
}

void NewLabelSheetDialog::showStock(int row)
{
    // Rows of 0 or less cover Custom and no selection at all; the values in the boxes are left as
    // they are.
    if (filling_ || row <= kCustomRow)
        return;
    const LabelStock& s = labelStocks()[stocks_->item(row)->data(Qt::UserRole).toInt()];
    // Without the flag, each setValue would run valuesEdited on half-copied values, see a mismatch
    // and jump to Custom; one check follows once all values are in.
    filling_ = true;
    columns_->setValue(s.columns);
    rows_->setValue(s.rows);
    width_->setValue(s.width);
    height_->setValue(s.height);
    columnGap_->setValue(s.columnGap);
    rowGap_->setValue(s.rowGap);
    left_->setValue(s.leftMargin);
    top_->setValue(s.topMargin);
    filling_ = false;
    valuesEdited();
}

void NewLabelSheetDialog::valuesEdited()
{
    if (filling_)
        return;
    // Values that no longer match the chosen stock make a custom sheet.
    if (const QListWidgetItem* item = stocks_->currentItem(); item && stocks_->currentRow() > kCustomRow) {
        const LabelStock& s = labelStocks()[item->data(Qt::UserRole).toInt()];
        const LabelStock now = Layout();
        const bool same = s.paper == now.paper && s.columns == now.columns && s.rows == now.rows
            && qFuzzyCompare(1 + s.width, 1 + now.width) && qFuzzyCompare(1 + s.height, 1 + now.height)
            && std::abs(s.columnGap - now.columnGap) < 0.005 && std::abs(s.rowGap - now.rowGap) < 0.005
            && std::abs(s.leftMargin - now.leftMargin) < 0.005 && std::abs(s.topMargin - now.topMargin) < 0.005;
        // The switch to Custom is guarded so it does not count as a user pick.
        if (!same) {
            filling_ = true;
            stocks_->setCurrentRow(kCustomRow);
            filling_ = false;
        }
    }
    problem_->setText(Problem());
    picture_->update();
}

bool NewLabelSheetDialog::ChooseStock(const QString& code)
{
    const auto all = labelStocks();
    for (size_t i = 0; i < all.size(); ++i) {
        if (code != QLatin1String(all[i].code))
            continue;
        // Setting the paper first refills the list through its signal when the paper changes, so
        // the stock's row exists before it is searched for.
        paper_->setCurrentIndex(paper_->findData(static_cast<int>(all[i].paper)));
        for (int row = 1; row < stocks_->count(); ++row)
            if (stocks_->item(row)->data(Qt::UserRole).toInt() == static_cast<int>(i)) {
                stocks_->setCurrentRow(row);
                return true;
            }
    }
    return false;
}

LabelStock NewLabelSheetDialog::Layout() const
{
    // Maker and code stay empty for a custom layout and name the table entry when a stock row is
    // chosen.
    LabelStock s {};
    s.maker = "";
    s.code = "";
    if (const QListWidgetItem* item = stocks_->currentItem(); item && stocks_->currentRow() > kCustomRow) {
        s.maker = labelStocks()[item->data(Qt::UserRole).toInt()].maker;
        s.code = labelStocks()[item->data(Qt::UserRole).toInt()].code;
    }
    s.paper = static_cast<report::Paper>(paper_->currentData().toInt());
    s.columns = columns_->value();
    s.rows = rows_->value();
    s.width = width_->value();
    s.height = height_->value();
    s.columnGap = columnGap_->value();
    s.rowGap = rowGap_->value();
    s.leftMargin = left_->value();
    s.topMargin = top_->value();
    return s;
}

QString NewLabelSheetDialog::DataSetName() const { return dataSet_->currentText().trimmed(); }

// OK closes the dialog only when the values fit; otherwise the reason stays shown and the dialog
// stays open.
void NewLabelSheetDialog::accept()
{
    const QString problem = Problem();
    problem_->setText(problem);
    if (problem.isEmpty())
        QDialog::accept();
}

} // namespace report
