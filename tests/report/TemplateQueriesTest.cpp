// The template's database elements and dialogs inside the engine, with a
// runner that answers from memory: named parameters become positional ones
// bound to their expressions' values, failures are listed after the layout,
// dialog values are fields expressions read, and both kinds of page survive
// a save and load.
#include "report/data/frxDBComponents.h"
#include "report/data/frxDialogControls.h"
#include "report/engine/frxReport.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

// Records every request and answers with two rows of ITEM and QTY. It throws for any SQL
// containing "broken", which tests how a failing query is reported.
class MemoryRunner : public report::QueryRunner {
public:
    report::QueryResult Run(const report::QueryRequest& request) override
    {
        requests.push_back(request);
        if (request.sql.contains(u"broken"))
            throw std::runtime_error("Dynamic SQL Error\n-Token unknown");
        report::QueryResult r;
        r.fields = { QStringLiteral("ITEM"), QStringLiteral("QTY") };
        r.rows = { { QStringLiteral("A1"), 3 }, { QStringLiteral("B2"), 5 } };
        return r;
    }
    std::vector<report::QueryRequest> requests;
};

// Loads a template from bytes and returns the result, so tests can check errors after a load that
// still succeeds.
bool load(TfrxReport& report, const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return report.LoadFromStream(buffer);
}

QByteArray save(TfrxReport& report)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(report.SaveToStream(buffer));
    return buffer.data();
}

// Q1 binds :ITEM and :min to dialog values, while the quoted ':ITEM' is text. The Params lines are
// separated by the newline reference. T1 uses the Other connection, P1 has two parameters, and
// Broken makes the runner throw.
const QByteArray kTemplate = R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport>
  <TfrxDataPage Name="Data">
    <TfrxFDDatabase Name="Other" DatabaseName="/srv/other.fdb"/>
    <TfrxFDQuery Name="Q1" SQL="select * from stock where item = :ITEM and qty &gt; :min or descr1 = ':ITEM'" Params="ITEM=&lt;Dialog1.Edit1&gt;&#10;MIN=&lt;Dialog1.Check1&gt;"/>
    <TfrxFDTable Name="T1" UserName="Stock table" TableName="stock" Database="Other"/>
    <TfrxFDStoredProc Name="P1" StoredProcName="item_lines" Params="ITEM='A' + 'B'&#10;:COUNT=2"/>
    <TfrxFDQuery Name="Broken" SQL="broken"/>
  </TfrxDataPage>
  <TfrxDialogPage Name="Dialog1" Caption="Pick" Width="300" Height="200">
    <TfrxLabelControl Name="Label1" Caption="Item"/>
    <TfrxEditControl Name="Edit1" Text="x' or '1'='1"/>
    <TfrxCheckBoxControl Name="Check1" Checked="True"/>
    <TfrxComboBoxControl Name="Combo1" Items="red&#10;green" Text="red" ListOnly="True"/>
    <TfrxDateEditControl Name="Date1" Date="2026-03-04"/>
    <TfrxButtonControl Name="OkButton" Caption="OK" ModalResult="mrOk"/>
  </TfrxDialogPage>
  <TfrxReportPage Name="Page1">
    <TfrxMasterData Name="MasterData1" DataSetName="Q1" Height="20"/>
  </TfrxReportPage>
</TfrxReport>
)";

TEST(PositionalParams, NamesOutsideLiteralsAndCommentsBecomePlaceholders)
{
    struct Case {
        const char* sql;
        const char* expected;
        QStringList names;
        const char* note;
    } cases[] = {
        { "select * from t where a = :A and b = :b_2", "select * from t where a = ? and b = ?", { "A", "B_2" },
            "two names, upper-cased" },
        { "select ':A', \":B\" from t where c = :C", "select ':A', \":B\" from t where c = ?", { "C" },
            "literal and quoted text untouched" },
        { "select 'it''s :X' from t -- :Y\nwhere d = :D /* :Z */",
            "select 'it''s :X' from t -- :Y\nwhere d = ? /* :Z */", { "D" }, "doubled quote and both comment kinds" },
        { "select a::b, :1 from t", "select a::b, :1 from t", {}, "no name after the colon" },
        { "select * from t where a = :A or b = :A", "select * from t where a = ? or b = ?", { "A", "A" },
            "a name used twice is bound twice" },
    };
    // Each case checks the rewritten SQL and the parameter names in the order they appear,
    // upper-cased.
    for (const Case& c : cases) {
        const report::Statement s = report::positionalParams(QString::fromUtf8(c.sql));
        EXPECT_EQ(s.sql, QString::fromUtf8(c.expected)) << c.note;
        EXPECT_EQ(s.paramNames, c.names) << c.note;
    }
    // An unterminated string, quoted name or block comment throws QueryError instead of returning
    // a statement.
    for (const char* bad : { "select 'open", "select \"open", "select /* open" })
        EXPECT_THROW((void)report::positionalParams(QString::fromUtf8(bad)), report::QueryError) << bad;
}

TEST(PositionalParams, TableAndProcedureNamesArePlainIdentifiersOnly)
{
    TfrxFDTable table;
    for (const char* ok : { "stock", "STOCK_2", "a$b" }) {
        table.TableName = QString::fromUtf8(ok);
        // An accepted table name is upper-cased into a select of all columns.
        EXPECT_EQ(table.Statement().sql, QStringLiteral("select * from ") + QString::fromUtf8(ok).toUpper());
    }
    for (const char* bad :
        { "", "stock; drop table stock", "\"stock\"", "1abc", "st ock", "abcdefghijabcdefghijabcdefghijab" }) {
        table.TableName = QString::fromUtf8(bad);
        EXPECT_THROW((void)table.Statement(), report::QueryError) << bad;
    }
    TfrxFDStoredProc proc;
    proc.StoredProcName = QStringLiteral("lines");
    // Each entry is NAME=expression, with an optional leading colon. The names become placeholders
    // in order.
    proc.Params = QStringList { QStringLiteral("ITEM='A'"), QStringLiteral(":N=2") };
    const report::Statement s = proc.Statement();
    EXPECT_EQ(s.sql, QStringLiteral("select * from LINES(?, ?)"));
    EXPECT_EQ(s.paramNames, (QStringList { QStringLiteral("ITEM"), QStringLiteral("N") }));
    // A name that is not a plain identifier throws, so it can never close the argument list.
    proc.Params = QStringList { QStringLiteral("X) union select=1") };
    EXPECT_THROW((void)proc.Statement(), report::QueryError);
}

TEST(TemplateQueries, RunBeforeTheLayoutWithBoundValuesAndListTheirFailures)
{
    TfrxReport report;
    MemoryRunner runner;
    report.SetQueryRunner(&runner);
    ASSERT_TRUE(load(report, kTemplate)) << report.Errors().join(u'\n').toStdString();
    ASSERT_TRUE(report.Errors().isEmpty()) << report.Errors().join(u'\n').toStdString();
    ASSERT_TRUE(report.PrepareReport());

    // Q1, T1, P1 and Broken each send one request. Broken's throw turns into a listed error, not a
    // failed preparation.
    ASSERT_EQ(runner.requests.size(), 4u); // the broken one reaches the runner, which throws
    const report::QueryRequest& q = runner.requests[0];
    // Q1 names no connection, so its request carries an empty database; T1 carries Other's file.
    EXPECT_EQ(q.database, QString());
    // The escaped greater-than arrives decoded, the named parameters become placeholders, and the
    // quoted ':ITEM' stays as written.
    EXPECT_EQ(q.sql, QStringLiteral("select * from stock where item = ? and qty > ? or descr1 = ':ITEM'"));
    // The hostile text is a value; it never reaches the statement.
    EXPECT_EQ(q.params, (QVariantList { QStringLiteral("x' or '1'='1"), true }));
    EXPECT_EQ(runner.requests[1].database, QStringLiteral("/srv/other.fdb"));
    EXPECT_EQ(runner.requests[1].sql, QStringLiteral("select * from STOCK"));
    EXPECT_EQ(runner.requests[2].sql, QStringLiteral("select * from ITEM_LINES(?, ?)"));
    // 'A' + 'B' is evaluated to "AB", and :COUNT=2 is bound as the number 2.
    EXPECT_EQ(runner.requests[2].params, (QVariantList { QStringLiteral("AB"), 2 }));

    // The query is the master data: one band per row, its fields readable.
    EXPECT_EQ(report.PreparedPage(0).bands.size(), 2u);
    TfrxDataSet* q1 = report.FindDataSet(QStringLiteral("Q1"));
    ASSERT_NE(q1, nullptr);
    // Record 1 is the second row, B2.
    q1->SetRecNo(1);
    EXPECT_EQ(report.Calc(QStringLiteral("<Q1.\"ITEM\">")).toString(), QStringLiteral("B2"));
    // The table's data set is also found by its user name.
    EXPECT_NE(report.FindDataSet(QStringLiteral("Stock table")), nullptr);

    ASSERT_EQ(report.Errors().size(), 1);
    // The error names the element, then the runner's message unchanged.
    EXPECT_EQ(report.Errors()[0], QStringLiteral("Broken: Dynamic SQL Error\n-Token unknown"));
    EXPECT_EQ(report.FindDataSet(QStringLiteral("Broken"))->RecordCount(), 0);
}

TEST(TemplateQueries, SettingsThatCannotRunAreErrorsOfTheirDataSetOnly)
{
    struct Case {
        const char* element;
        const char* error;
    } cases[] = {
        { R"(<TfrxFDQuery Name="Q" SQL="select * from t where a = :A"/>)", "Q: parameter A has no value" },
        { R"(<TfrxFDQuery Name="Q" SQL="select 1 from t" Database="Nowhere"/>)",
            "Q: the template has no connection \"Nowhere\"" },
        { R"(<TfrxFDTable Name="Q" TableName="a b"/>)",
            "Q: TableName \"a b\" is not a plain name (a letter, then letters, digits, _ or $, at most 31)" },
        { R"(<TfrxFDQuery Name="Q" SQL="select :A from t" Params="A=1 +"/>)", nullptr },
    };
    // Each case gets its own report. The failure is caught before any request reaches the runner
    // and is the only error.
    for (const Case& c : cases) {
        TfrxReport report;
        MemoryRunner runner;
        report.SetQueryRunner(&runner);
        const QByteArray xml = QByteArray("<TfrxReport><TfrxDataPage Name=\"D\">") + c.element
            + "</TfrxDataPage><TfrxReportPage Name=\"P\"/></TfrxReport>";
        ASSERT_TRUE(load(report, xml)) << c.element;
        report.PrepareReport();
        EXPECT_TRUE(runner.requests.empty()) << c.element;
        ASSERT_EQ(report.Errors().size(), 1) << c.element;
        if (c.error)
            EXPECT_EQ(report.Errors()[0], QString::fromUtf8(c.error));
        else
            EXPECT_TRUE(report.Errors()[0].startsWith(u"Q: ")) << report.Errors()[0].toStdString();
    }
    // This report has no runner set and no connection element, and preparing it records one error
    // naming the query.
    TfrxReport report;
    ASSERT_TRUE(load(report,
        R"(<TfrxReport><TfrxDataPage><TfrxFDQuery Name="Q" SQL="select 1 from t"/></TfrxDataPage></TfrxReport>)"));
    report.PrepareReport();
    EXPECT_EQ(
        report.Errors(), QStringList { QStringLiteral("Q: no database connection is available to the template") });
}

TEST(ReportDialogs, ValuesAreFieldsOfTheDialogAndTakeTextFromTheBatch)
{
    TfrxReport report;
    ASSERT_TRUE(load(report, kTemplate));
    // Evaluates an expression against the loaded template's dialog values.
    const auto value = [&](const char* expression) { return report.Calc(QString::fromUtf8(expression)); };
    EXPECT_EQ(value("<Dialog1.Edit1>").toString(), QStringLiteral("x' or '1'='1"));
    // A quoted field name reads the same way, and a label's value is its caption.
    EXPECT_EQ(value("<Dialog1.\"Label1\">").toString(), QStringLiteral("Item"));
    EXPECT_EQ(value("<Dialog1.Check1>").toBool(), true);
    EXPECT_EQ(value("<Dialog1.Date1>").toDate(), QDate(2026, 3, 4));

    struct Case {
        const char* name;
        const char* text;
        const char* error; // empty: taken
        const char* expression;
        QVariant expected;
    } cases[] = {
        { "Edit1", "'; drop table stock; --", "", "<Dialog1.Edit1>", QStringLiteral("'; drop table stock; --") },
        { "dialog1.check1", "no", "", "<Dialog1.Check1>", false },
        { "Combo1", "green", "", "<Dialog1.Combo1>", QStringLiteral("green") },
        { "Date1", "2027-01-31", "", "<Dialog1.Date1>", QDate(2027, 1, 31) },
        { "Combo1", "blue", "Combo1: \"blue\" is refused: not one of: red, green", "<Dialog1.Combo1>",
            QStringLiteral("green") },
        { "Check1", "maybe", "Check1: \"maybe\" is refused: not true or false", nullptr, {} },
        { "Date1", "31.01.2027", "Date1: \"31.01.2027\" is refused: not a date yyyy-mm-dd", nullptr, {} },
        { "Label1", "x", "Label1: \"x\" is refused: a label takes no value", nullptr, {} },
        { "Edit9", "x", "the template has no dialog control Edit9", nullptr, {} },
        { "Other.Edit1", "x", "the template has no dialog control Other.Edit1", nullptr, {} },
    };
    // The cases run in order on one report. The rejected "blue" leaves "green" from the case
    // before it.
    for (const Case& c : cases) {
        // Returns an empty string when the text is taken, otherwise the refusal. Control names
        // match regardless of case, as "dialog1.check1" shows.
        EXPECT_EQ(report::setDialogValue(report, QString::fromUtf8(c.name), QString::fromUtf8(c.text)),
            QString::fromUtf8(c.error))
            << c.name << " " << c.text;
        if (c.expression) {
            EXPECT_EQ(value(c.expression), c.expected) << c.name << " " << c.text;
        }
    }
}

TEST(TemplatePages, DataAndDialogPagesSurviveSaveAndLoad)
{
    TfrxReport first;
    ASSERT_TRUE(load(first, kTemplate));
    const QByteArray saved = save(first);
    TfrxReport second;
    ASSERT_TRUE(load(second, saved)) << second.Errors().join(u'\n').toStdString();
    EXPECT_TRUE(second.Errors().isEmpty()) << second.Errors().join(u'\n').toStdString();
    // A second save must match the first byte for byte.
    EXPECT_EQ(save(second), saved);
    auto* q = second.findChild<TfrxFDQuery*>(QStringLiteral("Q1"));
    ASSERT_NE(q, nullptr);
    // Both Params lines of Q1 survive as separate entries.
    EXPECT_EQ(q->Params.size(), 2);
    auto* t = second.findChild<TfrxFDTable*>(QStringLiteral("T1"));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->UserName(), QStringLiteral("Stock table"));
    auto* button = second.findChild<TfrxButtonControl*>(QStringLiteral("OkButton"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->ModalResult, TfrxButtonControl::mrOk);

    // Elements stand only where they belong.
    TfrxReport misplaced;
    // The load still succeeds. Each misplaced query is an error and is not created.
    ASSERT_TRUE(load(misplaced,
        R"(<TfrxReport><TfrxReportPage Name="P"><TfrxFDQuery Name="Q"/></TfrxReportPage><TfrxDialogPage Name="D"><TfrxFDQuery Name="Q2"/></TfrxDialogPage></TfrxReport>)"));
    EXPECT_EQ(misplaced.Errors().size(), 2);
    EXPECT_EQ(misplaced.findChild<TfrxFDQuery*>(), nullptr);
}

TEST(TemplatePages, AConnectionCarriesNoPassword)
{
    TfrxReport report;
    ASSERT_TRUE(load(report,
        R"(<TfrxReport><TfrxDataPage><TfrxFDDatabase Name="C" DatabaseName="x.fdb" Password="secret"/></TfrxDataPage></TfrxReport>)"));
    // Password is not a known property, so it is reported when loading and never written back when
    // saving.
    ASSERT_EQ(report.Errors().size(), 1);
    EXPECT_TRUE(report.Errors()[0].contains(u"unknown property \"Password\"")) << report.Errors()[0].toStdString();
    EXPECT_FALSE(save(report).contains("secret"));
}

} // namespace
