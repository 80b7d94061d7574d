#pragma once
// The linear element in the designer: its context-menu items "Calc
// Checksum" and "Show Text", which switch the setting on every selected
// linear element that is not locked, and its double-click, the "Barcode
// Editor" dialog.
#include "report/designer/frxDesignerRegistry.h"

#include <QDialog>
#include <QDoubleSpinBox>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class TfrxBarCodeView;

class TfrxBarcodeEditor : public TfrxComponentEditor {
public:
    using TfrxComponentEditor::TfrxComponentEditor;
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
    // The live preview: a fresh encoder with the text "12345678" and the
    // dialog's settings.
    [[nodiscard]] QImage PreviewImage(QSize size) const;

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

    void updateSize();
};
