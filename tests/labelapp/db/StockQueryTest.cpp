// The stock query on embedded ERP databases made by isql-fb: what the label
// table's descr1 and the grid's description find, and the errors of the
// connection and of the open step as the error box shows them.
#include "labelapp/db/StockQuery.h"
#include "labelapp/core/LabelTable.h"
#include "labelapp/db/DatabaseError.h"
#include "labelapp/db/FirebirdConnection.h"
#include "platform/system/AnsiCodePage.h"
#include "platform/system/CodePage.h"
#include "support/StockDatabase.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using labelapp::DatabaseError;
using labelapp::FirebirdConnection;
using labelapp::StockQuery;
using testsupport::StockRow;

// Each test gets a temporary folder. make adds a numbered database file to it, and openStock
// points the shared connection and stock query at that file, so a loop can open several databases
// in one test.
class EmbeddedDatabase : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    // Tests may change the system ANSI code page. Restoring the default keeps later tests decoding
    // eight-bit text as before.
    void TearDown() override { platform::setSystemAnsiCodePage(platform::kDefaultAnsiCodePage); }

    // A new database file of this test holding the statements.
    std::string make(const std::string& statements)
    {
        // The counter keeps the files apart: the first call makes erp1.fdb and the next erp2.fdb.
        const std::string path = dir_.filePath(QStringLiteral("erp%1.fdb").arg(++count_)).toStdString();
        const std::string failed = testsupport::createDatabase(path, statements);
        // EXPECT is used rather than ASSERT because gtest's ASSERT needs a function returning
        // void. The path is returned even when creation fails.
        EXPECT_EQ(failed, "");
        return path;
    }
    void openStock(const std::string& path)
    {
        connection_.connect(path, {});
        // The stock query reads through the connection, so it is opened only after connect. A
        // failed connect throws before open is reached.
        stock_.open(connection_);
    }

    QTemporaryDir dir_;
    int count_ = 0;
    FirebirdConnection connection_;
    StockQuery stock_;
};

TEST_F(EmbeddedDatabase, LookupFindsTheFirstRowOfAnItem)
{
    // The rows hold duplicate, null, blank and padded ITEMs in insertion order, so each case below
    // can tell which row a lookup takes.
    openStock(make(testsupport::stockTableSql({
        { "A1", "Widget" },
        { "A1", "Second widget" },
        { "B2", "Bolt " },
        { "N1", std::nullopt },
        { "N1", "Never seen" },
        { std::nullopt, "No item" },
        { "", "Blank item" },
        { "  C3", "Leading blanks" },
    })));
    ASSERT_TRUE(stock_.isOpen());
    struct Case {
        const char* item;
        std::optional<std::string> expected;
        const char* note;
    };
    // For example, A1 has two rows and yields Widget, the first one inserted. N1's first row has a
    // null DESCR1, so its lookup gives nothing even though a later N1 row has text.
    const Case cases[] = {
        { "A1", "Widget", "first match wins" },
        { "B2", "Bolt ", "CHAR padding of ITEM dropped; VARCHAR keeps its blank" },
        { "A1 ", std::nullopt, "a blank of the label is part of its text" },
        { "a1", std::nullopt, "letter case counts" },
        { "N1", std::nullopt, "a null DESCR1 is the first row all the same" },
        { "ZZ9", std::nullopt, "no such ITEM" },
        { "", "Blank item", "an all-blank CHAR is the empty text; a null ITEM is nothing" },
        { "  C3", "Leading blanks", "leading blanks are data" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(stock_.description(c.item), c.expected) << c.item << ": " << c.note;

    // Once the query is closed, a lookup answers with no description instead of failing.
    stock_.close();
    EXPECT_FALSE(stock_.isOpen());
    EXPECT_EQ(stock_.description("A1"), std::nullopt);
}

// Texts are given as UTF-8 and stored in the code page's eight-bit form. description returns the
// stored bytes unchanged, and descriptionText returns their decoding through the system ANSI code
// page set for the case.
TEST_F(EmbeddedDatabase, EightBitDescriptionsAreDecodedThroughTheAnsiCodePage)
{
    struct Case {
        int codePage;
        std::string itemUtf8;
        std::string descriptionUtf8;
    };
    const Case cases[] = {
        { 1252, "CR\xC3\x88ME", "Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9\x65 \xE2\x82\xAC 5" },
        { 1251, "\xD0\x91\xD0\x9E\xD0\x9B\xD0\xA2",
            "\xD0\x91\xD0\xBE\xD0\xBB\xD1\x82 \xD1\x81\xD1\x82\xD0\xB0\xD0\xBB\xD1\x8C" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        // The code page is set before the database is made and read, so converting the texts and
        // decoding the results use the same code page.
        ASSERT_TRUE(platform::setSystemAnsiCodePage(c.codePage));
        const std::string item = platform::utf8ToCodePage(c.itemUtf8, c.codePage);
        const std::string description = platform::utf8ToCodePage(c.descriptionUtf8, c.codePage);
        openStock(make(testsupport::stockTableSql({ { item, description } })));

        EXPECT_EQ(stock_.description(item), description);
        EXPECT_EQ(stock_.descriptionText(item), platform::utf8ToUtf16(c.descriptionUtf8));

        // The label table's descr1 of a label whose ITEM is the stock ITEM.
        labelapp::LabelTable table;
        table.setDescriptionLookup(&stock_);
        table.open();
        table.insert();
        table.setText(labelapp::LabelField::ITEM, item);
        table.post();
        // descr1 comes back as a Qt string, so its UTF-8 form is compared with the case's original
        // UTF-8 text.
        EXPECT_EQ(
            table.Value(0, static_cast<int>(labelapp::LabelField::descr1)).toString().toStdString(), c.descriptionUtf8);
    }
}

TEST_F(EmbeddedDatabase, ConnectionErrorsAreTheClientsMessages)
{
    const std::string missing = dir_.filePath(QStringLiteral("missing.fdb")).toStdString();
    struct Case {
        std::string database;
        std::string message;
    };
    // A missing file and an empty path give the same client message. The path is quoted as given,
    // so the empty path shows as empty quotes.
    const Case cases[] = {
        { missing,
            "I/O error during \"open\" operation for file \"" + missing
                + "\"\n-Error while trying to open file\n-No such file or directory" },
        { "",
            "I/O error during \"open\" operation for file \"\"\n-Error while trying to open file\n-No such file or "
            "directory" },
    };
    for (const Case& c : cases) {
        try {
            connection_.connect(c.database, {});
            ADD_FAILURE() << "connected to \"" << c.database << "\"";
        } catch (const DatabaseError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        EXPECT_FALSE(connection_.isConnected());
        // After a failed connect, opening the stock query throws as well and leaves it closed.
        EXPECT_THROW(stock_.open(connection_), DatabaseError);
        EXPECT_FALSE(stock_.isOpen());
    }
}

TEST_F(EmbeddedDatabase, AStockTableWithoutItsColumnsFailsToOpen)
{
    struct Case {
        const char* statements;
        std::string message;
    };
    // The first three messages name a missing or unusable column. Without a stock table, the
    // database client's own error text comes through instead.
    const Case cases[] = {
        { "CREATE TABLE stock (CODE CHAR(20), DESCR1 VARCHAR(50));\n", "The stock table has no column ITEM" },
        { "CREATE TABLE stock (ITEM CHAR(20), DESCR VARCHAR(50));\n", "The stock table has no column DESCR1" },
        { "CREATE TABLE stock (ITEM DATE, DESCR1 VARCHAR(50));\n",
            "The column ITEM of the stock table is neither text nor a number" },
        { "CREATE TABLE goods (ITEM CHAR(20), DESCR1 VARCHAR(50));\n",
            "Dynamic SQL Error\n-SQL error code = -204\n-Table unknown\n-STOCK\n-At line 1, column 15" },
    };
    for (const Case& c : cases) {
        connection_.connect(make(c.statements), {});
        try {
            stock_.open(connection_);
            ADD_FAILURE() << c.statements;
        } catch (const DatabaseError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        EXPECT_FALSE(stock_.isOpen());
        // A failed open does not drop the connection.
        EXPECT_TRUE(connection_.isConnected());
    }
}

TEST_F(EmbeddedDatabase, ColumnsAreFoundByNameInAnyOrder)
{
    // Here DESCR1 comes first, an extra id column sits between, and the names are lower case. The
    // lookup still finds DESCR1 by name for ITEM N7.
    openStock(make("CREATE TABLE stock (descr1 VARCHAR(10), id INTEGER, item VARCHAR(10));\n"
                   "INSERT INTO stock VALUES ('Nut', 7, 'N7');\n"));
    EXPECT_EQ(stock_.description("N7"), "Nut");
    EXPECT_EQ(stock_.rowCount(), 1u);
}

TEST_F(EmbeddedDatabase, NumericItemsAndDescriptionsAreComparedAsTheirText)
{
    // Dialect 1 keeps NUMERIC(15,x) as a double with its scale.
    openStock(make("CREATE TABLE stock (ITEM NUMERIC(15,0), DESCR1 INTEGER);\n"
                   "INSERT INTO stock VALUES (5901234123457, 17);\n"
                   "INSERT INTO stock VALUES (-42, -3);\n"
                   "INSERT INTO stock VALUES (0, NULL);\n"));
    // The key is the number's own text, such as 5901234123457 or -42, not the padded form the
    // database keeps.
    EXPECT_EQ(stock_.description("5901234123457"), "17");
    EXPECT_EQ(stock_.description("-42"), "-3");
    EXPECT_EQ(stock_.description("5901234123457.000"), std::nullopt) << "the database's padded form is not the key";
    // The 0 row is found, but its DESCR1 is null, so there is no description. rowCount still
    // counts it among the three rows.
    EXPECT_EQ(stock_.description("0"), std::nullopt) << "found, without a description";
    EXPECT_EQ(stock_.rowCount(), 3u);

    struct Case {
        const char* type;
        const char* value;
        const char* text;
        const char* note;
    };
    // Each value goes into both columns, so the text an ITEM is looked up by is also the expected
    // description. For example, NUMERIC(9,2) 1.5 becomes 1.50, and DOUBLE PRECISION 2.5e20 becomes
    // 2.5e+20.
    const Case cases[] = {
        { "SMALLINT", "-12", "-12", "a whole number as its digits" },
        { "INTEGER", "2147483647", "2147483647", "" },
        { "NUMERIC(9,2)", "1.5", "1.50", "a scaled number with its scale's decimals" },
        { "NUMERIC(9,2)", "-0.05", "-0.05", "" },
        { "NUMERIC(15,2)", "1234567890123.45", "1234567890123.45", "a double of dialect 1 with its scale" },
        { "DOUBLE PRECISION", "0.1", "0.1", "the shortest text that reads back" },
        { "DOUBLE PRECISION", "2.5e20", "2.5e+20", "" },
        { "FLOAT", "2.5", "2.5", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.value + ": " + c.note);
        openStock(make(std::string("CREATE TABLE stock (ITEM ") + c.type + ", DESCR1 " + c.type
            + ");\nINSERT INTO stock VALUES (" + c.value + ", " + c.value + ");\n"));
        EXPECT_EQ(stock_.description(c.text), c.text);
        EXPECT_EQ(stock_.rowCount(), 1u);
    }
}

} // namespace
