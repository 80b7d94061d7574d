// The item list grid driven from the keyboard and its menus: editing in
// place, moving on with Tab and Enter, numbers read and shown with the
// regional separator, a refused number kept where it was typed, the
// footer's rows and labels, deleting after a confirmation, never adding a
// row, and columns that always fill the width.
#include "labelapp/window/RowIndicatorHeader.h"
#include "tests/labelapp/window/WindowHarness.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QSignalSpy>
#include <functional>

namespace {

using labelapp::ItemListModel;
using windowtest::ProgramFolder;
using windowtest::WindowHarness;

// Short names for the model's column numbers; int(...) turns one into the column half of
// current().
enum Col {
    Item = ItemListModel::ItemColumn,
    Barcode = ItemListModel::BarcodeColumn,
    Description = ItemListModel::DescriptionColumn,
    Qty = ItemListModel::QtyColumn,
    Pack = ItemListModel::PackColumn,
    Price = ItemListModel::PriceColumn,
    SubItem = ItemListModel::SubItemColumn,
};

// Fields follow itemListText's header: item, barcode, qty, price, pack, sttype. The grid shows
// them as item, barcode, Description, qty, Pack, Price, Sub Item, so A1's 2, 1.5 and 3 appear as
// qty 2.00, Price 1.50 and Pack 3.00.
const QByteArray kThreeRows
    = windowtest::itemListText({ "A1\t4000001\t2\t1.5\t3\tsmall", "B2\t555\t1.25\t\t\tlarge", "C3\t777\t\t9\t1\t" });

class Grid : public testing::Test {
protected:
    // The separator goes into the folder's ini, and both files are written before the harness
    // opens the window over the folder; showing it must raise no error.
    explicit Grid(char separator = '.', const QByteArray& list = kThreeRows)
        : folder(separator)
    {
        folder.write(QStringLiteral("ttt.txt"), list);
        folder.write(QStringLiteral("barcode.txt"), QByteArray::fromStdString(windowtest::stockDatabase()));
        h = std::make_unique<WindowHarness>(folder);
        h->show();
        EXPECT_TRUE(h->errors.isEmpty()) << h->errors.join(u'|').toStdString();
    }
    [[nodiscard]] QString footer(int column) const { return h->window->footer().textUnder(column); }

    // Declared before h, so the folder is made first and removed only after the harness and its
    // window are gone.
    ProgramFolder folder;
    std::unique_ptr<WindowHarness> h;
};

TEST_F(Grid, ShowsTheListWithDescriptionsAndTotals)
{
    const std::vector<std::vector<QString>> expected {
        { "A1", "4000001", "Widget", "2.00", "3.00", "1.50", "small" },
        { "B2", "555", "Gadget", "1.25", "", "", "large" },
        { "C3", "777", "", "", "1.00", "9.00", "" },
    };
    // Descriptions come from the stock database, where A1 and B2 have entries and C3 has none, so
    // C3's cell is empty.
    ASSERT_EQ(h->model().rowCount(), 3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < ItemListModel::kColumnCount; ++c)
            EXPECT_EQ(h->cell(r, c), expected[r][c]) << "row " << r << " column " << c;
    const QStringList headers = [&] {
        QStringList t;
        for (int c = 0; c < ItemListModel::kColumnCount; ++c)
            t << h->model().headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        return t;
    }();
    EXPECT_EQ(headers.join(u','), "item,barcode,Description,qty,Pack,Price,Sub Item");
    EXPECT_EQ(footer(Item), "Rows 3");
    // A1's qty 2 plus B2's 1.25, counted as 1, makes 3; C3's empty qty adds none.
    EXPECT_EQ(footer(Qty), "Labels 3");
    EXPECT_EQ(footer(Barcode), "");
    EXPECT_EQ(h->window->footer().summary(), "Rows 3 \u00b7 Labels 3");
    // The first cell has the focus, its editor open, its row marked.
    EXPECT_EQ(h->current(), std::make_pair(0, int(Item)));
    EXPECT_NE(h->editor(), nullptr);
    EXPECT_EQ(h->grid().rowIndicator().currentRow(), 0);
    // Description is read-only, which is why Tab and Enter pass over it.
    EXPECT_FALSE(h->model().flags(h->model().index(0, Description)) & Qt::ItemIsEditable);
}

TEST_F(Grid, TabAndEnterSaveAndMoveOnPastTheDescriptionAndIntoTheNextRow)
{
    // item -> barcode -> (Description skipped) qty -> Pack -> Price -> Sub Item -> next row's item
    struct Step {
        Qt::Key key;
        const char* text;
        std::pair<int, int> landsOn;
    };
    // Tab, Return and Enter all save and move on. 0.999 in Price is shown as 1.00 but kept as
    // typed, and qty 4 with B2's 1 makes Labels 5.
    const Step steps[] = {
        { Qt::Key_Tab, "X1", { 0, Barcode } },
        { Qt::Key_Return, "123", { 0, Qty } },
        { Qt::Key_Tab, "4", { 0, Pack } },
        { Qt::Key_Enter, "2.5", { 0, Price } },
        { Qt::Key_Tab, "0.999", { 0, SubItem } },
        { Qt::Key_Return, "tiny", { 1, Item } },
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.text);
        h->type(QString::fromLatin1(s.text), s.key);
        EXPECT_EQ(h->current(), s.landsOn);
        EXPECT_NE(h->editor(), nullptr) << "the new cell shows its editor";
    }
    const QStringList row0 { h->cell(0, Item), h->cell(0, Barcode), h->cell(0, Description), h->cell(0, Qty),
        h->cell(0, Pack), h->cell(0, Price), h->cell(0, SubItem) };
    EXPECT_EQ(row0.join(u'|'), "X1|123||4.00|2.50|1.00|tiny");
    EXPECT_EQ(h->window->mitems().row(0).price(), 0.999) << "shown with two decimals, kept whole";
    EXPECT_EQ(footer(Qty), "Labels 5");
    // Back with Shift+Tab skips the description too.
    h->grid().focusCell(0, Qty);
    // Shift+Tab arrives as Backtab, which steps back from qty over the read-only description.
    QTest::keyClick(h->editor(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(h->current(), std::make_pair(0, int(Barcode)));
}

TEST_F(Grid, TheLastCellOfTheLastRowAddsNoRow)
{
    // Neither Tab from the last cell, Down or Insert on the grid, nor Down in the last row's
    // editor adds a row, and the model itself refuses insertRows.
    h->grid().focusCell(2, SubItem);
    h->type(QStringLiteral("end"), Qt::Key_Tab);
    EXPECT_EQ(h->model().rowCount(), 3);
    EXPECT_EQ(h->cell(2, SubItem), "end");
    QTest::keyClick(&h->grid(), Qt::Key_Down);
    QTest::keyClick(&h->grid(), Qt::Key_Insert);
    h->grid().focusCell(2, Qty);
    QTest::keyClick(h->editor(), Qt::Key_Down);
    h->settle();
    EXPECT_EQ(h->model().rowCount(), 3);
    EXPECT_EQ(h->current().first, 2);
    EXPECT_FALSE(h->model().insertRows(3, 1));
    EXPECT_EQ(footer(Item), "Rows 3");
}

TEST_F(Grid, ANumberThatCannotBeReadStaysInItsEditorWithTheMessage)
{
    // However the editor is left, the typed text comes back into the same
    // cell and the list keeps its value.
    struct Leave {
        const char* how;
        std::function<void()> leave;
    };
    // Four ways out of the editor. Each pass clears errors and refocuses row 0's qty before typing
    // 2x over its value.
    const Leave ways[] = {
        { "Tab", [&] { QTest::keyClick(h->editor(), Qt::Key_Tab); } },
        { "Enter", [&] { QTest::keyClick(h->editor(), Qt::Key_Return); } },
        { "Down", [&] { QTest::keyClick(h->editor(), Qt::Key_Down); } },
        { "a click on another row",
            [&] {
                const QRect cell = h->grid().visualRect(h->model().index(2, Item));
                QTest::mouseClick(h->grid().viewport(), Qt::LeftButton, {}, cell.center());
            } },
    };
    for (const Leave& way : ways) {
        SCOPED_TRACE(way.how);
        h->errors.clear();
        h->grid().focusCell(0, Qty);
        QLineEdit* line = h->editor();
        ASSERT_NE(line, nullptr);
        line->selectAll();
        QTest::keyClicks(line, QStringLiteral("2x"));
        way.leave();
        h->settle();
        // No full stop after the closing quote.
        EXPECT_EQ(
            h->errors, QStringList { QStringLiteral("'2x' is not a valid floating point value for field 'qty'") });
        EXPECT_EQ(h->current(), std::make_pair(0, int(Qty)));
        ASSERT_NE(h->editor(), nullptr);
        EXPECT_EQ(h->editor()->text(), "2x");
        EXPECT_EQ(h->window->mitems().row(0).qty(), 2.0);
    }
    // Nothing prints while the cell holds it.
    h->errors.clear();
    // RzBitBtn3Click while the editor holds 2x starts no run and reports the message once more, so
    // errors holds exactly one entry.
    h->window->RzBitBtn3Click();
    h->settle();
    EXPECT_TRUE(h->runs.empty());
    EXPECT_EQ(h->errors.size(), 1);
    EXPECT_EQ(h->editor()->text(), "2x");

    // Corrected, it is saved and the next cell follows.
    h->type(QStringLiteral("4"), Qt::Key_Tab);
    EXPECT_EQ(h->current(), std::make_pair(0, int(Pack)));
    EXPECT_EQ(h->cell(0, Qty), "4.00");
    EXPECT_EQ(footer(Qty), "Labels 5");
    // An emptied number is a null one, and prints no label.
    h->grid().focusCell(0, Qty);
    // Emptying qty stores no value, so only B2's 1 remains and Labels drops to 1.
    h->type(QString(), Qt::Key_Tab);
    EXPECT_EQ(h->cell(0, Qty), "");
    EXPECT_EQ(h->window->mitems().row(0).qty(), std::nullopt);
    EXPECT_EQ(footer(Qty), "Labels 1");
}

TEST(GridFooterLabels, CountsTheLabelsARunPrintsNotTheQtySum)
{
    // 2.5 gives 2, 3.5 gives 4 (halves to even); 0.4, -1 and empty give none.
    const ProgramFolder folder;
    folder.write(QStringLiteral("ttt.txt"),
        windowtest::itemListText(
            { "A	1	2.5", "B	2	3.5", "C	3	0.4", "D	4	-1", "E	5	" }));
    WindowHarness h(folder);
    h.show();
    EXPECT_EQ(h.window->footer().summary(), "Rows 5 \u00b7 Labels 6");
    h.window->RzBitBtn3Click();
    ASSERT_EQ(h.runs.size(), 1u);
    EXPECT_EQ(h.runs[0].size(), 6u) << "the run prints what the footer says";
}

class GridWithComma : public Grid {
protected:
    // With ',' in the ini, 1,25 and 1,5 in the list are read as numbers.
    GridWithComma()
        : Grid(',', windowtest::itemListText({ "A1\t4000001\t2\t1,5\t3\tsmall", "B2\t555\t1,25\t\t\tlarge" }))
    {
    }
};

TEST_F(GridWithComma, NumbersUseTheRegionalSeparatorBothWays)
{
    // Shown with the comma and two decimals. Labels is 3 as with the point: A1's 2 plus B2's 1.25
    // counted as 1.
    EXPECT_EQ(h->cell(1, Qty), "1,25");
    EXPECT_EQ(h->window->footer().textUnder(Qty), "Labels 3");
    h->grid().focusCell(0, Qty);
    // The editor holds the bare value 2, not the cell's formatted 2,00.
    EXPECT_EQ(h->editor()->text(), "2");
    h->type(QStringLiteral("2,5"), Qt::Key_Tab);
    EXPECT_EQ(h->cell(0, Qty), "2,50");
    h->grid().focusCell(0, Qty);
    // A point is refused here: one error is added and the cell keeps 2,50.
    h->type(QStringLiteral("2.5"), Qt::Key_Tab);
    EXPECT_EQ(h->errors.size(), 1) << "a point is no separator here";
    EXPECT_EQ(h->cell(0, Qty), "2,50");
}

TEST_F(Grid, DeletingAsksFirstAndTheFooterFollows)
{
    // Declined: nothing goes.
    h->answer = false;
    // Ctrl+Delete in the open editor asks first; answer false leaves all three rows.
    h->grid().focusCell(1, Item);
    QTest::keyClick(h->editor(), Qt::Key_Delete, Qt::ControlModifier);
    h->settle();
    EXPECT_EQ(h->questions, QStringList { QStringLiteral("Delete record?") });
    EXPECT_EQ(h->model().rowCount(), 3);

    // One row.
    h->answer = true;
    h->questions.clear();
    QTest::keyClick(h->editor(), Qt::Key_Delete, Qt::ControlModifier);
    h->settle();
    EXPECT_EQ(h->questions, QStringList { QStringLiteral("Delete record?") });
    // B2 goes, so C3 moves up to row 1, and Labels is A1's 2 alone because C3 has no qty.
    ASSERT_EQ(h->model().rowCount(), 2);
    EXPECT_EQ(h->cell(1, Item), "C3");
    EXPECT_EQ(footer(Item), "Rows 2");
    EXPECT_EQ(footer(Qty), "Labels 2");

    // A selection of rows: the plain Delete key, since more than one cell is selected.
    h->questions.clear();
    // The selection spans rows 0 and 1 from item to Pack, so the question counts two records and
    // both go.
    h->grid().selectionModel()->select(
        QItemSelection(h->model().index(0, Item), h->model().index(1, Pack)), QItemSelectionModel::ClearAndSelect);
    // The key goes to the open editor when one exists, otherwise to the grid itself.
    QTest::keyClick(h->grid().openEditor() ? h->grid().openEditor() : &h->grid(), Qt::Key_Delete);
    h->settle();
    EXPECT_EQ(h->questions, QStringList { QStringLiteral("Delete 2 records?") });
    EXPECT_EQ(h->model().rowCount(), 0);
    EXPECT_EQ(footer(Item), "Rows 0");
    EXPECT_EQ(footer(Qty), "Labels 0");
}

TEST_F(Grid, RowsScatteredThroughTheListGoTogether)
{
    h->grid().selectionModel()->clearSelection();
    // Only the qty cells of rows 0 and 2 are selected. rowsToDelete still reports both rows, and
    // after deleting, B2 with 1.25 leaves Labels 1.
    for (int row : { 0, 2 })
        h->grid().selectionModel()->select(h->model().index(row, Qty), QItemSelectionModel::Select);
    EXPECT_EQ(h->grid().rowsToDelete(), (std::vector<int> { 0, 2 }));
    h->grid().deleteSelectedRows();
    EXPECT_EQ(h->questions, QStringList { QStringLiteral("Delete 2 records?") });
    ASSERT_EQ(h->model().rowCount(), 1);
    EXPECT_EQ(h->cell(0, Item), "B2");
    EXPECT_EQ(footer(Qty), "Labels 1");
}

TEST_F(Grid, ColumnsFillTheWidthInProportionAndTheFooterFollowsThem)
{
    labelapp::ItemGridView& grid = h->grid();
    // Sums the widths of the visible columns; hidden columns count as 0.
    auto widths = [&] {
        int sum = 0;
        for (int c = 0; c < ItemListModel::kColumnCount; ++c)
            sum += grid.isColumnHidden(c) ? 0 : grid.columnWidth(c);
        return sum;
    };
    EXPECT_EQ(widths(), grid.viewport()->width());
    // The expected ratio of Description to Item width, allowed to be off by 0.05.
    EXPECT_NEAR(double(grid.columnWidth(Description)) / grid.columnWidth(Item), 246.0 / 105, 0.05);

    // The header's menu hides the description; the rest fill the width.
    std::unique_ptr<QMenu> menu = grid.makeColumnMenu();
    ASSERT_EQ(menu->actions().size(), ItemListModel::kColumnCount);
    EXPECT_EQ(menu->actions()[Description]->text(), "Description");
    const int itemBefore = grid.columnWidth(Item);
    menu->actions()[Description]->trigger();
    EXPECT_TRUE(grid.isColumnHidden(Description));
    EXPECT_EQ(widths(), grid.viewport()->width());
    // Shown again, it takes its old share back and nothing is pushed out.
    grid.makeColumnMenu()->actions()[Description]->trigger();
    h->settle();
    EXPECT_FALSE(grid.isColumnHidden(Description));
    EXPECT_EQ(widths(), grid.viewport()->width());
    EXPECT_NEAR(grid.columnWidth(Item), itemBefore, 1);
    EXPECT_NEAR(double(grid.columnWidth(Description)) / grid.columnWidth(Item), 246.0 / 105, 0.05);
    // The last column's right edge stays inside the viewport, and the column keeps more than 20
    // pixels.
    const int lastRight = grid.horizontalHeader()->sectionViewportPosition(SubItem) + grid.columnWidth(SubItem);
    EXPECT_LE(lastRight, grid.viewport()->width());
    EXPECT_GT(grid.columnWidth(SubItem), 20);
    // Hidden again before the resize, so the width check runs with six visible columns.
    grid.makeColumnMenu()->actions()[Description]->trigger();

    h->window->resize(1000, 479);
    h->settle();
    EXPECT_EQ(widths(), grid.viewport()->width());
    // The footer's qty cell lies exactly under the qty column.
    const labelapp::GridFooter& footerStrip = h->window->footer();
    const QRect under = footerStrip.cellRect(Qty);
    // The footer and the viewport are different widgets, so the column's left edge is mapped
    // through global coordinates before comparing.
    const QPoint columnLeft = footerStrip.mapFromGlobal(
        grid.viewport()->mapToGlobal(QPoint(grid.horizontalHeader()->sectionViewportPosition(Qty), 0)));
    EXPECT_EQ(under.left(), columnLeft.x());
    EXPECT_EQ(under.width(), grid.columnWidth(Qty));

    // Every column but one hidden: the last one cannot go.
    for (int c = 0; c < ItemListModel::kColumnCount; ++c)
        if (c != Qty && !grid.isColumnHidden(c))
            grid.makeColumnMenu()->actions()[c]->trigger();
    EXPECT_FALSE(grid.makeColumnMenu()->actions()[Qty]->isEnabled());
    EXPECT_EQ(grid.columnWidth(Qty), grid.viewport()->width());
}

TEST(GridLarge, AHundredThousandRowsEditAndDeleteWithoutResettingTheView)
{
    std::string text = "item\tbarcode\tqty\r\n";
    // Every row has qty 1, so Labels starts at 100000, and setting the last row's qty to 3 makes
    // 99999 + 3 = 100002.
    for (int i = 0; i < 100000; ++i)
        text += "I" + std::to_string(i) + "\t" + std::to_string(4000000 + i) + "\t1\r\n";
    const ProgramFolder folder;
    folder.write(QStringLiteral("ttt.txt"), QByteArray::fromStdString(text));
    WindowHarness h(folder);
    h.show();
    ASSERT_EQ(h.model().rowCount(), 100000);
    EXPECT_EQ(h.window->footer().textUnder(Qty), "Labels 100000");

    // The spies require the edit to arrive as one dataChanged on that one index, with no model
    // reset.
    QSignalSpy resets(&h.model(), &QAbstractItemModel::modelReset);
    QSignalSpy changes(&h.model(), &QAbstractItemModel::dataChanged);
    h.grid().focusCell(99999, Qty);
    h.type(QStringLiteral("3"), Qt::Key_Tab);
    EXPECT_EQ(resets.count(), 0);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes[0][0].toModelIndex(), h.model().index(99999, Qty));
    EXPECT_EQ(h.window->footer().textUnder(Qty), "Labels 100002");

    // Selecting all and deleting empties the model, and both footer counts drop to 0.
    h.grid().selectAll();
    h.grid().deleteSelectedRows();
    EXPECT_EQ(h.model().rowCount(), 0);
    EXPECT_EQ(h.window->footer().textUnder(Item), "Rows 0");
    EXPECT_EQ(h.window->footer().textUnder(Qty), "Labels 0");
}

} // namespace
