/*
 * Tests runLabels, which expands the item list into the label table, loads the template at
 * templatePath into the report, hands the report to a show callback and then closes the table. The
 * fixture builds one two-row list for every test. Row A has qty 2 and row B has qty 1, so a run
 * makes 2 + 1 = 3 labels. links_ attaches the report's data sets to table_ as soon as the fixture
 * is built, before any run.
 */
#include "labelapp/core/LabelRun.h"
#include "labelapp/core/ItemList.h"
#include "labelapp/core/ItemListLoader.h"
#include "labelapp/core/LabelDataLinks.h"
#include "labelapp/core/LabelError.h"
#include "labelapp/core/LabelTable.h"
#include "report/engine/frxReport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using labelapp::LabelRunResult;

namespace {

// Members are constructed in declaration order, so report_ and table_ already exist when links_
// takes both of them.
class LabelRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // If no temporary folder can be made, the ASSERT ends SetUp and the test body is skipped.
        ASSERT_TRUE(dir_.isValid());
        folder_ = dir_.path() + u'/';
        // Tab-separated text with a header line, giving two rows: item A, barcode a, qty 2, and
        // item B, barcode b, qty 1.
        labelapp::ItemListLoader(u'.').loadFromBytes(list_, "item\tbarcode\tqty\nA\ta\t2\nB\tb\t1\n");
    }

    // Makes the EN subfolder first so that the file at templatePath(folder_) can be opened for
    // writing.
    void writeTemplate(const QByteArray& bytes)
    {
        ASSERT_TRUE(QDir(folder_).mkpath(QStringLiteral("EN")));
        QFile file(labelapp::templatePath(folder_));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // The default maxLabels of 1000 is far above the 3 labels the fixture's list makes, so
    // expansion never hits the limit unless a test lowers it.
    LabelRunResult run(const labelapp::ShowReport& show, std::int64_t maxLabels = 1000)
    {
        return labelapp::runLabels(list_, table_, report_, labelapp::templatePath(folder_), show, maxLabels);
    }

    QTemporaryDir dir_;
    QString folder_;
    labelapp::ItemList list_;
    labelapp::LabelTable table_;
    TfrxReport report_;
    labelapp::LabelDataLinks links_ { report_, table_ };
};

} // namespace

// The ITEM field carries the barcode column and category carries the item column. Row A/a
// therefore reads "aA" and appears twice for qty 2, then B/b reads "bB" once.
TEST_F(LabelRunTest, ShowSeesTheLabelsThroughFrxsttemp)
{
    QStringList seen;
    const LabelRunResult result = run([&](TfrxReport& report) {
        TfrxDataSet* labels = report.FindDataSet(QStringLiteral("frxsttemp"));
        ASSERT_NE(labels, nullptr);
        for (labels->First(); !labels->Eof(); labels->Next())
            seen << labels->Value(QStringLiteral("ITEM")).toString()
                    + labels->Value(QStringLiteral("category")).toString();
    });
    EXPECT_EQ(seen, (QStringList { QStringLiteral("aA"), QStringLiteral("aA"), QStringLiteral("bB") }));
    // No template file was written, so the template is Absent with no errors, and show is still
    // called.
    EXPECT_EQ(result.templateState, LabelRunResult::Template::Absent);
    EXPECT_TRUE(result.templateErrors.isEmpty());
    EXPECT_TRUE(result.shown);
    EXPECT_EQ(result.labelCount, 3);
    EXPECT_TRUE(report_.Pages().empty()) << "absent template: empty report";
    // The run closes and empties the table once the show returns.
    EXPECT_FALSE(table_.isOpen()) << "closed after showing";
    EXPECT_EQ(table_.RecordCount(), 0);
}

TEST_F(LabelRunTest, DamagedTemplateStillShows)
{
    // These bytes cannot be read as a template. The state becomes Damaged with errors listed, yet
    // show is still called.
    writeTemplate("<not a template");
    const LabelRunResult result = run([](TfrxReport&) {});
    EXPECT_EQ(result.templateState, LabelRunResult::Template::Damaged);
    EXPECT_FALSE(result.templateErrors.isEmpty());
    EXPECT_TRUE(result.shown);
    EXPECT_FALSE(table_.isOpen());
}

TEST_F(LabelRunTest, ErrorOfShowingIsReturnedNotThrown)
{
    // An exception thrown inside show is caught and its what() text is returned in escapedError.
    // shown stays false and the table is closed anyway.
    const LabelRunResult result = run([](TfrxReport&) { throw std::runtime_error("printer on fire"); });
    EXPECT_EQ(result.escapedError, QStringLiteral("printer on fire"));
    EXPECT_FALSE(result.shown);
    EXPECT_FALSE(table_.isOpen());
}

TEST_F(LabelRunTest, ExpansionErrorThrowsBeforeShowing)
{
    bool shown = false;
    // A limit of 2 is below the 3 labels the list expands to, so runLabels throws LabelError
    // during expansion and never calls show.
    EXPECT_THROW((void)run([&](TfrxReport&) { shown = true; }, 2), labelapp::LabelError);
    EXPECT_FALSE(shown);
    EXPECT_FALSE(table_.isOpen());
}

// No run happens here: the fixture's links_ alone puts the data sets on report_. frxsttemp is a
// TfrxDBDataset whose field names match the table's, each aliased to itself, with both
// OpenDataSource and CloseDataSource off.
TEST_F(LabelRunTest, DataSetsOfferedToTemplates)
{
    TfrxDataSet* labels = report_.FindDataSet(QStringLiteral("frxsttemp"));
    ASSERT_NE(labels, nullptr);
    EXPECT_EQ(labels->FieldNames(), table_.FieldNames());
    auto* link = qobject_cast<TfrxDBDataset*>(labels);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->FieldAliases().first(), QStringLiteral("ITEM=ITEM"));
    EXPECT_EQ(link->FieldAliases().last(), QStringLiteral("sttype=sttype"));
    EXPECT_FALSE(link->OpenDataSource);
    EXPECT_FALSE(link->CloseDataSource);
    // Two more data sets are offered to templates, and both hold no records.
    for (const char* name : { "frxDBDataset1", "frxUserDataSet1" }) {
        TfrxDataSet* other = report_.FindDataSet(QString::fromLatin1(name));
        ASSERT_NE(other, nullptr) << name;
        EXPECT_EQ(other->RecordCount(), 0) << name;
    }
    EXPECT_NE(qobject_cast<TfrxUserDataSet*>(report_.FindDataSet(QStringLiteral("frxUserDataSet1"))), nullptr);
}

// The optional last callback runs once the table holds all 3 records. Clearing the list inside it
// leaves the labels that show reads unchanged, because they are already in the table.
TEST_F(LabelRunTest, ListLetGoAfterTheExpansionLeavesTheLabels)
{
    int tableRecordsWhenReleased = -1;
    QStringList seen;
    const LabelRunResult result = labelapp::runLabels(
        list_, table_, report_, labelapp::templatePath(folder_),
        [&](TfrxReport& report) {
            TfrxDataSet* labels = report.FindDataSet(QStringLiteral("frxsttemp"));
            ASSERT_NE(labels, nullptr);
            for (labels->First(); !labels->Eof(); labels->Next())
                seen << labels->Value(QStringLiteral("ITEM")).toString();
        },
        1000,
        [&] {
            tableRecordsWhenReleased = table_.RecordCount();
            list_.clear();
        });
    EXPECT_EQ(tableRecordsWhenReleased, 3) << "called once the table is filled";
    EXPECT_EQ(list_.rowCount(), 0);
    EXPECT_EQ(seen, (QStringList { QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("b") }));
    EXPECT_EQ(result.labelCount, 3);
}
