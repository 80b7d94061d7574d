// The print button of the label window: what the open editor holds counts,
// the report sees one record per label with the descriptions of the stock
// table, the table is empty again after every run, and the list stays where
// the user left it. Also the window's picture with data, for a look.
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
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>

namespace {

using labelapp::ItemListModel;
using windowtest::ProgramFolder;
using windowtest::WindowHarness;

// Turns C-string literals into the std::string vector that each entry of h->runs is compared
// against, one string per report record.
std::vector<std::string> lines(std::initializer_list<const char*> texts) { return { texts.begin(), texts.end() }; }

// A template with a band over the label records and nothing on it.
const QByteArray kPlainTemplate
    = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TfrxReport>\n <TfrxReportPage Name=\"Page1\">\n"
      "  <TfrxMasterData Name=\"Labels\" DataSetName=\"frxsttemp\" Width=\"200\" Height=\"40\"/>\n"
      " </TfrxReportPage>\n</TfrxReport>\n";

// Each test gets a fresh program folder holding the plain template under EN, a three-row item list
// and the stock database line, and a harness whose window is already shown.
class LabelRunWindow : public testing::Test {
protected:
    LabelRunWindow()
    {
        // The template is read from the EN subfolder, so that folder is made before the file is
        // written into it.
        EXPECT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("EN")));
        folder.write(QStringLiteral("EN/barcodeqr.fr3"), kPlainTemplate);
        // Fields are item, barcode, quantity, price and pack, then the type. A1 asks for 2 labels,
        // B2 for 0.4 and ZZ for 1, and the first test raises ZZ to 2.
        folder.write(QStringLiteral("ttt.txt"),
            windowtest::itemListText(
                { "A1\tA1\t2\t1.23456\t2.5\tsmall", "B2\tnone\t0.4\t3\t1\t", "ZZ\t4000001\t1\t\t3.5\tlarge" }));
        // barcode.txt names the stock database; its table supplies the descr1 text seen in each
        // record.
        folder.write(QStringLiteral("barcode.txt"), QByteArray::fromStdString(windowtest::stockDatabase()));
        h = std::make_unique<WindowHarness>(folder);
        // B2's 0.4 makes no label, which the check before printing says.
        h->printAnyway = true;
        h->show();
        // With every file in place startup must report nothing, so later checks on h->errors count
        // only what the tested action caused.
        EXPECT_TRUE(h->errors.isEmpty()) << h->errors.join(u'|').toStdString();
    }

    ProgramFolder folder;
    // Held by pointer so a test can replace the harness after rewriting the folder, or rebuild it
    // with other hooks.
    std::unique_ptr<WindowHarness> h;
};

// ITEM DESCR CATEGORY QUANTITY PRICE1 CURR COST OLD_COST EXP_DATE ID PACK descr1 sttype
TEST_F(LabelRunWindow, TheButtonHandsTheReportOneRecordPerLabel)
{
    // Typed but not yet confirmed: the button saves it first.
    h->grid().focusCell(2, ItemListModel::QtyColumn);
    // focusCell is expected to leave a line editor open on the cell; the typing below goes into
    // it.
    QLineEdit* editor = h->editor();
    ASSERT_NE(editor, nullptr);
    // Selecting first makes the typed "2" replace the old 1 instead of being appended to it.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("2"));
    // A real click, not the slot, so the uncommitted editor text has to be saved by the button
    // itself before the records are built.
    QTest::mouseClick(&h->window->barCodeButton(), Qt::LeftButton);
    // Lets the preview run and any deferred focus or editor restoring finish before the checks.
    h->settle();

    // Each entry of runs is one preview, holding the records the report's data set saw.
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
    // sttmp is the table behind frxsttemp. It must be emptied and closed after the preview so the
    // next run does not see these records again.
    EXPECT_EQ(h->module.sttmp.RecordCount(), 0) << "the table is emptied after the preview";
    EXPECT_FALSE(h->module.sttmp.isOpen());
    EXPECT_EQ(h->current(), std::make_pair(2, int(ItemListModel::QtyColumn)));
    // The committed quantity is shown with two decimals: typed "2" becomes "2.00".
    EXPECT_EQ(h->cell(2, ItemListModel::QtyColumn), "2.00");
    EXPECT_TRUE(h->errors.isEmpty()) << h->errors.join(u'|').toStdString();

    // A second run starts from an empty table.
    h->grid().focusCell(0, ItemListModel::QtyColumn);
    // Tab commits the 1 and moves on; from the quantity column it lands on the pack column checked
    // at the end.
    h->type(QStringLiteral("1"), Qt::Key_Tab);
    // The slot is called directly here, so no click commits anything; the edit was already
    // committed by Tab.
    h->window->RzBitBtn3Click();
    ASSERT_EQ(h->runs.size(), 2u);
    // Three records: one for A1, now at quantity 1, and two for ZZ from the first edit.
    EXPECT_EQ(h->runs[1].size(), 3u);
    EXPECT_EQ(h->runs[1][0], "A1\t\tA1\t1\t1.2346\t\t\t\t\t\t2\tWidget\tsmall");
    // Focus goes back to where Tab left the user, not to the cell that was edited.
    EXPECT_EQ(h->current(), std::make_pair(0, int(ItemListModel::PackColumn))) << "the cell the user was in";
}

// Each shortcut is sent to the open cell editor; it must start a preview and must not insert its
// letter into the cell.
TEST_F(LabelRunWindow, CtrlPF9AndAltBPrintFromInsideACellWithoutTypingIntoIt)
{
    // Shortcuts only reach an active window, so the test waits until the window manager has
    // activated it.
    h->window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(h->window.get()));
    // The item column's editor holds "A1", which must come through every key press unchanged.
    h->grid().focusCell(0, ItemListModel::ItemColumn);
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {
        { "Ctrl+P", Qt::Key_P, Qt::ControlModifier },
        { "F9", Qt::Key_F9, Qt::NoModifier },
        { "Alt+B", Qt::Key_B, Qt::AltModifier },
    };
    // The number of previews expected so far; it grows by one per key.
    std::size_t runs = 0;
    for (const auto& k : keys) {
        SCOPED_TRACE(k.name);
        QLineEdit* editor = h->editor();
        ASSERT_NE(editor, nullptr);
        // The key goes to the editor itself, so the shortcut has to be handled while focus is
        // inside the cell.
        QTest::keyClick(editor, k.key, k.modifiers);
        // Alt+B clicks the button a moment later, as a mnemonic does.
        ++runs;
        // Polls for up to 2000 ms, because a mnemonic clicks its button only after the event loop
        // turns.
        EXPECT_TRUE(QTest::qWaitFor([&] { return h->runs.size() >= runs; }, 2000));
        EXPECT_EQ(h->runs.size(), runs);
        // Resynchronised to the real count, so one key that fails or fires twice does not also
        // fail the keys after it.
        runs = h->runs.size();
        h->settle();
        // Neither the model nor the editor may have received a 'P', 'B' or anything else from the
        // shortcut.
        EXPECT_EQ(h->cell(0, ItemListModel::ItemColumn), "A1");
        ASSERT_NE(h->editor(), nullptr);
        // The editor is open again after the preview, on the same text.
        EXPECT_EQ(h->editor()->text(), "A1");
    }
}

TEST_F(LabelRunWindow, TheListKeepsItsRowAndScrollAcrossThePreview)
{
    std::vector<std::string> rows;
    // Every row has quantity 1, so the report gets exactly 300 records, one per row.
    for (int i = 0; i < 300; ++i)
        rows.push_back("I" + std::to_string(i) + "\t" + std::to_string(4000000 + i) + "\t1");
    folder.write(QStringLiteral("ttt.txt"), windowtest::itemListText(rows));
    h = std::make_unique<WindowHarness>(folder);
    h->show();
    // Row 120 is far below the first screen, so the grid has to scroll to show it.
    h->grid().focusCell(120, ItemListModel::PriceColumn);
    QScrollBar* scroll = h->grid().verticalScrollBar();
    // The scroll position recorded next is the one the preview must not disturb, with the current
    // row a little way below the top.
    scroll->setValue(scroll->value() - 3); // the current row a little way down
    const int scrolled = scroll->value();
    QTest::keyClick(h->editor(), Qt::Key_F9, Qt::NoModifier);
    h->settle();
    ASSERT_EQ(h->runs.size(), 1u);
    EXPECT_EQ(h->runs[0].size(), 300u);
    EXPECT_EQ(h->current(), std::make_pair(120, int(ItemListModel::PriceColumn)));
    // Not only the current cell: the exact scroll value must also come back after the preview.
    EXPECT_EQ(scroll->value(), scrolled);
    EXPECT_NE(h->editor(), nullptr);
}

// Each kind of template problem gives exactly one error box before the preview, and the preview
// still runs.
TEST_F(LabelRunWindow, WhatLoadingTheTemplateFoundIsShownBeforeThePreview)
{
    const struct {
        const char* name;
        QByteArray file; // empty: no template at all
        QString expected;
        bool listed; // the reader's words follow
    } cases[] = {
        { "unknown class and property",
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TfrxReport>\n <TfrxReportPage Name=\"Page1\">\n"
            "  <TfrxMasterData Name=\"Labels\" DataSetName=\"frxsttemp\" Width=\"200\" Height=\"40\" Shine=\"1\">\n"
            "   <TfrxSparkleView Name=\"S1\"/>\n  </TfrxMasterData>\n </TfrxReportPage>\n</TfrxReport>\n",
            QStringLiteral("TfrxSparkleView"), true },
        { "damaged", "<?xml version=\"1.0\"?>\n<TfrxReport>\n <TfrxReportPage Name=\"Page1\">\n",
            QStringLiteral("barcodeqr.fr3"), true },
        { "absent", QByteArray(), QStringLiteral("does not exist"), false },
    };
    // The cases share one window, so each one also checks that a run after a failed load still
    // works.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty file in the table means the template is deleted; the folder path ends in a
        // slash, so the names are joined directly.
        if (c.file.isEmpty())
            QFile::remove(folder.path() + QStringLiteral("EN/barcodeqr.fr3"));
        else
            folder.write(QStringLiteral("EN/barcodeqr.fr3"), c.file);
        // Cleared per case so the counts below refer only to this run.
        h->errors.clear();
        h->runs.clear();
        h->window->RzBitBtn3Click();
        // One box per run, even where the reader found both an unknown class and an unknown
        // property.
        ASSERT_EQ(h->errors.size(), 1);
        EXPECT_TRUE(h->errors[0].contains(c.expected)) << h->errors[0].toStdString();
        // The preview still opens, with what could be read.
        EXPECT_EQ(h->runs.size(), 1u);
    }
    // The unknown property is named too, each problem on a line of its own.
    folder.write(QStringLiteral("EN/barcodeqr.fr3"), cases[0].file);
    h->errors.clear();
    h->window->RzBitBtn3Click();
    ASSERT_EQ(h->errors.size(), 1);
    EXPECT_TRUE(h->errors[0].contains(QStringLiteral("Shine"))) << h->errors[0].toStdString();
    // At least one newline means at least two lines, one for the class and one for the property.
    EXPECT_GE(h->errors[0].count(u'\n'), 1);
}

TEST_F(LabelRunWindow, TheDesignerNeverOpensOnATemplateItCouldNotRead)
{
    // Cut off in the middle of a tag, so the reader cannot build any design from it.
    folder.write(QStringLiteral("EN/barcodeqr.fr3"), "<?xml version=\"1.0\"?>\n<TfrxReport>\n <TfrxRepo");
    bool opened = false;
    // Queued before d1Click. If a modal designer runs its own event loop, the timer fires inside
    // it, records it and rejects it. Otherwise it fires in settle and finds no modal widget.
    QTimer::singleShot(0, [&] {
        if (auto* designer = qobject_cast<report::DesignerWindow*>(QApplication::activeModalWidget())) {
            opened = true;
            designer->reject();
        }
    });
    h->window->d1Click();
    h->settle();
    // A designer that opened would show an empty design, and saving it would overwrite the damaged
    // file.
    EXPECT_FALSE(opened) << "saving an empty design would replace the file";
    ASSERT_EQ(h->errors.size(), 1);
    EXPECT_TRUE(h->errors[0].contains(QStringLiteral("barcodeqr.fr3"))) << h->errors[0].toStdString();
    // After the failed load, the report is left with no file name rather than pointing at the
    // unreadable template.
    EXPECT_TRUE(h->module.frxReport1.FileName().isEmpty());
}

// An exception thrown from the show step produces no error box, yet the temp table is still
// emptied and closed.
TEST_F(LabelRunWindow, AnErrorWhileShowingIsDroppedAndTheTableStillCloses)
{
    // The hooks stand in for the window's message box, its report showing and its question before
    // printing.
    labelapp::Tf_barcode::Hooks hooks;
    int shown = 0;
    h.reset();
    h = std::make_unique<WindowHarness>(folder);
    // The harness's own window is dropped so a Tf_barcode can be built over the same module with
    // these hooks.
    h->window.reset(); // rebuilt below with a show step that fails
    // Looks up h when called, so errors land in the harness built above, which the checks read.
    hooks.errorBox = [this](QWidget*, const QString& text) { h->errors << text; };
    // Counts calls, then fails the way a broken preview would.
    hooks.showReport = [&shown](TfrxReport&, QWidget*) {
        ++shown;
        throw std::runtime_error("the preview failed");
    };
    // Always answers yes, so the check's objection to B2's 0.4 cannot stop the run before the show
    // step.
    hooks.printAnyway = [](QWidget*, const std::vector<labelapp::LabelProblem>&) { return true; };
    // Built over the harness's module, so the sttmp checked below is the one this window fills.
    h->window = std::make_unique<labelapp::Tf_barcode>(h->module, hooks);
    h->show();
    h->window->RzBitBtn3Click();
    // The failing show step was reached exactly once, so a missing error box is not explained by
    // the step never running.
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(h->errors.isEmpty()) << h->errors.join(u'|').toStdString();
    EXPECT_EQ(h->module.sttmp.RecordCount(), 0);
    EXPECT_FALSE(h->module.sttmp.isOpen());
}

// Whether or not a run has filled and cleared the label table, Design Report opens a modal
// designer on the template with its Labels band.
TEST_F(LabelRunWindow, DesignReportOpensTheDesignerOnTheLabelTemplateBeforeAndAfterARun)
{
    for (const int run : { 0, 1 }) {
        SCOPED_TRACE(run);
        // The second pass prints first, so the designer opens after the table has been filled and
        // emptied.
        if (run == 1)
            h->window->RzBitBtn3Click();
        bool hasTemplate = false;
        bool modal = false;
        // Inspects the modal designer from inside its event loop, then rejects it so the call that
        // opened it returns.
        QTimer::singleShot(0, [&] {
            if (auto* designer = qobject_cast<report::DesignerWindow*>(QApplication::activeModalWidget())) {
                modal = designer->isModal();
                // The band's name proves the template was loaded, not an empty design.
                hasTemplate = designer->Document().Report().FindObject(QStringLiteral("Labels")) != nullptr;
                designer->reject();
            }
        });
        // The pop-up menu before the run, the button beside "Bar Code " after it.
        if (run == 0) {
            // Before a run the pop-up menu holds the single Design Report action.
            const QList<QAction*> items = h->window->popupMenu().actions();
            ASSERT_EQ(items.size(), 1);
            items[0]->trigger();
        } else {
            // The button is checked for visibility before it is clicked.
            EXPECT_TRUE(h->window->designButton().isVisible());
            QTest::mouseClick(&h->window->designButton(), Qt::LeftButton);
        }
        // Both flags stay false if no modal designer appeared at all.
        EXPECT_TRUE(modal);
        EXPECT_TRUE(hasTemplate);
    }
    EXPECT_TRUE(h->errors.isEmpty()) << h->errors.join(u'|').toStdString();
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
    // The fields are separated by real tab characters. B2's "none" is not numeric. D4's "x" has
    // quantity 0, so it prints no label and is not checked.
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
    // checked records each problem list handed to the question before printing; runs stays empty
    // when the answer is to go back.
    ASSERT_EQ(h.checked.size(), 1u);
    ASSERT_EQ(h.checked[0].size(), 1u); // row 4 prints no label
    const labelapp::LabelProblem& p = h.checked[0][0];
    // Problem rows count from 1: B2 is row 2 here, while current() below gives the zero-based
    // model row 1.
    EXPECT_EQ(p.row, 2);
    EXPECT_EQ(p.item, QStringLiteral("B2"));
    EXPECT_EQ(p.text, QStringLiteral("none"));
    // The template's bcCodeEAN13 is reported as "EAN13".
    EXPECT_EQ(p.symbology, QStringLiteral("EAN13"));
    EXPECT_TRUE(h.runs.empty());
    // Going back puts the user on the failing barcode cell, row index 1, ready to correct it.
    EXPECT_EQ(h.current(), std::make_pair(1, static_cast<int>(ItemListModel::BarcodeColumn)));
    EXPECT_FALSE(h.module.sttmp.isOpen());

    // Printing anyway shows the preview as ever.
    h.printAnyway = true;
    // The check runs again, so checked grows to 2; this time the answer is yes and the preview
    // opens.
    h.window->RzBitBtn3Click();
    EXPECT_EQ(h.checked.size(), 2u);
    EXPECT_EQ(h.runs.size(), 1u);

    // Fixed, the check says nothing.
    h.grid().focusCell(1, ItemListModel::BarcodeColumn);
    // Twelve digits, so the template's CalcCheckSum adds the thirteenth; Enter commits the edit.
    h.type(QStringLiteral("590123412346"), Qt::Key_Enter);
    h.window->RzBitBtn3Click();
    // With nothing to report the question is not asked, so checked stays at 2 while runs reaches
    // 2.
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
    // The number error appears at startup, with the control character written as the four
    // characters \x1b.
    EXPECT_TRUE(h.errors.back().contains(QStringLiteral("'1\\x1b[2J' is not a valid floating point value")))
        << h.errors.back().toStdString();
    // No raw escape character reaches any error text.
    EXPECT_FALSE(h.errors.join(u' ').contains(QChar(0x1b)));

    h.window->RzBitBtn3Click();
    ASSERT_EQ(h.checked.size(), 1u);
    ASSERT_EQ(h.checked[0].size(), 1u);
    // Row 0, below the first item row, marks a problem with the template itself.
    EXPECT_EQ(h.checked[0][0].row, 0);
    EXPECT_EQ(h.checked[0][0].message, QStringLiteral("Labels: Columns is 5000; a band has at most 1000"));
    EXPECT_TRUE(h.runs.empty());
}

// The barcode text comes from a dialog page. The check must use the value the dialog returned, not
// the control's default "none".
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

    // A valid EAN answer makes the check pass, even though the default would fail.
    h.dialogValues = { { QStringLiteral("Code"), QStringLiteral("400638133393") } };
    h.window->RzBitBtn3Click();
    EXPECT_TRUE(h.checked.empty()) << "checked with the dialog's default";
    EXPECT_EQ(h.runs.size(), 1u);

    h.dialogValues = { { QStringLiteral("Code"), QStringLiteral("none") } };
    // With "none" the check objects, and the harness answers to go back, so runs stays at 1.
    h.window->RzBitBtn3Click();
    EXPECT_EQ(h.checked.size(), 1u);
    EXPECT_EQ(h.runs.size(), 1u);

    // Cancelled: no check, no preview, no error, and the table is closed.
    h.cancelDialogs = true;
    const QStringList errorsBefore = h.errors; // no stock database here: said at start
    // Cancelling the dialog stops everything before the check: none of the counts move.
    h.window->RzBitBtn3Click();
    EXPECT_EQ(h.checked.size(), 1u);
    EXPECT_EQ(h.runs.size(), 1u);
    EXPECT_EQ(h.errors, errorsBefore);
    EXPECT_FALSE(h.module.sttmp.isOpen());
}

TEST(LabelCheckWindow, TheSettingTurnsTheCheckOff)
{
    ProgramFolder folder;
    // The [labels] setting disables the check, so B2's "none" reaches the preview unquestioned.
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
    // Moves the symbol flush with the label's left edge; it still fits inside the label.
    edge.replace("Name=\"Ean\" Left=\"10\"", "Name=\"Ean\" Left=\"0\"");
    for (const bool verify : { false, true }) {
        SCOPED_TRACE(verify);
        ProgramFolder folder;
        // Verifying is turned on only through these settings, at 203 dpi.
        if (verify)
            folder.write(QStringLiteral("tagpress.ini"), "[labels]\nverify_before_printing=true\nverify_dpi=203\n");
        folder.write(
            QStringLiteral("ttt.txt"), windowtest::itemListText({ "A1	590123412345	1	1	1	s" }));
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("EN")));
        folder.write(QStringLiteral("EN/barcodeqr.fr3"), edge);
        WindowHarness h(folder);
        h.show();
        h.window->RzBitBtn3Click();
        // Without verifying, the plain check finds nothing and the preview opens.
        if (!verify) {
            EXPECT_TRUE(h.checked.empty());
            EXPECT_EQ(h.runs.size(), 1u);
            continue;
        }
        ASSERT_EQ(h.checked.size(), 1u);
        ASSERT_EQ(h.checked[0].size(), 1u);
        // Only verification reports the cut quiet zone, and going back means no preview.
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
    // The dialog is built straight from the problems, without a window.
    labelapp::LabelCheckDialog dialog(problems);
    dialog.show();
    WindowHarness::settle();
    EXPECT_EQ(dialog.table().rowCount(), 3);
    // Column 4 holds the message: the second problem's long text must appear in full.
    EXPECT_EQ(dialog.table().item(1, 4)->text(), problems[1].message);
    // Pictures go to a test-out folder under the build directory, which is created if missing.
    const QString dir = QStringLiteral(TAGPRESS_BINARY_DIR "/test-out");
    QDir().mkpath(dir);
    EXPECT_TRUE(dialog.grab().save(dir + QStringLiteral("/check-labels.png")));
}

TEST(LabelWindowPicture, AtTheCommonLaptopSizeWithoutTheDatabase)
{
    std::vector<std::string> rows;
    for (int i = 0; i < 300; ++i)
        rows.push_back("I" + std::to_string(i) + "\t" + std::to_string(4000000 + i) + "\t" + std::to_string(1 + i % 3)
            + "\t1.5\t2\tbox");
    const ProgramFolder folder;
    folder.write(QStringLiteral("ttt.txt"), windowtest::itemListText(rows));
    WindowHarness h(folder);
    // Sized before showing, so the picture has the requested size.
    h.window->resize(1366, 768);
    h.show();
    h.grid().focusCell(4, ItemListModel::QtyColumn);
    h.settle();
    EXPECT_EQ(h.window->footer().summary(), "Rows 300 \u00b7 Labels 600");
    EXPECT_TRUE(h.window->designButton().isVisible());
    // Without barcode.txt there is no database, and the status line has something to say.
    EXPECT_FALSE(h.window->statusText().isEmpty());
    const QString dir = QStringLiteral(TAGPRESS_BINARY_DIR "/test-out");
    QDir().mkpath(dir);
    EXPECT_TRUE(h.window->grab().save(dir + QStringLiteral("/window-1366x768.png")));
}

TEST_F(LabelRunWindow, PictureOfTheWindowWithData)
{
    // Row 1 is selected across every column while row 0 stays current, so selection and currency
    // differ in the picture.
    h->grid().selectionModel()->select(
        QItemSelection(h->model().index(1, 0), h->model().index(1, ItemListModel::kColumnCount - 1)),
        QItemSelectionModel::Select);
    h->settle();
    const QString dir = QStringLiteral(TAGPRESS_BINARY_DIR "/test-out");
    QDir().mkpath(dir);
    const QPixmap picture = h->window->grab();
    // grab returns device pixels, so the expected 816 × 479 logical size is scaled by the pixel
    // ratio.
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
    // Selecting row 1 must not mark it; only the current row is marked.
    EXPECT_FALSE(marked(1));
}

} // namespace
