// The print button of the label window: what the open editor holds counts,
// the report sees one record per label with the descriptions of the stock
// table, the table is empty again after every run, and the list ends on its
// last row. Also the window's picture with data, for a look.
#include "labelapp/window/LabelCheckDialog.h"
#include "labelapp/window/RowIndicatorHeader.h"
#include "report/designer/frxDesigner.h"
#include "report/designer/frxDesignerDocument.h"
#include "tests/labelapp/window/WindowHarness.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

namespace {

using labelapp::ItemListModel;
using windowtest::ProgramFolder;
using windowtest::WindowHarness;

std::vector<std::string> lines(std::initializer_list<const char*> texts) { return { texts.begin(), texts.end() }; }

class LabelRunWindow : public testing::Test {
protected:
    LabelRunWindow()
    {
        folder.write(QStringLiteral("ttt.txt"),
            windowtest::itemListText(
                { "A1\tA1\t2\t1.23456\t2.5\tsmall", "B2\tnone\t0.4\t3\t1\t", "ZZ\t4000001\t1\t\t3.5\tlarge" }));
        folder.write(QStringLiteral("barcode.txt"), QByteArray::fromStdString(windowtest::stockDatabase()));
        h = std::make_unique<WindowHarness>(folder);
        h->show();
        EXPECT_TRUE(h->errors.isEmpty()) << h->errors.join(u'|').toStdString();
    }

    ProgramFolder folder;
    std::unique_ptr<WindowHarness> h;
};

// ITEM DESCR CATEGORY QUANTITY PRICE1 CURR COST OLD_COST EXP_DATE ID PACK descr1 sttype
TEST_F(LabelRunWindow, TheButtonHandsTheReportOneRecordPerLabel)
{
    // Typed but not yet confirmed: the button saves it first.
    h->grid().focusCell(2, ItemListModel::QtyColumn);
    QLineEdit* editor = h->editor();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("2"));
    QTest::mouseClick(&h->window->barCodeButton(), Qt::LeftButton);
    h->settle();

    ASSERT_EQ(h->runs.size(), 1u);
    // The descriptions are looked up by the barcode text: "A1" and
    // "4000001" are stock items, "none" is not.
    EXPECT_EQ(h->runs[0],
        lines({
            "A1\t\tA1\t1\t1.2346\t\t\t\t\t\t2\tWidget\tsmall",
            "A1\t\tA1\t1\t1.2346\t\t\t\t\t\t2\tWidget\tsmall",
            "4000001\t\tZZ\t1\t0\t\t\t\t\t\t4\tBolt \xc3\xa9\tlarge",
            "4000001\t\tZZ\t1\t0\t\t\t\t\t\t4\tBolt \xc3\xa9\tlarge",
        }));
    EXPECT_EQ(h->module.sttmp.RecordCount(), 0) << "the table is emptied after the preview";
    EXPECT_FALSE(h->module.sttmp.isOpen());
    EXPECT_EQ(h->current(), std::make_pair(2, int(ItemListModel::QtyColumn))) << "the list ends on its last row";
    EXPECT_EQ(h->cell(2, ItemListModel::QtyColumn), "2.00");
    EXPECT_TRUE(h->errors.isEmpty()) << "a missing template is no error of the window";

    // A second run starts from an empty table.
    h->grid().focusCell(0, ItemListModel::QtyColumn);
    h->type(QStringLiteral("1"), Qt::Key_Tab);
    h->window->RzBitBtn3Click();
    ASSERT_EQ(h->runs.size(), 2u);
    EXPECT_EQ(h->runs[1].size(), 3u);
    EXPECT_EQ(h->runs[1][0], "A1\t\tA1\t1\t1.2346\t\t\t\t\t\t2\tWidget\tsmall");
    EXPECT_EQ(h->current().first, 2);
}

TEST_F(LabelRunWindow, AnErrorWhileShowingIsDroppedAndTheTableStillCloses)
{
    labelapp::Tf_barcode::Hooks hooks;
    int shown = 0;
    h.reset();
    h = std::make_unique<WindowHarness>(folder);
    h->window.reset(); // rebuilt below with a show step that fails
    hooks.errorBox = [this](QWidget*, const QString& text) { h->errors << text; };
    hooks.showReport = [&shown](TfrxReport&, QWidget*) {
        ++shown;
        throw std::runtime_error("the preview failed");
    };
    h->window = std::make_unique<labelapp::Tf_barcode>(h->module, hooks);
    h->show();
    h->window->RzBitBtn3Click();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(h->errors.isEmpty()) << h->errors.join(u'|').toStdString();
    EXPECT_EQ(h->module.sttmp.RecordCount(), 0);
    EXPECT_FALSE(h->module.sttmp.isOpen());
}

TEST_F(LabelRunWindow, DesignReportOpensTheDesignerOnTheReportInMemory)
{
    // Before any run the report is empty; after one it holds the run's template.
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("EN")));
    folder.write(QStringLiteral("EN/barcodeqr.fr3"),
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TfrxReport>\n <TfrxReportPage Name=\"Page1\">\n"
        "  <TfrxMasterData Name=\"Labels\" DataSetName=\"frxsttemp\" Width=\"200\" Height=\"40\"/>\n"
        " </TfrxReportPage>\n</TfrxReport>\n");
    for (const int run : { 0, 1 }) {
        SCOPED_TRACE(run);
        if (run == 1)
            h->window->RzBitBtn3Click();
        bool hasTemplate = false;
        bool modal = false;
        QTimer::singleShot(0, [&] {
            if (auto* designer = qobject_cast<TfrxDesignerForm*>(QApplication::activeModalWidget())) {
                modal = designer->isModal();
                hasTemplate = designer->Document().Report().FindObject(QStringLiteral("Labels")) != nullptr;
                designer->reject();
            }
        });
        const QList<QAction*> items = h->window->popupMenu().actions();
        ASSERT_EQ(items.size(), 1);
        items[0]->trigger();
        EXPECT_TRUE(modal);
        EXPECT_EQ(hasTemplate, run == 1);
    }
}

// An EAN-13 of the barcode on every label: "none" on row 2 cannot be one.
const QByteArray kEanTemplate
    = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TfrxReport>\n <TfrxReportPage Name=\"Page1\">\n"
      "  <TfrxMasterData Name=\"Labels\" DataSetName=\"frxsttemp\" Width=\"260\" Height=\"140\">\n"
      "   <TfrxBarCodeView Name=\"Ean\" Left=\"10\" Top=\"10\" Height=\"80\" BarType=\"bcCodeEAN13\" "
      "CalcCheckSum=\"True\" Expression=\"&lt;frxsttemp.ITEM&gt;\"/>\n"
      "  </TfrxMasterData>\n </TfrxReportPage>\n</TfrxReport>\n";

TEST(LabelCheckWindow, ThePrintButtonListsLabelsThatCannotPrintAndGoingBackOpensNoPreview)
{
    ProgramFolder folder;
    folder.write(QStringLiteral("ttt.txt"),
        windowtest::itemListText(
            { "A1	590123412345	1	1	1	s", "B2	none	2	1	1	",
                "C3	400638133393	1	1	1	", "D4	x	0	1	1	" }));
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("EN")));
    folder.write(QStringLiteral("EN/barcodeqr.fr3"), kEanTemplate);
    WindowHarness h(folder);
    h.show();

    // Going back: no preview, the first failing row is current to be fixed.
    h.window->RzBitBtn3Click();
    ASSERT_EQ(h.checked.size(), 1u);
    ASSERT_EQ(h.checked[0].size(), 1u); // row 4 prints no label
    const labelapp::LabelProblem& p = h.checked[0][0];
    EXPECT_EQ(p.row, 2);
    EXPECT_EQ(p.item, QStringLiteral("B2"));
    EXPECT_EQ(p.text, QStringLiteral("none"));
    EXPECT_EQ(p.symbology, QStringLiteral("EAN13"));
    EXPECT_TRUE(h.runs.empty());
    EXPECT_EQ(h.current(), std::make_pair(1, static_cast<int>(ItemListModel::BarcodeColumn)));
    EXPECT_FALSE(h.module.sttmp.isOpen());

    // Printing anyway shows the preview as ever.
    h.printAnyway = true;
    h.window->RzBitBtn3Click();
    EXPECT_EQ(h.checked.size(), 2u);
    EXPECT_EQ(h.runs.size(), 1u);

    // Fixed, the check says nothing.
    h.grid().focusCell(1, ItemListModel::BarcodeColumn);
    h.type(QStringLiteral("590123412346"), Qt::Key_Enter);
    h.window->RzBitBtn3Click();
    EXPECT_EQ(h.checked.size(), 2u);
    EXPECT_EQ(h.runs.size(), 2u);
}

// The check before printing names the template's geometry that cannot
// print, and the error box shows the item list's control characters
// escaped.
TEST(LabelCheckWindow, GeometryIsCheckedAndErrorBoxesShowControlCharactersEscaped)
{
    ProgramFolder folder;
    folder.write(QStringLiteral("ttt.txt"),
        windowtest::itemListText({ "A1\t590123412345\t1\t1\t1\t", "B2\t590123412345\t1\x1b[2J\t1\t1\t" }));
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("EN")));
    folder.write(QStringLiteral("EN/barcodeqr.fr3"),
        QByteArray(kEanTemplate).replace("Name=\"Labels\"", "Name=\"Labels\" Columns=\"5000\""));
    WindowHarness h(folder);
    h.show();
    ASSERT_FALSE(h.errors.isEmpty());
    EXPECT_TRUE(h.errors.back().contains(QStringLiteral("'1\\x1b[2J' is not a valid floating point value")))
        << h.errors.back().toStdString();
    EXPECT_FALSE(h.errors.join(u' ').contains(QChar(0x1b)));

    h.window->RzBitBtn3Click();
    ASSERT_EQ(h.checked.size(), 1u);
    ASSERT_EQ(h.checked[0].size(), 1u);
    EXPECT_EQ(h.checked[0][0].row, 0);
    EXPECT_EQ(h.checked[0][0].message, QStringLiteral("Labels: Columns is 5000; a band has at most 1000"));
    EXPECT_TRUE(h.runs.empty());
}

TEST(LabelCheckWindow, TheCheckSeesWhatTheDialogsAnswered)
{
    // The symbol's text comes from the dialog; its default is no EAN-13.
    const QByteArray withDialog = QByteArray(kEanTemplate)
                                      .replace("<TfrxReport>\n",
                                          "<TfrxReport>\n <TfrxDialogPage Name=\"Ask\">"
                                          "<TfrxEditControl Name=\"Code\" Text=\"none\"/></TfrxDialogPage>\n")
                                      .replace("&lt;frxsttemp.ITEM&gt;", "&lt;Ask.Code&gt;");
    ProgramFolder folder;
    folder.write(
        QStringLiteral("ttt.txt"), windowtest::itemListText({ "A1	590123412345	1	1	1	" }));
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("EN")));
    folder.write(QStringLiteral("EN/barcodeqr.fr3"), withDialog);
    WindowHarness h(folder);
    h.show();

    h.dialogValues = { { QStringLiteral("Code"), QStringLiteral("400638133393") } };
    h.window->RzBitBtn3Click();
    EXPECT_TRUE(h.checked.empty()) << "checked with the dialog's default";
    EXPECT_EQ(h.runs.size(), 1u);

    h.dialogValues = { { QStringLiteral("Code"), QStringLiteral("none") } };
    h.window->RzBitBtn3Click();
    EXPECT_EQ(h.checked.size(), 1u);
    EXPECT_EQ(h.runs.size(), 1u);

    // Cancelled: no check, no preview, no error, and the table is closed.
    h.cancelDialogs = true;
    const QStringList errorsBefore = h.errors; // no stock database here: said at start
    h.window->RzBitBtn3Click();
    EXPECT_EQ(h.checked.size(), 1u);
    EXPECT_EQ(h.runs.size(), 1u);
    EXPECT_EQ(h.errors, errorsBefore);
    EXPECT_FALSE(h.module.sttmp.isOpen());
}

TEST(LabelCheckWindow, TheSettingTurnsTheCheckOff)
{
    ProgramFolder folder;
    folder.write(QStringLiteral("tagpress.ini"), "[labels]\ncheck_before_printing=false\n");
    folder.write(QStringLiteral("ttt.txt"), windowtest::itemListText({ "B2	none	2	1	1	" }));
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("EN")));
    folder.write(QStringLiteral("EN/barcodeqr.fr3"), kEanTemplate);
    WindowHarness h(folder);
    h.show();
    h.window->RzBitBtn3Click();
    EXPECT_TRUE(h.checked.empty());
    EXPECT_EQ(h.runs.size(), 1u);
}

TEST(LabelCheckWindow, VerifyingIsAskedForInTheSettings)
{
    // The EAN-13 on the label's left edge encodes and fits, but its quiet
    // zone is cut: only verifying finds that.
    QByteArray edge = kEanTemplate;
    edge.replace("Name=\"Ean\" Left=\"10\"", "Name=\"Ean\" Left=\"0\"");
    for (const bool verify : { false, true }) {
        SCOPED_TRACE(verify);
        ProgramFolder folder;
        if (verify)
            folder.write(QStringLiteral("tagpress.ini"), "[labels]\nverify_before_printing=true\nverify_dpi=203\n");
        folder.write(
            QStringLiteral("ttt.txt"), windowtest::itemListText({ "A1	590123412345	1	1	1	s" }));
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("EN")));
        folder.write(QStringLiteral("EN/barcodeqr.fr3"), edge);
        WindowHarness h(folder);
        h.show();
        h.window->RzBitBtn3Click();
        if (!verify) {
            EXPECT_TRUE(h.checked.empty());
            EXPECT_EQ(h.runs.size(), 1u);
            continue;
        }
        ASSERT_EQ(h.checked.size(), 1u);
        ASSERT_EQ(h.checked[0].size(), 1u);
        EXPECT_TRUE(h.checked[0][0].message.contains(QStringLiteral("left edge cuts the quiet zone")))
            << h.checked[0][0].message.toStdString();
        EXPECT_TRUE(h.runs.empty());
    }
}

TEST(LabelCheckWindow, PictureOfTheCheckList)
{
    const std::vector<labelapp::LabelProblem> problems {
        { 2, QStringLiteral("B2"), QStringLiteral("none"), QStringLiteral("EAN13"),
            QStringLiteral("Barcode must be numeric") },
        { 7, QStringLiteral("LONG-ITEM-CODE-1234"), QStringLiteral("LONG-ITEM-CODE-1234"), QStringLiteral("Code128"),
            QStringLiteral("The symbol (134.9 x 13.2 mm) does not fit on the label (70.0 x 37.0 mm)") },
        { 12, QStringLiteral("QR-9"), QStringLiteral("TP-0009/\u00e9t\u00e9"), QStringLiteral("DataMatrix"),
            QStringLiteral("Data too long for the symbol size") },
    };
    labelapp::LabelCheckDialog dialog(problems);
    dialog.show();
    WindowHarness::settle();
    EXPECT_EQ(dialog.table().rowCount(), 3);
    EXPECT_EQ(dialog.table().item(1, 4)->text(), problems[1].message);
    const QString dir = QStringLiteral(TAGPRESS_BINARY_DIR "/test-out");
    QDir().mkpath(dir);
    EXPECT_TRUE(dialog.grab().save(dir + QStringLiteral("/check-labels.png")));
}

TEST_F(LabelRunWindow, PictureOfTheWindowWithData)
{
    h->grid().selectionModel()->select(
        QItemSelection(h->model().index(1, 0), h->model().index(1, ItemListModel::kColumnCount - 1)),
        QItemSelectionModel::Select);
    h->settle();
    const QString dir = QStringLiteral(TAGPRESS_BINARY_DIR "/test-out");
    QDir().mkpath(dir);
    const QPixmap picture = h->window->grab();
    EXPECT_EQ(picture.size(), QSize(816, 479) * picture.devicePixelRatio());
    EXPECT_TRUE(picture.save(dir + QStringLiteral("/window.png")));

    // The row indicator marks the current row, and only that one.
    auto marked = [&](int row) {
        labelapp::RowIndicatorHeader& indicator = h->grid().rowIndicator();
        const QImage strip = indicator.grab().toImage();
        const int top = indicator.sectionViewportPosition(row);
        for (int y = top + 2; y < top + indicator.sectionSize(row) - 2; ++y)
            for (int x = 2; x < strip.width() - 2; ++x)
                if (qGray(strip.pixel(x, y)) < 64)
                    return true;
        return false;
    };
    EXPECT_EQ(h->grid().rowIndicator().currentRow(), 0);
    EXPECT_TRUE(marked(0));
    EXPECT_FALSE(marked(1));
}

} // namespace
