// The template's database elements on real dialect-1 databases made by
// isql-fb, through the runner the data module installs: parameters are
// bound values (a hostile one finds nothing and changes nothing), tables,
// selectable procedures and a second database, blobs as text or bytes up
// to a cap, failures listed after the layout, and a statement that would
// write refused.
#include "labelapp/db/DatabaseError.h"
#include "labelapp/db/FirebirdConnection.h"
#include "labelapp/db/SelectStatement.h"
#include "labelapp/module/TemplateQueries.h"
#include "platform/qtgui/Canvas.h"
#include "report/data/frxDialogControls.h"
#include "report/engine/frxReport.h"
#include "report/template/Registration.h"
#include "report/views/frxViews.h"
#include "support/StockDatabase.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Three stock rows, the last null in every column but ITEM, and item_lines, which gives COPIES
// rows numbered by LINE from 1, each with WANTED's description as TXT. SET TERM switches isql's
// terminator to ^ so the semicolons inside the procedure body do not end the CREATE statement.
// A1's DATE literal carries a time, which the first test expects back as 07:08:09.
const std::string kErpSql
    = R"(CREATE TABLE stock (ITEM CHAR(20), DESCR1 VARCHAR(50), QTY INTEGER, PRICE NUMERIC(9,2), ADDED DATE);
INSERT INTO stock VALUES ('A1', 'Widget', 4, 1.50, '2024-05-06 07:08:09');
INSERT INTO stock VALUES ('B2', 'Caf)"
      "\xE9"
      R"( glass', 1, 12.25, '2023-01-02');
INSERT INTO stock VALUES ('C3', NULL, NULL, NULL, NULL);
SET TERM ^ ;
CREATE PROCEDURE item_lines (WANTED CHAR(20), COPIES INTEGER) RETURNS (LINE INTEGER, TXT VARCHAR(50)) AS
DECLARE VARIABLE d VARCHAR(50);
BEGIN
  SELECT descr1 FROM stock WHERE item = :WANTED INTO :d;
  LINE = 1;
  WHILE (LINE <= COPIES) DO BEGIN
    TXT = d;
    SUSPEND;
    LINE = LINE + 1;
  END
END^
SET TERM ; ^
)";

// Blobs: a short text with CP1252 letters, a text of many segments (each
// line numbered, so a lost or repeated segment shows), bytes 0..255, nulls,
// and a procedure handing on a blob.
const std::string kDocsSql = R"(CREATE TABLE docs (ID INTEGER, NOTE BLOB SUB_TYPE 1, PIC BLOB SUB_TYPE 0);
INSERT INTO docs VALUES (1, 'Caf)"
                             "\xE9 cr\xE8me \x80 5"
                             R"(', NULL);
INSERT INTO docs VALUES (3, NULL, NULL);
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE VARIABLE t BLOB SUB_TYPE 1;
DECLARE VARIABLE b BLOB SUB_TYPE 0;
DECLARE VARIABLE pad VARCHAR(1000);
DECLARE VARIABLE i INTEGER;
BEGIN
  pad = LPAD('', 1000, 'abcdefghij');
  t = '';
  i = 0;
  WHILE (i < 120) DO BEGIN
    t = t || i || ' Caf)"
                             "\xE9"
                             R"( ' || pad;
    i = i + 1;
  END
  b = '';
  i = 0;
  WHILE (i < 256) DO BEGIN
    b = b || ASCII_CHAR(i);
    i = i + 1;
  END
  INSERT INTO docs VALUES (2, :t, :b);
END^
CREATE PROCEDURE doc_notes RETURNS (NOTE BLOB SUB_TYPE 1) AS
BEGIN
  FOR SELECT note FROM docs WHERE id = 1 INTO :NOTE DO SUSPEND;
END^
SET TERM ; ^
)";

// Builds in Qt the same text the EXECUTE BLOCK concatenates into blob 2: for each i from 0 to 119,
// the number, " Café " (6 characters) and the 1000-letter pad. That is 250 digits plus 120 × 1006,
// or 120970 characters in all.
QString longNote()
{
    QString note;
    for (int i = 0; i < 120; ++i)
        note += QString::number(i) + QStringLiteral(" Caf\u00e9 ") + QStringLiteral("abcdefghij").repeated(100);
    return note;
}

// The 256 bytes with value i at index i, matching the PIC blob built with ASCII_CHAR(0) to
// ASCII_CHAR(255).
QByteArray allBytes()
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(static_cast<char>(i));
    return bytes;
}

// Each test gets a new temporary directory holding two new databases. erp.fdb has stock and docs,
// and other.fdb has one shelf row. The databases must exist before erp_ connects, and the runner
// must be installed before load() prepares a report.
class TemplateQueriesOnFirebird : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        erpPath_ = dir_.filePath(QStringLiteral("erp.fdb")).toStdString();
        // The helper's returned text is compared with an empty string, so any text it returns
        // fails the set-up and is printed.
        ASSERT_EQ(testsupport::createDatabase(erpPath_, kErpSql + kDocsSql), "");
        otherPath_ = dir_.filePath(QStringLiteral("other.fdb")).toStdString();
        ASSERT_EQ(testsupport::createDatabase(
                      otherPath_, "CREATE TABLE shelf (SHELF VARCHAR(10));\nINSERT INTO shelf VALUES ('S-9');\n"),
            "");
        // erp_ serves data sets that name no Database of their own, and the tests' direct
        // runSelect calls.
        erp_.connect(erpPath_, {});
        // PrepareReport fills the template's data sets through this runner; without it the queries
        // in load() would have nothing to run on.
        report_.SetQueryRunner(&runner_);
    }

    // The template: a dialog whose edit feeds the query's parameter, and a
    // band on Q with the given views.
    void load(const QString& dataPage, const QString& edit = QStringLiteral("A1"), const QString& views = {})
    {
        // %1 takes the data page's elements and %2 the band's views. The Copies edit's Text of 3
        // is what the stored procedure test binds to COPIES.
        const QString xml = QStringLiteral(R"(<TfrxReport><TfrxDataPage Name="Data">%1</TfrxDataPage>
<TfrxDialogPage Name="Dialog1"><TfrxEditControl Name="Edit1"/><TfrxEditControl Name="Copies" Text="3"/></TfrxDialogPage>
<TfrxReportPage Name="Page1"><TfrxMasterData Name="MasterData1" DataSetName="Q" Height="20">%2</TfrxMasterData></TfrxReportPage>
</TfrxReport>)")
                                .arg(dataPage, views);
        QBuffer in;
        in.setData(xml.toUtf8());
        in.open(QIODevice::ReadOnly);
        ASSERT_TRUE(report_.LoadFromStream(in));
        ASSERT_TRUE(report_.Errors().isEmpty()) << report_.Errors().join(u'\n').toStdString();
        // The value goes in after loading and before PrepareReport, so a parameter written as
        // <Dialog1.Edit1> reads it when the queries run. An empty QString back means it was set.
        ASSERT_EQ(report::setDialogValue(report_, QStringLiteral("Edit1"), edit), QString());
        // Running a query and laying out the band both happen here. A failing data set adds to
        // Errors() instead of throwing, which the failure test relies on.
        report_.PrepareReport();
    }
    // Reads every row from First to Eof, taking each field by index in FieldNames order. This
    // leaves the data set's cursor at Eof, so code that reads it afterwards must reposition it
    // first. An unknown name fails the expectation and yields no rows.
    std::vector<QVariantList> rowsOf(const QString& dataSet)
    {
        std::vector<QVariantList> rows;
        TfrxDataSet* ds = report_.FindDataSet(dataSet);
        EXPECT_NE(ds, nullptr) << dataSet.toStdString();
        if (!ds)
            return rows;
        for (ds->First(); !ds->Eof(); ds->Next()) {
            QVariantList row;
            for (int i = 0; i < ds->FieldNames().size(); ++i)
                row.append(ds->ValueAt(i));
            rows.push_back(row);
        }
        return rows;
    }
    // Counts stock straight through erp_, bypassing the report. The fixture holds 3 rows, so any
    // other count shows that a statement wrote to the table.
    qlonglong stockRows()
    {
        return labelapp::runSelect(erp_, QStringLiteral("select count(*) from stock"), {})
            .rows.at(0)
            .at(0)
            .toLongLong();
    }

    QTemporaryDir dir_;
    std::string erpPath_;
    std::string otherPath_;
    labelapp::FirebirdConnection erp_;
    labelapp::DatabaseSettings account_;
    // It is declared after erp_ and account_ because it is built from references to them. Members
    // are initialised in declaration order.
    labelapp::TemplateQueryRunner runner_ { erp_, account_ };
    // Declared last, so it is destroyed first and never outlives the runner_ it was given a
    // pointer to.
    TfrxReport report_;
};

// The :ITEM marker is bound to the dialog's Edit1. &lt; and &gt; are the XML escapes of the angle
// brackets in <Dialog1.Edit1>.
const QString kByItem = QStringLiteral(
    R"(<TfrxFDQuery Name="Q" SQL="select item, descr1, qty, price, added from stock where item = :ITEM" Params="ITEM=&lt;Dialog1.Edit1&gt;"/>)");

TEST_F(TemplateQueriesOnFirebird, AQueryReadsTheErpDatabaseWithItsParameterBound)
{
    load(kByItem);
    EXPECT_TRUE(report_.Errors().isEmpty()) << report_.Errors().join(u'\n').toStdString();
    const auto rows = rowsOf(QStringLiteral("Q"));
    ASSERT_EQ(rows.size(), 1u);
    // CHAR(20) comes back without its padding. INTEGER comes back as qlonglong, NUMERIC(9,2) as
    // double, and a dialect-1 DATE as a QDateTime with its time.
    EXPECT_EQ(rows[0],
        (QVariantList {
            QStringLiteral("A1"), QStringLiteral("Widget"), 4LL, 1.5, QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)) }));
    EXPECT_EQ(report_.FindDataSet(QStringLiteral("Q"))->FieldNames(),
        (QStringList { "ITEM", "DESCR1", "QTY", "PRICE", "ADDED" }));
    EXPECT_EQ(report_.PreparedPage(0).bands.size(), 1u); // the band repeats for its rows

    // Reloading the same report with B2 replaces the data set's rows; only B2's row is then
    // present.
    load(kByItem, QStringLiteral("B2"));
    ASSERT_EQ(rowsOf(QStringLiteral("Q")).size(), 1u);
    EXPECT_EQ(rowsOf(QStringLiteral("Q"))[0][1], QStringLiteral("Caf\u00e9 glass")); // ANSI bytes read as 1252
}

TEST_F(TemplateQueriesOnFirebird, HostileParameterValuesFindNothingAndChangeNothing)
{
    for (const char* hostile : { "x' or '1'='1", "'; drop table stock; --", "A1' --", "A1'; delete from stock; --" }) {
        load(kByItem, QString::fromUtf8(hostile));
        // A value longer than the CHAR(20) it is compared with is the
        // server's own error; either way it stays a value.
        for (const QString& e : report_.Errors())
            EXPECT_TRUE(e.startsWith(u"Q: ") && e.contains(u"string right truncation"))
                << hostile << ": " << e.toStdString();
        // Each value has quotes or comment markers, but bound as a value it matches no ITEM. A
        // count of 3 afterwards shows that no drop or delete ran.
        EXPECT_EQ(rowsOf(QStringLiteral("Q")).size(), 0u) << hostile;
        EXPECT_EQ(stockRows(), 3) << hostile;
    }
}

TEST_F(TemplateQueriesOnFirebird, TablesProceduresAndAConnectionOfTheTemplatesOwn)
{
    // The two procedure parameters are separated by an encoded newline. S names OtherDb, so it
    // runs on other.fdb rather than on erp_.
    load(QStringLiteral(R"(<TfrxFDTable Name="Q" TableName="stock"/>
<TfrxFDStoredProc Name="P" StoredProcName="item_lines" Params="WANTED=&lt;Dialog1.Edit1&gt;&#10;COPIES=&lt;Dialog1.Copies&gt;"/>
<TfrxFDDatabase Name="OtherDb" DatabaseName="%1"/>
<TfrxFDQuery Name="S" Database="OtherDb" SQL="select shelf from shelf"/>)")
             .arg(QString::fromStdString(otherPath_)));
    EXPECT_TRUE(report_.Errors().isEmpty()) << report_.Errors().join(u'\n').toStdString();
    const auto stock = rowsOf(QStringLiteral("Q"));
    ASSERT_EQ(stock.size(), 3u);
    // A null column is an invalid QVariant, not an empty string or zero.
    EXPECT_EQ(stock[2], (QVariantList { QStringLiteral("C3"), {}, {}, {}, {} })); // nulls stay null
    const auto lines = rowsOf(QStringLiteral("P"));
    ASSERT_EQ(lines.size(), 3u);
    // Copies is 3, so three lines come back. Each carries A1's description, and the last is
    // numbered 3.
    EXPECT_EQ(lines[2], (QVariantList { 3LL, QStringLiteral("Widget") }));
    EXPECT_EQ(rowsOf(QStringLiteral("S")), (std::vector<QVariantList> { { QStringLiteral("S-9") } }));
}

TEST_F(TemplateQueriesOnFirebird, FailuresAreListedAfterTheLayoutAndWritesAreRefused)
{
    // Nine elements give seven errors, in document order: Q's unknown table (the server names it
    // in upper case), then Del, Ins, Ddl and Proc refused as not a select. T's table name carrying
    // a statement is refused by its TableName, and G fails on a database file that does not exist.
    // Ok, last, still runs.
    load(QStringLiteral(R"x(<TfrxFDQuery Name="Q" SQL="select * from nowhere"/>
<TfrxFDQuery Name="Del" SQL="delete from stock"/>
<TfrxFDQuery Name="Ins" SQL="insert into stock (item) values ('Z9')"/>
<TfrxFDQuery Name="Ddl" SQL="drop table stock"/>
<TfrxFDQuery Name="Proc" SQL="execute procedure item_lines('A1', 1)"/>
<TfrxFDTable Name="T" TableName="stock; delete from stock"/>
<TfrxFDDatabase Name="Gone" DatabaseName="%1"/>
<TfrxFDQuery Name="G" Database="Gone" SQL="select 1 from rdb$database"/>
<TfrxFDQuery Name="Ok" SQL="select count(*) from stock"/>)x")
             .arg(dir_.filePath(QStringLiteral("missing.fdb"))));
    const QStringList errors = report_.Errors();
    ASSERT_EQ(errors.size(), 7) << errors.join(u'\n').toStdString();
    EXPECT_TRUE(errors[0].startsWith(u"Q: ")) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains(u"NOWHERE")) << errors[0].toStdString();
    // Indices 1 to 4 are Del, Ins, Ddl and Proc. EXECUTE PROCEDURE is refused like the writes
    // because it is not a select.
    for (int i : { 1, 2, 3, 4 })
        EXPECT_TRUE(errors[i].endsWith(u": Only a select statement can fill a template's data set"))
            << errors[i].toStdString();
    EXPECT_TRUE(errors[5].startsWith(u"T: TableName")) << errors[5].toStdString();
    EXPECT_TRUE(errors[6].startsWith(u"G: ")) << errors[6].toStdString();
    EXPECT_EQ(rowsOf(QStringLiteral("Q")).size(), 0u);
    EXPECT_EQ(rowsOf(QStringLiteral("Ok")), (std::vector<QVariantList> { { 3LL } }));
    // The table still exists with its three rows, so none of the refused statements reached the
    // server.
    EXPECT_EQ(stockRows(), 3);
}

TEST_F(TemplateQueriesOnFirebird, ValuesOfEveryKindBindAndAMismatchIsAnError)
{
    using labelapp::runSelect;
    // Runs SQL with positional ? markers on erp_ and keeps only the rows.
    const auto one = [&](const char* sql, const QVariantList& params) {
        return runSelect(erp_, QString::fromUtf8(sql), params).rows;
    };
    EXPECT_EQ(one("select item from stock where qty = ?", { 4 }).size(), 1u);
    EXPECT_EQ(one("select item from stock where price = ?", { 12.25 }).size(), 1u);
    // A QDate matches B2's DATE with no time. The QDateTime on the next line matches A1's stored
    // time.
    EXPECT_EQ(one("select item from stock where added = ?", { QDate(2023, 1, 2) }).size(), 1u);
    EXPECT_EQ(
        one("select item from stock where added = ?", { QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)) }).size(), 1u);
    EXPECT_EQ(one("select item from stock where descr1 = ?", { QStringLiteral("Caf\u00e9 glass") }).size(), 1u);
    // true binds as 1, which only B2's quantity equals.
    EXPECT_EQ(one("select item from stock where qty = ?", { true }), (std::vector<QVariantList> { { "B2" } }));
    // A null QVariant makes "? is null" hold for all three rows.
    EXPECT_EQ(one("select item from stock where ? is null", { QVariant() }).size(), 3u);
    // Fewer values than markers and more values than markers each throw, rather than binding what
    // fits.
    EXPECT_THROW(one("select item from stock where qty = ?", {}), labelapp::DatabaseError);
    EXPECT_THROW(one("select item from stock", { 1 }), labelapp::DatabaseError);
    // The fourth argument is the row cap. Three rows against a cap of 2 throw instead of coming
    // back cut short.
    EXPECT_THROW(runSelect(erp_, QStringLiteral("select item from stock"), {}, 2), labelapp::DatabaseError);
}

TEST_F(TemplateQueriesOnFirebird, BlobsReadWholeAsAnsiTextOrBytes)
{
    const auto rows = labelapp::runSelect(erp_, QStringLiteral("select id, note, pic from docs order by id"), {}).rows;
    ASSERT_EQ(rows.size(), 3u);
    // The text blob decodes through CP1252 into the expected letters, and the null PIC is an
    // invalid QVariant.
    EXPECT_EQ(rows[0], (QVariantList { 1LL, QStringLiteral("Caf\u00e9 cr\u00e8me \u20ac 5"), {} }));
    EXPECT_EQ(rows[1][1].typeId(), QMetaType::QString);
    // The 120970-character note must come back whole, read across all of its segments.
    EXPECT_EQ(rows[1][1].toString(), longNote()); // longer than a segment
    EXPECT_EQ(rows[1][2].typeId(), QMetaType::QByteArray);
    EXPECT_EQ(rows[1][2].toByteArray(), allBytes());
    EXPECT_EQ(rows[2], (QVariantList { 3LL, {}, {} }));
    // A null text blob stays invalid rather than becoming an empty QString.
    EXPECT_FALSE(rows[2][1].isValid());

    // A selectable procedure returning a blob is read the same way as a table's blob column.
    EXPECT_EQ(labelapp::runSelect(erp_, QStringLiteral("select note from doc_notes"), {}).rows,
        (std::vector<QVariantList> { { QStringLiteral("Caf\u00e9 cr\u00e8me \u20ac 5") } }));
}

TEST_F(TemplateQueriesOnFirebird, ABlobOverTheCapIsAnErrorNamingItsColumn)
{
    // The alias is unquoted, so the column is named LONG_NOTE in upper case, which the error text
    // is then searched for.
    const QString sql = QStringLiteral("select id, note as long_note from docs where id = 2");
    // 120970 bytes, since CP1252 stores each character of the note in one byte.
    const auto noteBytes = static_cast<std::size_t>(longNote().size()); // one byte a character in CP1252
    // The fifth argument caps a blob's bytes. A cap exactly equal to the note's size still reads
    // it, and one byte less throws.
    EXPECT_EQ(labelapp::runSelect(erp_, sql, {}, labelapp::kMaxSelectRows, noteBytes).rows.at(0).at(1), longNote());
    try {
        (void)labelapp::runSelect(erp_, sql, {}, labelapp::kMaxSelectRows, noteBytes - 1);
        FAIL() << "a blob over the cap was read";
    } catch (const labelapp::DatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("LONG_NOTE"), std::string::npos) << e.what();
    }
    // The statement's transaction and blob are gone: the database still reads.
    EXPECT_EQ(stockRows(), 3);
}

TEST_F(TemplateQueriesOnFirebird, BlobValuesPrintOnTheLabelAndInExpressions)
{
    // The view classes are registered before loading so that the memo views in the band's layout
    // can be created.
    report::registerTemplateClasses();
    load(QStringLiteral(R"(<TfrxFDQuery Name="Q" SQL="select id, note, pic from docs order by id"/>)"), {},
        QStringLiteral(R"(<TfrxMemoView Name="Note" Width="300" Height="20" Text="[&lt;Q.&quot;NOTE&quot;&gt;]"/>
<TfrxMemoView Name="Pic" Width="300" Height="20" Text="[&lt;Q.&quot;PIC&quot;&gt;]"/>
<TfrxMemoView Name="PicField" Width="300" Height="20" DataSetName="Q" DataField="PIC"/>)"));
    EXPECT_TRUE(report_.Errors().isEmpty()) << report_.Errors().join(u'\n').toStdString();
    std::vector<QString> shown;
    for (int page = 0; page < report_.PageCount(); ++page)
        for (const report::PageText& t : report_.PageTexts(page))
            shown.push_back(t.text);
    // Three rows times three memos. The texts come row by row, so row r's views are at 3r, 3r+1
    // and 3r+2: id 1 at 0 to 2, id 2 at 3 to 5, and id 3 at 6 to 8.
    ASSERT_EQ(shown.size(), 9u);
    EXPECT_EQ(shown[0], QStringLiteral("Caf\u00e9 cr\u00e8me \u20ac 5"));
    EXPECT_EQ(shown[3], longNote());
    // Bytes in an expression read through the ANSI code page, one
    // character a byte in CP1252.
    const QString pic = shown[4];
    ASSERT_EQ(pic.size(), 256);
    EXPECT_EQ(pic[0], QChar(u'\0'));
    EXPECT_EQ(pic[0x41], QChar(u'A'));
    EXPECT_EQ(pic[0x80], QChar(u'\u20ac'));
    EXPECT_EQ(pic[0xE9], QChar(u'\u00e9'));
    EXPECT_EQ(shown[5], pic); // bound to the field directly: read the same way
    for (int i : { 1, 2, 6, 7, 8 })
        EXPECT_TRUE(shown[i].isEmpty()) << i; // null blobs print nothing

    TfrxDataSet* q = report_.FindDataSet(QStringLiteral("Q"));
    ASSERT_NE(q, nullptr);
    // Moves Q to its second row, id 2, so the expressions below read the 256-byte PIC and the long
    // note. The note's first six characters are "0 Café" because the text starts with i = 0.
    q->First();
    q->Next();
    EXPECT_EQ(report_.Calc(QStringLiteral("Length(<Q.\"PIC\">)")).toLongLong(), 256);
    EXPECT_EQ(report_.Calc(QStringLiteral("Copy(<Q.\"NOTE\">, 1, 6)")).toString(), QStringLiteral("0 Caf\u00e9"));
}

TEST_F(TemplateQueriesOnFirebird, APictureBoundToABlobShowsEachRowsPicture)
{
    // Encodes a solid 4-by-4 image as PNG bytes, so each row's blob holds a picture of one known
    // colour.
    auto png = [](Qt::GlobalColor colour) {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(colour);
        QByteArray bytes;
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        image.save(&out, "PNG");
        return bytes;
    };
    const std::string picsPath = dir_.filePath(QStringLiteral("pics.fdb")).toStdString();
    // A third database holds the two PNGs, inserted as hex literals. Row 1 is red and row 2 is
    // blue.
    ASSERT_EQ(testsupport::createDatabase(picsPath,
                  "CREATE TABLE pics (ID INTEGER, PIC BLOB SUB_TYPE 0);\n"
                  "INSERT INTO pics VALUES (1, x'"
                      + png(Qt::red).toHex().toStdString()
                      + "');\n"
                        "INSERT INTO pics VALUES (2, x'"
                      + png(Qt::blue).toHex().toStdString() + "');\n"),
        "");
    report::registerTemplateClasses();
    load(QStringLiteral(R"(<TfrxFDDatabase Name="Pics" DatabaseName="%1"/>
<TfrxFDQuery Name="Q" Database="Pics" SQL="select pic from pics order by id"/>)")
             .arg(QString::fromStdString(picsPath)),
        {}, QStringLiteral(R"(<TfrxPictureView Name="Pic" Width="20" Height="20" DataSetName="Q" DataField="PIC"/>)"));
    EXPECT_TRUE(report_.Errors().isEmpty()) << report_.Errors().join(u'\n').toStdString();
    ASSERT_EQ(report_.PageCount(), 1);
    const report::PreparedPage& page = report_.PreparedPage(0);
    // One band per row, so each band drew its own row's picture.
    ASSERT_EQ(page.bands.size(), 2u);
    const QSizeF size = report_.PageSizePixels(0);
    QImage drawn(size.toSize(), QImage::Format_RGB32);
    drawn.fill(Qt::white);
    {
        QPainter painter(&drawn);
        platform::Canvas canvas(painter);
        // The page is drawn at a scale of 1 on both axes onto a white image. Closing the block
        // ends the painter before any pixels are read.
        report_.DrawPage(0, canvas, 1, 1);
    }
    const QRgb expected[] = { QColor(Qt::red).rgb(), QColor(Qt::blue).rgb() };
    for (int i = 0; i < 2; ++i) {
        const report::PlacedBand& band = page.bands[static_cast<std::size_t>(i)];
        // Sampling 10 pixels in from each band's corner lands inside the 20-by-20 picture view. A
        // red pixel in the first band and a blue one in the second show that each row's own blob
        // was drawn.
        EXPECT_EQ(drawn.pixel(static_cast<int>(band.left) + 10, static_cast<int>(band.top) + 10), expected[i]) << i;
    }
}

} // namespace
