// The window's check before printing: its progress dialog, whose Cancel goes
// back to the list, the findings every row shares said once, and "Check
// labels" with warnings alone, where printing is the default.
#include "labelapp/window/LabelCheckDialog.h"

#include "labelapp/core/LabelSettings.h"
#include "tests/labelapp/core/CheckRun.h"

#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// An EAN-13 with its check sum off: every row's 12 digits print padded.
const QByteArray kTemplate
    = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TfrxReport>\n <TfrxReportPage>\n"
      "  <TfrxMasterData Name=\"Labels\" DataSetName=\"frxsttemp\" Width=\"300\" Height=\"120\">\n"
      "   <TfrxBarCodeView Name=\"Ean\" Left=\"30\" Top=\"10\" Height=\"60\" BarType=\"bcCodeEAN13\" "
      "Expression=\"&lt;frxsttemp.ITEM&gt;\"/>\n"
      "  </TfrxMasterData>\n </TfrxReportPage>\n</TfrxReport>\n";

// checkBeforePrinting inside a label run over three rows; `during` runs
// while the check does, from the progress dialog's events.
std::optional<std::vector<labelapp::LabelProblem>> checkInWindow(const std::function<void(QWidget&)>& during = {})
{
    QWidget window;
    window.show();
    std::optional<std::vector<labelapp::LabelProblem>> result;
    (void)checktest::runWithTemplate(kTemplate,
        "item\tbarcode\tqty\nA1\t590042023336\t1\nA2\t590042023336\t2\nA3\t590042023336\t1\n",
        [&](const labelapp::ItemList& list, TfrxReport& r) {
            if (during)
                QTimer::singleShot(0, &window, [&] { during(window); });
            // Shown at once: a check of three rows is over before a person would see it.
            result = labelapp::checkBeforePrinting(&window, list, r, labelapp::LabelSettings {}, 0);
        });
    return result;
}

} // namespace

TEST(LabelCheckDialog, AFindingOfEveryRowIsOneLineAndCancelGoesBack)
{
    const auto problems = checkInWindow();
    ASSERT_TRUE(problems.has_value());
    ASSERT_EQ(problems->size(), 1u);
    EXPECT_EQ(problems->front().row, 0);
    EXPECT_EQ(problems->front().rows, 3);
    EXPECT_TRUE(problems->front().message.contains(QStringLiteral("the label would carry 0590042023336")))
        << problems->front().message.toStdString();

    // Cancel on the progress dialog: no findings, no preview.
    bool sawProgress = false;
    const auto cancelled = checkInWindow([&](QWidget& window) {
        auto* progress = window.findChild<QProgressDialog*>(QStringLiteral("labelCheckProgress"));
        sawProgress = progress != nullptr;
        if (progress)
            progress->cancel();
    });
    EXPECT_TRUE(sawProgress);
    EXPECT_FALSE(cancelled.has_value());
}

TEST(LabelCheckDialog, WarningsAloneMakePrintingTheDefault)
{
    const labelapp::LabelProblem warning { 0, QString(), QStringLiteral("TP-1"), QStringLiteral("QRCode"),
        QStringLiteral("reads, but the label's right edge cuts the quiet zone"), true, 300 };
    const labelapp::LabelProblem failure { 4, QStringLiteral("A4"), QStringLiteral("none"), QStringLiteral("EAN13"),
        QStringLiteral("Barcode must be numeric") };
    {
        labelapp::LabelCheckDialog dialog({ warning });
        auto* print = dialog.findChild<QPushButton*>(QStringLiteral("printAnywayButton"));
        ASSERT_NE(print, nullptr);
        EXPECT_TRUE(print->isDefault());
        EXPECT_EQ(print->text(), QStringLiteral("Print"));
        EXPECT_EQ(dialog.table().item(0, 0)->text(), QStringLiteral("all"));
        EXPECT_EQ(dialog.table().item(0, 4)->text(),
            QStringLiteral("warning: all 300 rows: reads, but the label's right edge cuts the quiet zone"));
    }
    labelapp::LabelCheckDialog dialog({ warning, failure });
    EXPECT_TRUE(dialog.findChild<QPushButton*>(QStringLiteral("goBackButton"))->isDefault());
    EXPECT_EQ(
        dialog.findChild<QPushButton*>(QStringLiteral("printAnywayButton"))->text(), QStringLiteral("Print anyway"));
}
