// A template query made in the designer against a real dialect-1 ERP
// database: its fields are read from the database, a field dropped on the
// label prints the rows the query finds, and a hostile parameter value
// finds nothing and changes nothing.
#include "labelapp/db/FirebirdConnection.h"
#include "labelapp/db/SelectStatement.h"
#include "labelapp/module/TemplateQueries.h"
#include "report/data/frxDBComponents.h"
#include "report/designer/frxDataPageEditor.h"
#include "report/designer/frxDataTree.h"
#include "report/designer/frxDesigner.h"
#include "report/designer/frxDesignerCanvas.h"
#include "report/designer/frxDesignerDocument.h"
#include "report/designer/frxDesignerRegistry.h"
#include "report/engine/frxReport.h"
#include "report/template/Registration.h"
#include "report/template/frxClassFactory.h"
#include "report/views/frxViews.h"
#include "support/StockDatabase.h"

#include <QAction>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const std::string kErpSql = R"(CREATE TABLE stock (ITEM CHAR(20), DESCR1 VARCHAR(50));
INSERT INTO stock VALUES ('A1', 'Widget');
INSERT INTO stock VALUES ('B2', 'Bolt');
INSERT INTO stock VALUES ('C3', 'Nut');
)";

// The three rows sort A1, B2, C3. The count of three is checked again at the end, which shows that
// no statement in the test removed any of them.
TEST(DesignerQueries, AQueryMadeInTheDesignerReadsTheErpDatabaseAndPrintsItsRows)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Pointing the user-scope settings at the temporary folder keeps anything the designer stores
    // out of the real user's settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    const std::string erpPath = dir.filePath(QStringLiteral("erp.fdb")).toStdString();
    ASSERT_EQ(testsupport::createDatabase(erpPath, kErpSql), "");
    labelapp::FirebirdConnection erp;
    // The connection is opened by the file's path with default settings. The same connection
    // serves the designer, the saved template's run and the final count.
    erp.connect(erpPath, {});
    labelapp::DatabaseSettings account;
    labelapp::TemplateQueryRunner runner { erp, account };

    report::registerTemplateClasses();
    report::DesignerRegistry registry;
    report::registerEngineDesignerObjects(registry);
    TfrxReport report;
    // Queries of the designed report run through runner, so reading fields in the data page editor
    // queries the ERP file.
    report.SetQueryRunner(&runner);
    report::DesignerWindow form(report, registry);
    // The save question and the file chooser get fixed answers, so no dialog waits for a user and
    // saving writes queries.fr3 in the temporary folder.
    form.SetSaveQuestion([] { return report::DesignerWindow::SaveAnswer::Discard; });
    const QString saved = dir.filePath(QStringLiteral("queries.fr3"));
    form.SetFileChooser([&](bool, const QString&) { return saved; });
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    report::DesignerDocument& doc = form.Document();

    report::DataPageEditor* editor = form.DataPageEditor();
    editor->Add(QStringLiteral("TfrxFDQuery"));
    editor->SqlEdit()->setPlainText(QStringLiteral("select descr1 from stock where item >= :FROM_ITEM order by item"));
    // With FROM_ITEM set to B, the condition item >= 'B' drops A1 and keeps B2 and C3. The editor
    // therefore reports two rows, and the run later prints Bolt then Nut in ITEM order.
    editor->ParamsEdit()->setPlainText(QStringLiteral("FROM_ITEM='B'"));
    // If reading fails, the fields label's text is streamed into the failure message.
    ASSERT_TRUE(editor->ReadFields()) << editor->FieldsLabel()->text().toStdString();
    EXPECT_TRUE(editor->FieldsLabel()->text().contains(QLatin1String("DESCR1 (2 rows)")))
        << editor->FieldsLabel()->text().toStdString();

    // A label band on the page, and the field dropped on it.
    doc.SetPageIndex(0);
    // The band type is found by its caption in the registry. If several items share that caption,
    // the loop keeps the last one.
    const report::ObjectItem* master = nullptr;
    for (const report::ObjectItem& item : registry.objects.Objects())
        if (item.caption == QLatin1String("Master data"))
            master = &item;
    ASSERT_NE(master, nullptr);
    auto* band = qobject_cast<TfrxMasterData*>(doc.Insert(*master, nullptr, {}));
    ASSERT_NE(band, nullptr);
    // Setting DataSetName makes the band iterate the rows of the query the editor added, which
    // carries the name FDQuery1.
    ASSERT_TRUE(doc.SetPropertyText(QStringLiteral("DataSetName"), QStringLiteral("FDQuery1")));
    const auto fields = form.DataTree()->findItems(QStringLiteral("DESCR1"), Qt::MatchRecursive);
    ASSERT_EQ(fields.size(), 1);
    std::unique_ptr<QMimeData> drag(form.DataTree()->FieldMimeData(fields[0]));
    band = qobject_cast<TfrxMasterData*>(report.FindObject(QStringLiteral("MasterData1")));
    // The field is dropped at the centre of the band's rectangle on the canvas, so it lands inside
    // that band.
    ASSERT_TRUE(form.Canvas()->DropField(form.Canvas()->WidgetRect(*band).center(), *drag));
    ASSERT_TRUE(form.Save());

    // The saved template, opened as the label run opens it.
    TfrxReport run;
    run.SetQueryRunner(&runner);
    // Loaded with the same runner, the saved query runs again against the ERP file. Any load
    // errors are shown if loading fails.
    ASSERT_TRUE(run.LoadFromFile(saved)) << run.Errors().join(u'\n').toStdString();
    ASSERT_TRUE(run.PrepareReport());
    EXPECT_TRUE(run.Errors().isEmpty()) << run.Errors().join(u'\n').toStdString();
    QStringList printed;
    for (const report::PageText& t : run.PageTexts(0))
        printed << t.text;
    // There is one text per printed row of the band: the descriptions of B2 and C3, in ITEM order.
    EXPECT_EQ(printed, (QStringList { "Bolt", "Nut" }));

    // A value that would be SQL if it were pasted is only a value.
    doc.AddPage(report::DesignerDocument::PageKind::Data);
    doc.SetDataElement(doc.FindNamed(QStringLiteral("FDQuery1")));
    // In NAME='value' form a doubled quote stands for one quote, so the value is Z' or '1'='1.
    // Bound as a parameter, it is compared as text. Every ITEM sorts below it, so no row is found.
    editor->ParamsEdit()->setPlainText(QStringLiteral("FROM_ITEM='Z'' or ''1''=''1'"));
    ASSERT_TRUE(editor->ReadFields()) << editor->FieldsLabel()->text().toStdString();
    EXPECT_TRUE(editor->FieldsLabel()->text().contains(QLatin1String("(0 rows)")));
    editor->SqlEdit()->setPlainText(QStringLiteral("delete from stock"));
    // A statement that is not a select is refused by ReadFields. The count below shows the table
    // still holds all three rows.
    EXPECT_FALSE(editor->ReadFields());
    EXPECT_EQ(labelapp::runSelect(erp, QStringLiteral("select count(*) from stock"), {}).rows.at(0).at(0), 3LL);
}

} // namespace
