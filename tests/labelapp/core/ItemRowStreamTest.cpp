// The item list read a block at a time gives what reading it whole gives:
// the same rows, pending row, error and NUL warning, wherever a line break,
// a CR LF or a NUL falls against the reader's 1 MB blocks. And the label
// records made as the rows are read are those the whole list makes.
#include "RowText.h"
#include "labelapp/core/ItemList.h"
#include "labelapp/core/ItemListLoader.h"
#include "labelapp/core/LabelError.h"
#include "labelapp/core/LabelExpansion.h"
#include "labelapp/core/LabelTable.h"
#include "labelapp/core/RecordsText.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using labelapp::ItemList;
using labelapp::ItemListLoader;
using labelapp::LabelError;
using Rows = std::vector<std::string>;

namespace {

// 2^20 = 1048576 bytes, used below to put line breaks and NULs just before, on and just after the
// first block boundary.
constexpr std::size_t kBlock = 1 << 20;

// Rows handed over one by one, kept in a list to compare.
class ListSink : public labelapp::ItemRowSink {
public:
    void clear() override { list.clear(); }
    void appendRow(const labelapp::ItemRow& row) override { list.appendRow(row); }
    void appendPendingRow(const labelapp::ItemRow& row) override { list.appendPendingRow(row); }
    ItemList list;
};

// What one load produced: row texts, the LabelError text (empty if none) and the warnings.
struct Outcome {
    Rows rows;
    std::string error;
    QStringList warnings;
};

Outcome whole(const std::string& bytes)
{
    Outcome o;
    ItemList list;
    list.appendRow({}); // "left as it was" shows
    // A LabelError is kept as text, so the rows read before the failure are still compared.
    try {
        ItemListLoader(u'.').loadFromBytes(list, bytes, &o.warnings);
    } catch (const LabelError& e) {
        o.error = e.what();
    }
    o.rows = testsupport::rowTexts(list);
    return o;
}

Outcome streamed(const QString& file)
{
    Outcome o;
    ListSink sink;
    // The same starting row as in whole, so both outcomes start alike.
    sink.list.appendRow({});
    try {
        ItemListLoader(u'.').loadRows(sink, file, &o.warnings);
    } catch (const LabelError& e) {
        o.error = e.what();
    }
    o.rows = testsupport::rowTexts(sink.list);
    return o;
}

// A literal with the NULs it holds.
template <std::size_t N> std::string bytes(const char (&text)[N]) { return std::string(text, N - 1); }

QString written(const QTemporaryDir& dir, const std::string& bytes)
{
    // Every case is written to the same path with truncation, so each streamed read sees only that
    // case's bytes.
    const QString path = dir.filePath(QStringLiteral("ttt.txt"));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    EXPECT_EQ(f.write(bytes.data(), static_cast<qint64>(bytes.size())), static_cast<qint64>(bytes.size()));
    return path;
}

// The header and rows with a long ignored column up to `at`, then `tail`
// starting exactly at byte `at` (a block boundary give or take).
std::string around(std::size_t at, const std::string& tail, const std::string& eol = "\r\n")
{
    std::string text = "item\tbarcode\tqty\tprice\tpack\tsttype\tnote" + eol;
    // Filler rows of about 130 bytes each are added while more than 200 bytes remain before at.
    // That leaves room for the LAST row and its padding.
    for (int row = 1; text.size() + 200 < at; ++row)
        text += "IT" + std::to_string(row) + "\t2" + std::to_string(100000000000 + row) + "\t1\t1.5\t6\tred\t"
            + std::string(100, 'x') + eol;
    // One row that ends where the tail starts.
    const std::string start = "LAST\t200000000000\t2\t0.5\t1\tblue\t";
    // The pad length is what remains up to at after the LAST row's fields and its line break, so
    // the text ends exactly at at.
    text += start + std::string(at - text.size() - start.size() - eol.size(), 'y') + eol;
    EXPECT_EQ(text.size(), at);
    return text + tail;
}

TEST(ItemRowStream, ReadingInBlocksGivesWhatReadingWholeGives)
{
    QTemporaryDir dir;
    struct Case {
        const char* note;
        std::string bytes;
    };
    std::vector<Case> cases {
        { "empty file", "" },
        { "header only", "item\tqty" },
        { "lone CR line ends", "item\tqty\rA\t1\rB\t2\r" },
        { "byte-order mark, read whole", "\xEF\xBB\xBFitem\tqty\r\n\xC3\xA9t\xC3\xA9\t3\r\n" },
        { "NUL ends the list mid-line", bytes("item\tqty\r\nA\t1\r\nB\0\t2\r\nC\t3\r\n") },
        { "NUL followed by breaks only", bytes("item\tqty\r\nA\t1\r\n\0\0\r\n\0") },
        { "bad number, then a NUL", bytes("item\tqty\r\nA\tx\r\nB\t2\0C") },
    };
    // The tail starts at offset kBlock-2, kBlock-1, kBlock or kBlock+1. With CR LF endings and
    // offset kBlock+1, the CR before the tail is the last byte of the first block and the LF the
    // first byte of the second. With offset kBlock, the tail's first byte opens the second block.
    for (const std::size_t offset : { kBlock - 2, kBlock - 1, kBlock, kBlock + 1 }) {
        cases.push_back({ "CR LF at a block edge", around(offset, "EDGE\t1\r\nNEXT\t2\r\n") });
        cases.push_back({ "lone CR at a block edge", around(offset, "EDGE\t1\rNEXT\t2\r", "\r") });
        cases.push_back({ "NUL at a block edge", around(offset, bytes("\0MORE\t1\r\n")) });
        cases.push_back({ "bad number at a block edge", around(offset, "EDGE\tnope\r\nNEXT\t2\r\n") });
        cases.push_back({ "no final break at a block edge", around(offset, "E") });
    }
    for (const Case& c : cases) {
        // The trace gives the size too, because each block-edge note repeats for four offsets.
        SCOPED_TRACE(std::string(c.note) + ", " + std::to_string(c.bytes.size()) + " bytes");
        // Each case is read whole from memory and streamed from a file; rows, error text and
        // warnings must all match.
        const Outcome w = whole(c.bytes);
        const Outcome s = streamed(written(dir, c.bytes));
        EXPECT_EQ(s.rows, w.rows);
        EXPECT_EQ(s.error, w.error);
        EXPECT_EQ(s.warnings, w.warnings);
    }
    // The cases do reach the paths they are named for.
    EXPECT_FALSE(whole(cases[4].bytes).warnings.isEmpty());
    EXPECT_TRUE(whole(cases[5].bytes).warnings.isEmpty());
    EXPECT_FALSE(whole(cases[6].bytes).error.empty());
}

TEST(ItemRowStream, AFileThatCannotBeReadIsSaidAsTheListSaysIt)
{
    QTemporaryDir dir;
    // Nothing is ever written at this path, so opening it fails.
    const QString missing = dir.filePath(QStringLiteral("ttt.txt"));
    ItemList list;
    std::string wholeError;
    try {
        ItemListLoader(u'.').loadFromFile(list, missing);
    } catch (const LabelError& e) {
        wholeError = e.what();
    }
    EXPECT_NE(wholeError.find("Cannot open file"), std::string::npos);
    // The streamed load must report the same message text as the whole load.
    EXPECT_EQ(streamed(missing).error, wholeError);
}

Rows records(const labelapp::LabelTable& table)
{
    Rows lines;
    for (int r = 0; r < table.RecordCount(); ++r)
        lines.push_back(labelapp::recordLine(table, r));
    return lines;
}

TEST(ItemRowStream, RecordsMadeAsTheRowsAreReadAreTheWholeListsRecords)
{
    QTemporaryDir dir;
    struct Case {
        const char* note;
        std::string bytes;
        std::int64_t maxLabels;
    };
    const std::vector<Case> cases {
        { "copies, none, halves to even", "item\tbarcode\tqty\tprice\nA\t1\t2\t1.25\nB\t2\t0\t3\nC\t3\t2.5\t4\n", 100 },
        { "a stopped load's pending row", "item\tbarcode\tqty\tprice\nA\t1\t1\t1\nB\t2\t3\tbad\n", 100 },
        { "too many labels", "item\tbarcode\tqty\nA\t1\t4\nB\t2\t5\nC\t3\t1\n", 6 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        ItemList list;
        // Load errors are swallowed on both sides, so a stopped load's rows, its pending row
        // included, still reach the labels.
        try {
            ItemListLoader(u'.').loadFromBytes(list, c.bytes);
        } catch (const LabelError&) {
        }
        labelapp::LabelTable wholeTable;
        std::string wholeError;
        try {
            labelapp::expandItemList(list, wholeTable, c.maxLabels);
        } catch (const LabelError& e) {
            wholeError = e.what();
        }

        labelapp::LabelTable table;
        // Here LabelExpander is the sink: labels are made as each row arrives, and any limit error
        // is taken from finish. In the third case, 4 + 5 + 1 = 10 copies exceed the limit of 6.
        labelapp::LabelExpander expander(table, c.maxLabels);
        try {
            ItemListLoader(u'.').loadRows(expander, written(dir, c.bytes));
        } catch (const LabelError&) {
        }
        std::string error;
        try {
            expander.finish();
        } catch (const LabelError& e) {
            error = e.what();
        }
        EXPECT_EQ(error, wholeError);
        // On a limit error the streamed table must hold no records.
        if (wholeError.empty())
            EXPECT_EQ(records(table), records(wholeTable));
        else
            EXPECT_EQ(table.RecordCount(), 0);
    }
}

} // namespace
