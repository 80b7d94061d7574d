// The designer window on a label sheet built in code, driven with the mouse
// and keys as a user would: selection, moving and sizing with undo and
// redo, locked objects, arranging, copy and paste, the inspector, saving
// and closing.
#include "report/designer/frxDesigner.h"
#include "report/designer/frxDesignerCanvas.h"
#include "report/designer/frxDesignerDocument.h"
#include "report/designer/frxDesignerRegistry.h"
#include "report/designer/frxObjectInspector.h"
#include "report/designer/frxPreviewRecords.h"
#include "report/designer/sheets/frxLabelStocks.h"
#include "report/designer/sheets/frxNewLabelSheet.h"
#include "report/preview/frxPreview.h"
#include "report/template/Registration.h"
#include "report/template/frxClassFactory.h"
#include "report/template/frxCrypt.h"
#include "report/template/frxXMLValue.h"
#include "report/views/frxMemoView.h"
#include "report/views/frxViews.h"
#include "support/DesignerFixture.h"
#include "support/LabelSheet.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDialog>
#include <QFontInfo>
#include <QLabel>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

TfrxMemoView* memo(TfrxBand* band, const char* name, double left, double top)
{
    // The band is the memo's parent. Its name doubles as its text, so a pasted copy shows where it
    // came from.
    auto* m = new TfrxMemoView(band);
    m->setObjectName(QLatin1String(name));
    m->SetLeft(left);
    m->SetTop(top);
    m->SetWidth(80);
    m->SetHeight(24);
    m->SetText(QLatin1String(name));
    return m;
}

class Designer : public testsupport::DesignerFixture {
protected:
    void SetUp() override
    {
        DesignerFixture::SetUp();
        // A at (16, 16), B at (120, 48) and C at (16, 88), each 80 × 24 report pixels, all created
        // before the designer opens so the document holds them.
        a = memo(sheet.master, "A", 16, 16);
        b = memo(sheet.master, "B", 120, 48);
        c = memo(sheet.master, "C", 16, 88);
        openDesigner();
        // Each time the window wants to ask about saving, the callback counts the question and
        // returns the test's chosen answer without showing a dialog.
        form->SetSaveQuestion([this] {
            ++questions;
            return answer;
        });
        // An 8-pixel grid; the drag and key tests rely on snapping to it.
        canvas->SetGrid(8, true, true);
    }
    void TearDown() override
    {
        // Reset before the base TearDown, so a Cancel left by a test does not carry into whatever
        // the base class does.
        answer = report::DesignerWindow::SaveAnswer::Discard;
        DesignerFixture::TearDown();
    }

    // The named object as it is now: undo and redo recreate objects.
    TfrxComponent* find(const char* name) const { return sheet.report.FindObject(QLatin1String(name)); }
    // Returns an empty string when the file is missing or cannot be opened.
    QString fileText(const QString& name) const
    {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // Pointers to the memos as first created. Undo, redo and edits may replace objects, so tests
    // look them up with find() after such steps.
    TfrxMemoView* a = nullptr;
    TfrxMemoView* b = nullptr;
    TfrxMemoView* c = nullptr;
    int questions = 0;
    report::DesignerWindow::SaveAnswer answer = report::DesignerWindow::SaveAnswer::Discard;
};

TEST_F(Designer, ClickShiftClickAndRubberBandSelect)
{
    // A plain click replaces the selection with A alone.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, centreOf(*a));
    EXPECT_EQ(doc().Selection(), QList<TfrxComponent*>({ a }));
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::ShiftModifier, centreOf(*b));
    EXPECT_EQ(doc().Selection(), QList<TfrxComponent*>({ a, b }));
    // Shift-clicking an object that is already selected removes it from the selection.
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::ShiftModifier, centreOf(*a));
    EXPECT_EQ(doc().Selection(), QList<TfrxComponent*>({ b }));
    // A rubber band from outside the paper over A and C.
    const QRectF ra = canvas->WidgetRect(*a);
    const QRectF rc = canvas->WidgetRect(*c);
    // The press at (4, 4) lies on no object, so dragging from it draws a rubber band.
    QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(4, 4));
    QTest::mouseMove(canvas, rc.bottomLeft().toPoint() + QPoint(4, 4));
    // A and C both have left 16, so rc is chosen. The band ends at C's right edge, 72 pixels plus
    // 4 below C's bottom at 100 %. B starts at 120, right of C's edge at 96, so B stays out.
    QTest::mouseRelease(canvas, Qt::LeftButton, {},
        (ra.left() < rc.left() ? ra : rc).bottomRight().toPoint() + QPoint(0, rc.bottom() - ra.bottom() + 4));
    EXPECT_TRUE(doc().IsSelected(a));
    EXPECT_TRUE(doc().IsSelected(c));
    EXPECT_FALSE(doc().IsSelected(b));
}

TEST_F(Designer, DragMovesOnTheGridAndUndoRedoRestore)
{
    const QPoint from = centreOf(*a);
    QTest::mousePress(canvas, Qt::LeftButton, {}, from);
    QTest::mouseMove(canvas, from + QPoint(21, 13));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, from + QPoint(21, 13));
    // 21 and 13 pixels at 100 % snap to 24 and 16 on the 8-pixel grid.
    EXPECT_DOUBLE_EQ(a->Left(), 40);
    EXPECT_DOUBLE_EQ(a->Top(), 32);
    // The move makes the document modified; undoing it brings back the clean state.
    EXPECT_TRUE(doc().IsModified());
    form->Action(QStringLiteral("undo"))->trigger();
    EXPECT_DOUBLE_EQ(find("A")->Left(), 16);
    EXPECT_DOUBLE_EQ(find("A")->Top(), 16);
    EXPECT_FALSE(doc().IsModified());
    // Redo recreates A at the moved position.
    form->Action(QStringLiteral("redo"))->trigger();
    EXPECT_DOUBLE_EQ(find("A")->Left(), 40);
    // The selection follows the recreated object.
    EXPECT_EQ(doc().Selection(), QList<TfrxComponent*>({ find("A") }));
}

TEST_F(Designer, HandleResizesAndArrowKeysMoveAndSize)
{
    QTest::mouseClick(canvas, Qt::LeftButton, {}, centreOf(*b));
    // B's bottom-right corner is its sizing handle once B is selected.
    const QPoint corner = canvas->WidgetRect(*b).bottomRight().toPoint();
    QTest::mousePress(canvas, Qt::LeftButton, {}, corner);
    QTest::mouseMove(canvas, corner + QPoint(30, 9));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, corner + QPoint(30, 9));
    auto* bb = find("B");
    EXPECT_DOUBLE_EQ(bb->Width(), 112); // right edge 200 + 30 snapped to 232
    // Bottom 72 + 9 = 81 snaps to 80, and 80 - 48 = 32.
    EXPECT_DOUBLE_EQ(bb->Height(), 32);
    EXPECT_DOUBLE_EQ(bb->Left(), 120);

    QTest::keyClick(canvas, Qt::Key_Right);
    EXPECT_DOUBLE_EQ(find("B")->Left(), 128); // one grid step
    // Ctrl with an arrow moves by a single pixel instead of a grid step.
    QTest::keyClick(canvas, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(find("B")->Top(), 49); // one pixel
    // Shift with an arrow sizes instead of moving: 112 less one 8-pixel step is 104.
    QTest::keyClick(canvas, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(find("B")->Width(), 104);
    // Four undo entries: the resize, then one for each of the three keys.
    EXPECT_EQ(doc().UndoStack().count(), 4);
    for (int i = 0; i < 4; ++i)
        doc().UndoStack().undo();
    EXPECT_DOUBLE_EQ(find("B")->Left(), 120);
    EXPECT_DOUBLE_EQ(find("B")->Width(), 80);
}

TEST_F(Designer, LockedObjectsStayPut)
{
    // rfDontModify locks B against moving, sizing and deleting.
    b->Restrictions = frx::rfDontModify;
    doc().Select({ a, b });
    const QPoint from = centreOf(*a);
    QTest::mousePress(canvas, Qt::LeftButton, {}, from);
    QTest::mouseMove(canvas, from + QPoint(16, 16));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, from + QPoint(16, 16));
    // Only A moves; it snaps from 16 + 16 to 32.
    EXPECT_DOUBLE_EQ(find("A")->Left(), 32);
    EXPECT_DOUBLE_EQ(find("B")->Left(), 120);
    EXPECT_DOUBLE_EQ(find("B")->Top(), 48);
    // Reselected through find() because the move recreated objects.
    doc().Select({ find("A"), find("B") });
    QTest::keyClick(canvas, Qt::Key_Down, Qt::ShiftModifier);
    // Shift+Down sizes the selection, but locked B keeps its height of 24.
    EXPECT_DOUBLE_EQ(find("B")->Height(), 24);
    QTest::keyClick(canvas, Qt::Key_Delete);
    EXPECT_EQ(find("A"), nullptr);
    ASSERT_NE(find("B"), nullptr);
    // Only the lock itself can still be changed.
    doc().Select({ find("B") });
    QString why;
    // While locked, Left is refused, and why receives the reason.
    EXPECT_FALSE(doc().SetPropertyText(QStringLiteral("Left"), QStringLiteral("0"), &why));
    // Empty text clears Restrictions; this edit is allowed on a locked object.
    EXPECT_TRUE(doc().SetPropertyText(QStringLiteral("Restrictions"), QString(), &why));
    EXPECT_TRUE(doc().SetPropertyText(QStringLiteral("Left"), QStringLiteral("0"), &why));
}

TEST_F(Designer, AlignAndDistribute)
{
    doc().Select({ a, b, c });
    form->Action(QStringLiteral("alignLeft"))->trigger();
    // A and C already start at 16, so only B moves left.
    EXPECT_DOUBLE_EQ(find("B")->Left(), 16);
    form->Action(QStringLiteral("alignRight"))->trigger();
    // Right edges align to A's and C's: 16 + 80 = 96.
    EXPECT_DOUBLE_EQ(find("B")->Left() + find("B")->Width(), 96);
    // A at 16..40, B at 48..72, C at 88..112: gaps become equal.
    find("C")->SetTop(96);
    doc().Select({ find("A"), find("B"), find("C") });
    form->Action(QStringLiteral("spaceVertically"))->trigger();
    // Between A's bottom at 40 and C's top at 96 lie 56 pixels. Less B's height of 24, that leaves
    // 32, split into two gaps of 16: B's top becomes 40 + 16 = 56. C stays where it was.
    EXPECT_DOUBLE_EQ(find("B")->Top(), 56);
    EXPECT_DOUBLE_EQ(find("C")->Top(), 96);
}

TEST_F(Designer, CopyPasteMakesNewlyNamedObjects)
{
    doc().Select({ a });
    form->Action(QStringLiteral("copy"))->trigger();
    form->Action(QStringLiteral("paste"))->trigger();
    ASSERT_EQ(doc().Selection().size(), 1);
    auto* copy = qobject_cast<TfrxMemoView*>(doc().Selection().front());
    ASSERT_NE(copy, nullptr);
    // The copy takes a fresh name instead of repeating A, so names stay unique.
    EXPECT_EQ(copy->objectName(), "Memo1");
    EXPECT_EQ(copy->Text(), "A");
    EXPECT_EQ(copy->parent(), sheet.master);
    // The pasted copy sits one grid step right of A: 16 + 8 = 24.
    EXPECT_DOUBLE_EQ(copy->Left(), 24);
    form->Action(QStringLiteral("undo"))->trigger();
    // One undo removes the pasted object entirely.
    EXPECT_EQ(find("Memo1"), nullptr);
}

TEST_F(Designer, InspectorEditsReachTheSavedTemplate)
{
    QTest::mouseClick(canvas, Qt::LeftButton, {}, centreOf(*a));
    report::ObjectInspector* inspector = form->Inspector();
    inspector->Refresh();
    // An enumeration through its drop-down.
    QTreeWidgetItem* row = inspector->ItemFor(QStringLiteral("HAlign"));
    ASSERT_NE(row, nullptr);
    QTreeWidget* tree = inspector->Tree();
    tree->setCurrentItem(row, 1);
    // Editing column 1 opens the inspector's editor, a combo box named inspectorEditor for
    // enumerations.
    tree->editItem(row, 1);
    auto* box = tree->findChild<QComboBox*>(QStringLiteral("inspectorEditor"));
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->currentText(), "haLeft");
    // haLeft, haRight, haCenter: two steps down the list.
    QTest::keyClick(box, Qt::Key_Down);
    QTest::keyClick(box, Qt::Key_Down);
    // Each key in the open combo box writes the value at once; no separate commit is needed.
    EXPECT_EQ(qobject_cast<TfrxMemoView*>(find("A"))->HAlign, frx::haCenter);
    // A nested value, a bad value, and a colour through its chooser.
    QApplication::processEvents();
    // A nested property is reached by its dotted path.
    EXPECT_TRUE(inspector->Commit(QStringLiteral("Font.Size"), QStringLiteral("14")));
    // Text that is no number is refused, and the error names the property first.
    EXPECT_FALSE(inspector->Commit(QStringLiteral("Width"), QStringLiteral("wide")));
    EXPECT_TRUE(inspector->LastError().startsWith("Width:"));
    QApplication::processEvents();
    ASSERT_NE(inspector->ItemFor(QStringLiteral("Font.Size")), nullptr);
    EXPECT_EQ(inspector->ItemFor(QStringLiteral("Font.Size"))->text(1), "14");
    // The stub chooser returns pure red without showing a dialog.
    inspector->SetColorChooser([](const QColor&) { return std::optional<QColor>(QColor(255, 0, 0)); });
    EXPECT_TRUE(inspector->ChooseFor(QStringLiteral("Color")));
    // The colour is stored with red in the low byte; it is saved as 255 below.
    EXPECT_EQ(qobject_cast<TfrxView*>(find("A"))->Color(), 0x0000FF);
    inspector->SetFontChooser([](const QFont&) {
        QFont f(QStringLiteral("Liberation Serif"), 11);
        f.setBold(true);
        return std::optional<QFont>(f);
    });
    EXPECT_TRUE(inspector->ChooseFor(QStringLiteral("Font")));
    // SaveAs writes saved.fr3 in the test folder, as the file-name check below confirms, and
    // clears the modified flag.
    EXPECT_TRUE(form->SaveAs());
    const QString saved = fileText(QStringLiteral("saved.fr3"));
    EXPECT_TRUE(saved.contains(R"(Name="A")"));
    EXPECT_TRUE(saved.contains(R"(HAlign="haCenter")"));
    // Style 1 is bold, the only style the stub font sets.
    EXPECT_TRUE(saved.contains(R"(Font.Name="Liberation Serif" Font.Size="11" Font.Style="1")"));
    EXPECT_TRUE(saved.contains(R"(Color="255")"));
    EXPECT_FALSE(doc().IsModified());
    EXPECT_EQ(sheet.report.FileName(), dir.filePath(QStringLiteral("saved.fr3")));
    // One more edit lands in the same file on Save.
    EXPECT_TRUE(inspector->Commit(QStringLiteral("Text"), QStringLiteral("Changed")));
    // Save without a chooser writes back to the file SaveAs chose.
    EXPECT_TRUE(form->Save());
    EXPECT_TRUE(fileText(QStringLiteral("saved.fr3")).contains(R"(Text="Changed")"));
}

TEST_F(Designer, ClosingWithChangesAsksFirst)
{
    doc().Select({ a });
    // MoveSelection marks the document modified, so closing must ask.
    doc().MoveSelection(8, 0);
    answer = report::DesignerWindow::SaveAnswer::Cancel;
    form->reject();
    // Cancel asks exactly once and keeps the window open.
    EXPECT_EQ(questions, 1);
    EXPECT_TRUE(form->isVisible());
    answer = report::DesignerWindow::SaveAnswer::Discard;
    form->reject();
    // With Discard the window closes, and the move is undone in the report.
    EXPECT_FALSE(form->isVisible());
    // Discarded: the report in memory is what was opened.
    EXPECT_DOUBLE_EQ(find("A")->Left(), 16);
}

TEST_F(Designer, PreviewLeavesTheDesignAsItWas)
{
    int previews = 0;
    // The runner prepares the report it is given and changes A's text there.
    form->SetPreviewRunner([&](TfrxReport& report) {
        ++previews;
        report.PrepareReport(true, true);
        qobject_cast<TfrxMemoView*>(report.FindObject(QStringLiteral("A")))->SetText(QStringLiteral("data"));
    });
    form->Preview();
    EXPECT_EQ(previews, 1);
    // The designer's A still reads "A": the runner's change does not reach the design, and the
    // design is not marked modified.
    EXPECT_EQ(qobject_cast<TfrxMemoView*>(find("A"))->Text(), "A");
    EXPECT_FALSE(doc().IsModified());
}

TEST_F(Designer, NewLabelSheetIsOneUndoableStep)
{
    // The stock is looked up by its code in the built-in table.
    const report::LabelStock* l7160 = nullptr;
    for (const auto& s : report::labelStocks())
        if (QLatin1String(s.code) == QLatin1String("L7160"))
            l7160 = &s;
    ASSERT_NE(l7160, nullptr);
    // Replaces the sheet's objects with a new layout; the check below expects three columns on its
    // master band.
    form->StartLabelSheet(*l7160, QStringLiteral("labels"));
    const auto* master = sheet.report.Pages().front()->findChild<TfrxMasterData*>();
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(master->Columns, 3);
    EXPECT_EQ(find("A"), nullptr);
    // A single undo brings the old layout back, A included.
    form->Action(QStringLiteral("undo"))->trigger();
    EXPECT_NE(find("A"), nullptr);
}

TEST_F(Designer, FurtherElementKindsInsertFromThePaletteAndEditInTheInspector)
{
    const struct {
        const char* className;
        const char* property;
        const char* text;
    } cases[] = {
        { "TfrxCheckBoxView", "CheckStyle", "csPlus" },
        { "TfrxGradientView", "Style", "gsElliptic" },
        { "TfrxRichView", "RichText", "<p><b>bold</b></p>" },
        { "TfrxSubreport", "Page", "Page2" },
        { "TfrxCrossView", "CellWidth", "44" },
        { "TfrxDBCrossView", "RowField", "CODE" },
    };
    report::ObjectInspector* inspector = form->Inspector();
    for (const auto& c : cases) {
        // The designer's object palette; each class must have an entry there.
        const auto& objects = registry.objects.Objects();
        const auto item = std::find_if(objects.begin(), objects.end(),
            [&](const report::ObjectItem& i) { return i.className == QLatin1String(c.className); });
        ASSERT_NE(item, objects.end()) << c.className;
        // Inserted at (8, 8) on the master band, as a drop from the palette would place it.
        TfrxComponent* made = doc().Insert(*item, sheet.master, QPointF(8, 8));
        ASSERT_NE(made, nullptr) << c.className;
        // The name is kept because the commit below rebuilds the object.
        const QString name = made->objectName();
        inspector->Refresh();
        ASSERT_NE(inspector->ItemFor(QLatin1String(c.property)), nullptr) << c.className;
        EXPECT_TRUE(inspector->Commit(QLatin1String(c.property), QLatin1String(c.text)))
            << c.className << ": " << inspector->LastError().toStdString();
        // Edits rebuild objects from the template: look the view up again.
        TfrxComponent* edited = sheet.report.FindObject(name);
        ASSERT_NE(edited, nullptr) << c.className;
        EXPECT_EQ(edited->metaObject()->className(), QLatin1String(c.className));
        const QMetaProperty p = edited->metaObject()->property(edited->metaObject()->indexOfProperty(c.property));
        // The property is read back and turned into text the way a template writes it, and must
        // equal what was typed.
        EXPECT_EQ(frx::xml::valueToText(p, p.read(edited)), QLatin1String(c.text)) << c.className;
    }
}

TEST_F(Designer, SaveEncryptedWritesTheTemplateSealedAndKeepsItSo)
{
    // The passphrase is supplied in code, so sealing needs no prompt.
    sheet.report.SetPassphraseSource([] { return QByteArray("designer pass"); });
    QAction* encrypted = form->Action(QStringLiteral("saveEncrypted"));
    ASSERT_NE(encrypted, nullptr);
    EXPECT_FALSE(encrypted->isChecked());
    EXPECT_TRUE(form->SaveAs());
    // Before the user asks, a save writes plain XML.
    EXPECT_TRUE(fileText(QStringLiteral("saved.fr3")).startsWith(u"<?xml"));

    encrypted->trigger(); // the user asks
    EXPECT_TRUE(form->Save());
    QFile f(dir.filePath(QStringLiteral("saved.fr3")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray sealed = f.readAll();
    EXPECT_TRUE(frx::crypt::IsEncrypted(sealed));
    // The sealed bytes no longer contain the band's name in plain text.
    EXPECT_FALSE(sealed.contains("MasterData1"));

    // Loaded again, it is saved encrypted without being asked.
    ASSERT_TRUE(sheet.report.LoadFromFile(f.fileName())) << sheet.report.Errors().join(u'\n').toStdString();
    // Loading a sealed file sets the flag, so SaveToFile seals again without the action being
    // checked.
    EXPECT_TRUE(sheet.report.TemplateEncrypted());
    ASSERT_TRUE(sheet.report.SaveToFile(f.fileName()));
    f.close();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(frx::crypt::IsEncrypted(f.readAll()));
}

TEST_F(Designer, ASubreportsPageIsEditedLikeTheFirst)
{
    // A second page under the report; its title band holds memo D.
    auto* sub = new TfrxReportPage(&sheet.report);
    sub->setObjectName(QStringLiteral("Sub"));
    auto* title = new TfrxReportTitle(sub);
    title->setObjectName(QStringLiteral("SubTitle"));
    title->SetWidth(500);
    title->SetHeight(100);
    memo(title, "D", 16, 16);
    auto* box = form->findChild<QComboBox*>(QStringLiteral("pageBox"));
    ASSERT_NE(box, nullptr);
    // Emitting activated() stands for the user picking the second page in the page box.
    emit box->activated(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(doc().Page(), sub);
    EXPECT_EQ(box->count(), 2);
    EXPECT_EQ(box->currentIndex(), 1);
    EXPECT_EQ(box->itemText(1), QStringLiteral("Sub"));

    QTest::mouseClick(canvas, Qt::LeftButton, {}, centreOf(*find("D")));
    EXPECT_TRUE(doc().IsSelected(find("D")));
    QTest::keyClick(canvas, Qt::Key_Right);
    // Moves one 8-pixel grid step: 16 to 24.
    EXPECT_DOUBLE_EQ(find("D")->Left(), 24); // one grid step
    doc().UndoStack().undo();
    EXPECT_DOUBLE_EQ(find("D")->Left(), 16);
    EXPECT_EQ(doc().Page()->objectName(), QStringLiteral("Sub")); // undo keeps the page shown

    // Switching back to the first page shows its objects and clears the selection.
    emit box->activated(0);
    EXPECT_EQ(doc().PageIndex(), 0);
    EXPECT_TRUE(report::pageComponents(*doc().Page()).contains(find("A")));
    EXPECT_TRUE(doc().Selection().isEmpty());
}

// --- the designer never loses or changes work by itself

class DesignerOnRunTemplate : public Designer {
protected:
    // The designer as the label program opens it: on the template the run
    // prints with.
    void reopenOn(const QString& fileName)
    {
        // The old window is destroyed before the template is saved, so the new window opens on the
        // saved file.
        form.reset();
        QDir().mkpath(QFileInfo(fileName).absolutePath());
        // Saving there also gives the report that file name, which the tests compare against
        // later.
        ASSERT_TRUE(sheet.report.SaveToFile(fileName));
        form = std::make_unique<report::DesignerWindow>(sheet.report, registry);
        form->SetSaveQuestion([this] {
            ++questions;
            return answer;
        });
        // Stands in for the file dialog: it counts how often a name is asked for and always
        // answers chosen.fr3.
        form->SetFileChooser([this](bool, const QString&) {
            ++chosen;
            return dir.filePath(QStringLiteral("chosen.fr3"));
        });
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        // The canvas pointer is taken again from the new window.
        canvas = form->Canvas();
    }
    QByteArray bytesOf(const QString& fileName) const
    {
        QFile f(fileName);
        // Returns empty bytes when the file is missing, so comparisons with existing content fail.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    int chosen = 0;
};

TEST_F(DesignerOnRunTemplate, NewLabelSheetAsksFirstAndStartsAnUnnamedDocument)
{
    const QString run = dir.filePath(QStringLiteral("EN/barcodeqr.fr3"));
    reopenOn(run);
    const QByteArray before = bytesOf(run);
    doc().Select({ find("A") });
    // The move takes A from 16 to 24, so the document is modified.
    doc().MoveSelection(8, 0);

    answer = report::DesignerWindow::SaveAnswer::Cancel;
    // With Cancel, no new sheet is started and the moved A is kept.
    EXPECT_FALSE(form->NewLabelSheet());
    EXPECT_EQ(questions, 1);
    ASSERT_NE(find("A"), nullptr);
    EXPECT_DOUBLE_EQ(find("A")->Left(), 24);

    answer = report::DesignerWindow::SaveAnswer::Discard;
    // Zero-delay timers fire inside the modal dialog's event loop, so this picks the stock and
    // accepts while NewLabelSheet waits.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<report::NewLabelSheetDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->ChooseStock(QStringLiteral("L7160")));
        dialog->accept();
    });
    EXPECT_TRUE(form->NewLabelSheet());
    EXPECT_EQ(questions, 2);
    EXPECT_EQ(find("A"), nullptr);
    // The new sheet has no file name, so it cannot overwrite the run's template by accident.
    EXPECT_TRUE(sheet.report.FileName().isEmpty());
    EXPECT_TRUE(form->windowTitle().contains("(new template)"));
    // Save asks for a name; the run's template stays as it was.
    EXPECT_TRUE(form->Save());
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(bytesOf(run), before);
    // Saving the new sheet asks once for a name, leaves the run's template byte-for-byte
    // unchanged, and writes no backup beside it.
    EXPECT_FALSE(QFile::exists(report::DesignerWindow::BackupName(run)));
    EXPECT_TRUE(bytesOf(dir.filePath(QStringLiteral("chosen.fr3"))).contains("TfrxMasterData"));
}

TEST_F(DesignerOnRunTemplate, DiscardingAnUnsavedNewSheetLeavesTheOpenTemplate)
{
    const QString run = dir.filePath(QStringLiteral("EN/barcodeqr.fr3"));
    reopenOn(run);
    for (const auto& s : report::labelStocks())
        if (QLatin1String(s.code) == QLatin1String("L7160"))
            form->StartLabelSheet(s, QStringLiteral("labels"));
    ASSERT_EQ(find("A"), nullptr);
    answer = report::DesignerWindow::SaveAnswer::Discard;
    form->reject();
    // Discarding the new sheet brings back the template that was open, with its file name.
    EXPECT_NE(find("A"), nullptr);
    EXPECT_EQ(sheet.report.FileName(), run);
}

TEST_F(DesignerOnRunTemplate, SavingOverTheRunTemplateKeepsTheOneBefore)
{
    const QString run = dir.filePath(QStringLiteral("EN/barcodeqr.fr3"));
    reopenOn(run);
    const QByteArray first = bytesOf(run);
    doc().Select({ find("A") });
    ASSERT_TRUE(form->Inspector()->Commit(QStringLiteral("Text"), QStringLiteral("Second")));
    ASSERT_TRUE(form->Save());
    // Save goes straight to the run's template without asking for a name; the backup holds the
    // bytes from before the save.
    EXPECT_EQ(chosen, 0);
    EXPECT_EQ(bytesOf(report::DesignerWindow::BackupName(run)), first);
    EXPECT_TRUE(bytesOf(run).contains(R"(Text="Second")"));
    // The status line names the backup file that was written.
    EXPECT_TRUE(form->StatusLine()->text().contains("barcodeqr.fr3.bak")) << form->StatusLine()->text().toStdString();
    // The backup is always the template before the last save.
    const QByteArray second = bytesOf(run);
    ASSERT_TRUE(form->Inspector()->Commit(QStringLiteral("Text"), QStringLiteral("Third")));
    ASSERT_TRUE(form->Save());
    EXPECT_EQ(bytesOf(report::DesignerWindow::BackupName(run)), second);
    // Another file is no template of the run: no backup beside it.
    ASSERT_TRUE(form->SaveAs());
    EXPECT_FALSE(QFile::exists(report::DesignerWindow::BackupName(dir.filePath(QStringLiteral("chosen.fr3")))));
    // A backup that cannot be written stops the save: the template stays.
    ASSERT_TRUE(form->Inspector()->Commit(QStringLiteral("Text"), QStringLiteral("Fourth")));
    // Points the report at the run's template again after the SaveAs.
    sheet.report.SetFileName(run);
    QFile::remove(report::DesignerWindow::BackupName(run));
    // A folder in place of the backup file, so the backup cannot be written.
    ASSERT_TRUE(QDir().mkpath(report::DesignerWindow::BackupName(run) + QStringLiteral("/in-the-way")));
    const QByteArray third = bytesOf(run);
    bool shown = false;
    // Watches for the error box from inside its modal loop, records whether it says the work was
    // not saved, and closes it.
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->text().contains("not saved");
            box->accept();
        }
    });
    EXPECT_FALSE(form->Save());
    EXPECT_TRUE(shown);
    EXPECT_EQ(bytesOf(run), third);
    // A refused save leaves the template's bytes as they were and keeps the document modified.
    EXPECT_TRUE(doc().IsModified());
}

TEST_F(Designer, AfterARunTheTemplateIsShownNotTheLastLabel)
{
    // No designer is open while the report runs.
    form.reset();
    a->SetText(QStringLiteral("[<labels.CODE>]"));
    ASSERT_TRUE(sheet.report.PrepareReport(true, true));
    // After the run, A's shown text is the last record's value.
    ASSERT_EQ(a->ShownText(), "590123411002") << "the run's last label";
    form = std::make_unique<report::DesignerWindow>(sheet.report, registry);
    auto* shown = qobject_cast<TfrxMemoView*>(find("A"));
    ASSERT_NE(shown, nullptr);
    // A designer opened after the run shows A's template text, not the last label's data, and is
    // not modified.
    EXPECT_EQ(shown->ShownText(), "[<labels.CODE>]");
    EXPECT_FALSE(doc().IsModified());
}

TEST_F(Designer, FontDialogStartsFromTheElementsFontAndKeepsWhatWasNotChanged)
{
    auto* price = qobject_cast<TfrxMemoView*>(find("A"));
    price->Font()->SetName(QStringLiteral("Arial"));
    price->Font()->SetSize(13);
    // Style 1 is bold, which the dialog must reflect.
    price->Font()->SetStyle(1);
    doc().Select({ price });
    form->Inspector()->Refresh();
    QFont shown;
    // Runs inside the font dialog's modal loop: reads the font it starts with, changes only the
    // size to 15, and accepts.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shown = dialog->currentFont();
        QFont bigger = shown;
        bigger.setPointSize(15);
        dialog->setCurrentFont(bigger);
        dialog->accept();
    });
    ASSERT_TRUE(form->Inspector()->ChooseFor(QStringLiteral("Font")));
    // The dialog shows the family that stands in for Arial, bold, 13 points.
    EXPECT_EQ(shown.family(), QFontInfo(QFont(QStringLiteral("Arial"))).family());
    EXPECT_TRUE(shown.bold());
    EXPECT_EQ(shown.pointSize(), 13);
    auto* after = qobject_cast<TfrxMemoView*>(find("A"));
    // The stored name stays the element's own font name, not the family the dialog substituted for
    // it; style is kept as well.
    EXPECT_EQ(after->Font()->Name(), "Arial");
    EXPECT_EQ(after->Font()->Size(), 15);
    EXPECT_EQ(after->Font()->Style(), 1);
    // Another family, italic on, bold off: exactly that is written.
    form->Inspector()->SetFontChooser([](const QFont& current) {
        QFont f = current;
        f.setFamily(QStringLiteral("Liberation Serif"));
        f.setBold(false);
        f.setItalic(true);
        return std::optional<QFont>(f);
    });
    ASSERT_TRUE(form->Inspector()->ChooseFor(QStringLiteral("Font")));
    after = qobject_cast<TfrxMemoView*>(find("A"));
    EXPECT_EQ(after->Font()->Name(), "Liberation Serif");
    EXPECT_EQ(after->Font()->Size(), 15);
    // Style 2 is italic without bold; the size of 15 set earlier is kept.
    EXPECT_EQ(after->Font()->Style(), 2);
}

TEST_F(Designer, SizesShowInMillimetresOrTheChosenUnit)
{
    doc().Select({ find("A") });
    report::ObjectInspector* inspector = form->Inspector();
    inspector->Refresh();
    // 80 report pixels wide, 16 from the band's left edge.
    EXPECT_EQ(inspector->ItemFor(QStringLiteral("Width"))->text(1), "21.17 mm");
    EXPECT_EQ(inspector->ItemFor(QStringLiteral("Left"))->text(1), "4.23 mm");
    // Font size is no length and keeps its own unit.
    EXPECT_EQ(inspector->ItemFor(QStringLiteral("Font.Size"))->text(1), "9") << "not a length";
    const struct {
        const char* typed;
        double pixels;
    } cases[] = { { "30", 30 * 96 / 25.4 }, { "30,5 mm", 30.5 * 96 / 25.4 }, { "1 in", 96 }, { "50px", 50 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_TRUE(inspector->Commit(QStringLiteral("Width"), QLatin1String(c.typed)));
        EXPECT_NEAR(find("A")->Width(), c.pixels, 1e-9);
    }
    EXPECT_FALSE(inspector->Commit(QStringLiteral("Width"), QStringLiteral("3 feet")));
    EXPECT_TRUE(inspector->LastError().startsWith("Width:"));
    // The unknown unit is refused, so the width stays at 50 from the last case.
    EXPECT_NEAR(find("A")->Width(), 50, 1e-9);
    // Inches, and the choice is kept for the next time.
    inspector->UnitBox()->setCurrentIndex(inspector->UnitBox()->findText(QStringLiteral("inches")));
    // setCurrentIndex alone does not emit activated(), so the signal is emitted as a user's choice
    // would.
    emit inspector->UnitBox()->activated(inspector->UnitBox()->currentIndex());
    QApplication::processEvents();
    // 50 / 96 = 0.5208 inches, shown with three decimals.
    EXPECT_EQ(inspector->ItemFor(QStringLiteral("Width"))->text(1), "0.521 in");
    form->reject();
    form = std::make_unique<report::DesignerWindow>(sheet.report, registry);
    // A new window starts with inches: the chosen unit is stored and read again.
    EXPECT_EQ(form->Inspector()->LengthUnit(), report::ObjectInspector::Unit::Inches);
    // Pages keep their millimetres: the paper is not converted again.
    doc().Select({});
    form->Inspector()->Refresh();
    EXPECT_EQ(form->Inspector()->ItemFor(QStringLiteral("PaperWidth"))->text(1), "210");
}

TEST_F(Designer, PreviewBorrowsTheLastRunsOrSampleRecordsForAnEmptyTable)
{
    auto* code = memo(sheet.master, "Code", 16, 120);
    code->SetText(QStringLiteral("[<labels.CODE>]"));
    // A table source with no records, standing in for a table the run has emptied.
    testsupport::Numbers none(0);
    QStringList texts;
    // The runner prepares the report and collects the texts on its first page.
    form->SetPreviewRunner([&](TfrxReport& report) {
        texts.clear();
        ASSERT_TRUE(report.PrepareReport(true, true));
        for (const report::PageText& t : report.PageTexts(0))
            texts << t.text;
    });
    // A run filled the table, then emptied it.
    report::rememberRunRecords(sheet.report);
    // Records are remembered from the filled table before it is swapped for the empty one.
    sheet.data.SetDataSource(&none);
    form->Preview();
    EXPECT_EQ(form->PreviewNote(), "the last run's records");
    EXPECT_TRUE(texts.contains("590123411002")) << texts.join(u' ').toStdString();
    // After the preview, the data set is back on the empty source.
    EXPECT_EQ(sheet.data.DataSource(), &none);
    // Without a run: samples, said as such.
    report::forgetRunRecords();
    form->Preview();
    EXPECT_EQ(form->PreviewNote(), "sample records");
    EXPECT_TRUE(texts.contains("5901234123457")) << texts.join(u' ').toStdString();
    // Sample records are used for the preview only and never put into the table.
    EXPECT_EQ(sheet.data.RecordCount(), 0);
    // The table's own records when it has some.
    sheet.data.SetDataSource(&sheet.table);
    form->Preview();
    // With real records there is no note, and previewing never marks the design modified.
    EXPECT_TRUE(form->PreviewNote().isEmpty());
    EXPECT_FALSE(doc().IsModified());
    // The preview window's title says where the records came from.
    sheet.data.SetDataSource(&none);
    // Without a runner, the real preview window opens as a modal dialog.
    form->SetPreviewRunner({});
    form = std::make_unique<report::DesignerWindow>(sheet.report, registry);
    QString title;
    QTimer poll;
    // Every 20 ms, looks for the modal preview, reads its title and closes it, so that Preview
    // returns.
    poll.callOnTimeout([&] {
        if (auto* preview = qobject_cast<report::PreviewWindow*>(QApplication::activeModalWidget())) {
            title = preview->windowTitle();
            preview->reject();
        }
    });
    poll.start(20);
    form->Preview();
    poll.stop();
    EXPECT_EQ(title, "Preview — sample records");
    // The real table is restored for the fixture's teardown.
    sheet.data.SetDataSource(&sheet.table);
}

} // namespace
