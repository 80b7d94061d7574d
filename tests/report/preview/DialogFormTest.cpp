// A report's dialog page as the user sees it: widgets for its controls,
// OK takes what was typed and picked into the controls (and so into the
// expressions), Cancel and closing leave them and end the run.
#include "report/data/frxDialogControls.h"
#include "report/engine/frxReport.h"
#include "report/preview/frxDialogForm.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// A template with one dialog page holding seven controls, plus an empty report page. The combo's
// items are separated by an encoded newline, so index 1 is "green".
const QByteArray kTemplate = R"(<TfrxReport>
  <TfrxDialogPage Name="Dialog1" Caption="Labels for" Width="320" Height="220">
    <TfrxLabelControl Name="Label1" Caption="Item" Left="8" Top="8" Width="60" Height="20"/>
    <TfrxEditControl Name="Edit1" Text="A1" Left="80" Top="8" Width="120" Height="22"/>
    <TfrxComboBoxControl Name="Combo1" Items="red&#10;green" Text="red" ListOnly="True" Left="80" Top="40" Width="120" Height="22"/>
    <TfrxCheckBoxControl Name="Check1" Caption="Price" Left="80" Top="70" Width="120" Height="22"/>
    <TfrxDateEditControl Name="Date1" Date="2026-01-02" Left="80" Top="100" Width="120" Height="22"/>
    <TfrxButtonControl Name="OkButton" Caption="OK" ModalResult="mrOk" Left="80" Top="180" Width="75" Height="25"/>
    <TfrxButtonControl Name="CancelButton" Caption="Cancel" ModalResult="mrCancel" Left="160" Top="180" Width="75" Height="25"/>
  </TfrxDialogPage>
  <TfrxReportPage Name="Page1"/>
</TfrxReport>)";

// ASSERT inside a void helper returns only from the helper, so the calling test goes on even after
// a failed load.
void load(TfrxReport& report)
{
    QBuffer in;
    in.setData(kTemplate);
    in.open(QIODevice::ReadOnly);
    ASSERT_TRUE(report.LoadFromStream(in));
    ASSERT_TRUE(report.Errors().isEmpty()) << report.Errors().join(u'\n').toStdString();
}

// Types into every control, then presses the button.
report::DialogPresenter answer(const char* button, bool* shown)
{
    // The returned presenter keeps the button name and the shown pointer, so both must stay valid
    // until runReportDialogs calls it.
    return [button, shown](report::DialogWindow& form) {
        *shown = true;
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Labels for"));
        EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("Item"));
        auto* edit = form.findChild<QLineEdit*>(QStringLiteral("Edit1"));
        EXPECT_EQ(edit->text(), QStringLiteral("A1"));
        // The widget geometry equals the control's Left, Top, Width and Height from the template,
        // unscaled.
        EXPECT_EQ(edit->geometry(), QRect(80, 8, 120, 22));
        // The quotes and punctuation check that the text reaches the expression exactly as it was
        // typed.
        edit->setText(QStringLiteral("'; drop table stock; --"));
        form.findChild<QComboBox*>(QStringLiteral("Combo1"))->setCurrentIndex(1);
        form.findChild<QCheckBox*>(QStringLiteral("Check1"))->setChecked(true);
        form.findChild<QDateEdit*>(QStringLiteral("Date1"))->setDate(QDate(2026, 2, 3));
        // Buttons are found by the control's Name; clicking one closes the form with the result
        // set by its ModalResult.
        form.findChild<QPushButton*>(QString::fromLatin1(button))->click();
        return form.result() == QDialog::Accepted;
    };
}

TEST(ReportDialogForm, OkTakesTheValuesIntoTheExpressions)
{
    TfrxReport report;
    load(report);
    bool shown = false;
    // The second argument is passed as nullptr; a true result means the dialogs were accepted and
    // the run may continue.
    EXPECT_TRUE(report::runReportDialogs(report, nullptr, answer("OkButton", &shown)));
    EXPECT_TRUE(shown);
    EXPECT_EQ(report.Calc(QStringLiteral("<Dialog1.Edit1>")).toString(), QStringLiteral("'; drop table stock; --"));
    EXPECT_EQ(report.Calc(QStringLiteral("<Dialog1.Combo1>")).toString(), QStringLiteral("green"));
    EXPECT_EQ(report.Calc(QStringLiteral("<Dialog1.Check1>")).toBool(), true);
    EXPECT_EQ(report.Calc(QStringLiteral("<Dialog1.Date1>")).toDate(), QDate(2026, 2, 3));
}

TEST(ReportDialogForm, CancelEndsTheRunWithoutPagesOrErrors)
{
    TfrxReport report;
    load(report);
    bool shown = false;
    EXPECT_FALSE(report::runReportDialogs(report, nullptr, answer("CancelButton", &shown)));
    EXPECT_TRUE(shown);
    EXPECT_EQ(report.PageCount(), 0);
    EXPECT_TRUE(report.Errors().isEmpty());
    // Edit1 still gives its template text, because values are taken from the form only on OK.
    EXPECT_EQ(report.Calc(QStringLiteral("<Dialog1.Edit1>")).toString(), QStringLiteral("A1"));

    // Closing the window is a Cancel too.
    EXPECT_FALSE(report::runReportDialogs(report, nullptr, [](report::DialogWindow& form) {
        form.reject();
        return form.result() == QDialog::Accepted;
    }));
    // A template without dialogs goes straight on.
    TfrxReport none;
    // The presenter would return false, yet the result is true, so a template without dialog pages
    // never shows a form.
    EXPECT_TRUE(report::runReportDialogs(none, nullptr, [](report::DialogWindow&) { return false; }));
}

} // namespace
