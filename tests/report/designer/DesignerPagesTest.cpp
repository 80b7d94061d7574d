// The designer's other pages: a dialog page whose controls are placed from
// the palette, moved, edited and saved like views; the data page with the
// template's connections and data sets, their SQL and parameters, and their
// fields read through the report's query runner; adding and deleting pages.
#include "report/data/frxDBComponents.h"
#include "report/data/frxDialogControls.h"
#include "report/designer/frxDataPageEditor.h"
#include "report/designer/frxDataTree.h"
#include "report/designer/frxDesigner.h"
#include "report/designer/frxDesignerCanvas.h"
#include "report/designer/frxDesignerDocument.h"
#include "report/designer/frxDesignerRegistry.h"
#include "report/designer/frxObjectInspector.h"
#include "report/template/Registration.h"
#include "report/template/frxClassFactory.h"
#include "report/views/frxMemoView.h"
#include "report/views/frxPictureView.h"
#include "report/views/frxViews.h"
#include "support/DesignerFixture.h"
#include "support/LabelSheet.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Answers every statement with two fields and one row, and keeps what it
// was asked.
class RecordingRunner : public report::QueryRunner {
public:
    report::QueryResult Run(const report::QueryRequest& request) override
    {
        last = request;
        if (request.sql.contains(QLatin1String("missing")))
            throw std::runtime_error("Table unknown MISSING");
        return { { QStringLiteral("ITEM"), QStringLiteral("DESCR1") },
            { { QStringLiteral("A1"), QStringLiteral("W") } } };
    }
    report::QueryRequest last;
};

// Fixture with the recording runner attached; every test starts with the designer open on the
// sheet's report page.
class DesignerPages : public testsupport::DesignerFixture {
protected:
    void SetUp() override
    {
        // The runner is set on the report before the designer opens, so field reading in the
        // designer goes through it and leaves its request in last.
        DesignerFixture::SetUp();
        sheet.report.SetQueryRunner(&runner);
        openDesigner();
        // An 8-unit grid, to which the placement and drag checks below expect positions to snap.
        canvas->SetGrid(8, true, true);
    }

    const report::ObjectItem& entry(const char* category, const char* caption) const
    {
        // Linear search by category and caption; an absent entry throws with its caption as
        // message, so a renamed palette item fails the test instead of dereferencing nothing.
        for (const report::ObjectItem& item : registry.objects.Objects())
            if (item.category == QLatin1String(category) && item.caption == QLatin1String(caption))
                return item;
        throw std::runtime_error(caption);
    }
    // A palette entry placed by a click at a point of the page; null when
    // nothing was placed.
    TfrxComponent* place(const char* category, const char* caption, QPointF at)
    {
        // Comparing snapshots tells a refused placement from a real one: if the click changed
        // nothing, null is returned even when something is still selected.
        const QByteArray before = doc().Snapshot();
        canvas->SetInsertItem(&entry(category, caption));
        // The page point is converted to widget coordinates before the click.
        QTest::mouseClick(canvas, Qt::LeftButton, {}, canvas->ToWidget(at).toPoint());
        if (doc().Snapshot() == before || doc().Selection().isEmpty())
            return nullptr;
        return doc().Selection().front();
    }
    // The report a saved file gives.
    std::unique_ptr<TfrxReport> reload() const
    {
        auto loaded = std::make_unique<TfrxReport>();
        // EXPECT rather than ASSERT, since ASSERT cannot be used in a function returning a value;
        // the loader's errors are printed one per line.
        EXPECT_TRUE(loaded->LoadFromFile(savedPath())) << loaded->Errors().join(u'\n').toStdString();
        return loaded;
    }
    // The stack holding the canvas at index 0 and the data page editor as another widget.
    QStackedWidget* stack() const { return form->findChild<QStackedWidget*>(QStringLiteral("pageStack")); }

    RecordingRunner runner;
};

TEST_F(DesignerPages, DialogControlsArePlacedMovedEditedAndSavedLikeViews)
{
    form->Action(QStringLiteral("newDialogPage"))->trigger();
    TfrxDialogPage* dialog = doc().DialogPage();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->objectName(), QStringLiteral("Dialog1"));
    EXPECT_EQ(stack()->currentIndex(), 0); // on the canvas
    auto* box = form->findChild<QComboBox*>(QStringLiteral("pageBox"));
    EXPECT_EQ(box->currentText(), QStringLiteral("Dialog1"));

    // Every control of the palette, where it was clicked (on the grid).
    const struct {
        const char* caption;
        const char* className;
    } controls[] = {
        { "Label", "TfrxLabelControl" },
        { "Edit", "TfrxEditControl" },
        { "Combo box", "TfrxComboBoxControl" },
        { "Check box", "TfrxCheckBoxControl" },
        { "Date edit", "TfrxDateEditControl" },
        { "Button", "TfrxButtonControl" },
    };
    // The controls go down the page 30 units apart, starting at y 10. Left 19 snaps to 16 (19/8 =
    // 2.375, rounded to 2). Top 100 becomes 104 (100/8 = 12.5, rounded to 13).
    double y = 10;
    for (const auto& c : controls) {
        TfrxComponent* made = place("Dialog", c.caption, { 19, y });
        ASSERT_NE(made, nullptr) << c.caption;
        EXPECT_STREQ(made->metaObject()->className(), c.className);
        EXPECT_EQ(made->parent(), doc().DialogPage());
        EXPECT_DOUBLE_EQ(made->Left(), 16);
        EXPECT_DOUBLE_EQ(made->Top(), std::round(y / 8) * 8);
        EXPECT_GT(made->Width(), 0);
        y += 30;
    }
    // Views and bands belong on report pages.
    EXPECT_EQ(place("Other", "Text", { 200, 40 }), nullptr);
    EXPECT_EQ(place("Bands", "Master data", { 200, 40 }), nullptr);
    EXPECT_TRUE(form->findChild<QLabel*>(QStringLiteral("status"))->text().contains(QLatin1String("report page")));
    EXPECT_EQ(doc().DialogPage()->Controls().size(), 6u);

    // Dragged like a view, found under the mouse where the window shows it.
    auto* edit = qobject_cast<TfrxEditControl*>(doc().FindNamed(QStringLiteral("Edit1")));
    ASSERT_NE(edit, nullptr);
    // Hit-testing at the drawn rectangle's center must return the same control.
    EXPECT_EQ(canvas->ComponentAt(canvas->WidgetRect(*edit).center()), edit);
    const QPoint from = canvas->WidgetRect(*edit).center().toPoint();
    // A 40-pixel drag moves the edit from 16 to 56, which is again a multiple of 8.
    QTest::mousePress(canvas, Qt::LeftButton, {}, from);
    QTest::mouseMove(canvas, from + QPoint(40, 0));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, from + QPoint(40, 0));
    // Fetched again by name, so the check does not depend on the earlier pointer surviving the
    // move.
    edit = qobject_cast<TfrxEditControl*>(doc().FindNamed(QStringLiteral("Edit1")));
    EXPECT_DOUBLE_EQ(edit->Left(), 56);

    // A combo box's items are lines, edited in their dialog.
    doc().Select({ static_cast<TfrxComponent*>(doc().FindNamed(QStringLiteral("ComboBox1"))) });
    report::ObjectInspector* inspector = form->Inspector();
    inspector->Refresh();
    QTreeWidgetItem* items = inspector->ItemFor(QStringLiteral("Items"));
    ASSERT_NE(items, nullptr);
    // Items is a Lines property, so it is edited through the lines chooser.
    EXPECT_EQ(items->data(1, report::ObjectInspector::KindRole).toInt(), int(report::ObjectInspector::Kind::Lines));
    // The stub chooser answers Red and Green whatever it is given.
    inspector->SetLinesChooser([](const QString&, const QStringList&) { return QStringList { "Red", "Green" }; });
    EXPECT_TRUE(inspector->ChooseFor(QStringLiteral("Items")));
    // ListOnly limits the combo box to its items; the saved dialog's checks rely on this.
    EXPECT_TRUE(inspector->Commit(QStringLiteral("ListOnly"), QStringLiteral("True")));
    // With nothing selected, the commit goes to the dialog page itself. That is where the saved
    // Caption is read back from below.
    doc().Select({});
    EXPECT_TRUE(inspector->Commit(QStringLiteral("Caption"), QStringLiteral("Which labels?")));

    // Copied controls land on the dialog with names of their own.
    doc().Select({ static_cast<TfrxComponent*>(doc().FindNamed(QStringLiteral("Button1"))) });
    // The pasted copy is named Button2 and makes the seventh control.
    form->Copy();
    form->Paste();
    EXPECT_NE(doc().FindNamed(QStringLiteral("Button2")), nullptr);
    EXPECT_EQ(doc().DialogPage()->Controls().size(), 7u);

    QDir().mkpath(QStringLiteral(TAGPRESS_BINARY_DIR "/test-out/designer"));
    // A picture of the canvas is written under the build directory for a person to look at;
    // nothing checks it.
    canvas->grab().save(QStringLiteral(TAGPRESS_BINARY_DIR "/test-out/designer/dialog-page.png"));

    // Saved, the dialog asks what the designer shows.
    ASSERT_TRUE(form->SaveAs());
    const auto loaded = reload();
    const auto dialogs = report::dialogPages(*loaded);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0]->Caption, QStringLiteral("Which labels?"));
    EXPECT_EQ(dialogs[0]->Controls().size(), 7u);
    // An empty string means the value was accepted. Blue is not among the items and, with
    // ListOnly, gets a non-empty message.
    EXPECT_EQ(report::setDialogValue(*loaded, QStringLiteral("ComboBox1"), QStringLiteral("Green")), QString());
    EXPECT_NE(report::setDialogValue(*loaded, QStringLiteral("ComboBox1"), QStringLiteral("Blue")), QString());
    // The dragged position survives saving and loading.
    EXPECT_DOUBLE_EQ(qobject_cast<TfrxComponent*>(loaded->FindObject(QStringLiteral("Edit1")))->Left(), 56);

    // The data tree offers the controls as fields.
    QTreeWidget* tree = form->DataTree();
    const auto found = tree->findItems(QStringLiteral("Edit1"), Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    // Controls appear in the data tree under their dialog's name.
    EXPECT_EQ(found[0]->parent()->text(0), QStringLiteral("Dialog1"));

    // The whole page is one history: undone, it is gone again.
    while (doc().UndoStack().canUndo())
        doc().UndoStack().undo();
    EXPECT_TRUE(report::dialogPages(sheet.report).empty());
    EXPECT_NE(doc().Page(), nullptr);
}

TEST_F(DesignerPages, DataPageElementsTheirSqlAndParametersAndTheirFields)
{
    // The data page is created as "Data" and is shown in the editor rather than on the canvas.
    form->Action(QStringLiteral("dataPage"))->trigger();
    ASSERT_NE(doc().DataPage(), nullptr);
    EXPECT_EQ(doc().DataPage()->objectName(), QStringLiteral("Data"));
    report::DataPageEditor* editor = form->DataPageEditor();
    EXPECT_EQ(stack()->currentWidget(), editor);

    // The element added last becomes the current one, which enables the SQL editor.
    editor->Add(QStringLiteral("TfrxFDDatabase"));
    editor->Add(QStringLiteral("TfrxFDQuery"));
    EXPECT_EQ(editor->Elements()->count(), 2);
    auto* query = qobject_cast<TfrxFDQuery*>(doc().DataElement());
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(query->objectName(), QStringLiteral("FDQuery1"));
    EXPECT_TRUE(editor->SqlEdit()->isEnabled());

    // A statement with the named parameter :ITEM.
    editor->SqlEdit()->setPlainText(QStringLiteral("select item, descr1 from stock\nwhere item = :ITEM"));
    EXPECT_TRUE(editor->ApplySql());
    // Lines that are no parameter are refused and change nothing.
    for (const char* bad : { "ITEM", "=3", "1TEM=3", "IT EM=3" }) {
        editor->ParamsEdit()->setPlainText(QLatin1String(bad));
        EXPECT_FALSE(editor->ApplyParams()) << bad;
        EXPECT_FALSE(editor->FieldsLabel()->text().isEmpty()) << bad;
    }
    // Surrounding spaces and blank lines are dropped. The value is kept verbatim, semicolon and
    // all, as stored text.
    editor->ParamsEdit()->setPlainText(QStringLiteral(" ITEM = 'A' + 'B'; drop table stock \n\n"));
    EXPECT_TRUE(editor->ApplyParams());
    query = qobject_cast<TfrxFDQuery*>(doc().DataElement());
    EXPECT_EQ(query->Params, QStringList { QStringLiteral("ITEM = 'A' + 'B'; drop table stock") });

    // The inspector shows the chosen element; its name stays unique.
    report::ObjectInspector* inspector = form->Inspector();
    inspector->Refresh();
    EXPECT_EQ(inspector->Shown(), query);
    ASSERT_NE(inspector->ItemFor(QStringLiteral("Database")), nullptr);
    // Names are unique without regard to case: fddatabase1 clashes with FDDatabase1, and page1
    // with Page1.
    EXPECT_FALSE(inspector->Commit(QStringLiteral("Name"), QStringLiteral("fddatabase1")));
    EXPECT_FALSE(inspector->Commit(QStringLiteral("Name"), QStringLiteral("page1")));
    EXPECT_TRUE(inspector->Commit(QStringLiteral("Name"), QStringLiteral("Q")));
    EXPECT_EQ(doc().DataElement()->objectName(), QStringLiteral("Q"));

    // Fields come from the runner with the parameter bound, never pasted.
    EXPECT_FALSE(editor->ParamsEdit()->toPlainText().isEmpty());
    // The value uses SQL quoting. Its doubled quotes become single ones and it is passed as a
    // bound value, while the statement gets ? in place of :ITEM.
    editor->ParamsEdit()->setPlainText(QStringLiteral("ITEM='A1'' or ''1''=''1'"));
    ASSERT_TRUE(editor->ReadFields()) << editor->FieldsLabel()->text().toStdString();
    EXPECT_EQ(runner.last.sql, QStringLiteral("select item, descr1 from stock\nwhere item = ?"));
    EXPECT_EQ(runner.last.params, QVariantList { QStringLiteral("A1' or '1'='1") });
    EXPECT_TRUE(editor->FieldsLabel()->text().contains(QLatin1String("ITEM, DESCR1")));
    // The inspector updates only after a queued event, so events are processed before the picture
    // and the tree check.
    QCoreApplication::processEvents(); // the inspector follows after the event
    QDir().mkpath(QStringLiteral(TAGPRESS_BINARY_DIR "/test-out/designer"));
    form->grab().save(QStringLiteral(TAGPRESS_BINARY_DIR "/test-out/designer/data-page.png"));
    const auto fields = form->DataTree()->findItems(QStringLiteral("DESCR1"), Qt::MatchRecursive);
    ASSERT_EQ(fields.size(), 1);
    EXPECT_EQ(fields[0]->parent()->text(0), QStringLiteral("Q"));
    // ... and a field of it dropped on the label is bound like any other.
    doc().SetPageIndex(0);
    EXPECT_EQ(stack()->currentIndex(), 0);
    const auto shown = form->DataTree()->findItems(QStringLiteral("DESCR1"), Qt::MatchRecursive);
    ASSERT_EQ(shown.size(), 1);
    // FieldMimeData hands back a new object, owned here by the unique_ptr.
    std::unique_ptr<QMimeData> drag(form->DataTree()->FieldMimeData(shown[0]));
    ASSERT_NE(drag, nullptr);
    // Dropped onto the master band, the field becomes a memo bound as [<Q.DESCR1>].
    ASSERT_TRUE(canvas->DropField(canvas->WidgetRect(*sheet.master).center(), *drag));
    EXPECT_EQ(qobject_cast<TfrxMemoView*>(doc().Selection().front())->Text(), QStringLiteral("[<Q.DESCR1>]"));
    // ... or as the picture it holds.
    form->DropAsBox()->setCurrentIndex(form->DropAsBox()->findText(QStringLiteral("Picture")));
    ASSERT_TRUE(canvas->DropField(canvas->WidgetRect(*sheet.master).center(), *drag));
    auto* picture = qobject_cast<TfrxPictureView*>(doc().Selection().front());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->DataField(), QStringLiteral("DESCR1"));

    // A failing statement says why, next to the button.
    doc().AddPage(report::DesignerDocument::PageKind::Data);
    // Q is made current again before a statement is tried that makes the runner throw.
    doc().SetDataElement(doc().FindNamed(QStringLiteral("Q")));
    editor->SqlEdit()->setPlainText(QStringLiteral("select * from missing"));
    EXPECT_FALSE(editor->ReadFields());
    // The runner's message, which contains MISSING, is shown next to the button.
    EXPECT_TRUE(editor->FieldsLabel()->text().contains(QLatin1String("MISSING")));

    ASSERT_TRUE(form->SaveAs());
    const auto loaded = reload();
    auto* saved = qobject_cast<TfrxFDQuery*>(loaded->FindDataSet(QStringLiteral("Q")));
    ASSERT_NE(saved, nullptr);
    // Reading fields stored the edited statement even though it failed, so the failing SQL is what
    // gets saved.
    EXPECT_EQ(saved->SQL, QStringLiteral("select * from missing"));
    // The parameters are saved as their raw text, with the doubled quotes still in place.
    EXPECT_EQ(saved->Params, QStringList { QStringLiteral("ITEM='A1'' or ''1''=''1'") });

    // Deleting is a step of the history like any other.
    doc().SetDataElement(doc().FindNamed(QStringLiteral("FDDatabase1")));
    // The delete button removes the current element. One undo brings it back, and the list again
    // holds two elements.
    editor->findChild<QPushButton*>(QStringLiteral("deleteElement"))->click();
    EXPECT_EQ(doc().FindNamed(QStringLiteral("FDDatabase1")), nullptr);
    doc().UndoStack().undo();
    EXPECT_NE(doc().FindNamed(QStringLiteral("FDDatabase1")), nullptr);
    EXPECT_EQ(editor->Elements()->count(), 2);
}

TEST_F(DesignerPages, PagesAreAddedAndDeletedAndOneReportPageStays)
{
    QString why;
    // Deleting the only report page is refused, and the reason is filled in.
    EXPECT_FALSE(doc().DeleteCurrentPage(&why));
    EXPECT_FALSE(why.isEmpty());

    // The new report page takes the orientation of the current one.
    sheet.page->SetOrientation(frx::poLandscape);
    form->Action(QStringLiteral("newReportPage"))->trigger();
    TfrxReportPage* second = doc().Page();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, sheet.page);
    EXPECT_EQ(second->Orientation(), frx::poLandscape); // for the same stock
    form->Action(QStringLiteral("dataPage"))->trigger();
    // Triggering the data page action a second time adds no second data page. The names then come
    // out as Page1, Page2, Dialog1, Data, in that order.
    form->Action(QStringLiteral("dataPage"))->trigger(); // one data page only
    form->Action(QStringLiteral("newDialogPage"))->trigger();
    QStringList names;
    for (TfrxPage* page : doc().AllPages())
        names << page->objectName();
    EXPECT_EQ(names, (QStringList { "Page1", "Page2", "Dialog1", "Data" }));

    // The current page is Dialog1, added last, so deleting it leaves no dialog pages.
    EXPECT_TRUE(doc().DeleteCurrentPage());
    EXPECT_TRUE(report::dialogPages(sheet.report).empty());
    // Index 1 is now Page2. After it is deleted the report holds one page, and an undo brings it
    // back to two.
    doc().ShowPage(doc().AllPages()[1]);
    EXPECT_TRUE(doc().DeleteCurrentPage());
    EXPECT_EQ(sheet.report.Pages().size(), 1u);
    doc().UndoStack().undo();
    EXPECT_EQ(sheet.report.Pages().size(), 2u);
}

} // namespace
