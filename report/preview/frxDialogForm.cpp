/*
 * Turns a report's dialog page into a fixed-size window, and runs every dialog page in turn.
 * widgetFor makes a Qt widget, parented to the window, for each control type it knows. The
 * constructor places that widget at the control's position and size in whole pixels and records
 * the pair in bindings_. Of the widgets, only an OK button calls TakeValues, which copies each
 * edit, combo, check box and date widget back into its control before the window is accepted.
 * runReportDialogs returns false at the first page that is not accepted, so later pages are never
 * shown.
 */
#include "report/preview/frxDialogForm.h"

#include "report/data/frxDialogControls.h"
#include "report/engine/frxReport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

namespace {

constexpr int kMinDialogSide = 80;
constexpr int kMaxDialogSide = 4000;

// Rounds to whole pixels and clamps to 0..4000, and a NaN or infinite value gives the fallback:
// 12.6 gives 13, -5 gives 0 and 1e9 gives 4000.
int pixels(double v, int fallback)
{
    return std::isfinite(v) ? static_cast<int>(std::clamp(std::lround(v), 0L, long(kMaxDialogSide))) : fallback;
}

// Returns nullptr for a control type it does not know; the constructor skips such a control, so it
// gets neither a widget nor a binding.
QWidget* widgetFor(TfrxDialogControl& control, report::DialogWindow& form)
{
    if (auto* c = qobject_cast<TfrxLabelControl*>(&control))
        return new QLabel(c->Caption, &form);
    if (auto* c = qobject_cast<TfrxEditControl*>(&control)) {
        auto* edit = new QLineEdit(c->Text, &form);
        if (c->MaxLength > 0)
            edit->setMaxLength(c->MaxLength);
        return edit;
    }
    if (auto* c = qobject_cast<TfrxComboBoxControl*>(&control)) {
        auto* combo = new QComboBox(&form);
        combo->addItems(c->Items);
        combo->setEditable(!c->ListOnly);
        // An editable combo shows the stored text even when no item matches; a list-only combo
        // selects it only when an item does.
        if (combo->isEditable())
            combo->setCurrentText(c->Text);
        else if (const int i = combo->findText(c->Text); i >= 0)
            combo->setCurrentIndex(i);
        return combo;
    }
    if (auto* c = qobject_cast<TfrxCheckBoxControl*>(&control)) {
        auto* box = new QCheckBox(c->Caption, &form);
        box->setChecked(c->Checked);
        return box;
    }
    if (auto* c = qobject_cast<TfrxDateEditControl*>(&control)) {
        // An invalid stored date shows today instead.
        auto* edit = new QDateEdit(c->Date.isValid() ? c->Date : QDate::currentDate(), &form);
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        return edit;
    }
    if (auto* c = qobject_cast<TfrxButtonControl*>(&control)) {
        auto* button = new QPushButton(c->Caption, &form);
        if (c->ModalResult == TfrxButtonControl::mrOk) {
            button->setDefault(true);
            // TakeValues runs before accept, so the controls already hold the values when the form
            // counts as accepted; buttons with any other ModalResult get no connection.
            QObject::connect(button, &QPushButton::clicked, &form, [&form] {
                form.TakeValues();
                form.accept();
            });
        } else if (c->ModalResult == TfrxButtonControl::mrCancel) {
            QObject::connect(button, &QPushButton::clicked, &form, &QDialog::reject);
        }
        return button;
    }
    return nullptr;
}

} // namespace

namespace report {

DialogWindow::DialogWindow(TfrxDialogPage& page, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(page.objectName());
    setWindowTitle(page.Caption.isEmpty() ? QStringLiteral("tagpress") : page.Caption);
    // A non-finite side falls back to 300 by 200, and any side below 80 is raised to 80.
    setFixedSize(
        std::max(kMinDialogSide, pixels(page.Width(), 300)), std::max(kMinDialogSide, pixels(page.Height(), 200)));
    for (TfrxDialogControl* control : page.Controls()) {
        QWidget* widget = widgetFor(*control, *this);
        if (!widget)
            continue;
        widget->setObjectName(control->objectName());
        // Width and height are at least 1 pixel, with 80 by 21 for a non-finite size.
        widget->setGeometry(pixels(control->Left(), 0), pixels(control->Top(), 0),
            std::max(1, pixels(control->Width(), 80)), std::max(1, pixels(control->Height(), 21)));
        bindings_.push_back({ control, widget });
    }
}

void DialogWindow::TakeValues()
{
    for (const Binding& b : bindings_) {
        if (auto* c = qobject_cast<TfrxEditControl*>(b.control))
            c->Text = static_cast<QLineEdit*>(b.widget)->text();
        else if (auto* c = qobject_cast<TfrxComboBoxControl*>(b.control))
            c->Text = static_cast<QComboBox*>(b.widget)->currentText();
        else if (auto* c = qobject_cast<TfrxCheckBoxControl*>(b.control))
            c->Checked = static_cast<QCheckBox*>(b.widget)->isChecked();
        else if (auto* c = qobject_cast<TfrxDateEditControl*>(b.control))
            c->Date = static_cast<QDateEdit*>(b.widget)->date();
    }
}

// A given presenter decides acceptance in place of exec, and each form lives only while its own
// page is shown.
bool runReportDialogs(TfrxReport& report, QWidget* parent, const DialogPresenter& present)
{
    for (TfrxDialogPage* page : dialogPages(report)) {
        DialogWindow form(*page, parent);
        const bool accepted = present ? present(form) : form.exec() == QDialog::Accepted;
        if (!accepted)
            return false;
    }
    return true;
}

} // namespace report
