// Starting the label window over program folders that lack something: the
// error box says what, the window opens all the same, and the list and the
// descriptions are what is left to show. Closing disconnects.
#include "labelapp/window/ItemListModel.h"
#include "support/StockDatabase.h"
#include "tests/labelapp/window/WindowHarness.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using labelapp::ItemListModel;
using windowtest::ProgramFolder;
using windowtest::WindowHarness;

// A1 is described while connected and ZZ never is; the other fields give quantity, price, pack and
// type.
const QByteArray kTwoRows = windowtest::itemListText({ "A1\t4000001\t2\t1.5\t3\tsmall", "ZZ\t555\t1\t\t\tlarge" });

QByteArray databaseLine() { return QByteArray::fromStdString(windowtest::stockDatabase()); }

// errorStart takes the folder because one expected message contains the folder's path.
struct StartCase {
    const char* name;
    std::function<void(const ProgramFolder&)> prepare;
    std::function<QString(const ProgramFolder&)> errorStart; // "" = no error box
    bool connected;
    int rows;
};

TEST(WindowStart, EveryFailureShowsItsErrorAndTheWindowStillOpens)
{
    // Builds a prepare step that writes the given barcode.txt text next to the two-row item list.
    const auto writeBarcode = [](const QByteArray& text) {
        return [text](const ProgramFolder& f) {
            f.write(QStringLiteral("barcode.txt"), text);
            f.write(QStringLiteral("ttt.txt"), kTwoRows);
        };
    };
    // An expected message that does not depend on the folder.
    const auto fixed
        = [](const char* text) { return [text](const ProgramFolder&) { return QString::fromUtf8(text); }; };
    const StartCase cases[] = {
        { "everything in place", writeBarcode(databaseLine() + "\r\n"), fixed(""), true, 2 },
        { "barcode.txt missing", [](const ProgramFolder& f) { f.write(QStringLiteral("ttt.txt"), kTwoRows); },
            fixed("The specified file was not found."), false, 2 },
        // Even root cannot read a folder as a text file.
        { "barcode.txt is a folder",
            [](const ProgramFolder& f) {
                QDir().mkpath(f.path() + QStringLiteral("barcode.txt"));
                f.write(QStringLiteral("ttt.txt"), kTwoRows);
            },
            fixed("File access denied."), false, 2 },
        // Only the first line counts: the valid path below it is never read.
        { "first line empty, a valid path on the second", writeBarcode("\r\n" + databaseLine() + "\r\n"),
            fixed("I/O error during \"open\" operation for file \"\""), false, 2 },
        { "ttt.txt missing", [](const ProgramFolder& f) { f.write(QStringLiteral("barcode.txt"), databaseLine()); },
            [](const ProgramFolder& f) {
                // The folder path ends with a slash, so the file name follows it directly.
                return QStringLiteral("Cannot open file \"%1ttt.txt\". No such file or directory.").arg(f.path());
            },
            true, 0 },
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramFolder folder;
        c.prepare(folder);
        WindowHarness h(folder);
        h.show();
        EXPECT_TRUE(h.window->isVisible());
        // Holds in every case, including the one without ttt.txt, which shows 0 rows.
        EXPECT_TRUE(h.window->itemListLoaded());
        const QString expected = c.errorStart(folder);
        if (expected.isEmpty()) {
            EXPECT_TRUE(h.errors.isEmpty()) << h.errors.join(u'|').toStdString();
        } else {
            ASSERT_EQ(h.errors.size(), 1) << h.errors.join(u'|').toStdString();
            EXPECT_TRUE(h.errors[0].startsWith(expected)) << h.errors[0].toStdString();
        }
        // Without the database the box and the status line say what it costs.
        EXPECT_EQ(h.window->statusText().contains(QStringLiteral("descriptions are empty")), !c.connected)
            << h.window->statusText().toStdString();
        if (!c.connected)
            EXPECT_TRUE(h.errors.value(0).endsWith(QStringLiteral("the item descriptions will be empty, in the list "
                                                                  "and on the labels.")))
                << h.errors.value(0).toStdString();
        EXPECT_EQ(h.module.FDConnection1.isConnected(), c.connected);
        // The query is open exactly when the connection is.
        EXPECT_EQ(h.module.FDQuery1.isOpen(), c.connected);
        ASSERT_EQ(h.model().rowCount(), c.rows);
        if (c.rows > 0) {
            // A1 is in the stock table: described only while connected;
            // ZZ is not there at all.
            EXPECT_EQ(h.cell(0, ItemListModel::DescriptionColumn), c.connected ? "Widget" : "");
            EXPECT_EQ(h.cell(1, ItemListModel::DescriptionColumn), "");
        }
        h.window->close();
        // Closing must disconnect in every case, including those that never connected.
        EXPECT_FALSE(h.module.FDConnection1.isConnected()) << "closing disconnects";
        EXPECT_FALSE(h.window->isVisible());
    }
}

TEST(WindowStart, AnUnreadableBarcodeFileIsAccessDenied)
{
    // The root user ignores file modes, so this case would not fail and is skipped.
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads a file whatever its mode; the folder case covers this error";
    const ProgramFolder folder;
    folder.write(QStringLiteral("barcode.txt"), databaseLine());
    // Mode 0 leaves the file unreadable for its owner.
    ASSERT_EQ(chmod((folder.path() + QStringLiteral("barcode.txt")).toLocal8Bit().constData(), 0), 0);
    WindowHarness h(folder);
    h.show();
    // The whole list equals that single message.
    EXPECT_EQ(h.errors, QStringList { QStringLiteral("File access denied.") });
    EXPECT_TRUE(h.window->isVisible());
}

// The window's fixed size, panels, buttons, tab order and menu.
TEST(WindowStart, TheLayoutIsTheListWindows)
{
    const ProgramFolder folder;
    folder.write(QStringLiteral("ttt.txt"), kTwoRows);
    WindowHarness h(folder);
    h.show();
    const labelapp::Tf_barcode& w = *h.window;
    EXPECT_EQ(w.windowTitle(), "Barcode Print");
    EXPECT_EQ(w.size(), QSize(816, 479));
    EXPECT_EQ(w.font().pixelSize(), 11);
    const auto* top = w.findChild<QWidget*>(QStringLiteral("RzPanel2"));
    const auto* bottom = w.findChild<QWidget*>(QStringLiteral("RzPanel1"));
    ASSERT_TRUE(top && bottom);
    EXPECT_EQ(top->geometry(), QRect(0, 0, 816, 31));
    EXPECT_EQ(bottom->geometry(), QRect(0, 479 - 41, 816, 41));
    // The ampersand makes Alt+B the mnemonic; the trailing space is part of the label.
    EXPECT_EQ(w.barCodeButton().text(), "&Bar Code ") << "\"Bar Code \" with Alt+B";
    EXPECT_EQ(w.barCodeButton().size(), QSize(135, 37));
    EXPECT_EQ(w.exitButton().text(), "Exit");
    EXPECT_EQ(w.exitButton().size(), QSize(110, 37));
    EXPECT_LT(w.barCodeButton().x(), 10);
    EXPECT_GT(w.exitButton().geometry().right(), 816 - 10);
    // Tab from Exit goes to Bar Code, so Exit comes first in the chain.
    EXPECT_EQ(w.exitButton().nextInFocusChain(), &w.barCodeButton()) << "Exit comes first in tab order";
    // The grid fills what the panels leave.
    const QRect area = w.grid().parentWidget()->geometry();
    // 479 − 31 − 41 = 407 pixels of height between the two panels.
    EXPECT_EQ(area, QRect(0, 31, 816, 479 - 31 - 41));
    const QStringList menu = [&] {
        QStringList texts;
        for (const QAction* a : w.popupMenu().actions())
            texts << a->text();
        return texts;
    }();
    EXPECT_EQ(menu, QStringList { QStringLiteral("Design Report") });
}

} // namespace

namespace {

// Unsaved edits make closing ask first. Answering stay keeps the window, its edits and its
// connection; answering close disconnects.
TEST(WindowClose, EditsThatAreKeptNowhereAskBeforeTheWindowCloses)
{
    const ProgramFolder folder;
    folder.write(QStringLiteral("ttt.txt"), kTwoRows);
    folder.write(QStringLiteral("barcode.txt"), databaseLine());
    WindowHarness h(folder);
    h.show();
    // Untouched: closes without a question.
    h.window->close();
    EXPECT_TRUE(h.closeQuestions.isEmpty());
    EXPECT_FALSE(h.window->isVisible());

    const struct {
        const char* edit;
        std::function<void(WindowHarness&)> change;
    } edits[] = {
        { "a changed cell", [](WindowHarness& w) { w.type(QStringLiteral("9"), Qt::Key_Tab); } },
        { "a deleted row", [](WindowHarness& w) { w.grid().deleteSelectedRows(); } },
        // Typed, not yet moved on from: it counts too.
        { "an open editor", [](WindowHarness& w) { QTest::keyClicks(w.editor(), QStringLiteral("7")); } },
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.edit);
        // A fresh harness per edit, so each close starts with exactly one change.
        WindowHarness w(folder);
        w.show();
        w.grid().focusCell(0, ItemListModel::QtyColumn);
        e.change(w);
        // closeAnyway is the harness's answer to the question; false means stay.
        w.closeAnyway = false;
        w.window->close();
        ASSERT_EQ(w.closeQuestions.size(), 1);
        // The question names the file the edits would be lost from.
        EXPECT_TRUE(w.closeQuestions[0].contains(QStringLiteral("ttt.txt")));
        EXPECT_TRUE(w.window->isVisible()) << "staying keeps the window and its edits";
        EXPECT_TRUE(w.module.FDConnection1.isConnected());
        w.closeAnyway = true;
        w.window->close();
        EXPECT_FALSE(w.window->isVisible());
        EXPECT_FALSE(w.module.FDConnection1.isConnected());
    }

    // A number that cannot be read: said once while the user stays, and
    // not again after the window has gone.
    WindowHarness w(folder);
    w.show();
    w.grid().focusCell(0, ItemListModel::QtyColumn);
    // An "x" in the quantity editor cannot be read as a number.
    QTest::keyClicks(w.editor(), QStringLiteral("x"));
    w.closeAnyway = false;
    w.window->close();
    w.settle();
    EXPECT_EQ(w.closeQuestions.size(), 1);
    // Trying to close gives one question and one error box, and the editor keeps the "x".
    EXPECT_EQ(w.errors.size(), 1);
    ASSERT_NE(w.editor(), nullptr);
    EXPECT_EQ(w.editor()->text(), "x");
    w.closeAnyway = true;
    w.window->close();
    w.settle();
    EXPECT_FALSE(w.window->isVisible());
    // Closing for good adds no second error about the unreadable number.
    EXPECT_EQ(w.errors.size(), 1) << w.errors.join(u'|').toStdString();
}

} // namespace
