#pragma once
// The linear element in the designer: its context-menu items "Calc
// Checksum" and "Show Text", which switch the setting on every selected
// linear element that is not locked, and its double-click, the "Barcode
// Editor" dialog.
#include "report/designer/frxDesignerRegistry.h"
#include "report/model/frxTypes.h"

#include <QDialog>
#include <QDoubleSpinBox>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;
class TfrxReport;
class TfrxBarCodeView;

class TfrxBarcodeEditor : public report::ComponentEditor {
public:
    using report::ComponentEditor::ComponentEditor;
    [[nodiscard]] std::vector<MenuItem> MenuItems() override;
    bool Edit(QWidget* parent) override;
};

// Zoom in steps of 0.1; a step that reaches 0 or below gives 1.
class TfrxZoomSpinBox : public QDoubleSpinBox {
    Q_OBJECT
public:
    explicit TfrxZoomSpinBox(QWidget* parent = nullptr);
    void stepBy(int steps) override;

protected:
    [[nodiscard]] StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }
};

class TfrxBarcodeEditorForm : public QDialog {
    Q_OBJECT
public:
    explicit TfrxBarcodeEditorForm(const TfrxBarCodeView& view, QWidget* parent = nullptr);

    // Writes the dialog's values into the element.
    void Apply(TfrxBarCodeView& view) const;
    // The live preview: a fresh element with the dialog's settings and the
    // text the first record gives (below).
    [[nodiscard]] QImage PreviewImage(QSize size) const;
    // The text the element would print for the first record: the bound
    // field's or the Code's value, read from the first record of the data
    // sets (the last run's or sample records when they are empty); the
    // element's own text without either, "12345678" when that is empty too.
    [[nodiscard]] const QString& PreviewText() const { return previewText_; }
    // Where that text came from, or why the Code gives none (shown).
    [[nodiscard]] QLabel* PreviewNoteLabel() const { return previewNote_; }
    // Said when the symbol does not fit on its label (band), else empty.
    [[nodiscard]] QLabel* OverhangLabel() const { return overhang_; }
    // The fields of the data tree, put into the Code where the cursor is.
    [[nodiscard]] QToolButton* FieldButton() const { return fieldButton_; }
    void InsertField(const QString& dataSet, const QString& field);

    [[nodiscard]] QLineEdit* CodeEdit() const { return code_; }
    [[nodiscard]] QComboBox* TypeBox() const { return type_; }
    [[nodiscard]] QDoubleSpinBox* ZoomBox() const { return zoom_; }
    // Module width in millimetres, 0 for the Zoom rule.
    [[nodiscard]] QDoubleSpinBox* ModuleWidthBox() const { return moduleWidth_; }
    // What the module and the symbol come to on the target printer, empty
    // while the module follows Zoom.
    [[nodiscard]] QLabel* SizeLabel() const { return size_; }
    [[nodiscard]] QCheckBox* CheckSumBox() const { return checkSum_; }
    [[nodiscard]] QCheckBox* ShowTextBox() const { return showText_; }
    [[nodiscard]] QRadioButton* RotationButton(int degrees) const;

private:
    QLineEdit* code_;
    QComboBox* type_;
    QDoubleSpinBox* zoom_;
    QDoubleSpinBox* moduleWidth_;
    QLabel* size_;
    // The element's text and resolution, for the size line.
    QString text_;
    int targetDpi_;
    double across_; // the bars' length, report pixels
    QCheckBox* checkSum_;
    QCheckBox* showText_;
    QRadioButton* rotations_[4];
    QWidget* preview_;
    QLabel* previewNote_;
    QLabel* overhang_;
    QToolButton* fieldButton_;
    TfrxReport* report_;
    // Where the element stands on its band, and the band's size: the label.
    QRectF place_;
    QSizeF label_;
    frx::TfrxHAlign halign_;
    QString dataSetName_;
    QString dataField_;
    QString previewText_;

    // An element with the dialog's settings and the text, owned by the
    // report.
    TfrxBarCodeView* sampleIn(TfrxReport& report, const QString& text) const;
    void updateSize();
    void updatePreviewText();
    void updateOverhang();
};
