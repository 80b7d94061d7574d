// Two programs of one workstation on one embedded database file: while this
// process holds the file open (as the label window does), tagpress-batch
// reads the same file, with its descriptions.
#include "labelapp/db/FirebirdConnection.h"
#include "labelapp/db/StockQuery.h"
#include "support/Process.h"
#include "support/StockDatabase.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const std::string kBatch = TAGPRESS_BINARY_DIR "/tools/tagpress-batch/tagpress-batch";

void write(const QString& path, const std::string& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.data(), static_cast<qint64>(text.size()));
}

TEST(SharedEmbeddedDatabase, TheBatchReadsTheFileAnotherProgramHoldsOpen)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    const std::string database = (folder + QStringLiteral("stock.fdb")).toStdString();
    ASSERT_EQ(
        testsupport::createDatabase(database, testsupport::stockTableSql({ { "590123412345", "Shared bolt" } })), "");
    write(folder + QStringLiteral("barcode.txt"), database + "\n");
    write(folder + QStringLiteral("ttt.txt"), "item\tbarcode\tqty\nA1\t590123412345\t1\n");

    labelapp::FirebirdConnection holder;
    holder.connect(database, {});
    labelapp::StockQuery stock;
    stock.open(holder);
    ASSERT_EQ(stock.description("590123412345"), "Shared bolt");

    // Started on its own, as from cron: nothing of this process's engine
    // settings reaches it.
    const std::string inherited = std::getenv("FIREBIRD") ? std::getenv("FIREBIRD") : "";
    unsetenv("FIREBIRD");
    const testsupport::ProcessResult batch
        = testsupport::runProcess({ kBatch, "--folder", folder.toStdString(), "--records" });
    if (!inherited.empty())
        setenv("FIREBIRD", inherited.c_str(), 1);
    ASSERT_EQ(batch.exitCode, 0) << batch.err;
    EXPECT_NE(batch.out.find("Shared bolt"), std::string::npos) << batch.out;

    // The holder still reads after the batch has come and gone.
    stock.open(holder);
    EXPECT_EQ(stock.description("590123412345"), "Shared bolt");
}

} // namespace
