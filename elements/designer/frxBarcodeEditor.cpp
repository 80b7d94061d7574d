/*
 * Designer editing for the linear barcode element: a context menu that flips check sum and text
 * display on the selection, and a modal form (TfrxBarcodeEditorForm) that copies the element's
 * settings into widgets. The form shows a preview, the module size at the element's target
 * resolution and how far the symbol overhangs its label. On OK, Edit writes the widgets back
 * through Apply inside one document edit. Every preview or measurement builds a throwaway
 * TfrxBarCodeView through Apply, so the real element is only changed there.
 */
#include "elements/designer/frxBarcodeEditor.h"

#include "elements/linear/frxBarcode.h"
#include "elements/linear/frxBarcodeRTTI.h"
#include "platform/qtgui/Canvas.h"
#include "report/designer/frxDataTree.h"
#include "report/designer/frxDesignerDocument.h"
#include "report/designer/frxPreviewRecords.h"
#include "report/engine/frxReport.h"
#include "report/model/frxModuleSize.h"
#include "report/model/frxPage.h"
#include "report/model/frxRes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <exception>

namespace {

// Index i of this table matches rotations_[i] and the buttons' object names; Apply and
// RotationButton rely on that order.
constexpr int kRotations[4] = { 0, 90, 180, 270 };

// Switches a setting on the selected linear elements that may be changed.
void switchOnSelection(
    report::DesignerDocument& document, const QString& text, bool value, void (TfrxBarCodeView::*set)(bool))
{
    // The whole loop is one document edit named by the menu text; components that are not linear
    // barcodes, or that are restricted by rfDontModify, are skipped.
    document.Edit(text, [&] {
        for (TfrxComponent* c : document.Selection()) {
            auto* view = qobject_cast<TfrxBarCodeView*>(c);
            if (view && !report::DesignerDocument::IsRestricted(*view, frx::rfDontModify))
                (view->*set)(value);
        }
    });
}

// Paints whatever picture the form makes for the area's current size; the form is its parent, so
// the referenced form outlives it.
class PreviewArea : public QWidget {
public:
    explicit PreviewArea(const TfrxBarcodeEditorForm& form, QWidget* parent)
        : QWidget(parent)
        , form_(form)
    {
        setObjectName(QStringLiteral("barcodePreview"));
        // Keeps the area above the 20 pixels PreviewImage takes off each dimension as margin.
        setMinimumSize(260, 160);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // A fresh image is built on every paint, so each repaint encodes the symbol again.
        p.drawImage(0, 0, form_.PreviewImage(size()));
    }

private:
    const TfrxBarcodeEditorForm& form_;
};

} // namespace

// Returns no items for a component that is not a linear barcode. The actions capture the document
// by pointer and the texts and current values by copy, not the editor.
std::vector<report::ComponentEditor::MenuItem> TfrxBarcodeEditor::MenuItems()
{
    auto* view = qobject_cast<TfrxBarCodeView*>(&component_);
    if (!view)
        return {};
    report::DesignerDocument* document = &document_;
    const QString checkSum = report::resourceText(QStringLiteral("bcCalcChecksum"));
    const QString showText = report::resourceText(QStringLiteral("bcShowText"));
    // The item shows the clicked element's setting; choosing it gives every
    // selected element the other value.
    const bool calc = view->CalcCheckSum();
    const bool show = view->ShowText();
    return {
        { checkSum, calc,
            [document, checkSum, calc] {
                // For example, if the clicked element calculates its check sum, calc is true and
                // every selected element is set to false.
                switchOnSelection(*document, checkSum, !calc, &TfrxBarCodeView::SetCalcCheckSum);
            } },
        { showText, show,
            [document, showText, show] {
                switchOnSelection(*document, showText, !show, &TfrxBarCodeView::SetShowText);
            } },
    };
}

// Returns false only for a component that is not a linear barcode; Cancel still returns true.
bool TfrxBarcodeEditor::Edit(QWidget* parent)
{
    auto* view = qobject_cast<TfrxBarCodeView*>(&component_);
    if (!view)
        return false;
    TfrxBarcodeEditorForm form(*view, parent);
    // A restricted element gets a disabled form, and the isEnabled check below keeps OK from
    // applying anything.
    if (report::DesignerDocument::IsRestricted(*view, frx::rfDontModify))
        form.setEnabled(false);
    if (form.exec() == QDialog::Accepted && form.isEnabled())
        document_.Edit(form.windowTitle(), [&] { form.Apply(*view); });
    return true;
}

TfrxZoomSpinBox::TfrxZoomSpinBox(QWidget* parent)
    : QDoubleSpinBox(parent)
{
    setDecimals(2);
    // Zero is allowed here; Apply stores any value below 0.0001 as 1.0.
    setRange(0, 1000);
    setSingleStep(0.1);
}

void TfrxZoomSpinBox::stepBy(int steps)
{
    // Rounds to two decimals to drop floating drift: 1.05 plus one step gives 1.15. A step that
    // reaches 0 or less jumps to 1.0, so 0.1 minus one step lands at 1.0.
    const double next = std::round((value() + steps * singleStep()) * 100) / 100;
    setValue(next <= 0 ? 1.0 : next);
    // Keeps the text selected so typing replaces it.
    selectAll();
}

// across_ is the element's extent across the bars: its width when turned 90 or 270 degrees,
// otherwise its height; the preview and size line reuse it as bar length.
TfrxBarcodeEditorForm::TfrxBarcodeEditorForm(const TfrxBarCodeView& view, QWidget* parent)
    : QDialog(parent)
    , code_(new QLineEdit(this))
    , type_(new QComboBox(this))
    , zoom_(new TfrxZoomSpinBox(this))
    , moduleWidth_(new QDoubleSpinBox(this))
    , size_(new QLabel(this))
    , text_(view.Text())
    , targetDpi_(frx::TargetDpiOf(view))
    , across_(view.Rotation() == 90 || view.Rotation() == 270 ? view.Width() : view.Height())
    , checkSum_(new QCheckBox(report::resourceText(QStringLiteral("bcCalcChecksum")), this))
    , showText_(new QCheckBox(report::resourceText(QStringLiteral("bcShowText")), this))
    , preview_(new PreviewArea(*this, this))
    , previewNote_(new QLabel(this))
    , overhang_(new QLabel(this))
    , fieldButton_(new QToolButton(this))
    , report_(view.Report())
    , place_(view.Left(), view.Top(), view.Width(), view.Height())
    , halign_(view.HAlign())
    , dataSetName_(view.DataSetName())
    , dataField_(view.DataField())
{
    setObjectName(QStringLiteral("TfrxBarcodeEditorForm"));
    setWindowTitle(report::resourceText(QStringLiteral("bcFormCaption")));
    code_->setObjectName(QStringLiteral("code"));
    type_->setObjectName(QStringLiteral("barType"));
    zoom_->setObjectName(QStringLiteral("zoom"));
    checkSum_->setObjectName(QStringLiteral("calcCheckSum"));
    showText_->setObjectName(QStringLiteral("showText"));
    // The palette's names, so the entry chosen there is found here.
    for (int i = 0; i < kBarcodeTypeCount; ++i)
        type_->addItem(QString::fromLatin1(LinearBarcodeCaption(i)), i);
    // label_ stays empty unless the parent is a component, and updateOverhang then reports
    // nothing.
    if (const auto* band = qobject_cast<const TfrxComponent*>(view.parent()))
        label_ = QSizeF(band->Width(), band->Height());
    previewNote_->setObjectName(QStringLiteral("previewNote"));
    previewNote_->setWordWrap(true);
    overhang_->setObjectName(QStringLiteral("overhang"));
    overhang_->setWordWrap(true);
    overhang_->setStyleSheet(QStringLiteral("color: #b00020"));
    fieldButton_->setObjectName(QStringLiteral("fieldButton"));
    fieldButton_->setText(QObject::tr("Field"));
    fieldButton_->setToolTip(QObject::tr("Put a field of the data tree into the Code"));
    fieldButton_->setPopupMode(QToolButton::InstantPopup);
    auto* fields = new QMenu(fieldButton_);
    fields->setObjectName(QStringLiteral("fieldMenu"));
    if (report_)
        for (const report::FieldGroup& group : report::fieldGroups(*report_)) {
            QMenu* sub = fields->addMenu(group.name);
            for (const QString& field : group.fields)
                sub->addAction(field, this, [this, ds = group.name, field] { InsertField(ds, field); });
            if (group.fields.isEmpty())
                sub->addAction(group.hint.isEmpty() ? QObject::tr("(no fields)") : group.hint)->setEnabled(false);
        }
    fieldButton_->setMenu(fields);
    // The button is disabled when there is no report or it has no data sets.
    fieldButton_->setEnabled(!fields->isEmpty());

    code_->setText(view.Expression());
    type_->setCurrentIndex(static_cast<int>(view.BarType()));
    zoom_->setValue(view.Zoom());
    moduleWidth_->setObjectName(QStringLiteral("moduleWidthMM"));
    moduleWidth_->setDecimals(3);
    // The range runs from 0 to 25.4 mm; 0 shows the special text, and updateSize then clears the
    // size line.
    moduleWidth_->setRange(0, 25.4);
    moduleWidth_->setSingleStep(0.01);
    moduleWidth_->setSpecialValueText(QObject::tr("off (Zoom)"));
    moduleWidth_->setValue(view.ModuleWidthMM());
    size_->setObjectName(QStringLiteral("moduleSize"));
    size_->setWordWrap(true);
    checkSum_->setChecked(view.CalcCheckSum());
    showText_->setChecked(view.ShowText());

    auto* rotation = new QGroupBox(report::resourceText(QStringLiteral("bcRotationLbl")), this);
    auto* rotationLayout = new QVBoxLayout(rotation);
    for (int i = 0; i < 4; ++i) {
        rotations_[i] = new QRadioButton(QStringLiteral("%1°").arg(kRotations[i]), rotation);
        rotations_[i]->setObjectName(QStringLiteral("rotation%1").arg(kRotations[i]));
        rotations_[i]->setChecked(view.Rotation() == kRotations[i]);
        rotationLayout->addWidget(rotations_[i]);
        connect(rotations_[i], &QRadioButton::toggled, preview_, qOverload<>(&QWidget::update));
    }
    // A rotation outside the four values checks 0°, so Apply always finds one checked button.
    if (!std::any_of(std::begin(rotations_), std::end(rotations_), [](auto* b) { return b->isChecked(); }))
        rotations_[0]->setChecked(true);

    auto* options = new QGroupBox(report::resourceText(QStringLiteral("bcOptionsLbl")), this);
    auto* optionsLayout = new QVBoxLayout(options);
    optionsLayout->addWidget(checkSum_);
    optionsLayout->addWidget(showText_);
    auto* zoomRow = new QHBoxLayout;
    zoomRow->addWidget(new QLabel(report::resourceText(QStringLiteral("bcZoomLbl")), options));
    zoomRow->addWidget(zoom_, 1);
    optionsLayout->addLayout(zoomRow);
    auto* moduleRow = new QHBoxLayout;
    moduleRow->addWidget(new QLabel(QObject::tr("Module width (mm)"), options));
    moduleRow->addWidget(moduleWidth_, 1);
    optionsLayout->addLayout(moduleRow);

    auto* form = new QFormLayout;
    auto* codeRow = new QHBoxLayout;
    codeRow->addWidget(code_, 1);
    codeRow->addWidget(fieldButton_);
    form->addRow(report::resourceText(QStringLiteral("bcCodeLbl")), codeRow);
    form->addRow(report::resourceText(QStringLiteral("bcTypeLbl")), type_);
    auto* settings = new QHBoxLayout;
    settings->addWidget(options, 1);
    settings->addWidget(rotation);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(settings);
    layout->addWidget(size_);
    layout->addWidget(previewNote_);
    layout->addWidget(preview_, 1);
    layout->addWidget(overhang_);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(type_, &QComboBox::currentIndexChanged, preview_, qOverload<>(&QWidget::update));
    connect(zoom_, &QDoubleSpinBox::valueChanged, preview_, qOverload<>(&QWidget::update));
    connect(moduleWidth_, &QDoubleSpinBox::valueChanged, preview_, qOverload<>(&QWidget::update));
    for (auto* box : { zoom_, moduleWidth_ })
        connect(box, &QDoubleSpinBox::valueChanged, this, &TfrxBarcodeEditorForm::updateSize);
    connect(type_, &QComboBox::currentIndexChanged, this, &TfrxBarcodeEditorForm::updateSize);
    for (auto* box : { checkSum_, showText_ })
        connect(box, &QCheckBox::toggled, this, &TfrxBarcodeEditorForm::updateSize);
    for (auto* button : rotations_)
        connect(button, &QRadioButton::toggled, this, &TfrxBarcodeEditorForm::updateSize);
    // The preview text is worked out before the overhang, because updateOverhang measures
    // previewText_.
    connect(code_, &QLineEdit::textChanged, this, [this] {
        updatePreviewText();
        updateOverhang();
        preview_->update();
    });
    connect(type_, &QComboBox::currentIndexChanged, this, &TfrxBarcodeEditorForm::updateOverhang);
    for (auto* box : { zoom_, moduleWidth_ })
        connect(box, &QDoubleSpinBox::valueChanged, this, &TfrxBarcodeEditorForm::updateOverhang);
    for (auto* box : { checkSum_, showText_ })
        connect(box, &QCheckBox::toggled, this, &TfrxBarcodeEditorForm::updateOverhang);
    for (auto* button : rotations_)
        connect(button, &QRadioButton::toggled, this, &TfrxBarcodeEditorForm::updateOverhang);
    // Same order as on a code change: previewText_ must exist before the overhang is measured.
    updatePreviewText();
    updateSize();
    updateOverhang();
    connect(checkSum_, &QCheckBox::toggled, preview_, qOverload<>(&QWidget::update));
    connect(showText_, &QCheckBox::toggled, preview_, qOverload<>(&QWidget::update));
    resize(460, 480);
}

void TfrxBarcodeEditorForm::InsertField(const QString& dataSet, const QString& field)
{
    // QLineEdit::insert replaces any selection at the cursor, and the resulting textChanged
    // refreshes the preview.
    code_->insert(report::fieldExpression(dataSet, field));
    code_->setFocus();
}

void TfrxBarcodeEditorForm::updatePreviewText()
{
    // The element's text, or "12345678" when it has none, is the fallback shown when there is no
    // report, or neither a binding nor a Code.
    const QString code = code_->text().trimmed();
    // A data set and field binding takes precedence over the Code expression.
    const bool bound = !dataSetName_.isEmpty() && !dataField_.isEmpty();
    previewText_ = text_.isEmpty() ? QStringLiteral("12345678") : text_;
    previewNote_->clear();
    if (!report_ || (!bound && code.isEmpty()))
        return;
    // The first record of every data set, as the first label has them.
    report::PreviewRecords records(*report_);
    std::vector<std::pair<TfrxDataSet*, int>> cursors;
    for (TfrxDataSet* ds : report_->DataSets()) {
        // Each record number is saved before First, so the loop at the end puts every cursor back
        // even after a caught error.
        cursors.emplace_back(ds, ds->RecNo());
        ds->First();
    }
    try {
        if (bound) {
            TfrxDataSet* ds = report_->FindDataSet(dataSetName_);
            if (ds)
                previewText_ = VarToStr(ds->Value(dataField_));
            else
                previewNote_->setText(QObject::tr("There is no data set %1.").arg(dataSetName_));
        } else {
            previewText_ = VarToStr(report_->Calc(code));
        }
        // The first-record note is written only when nothing above has already written a note,
        // such as a missing data set.
        if (previewNote_->text().isEmpty()) {
            const QString from = records.Note();
            previewNote_->setText(from.isEmpty() ? QObject::tr("First record: %1").arg(previewText_)
                                                 : QObject::tr("First record (%1): %2").arg(from, previewText_));
        }
    } catch (const std::exception& e) {
        previewNote_->setText(QObject::tr("The Code gives no value: %1").arg(QString::fromUtf8(e.what())));
    }
    for (auto [ds, recNo] : cursors)
        ds->SetRecNo(recNo);
}

// Lays out a sample with the element's place and alignment in a local report, then compares its
// real bounds with the band's size. A text that does not encode reports nothing.
void TfrxBarcodeEditorForm::updateOverhang()
{
    overhang_->clear();
    if (label_.isEmpty())
        return;
    // The element as it will stand on the first label, text included.
    TfrxReport report;
    TfrxBarCodeView* sample = sampleIn(report, previewText_);
    sample->SetLeft(place_.left());
    sample->SetTop(place_.top());
    sample->SetWidth(place_.width());
    sample->SetHeight(place_.height());
    sample->SetHAlign(halign_);
    if (!sample->Encode().isEmpty())
        return;
    const report::Rect r = sample->GetRealBounds();
    QStringList sides;
    // Sides beyond half a pixel are listed, so rounding noise is ignored; r.Left = -3 gives three
    // pixels on the left, shown in millimetres with one decimal.
    auto side = [&](double by, const QString& where) {
        if (by > 0.5)
            sides << QObject::tr("%1 mm %2").arg(report::pixelsToMm(by), 0, 'f', 1).arg(where);
    };
    side(-r.Left, QObject::tr("on the left"));
    side(r.Right - label_.width(), QObject::tr("on the right"));
    side(-r.Top, QObject::tr("at the top"));
    side(r.Bottom - label_.height(), QObject::tr("at the bottom"));
    if (!sides.isEmpty())
        overhang_->setText(QObject::tr("The symbol overhangs its label: %1.").arg(sides.join(QStringLiteral(", "))));
}

// Returns nullptr for any angle other than the four in kRotations.
QRadioButton* TfrxBarcodeEditorForm::RotationButton(int degrees) const
{
    for (int i = 0; i < 4; ++i)
        if (kRotations[i] == degrees)
            return rotations_[i];
    return nullptr;
}

void TfrxBarcodeEditorForm::Apply(TfrxBarCodeView& view) const
{
    // Used both for the real element and for the samples; the samples clear the expression
    // afterwards.
    view.SetExpression(code_->text());
    view.SetBarType(static_cast<frxBarcodeTypes::TfrxBarcodeType>(type_->currentData().toInt()));
    // Zero, the spin box's lower bound, is stored as 1.0 rather than a zoom of nothing.
    view.SetZoom(zoom_->value() < 0.0001 ? 1.0 : zoom_->value());
    view.SetModuleWidthMM(moduleWidth_->value());
    view.SetCalcCheckSum(checkSum_->isChecked());
    view.SetShowText(showText_->isChecked());
    for (int i = 0; i < 4; ++i)
        if (rotations_[i]->isChecked())
            view.SetRotation(kRotations[i]);
}

TfrxBarCodeView* TfrxBarcodeEditorForm::sampleIn(TfrxReport& report, const QString& text) const
{
    // A report that owns the sample gives it the element's resolution.
    report.PrintOptions()->TargetDpi = targetDpi_;
    // The report is the sample's parent, so the sample is destroyed with the caller's local
    // report.
    auto* sample = new TfrxBarCodeView(&report);
    Apply(*sample);
    // The expression is cleared so the sample shows the given text as it stands.
    sample->SetExpression(QString());
    sample->SetText(text);
    return sample;
}

void TfrxBarcodeEditorForm::updateSize()
{
    // A module width of 0 ("off") gives no dots, and the size line is then cleared.
    const int dots = frx::ModuleDots(moduleWidth_->value(), targetDpi_);
    if (dots <= 0) {
        size_->clear();
        return;
    }
    // The element's own text at the element's target resolution.
    TfrxReport report;
    TfrxBarCodeView* sample = sampleIn(report, text_);
    // Only the extent across the bars is fixed; the extent along them comes from encoding.
    if (sample->Rotation() == 0 || sample->Rotation() == 180)
        sample->SetHeight(across_);
    else
        sample->SetWidth(across_);
    if (!sample->Encode().isEmpty()) {
        // The width is turned back from dots: 2 dots at 203 dpi give 2 × 25.4 / 203 = 0.250 mm.
        size_->setText(QObject::tr("Module %1 mm = %2 dots at %3 dpi; the text does not encode")
                           .arg(dots * 25.4 / targetDpi_, 0, 'f', 3)
                           .arg(dots)
                           .arg(targetDpi_));
        return;
    }
    // Width and height are read after Encode, so they hold the encoded symbol's size.
    size_->setText(frx::ModuleSizeText(dots, targetDpi_, sample->Width(), sample->Height()));
}

QImage TfrxBarcodeEditorForm::PreviewImage(QSize size) const
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    // A fresh element, so its encoder starts from its defaults every time.
    TfrxBarCodeView sample;
    Apply(sample);
    sample.SetExpression(QString());
    sample.SetText(previewText_);
    // The bars as long as the element has them, so the picture has the
    // proportions the label prints.
    const bool turned = sample.Rotation() == 90 || sample.Rotation() == 270;
    // An element with no extent across the bars is previewed with bars 60 long.
    const double across = across_ > 0 ? across_ : 60;
    if (turned)
        sample.SetWidth(across);
    else
        sample.SetHeight(across);
    const report::Rect bounds = sample.GetRealBounds();
    // At least 1 in each direction, so the division below never divides by zero.
    const double w = std::max(1.0, bounds.Right - bounds.Left);
    const double h = std::max(1.0, bounds.Bottom - bounds.Top);
    // Fits the symbol with 10 pixels of margin per side, clamped to 0.1 to 3. For a 280×180 area
    // and 130×60 bounds the choice is min(260/130, 160/60) = 2.
    const double k = std::clamp(std::min((size.width() - 20) / w, (size.height() - 20) / h), 0.1, 3.0);
    QPainter painter(&image);
    platform::Canvas canvas(painter, false, platform::kScreenPixelsPerInch);
    // The offsets centre the scaled bounds and subtract their own left and top, so text or
    // rotation that reaches outside the element does not shift the picture.
    sample.Draw(
        canvas, k, k, (size.width() - w * k) / 2 - bounds.Left * k, (size.height() - h * k) / 2 - bounds.Top * k);
    return image;
}
