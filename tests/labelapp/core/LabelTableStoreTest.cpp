// A label table longer than its memory blocks: the older runs go to a
// temporary file and come back as written, read in order or jumping about,
// and where no temporary file can be made they stay in memory.
#include "labelapp/core/LabelTable.h"
#include "labelapp/core/RunStore.h"

#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

using labelapp::LabelField;
using labelapp::LabelTable;

namespace {

// Sets TMPDIR for the scope (QDir::tempPath reads it each time).
class TemporaryFolder {
public:
    explicit TemporaryFolder(const QByteArray& folder)
        : old_(qgetenv("TMPDIR"))
        , had_(qEnvironmentVariableIsSet("TMPDIR"))
    {
        qputenv("TMPDIR", folder);
    }
    ~TemporaryFolder()
    {
        if (had_)
            qputenv("TMPDIR", old_);
        else
            qunsetenv("TMPDIR");
    }

private:
    QByteArray old_;
    bool had_;
};

std::string itemOf(int row) { return "IT" + std::to_string(100000 + row); }

// Rows of one to three copies each, every row its own record.
int fill(LabelTable& table, int rows)
{
    table.open();
    for (int row = 0; row < rows; ++row)
        for (int copy = 0; copy <= row % 3; ++copy) {
            table.insert();
            table.setText(LabelField::ITEM, itemOf(row));
            table.setText(LabelField::sttype, row % 2 ? "red" : "a longer sub item text");
            table.setNumber(LabelField::PRICE1, row * 0.25);
            table.post();
        }
    return table.RecordCount();
}

// The row a record of fill() belongs to.
int rowOf(int record)
{
    const int group = record / 6; // rows 3g, 3g+1, 3g+2 make 1 + 2 + 3 records
    const int rest = record % 6;
    return 3 * group + (rest == 0 ? 0 : rest < 3 ? 1 : 2);
}

void expectRecord(const LabelTable& table, int record)
{
    const int row = rowOf(record);
    ASSERT_EQ(table.textBytes(record, LabelField::ITEM), itemOf(row)) << record;
    ASSERT_EQ(table.Value(record, static_cast<int>(LabelField::PRICE1)).toDouble(), row * 0.25) << record;
}

TEST(LabelTableStore, ALongTableReadsBackInOrderAndOutOfOrder)
{
    QTemporaryDir folder;
    for (const bool fileAllowed : { true, false }) {
        SCOPED_TRACE(fileAllowed ? "temporary file" : "no temporary folder");
        const TemporaryFolder tmp(fileAllowed ? folder.path().toLocal8Bit() : QByteArray("/nonexistent/folder"));
        LabelTable table;
        // Far more than the blocks kept in memory.
        const int records = fill(table, 60000);
        ASSERT_EQ(records, 120000);
        for (int r = 0; r < records; ++r)
            expectRecord(table, r);
        for (const int r : { records - 1, 0, 77777, 5, 119998, 60000, 1, 2, 3 })
            expectRecord(table, r);
        table.close();
        EXPECT_EQ(table.RecordCount(), 0);
        EXPECT_EQ(fill(table, 10), 19);
        expectRecord(table, 18);
    }
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty())
        << "the temporary file has no name";
}

TEST(LabelTableStore, RunsStartInTheirBlockOrAtItsEdge)
{
    labelapp::RunStore store;
    // Entries of 6 + 1000 bytes: 65 to a block; every run two records long.
    const int runs = 65 * 12 + 3;
    for (int run = 0; run < runs; ++run)
        store.append(2 * run, std::string(1000, static_cast<char>('a' + run % 26)));
    for (int record = 0; record < 2 * runs + 5; ++record) {
        const auto found = store.find(record);
        const int run = std::min(record / 2, runs - 1);
        ASSERT_EQ(found.packed, std::string(1000, static_cast<char>('a' + run % 26))) << record;
    }
    EXPECT_EQ(store.find(1).run, store.find(0).run);
    EXPECT_NE(store.find(2).run, store.find(1).run);
    EXPECT_EQ(store.lastPacked(), std::string(1000, static_cast<char>('a' + (runs - 1) % 26)));
}

} // namespace
