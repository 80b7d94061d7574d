// Two programs of one workstation on one embedded database file: while this
// process holds the file open (as the label window does), tagpress-batch
// reads the same file, with its descriptions. An engine that does not share
// (a server's, or one of another machine) is explained. A database that
// keeps the stock query waiting is given up after the read time-out and the
// labels print without descriptions.
#include "labelapp/db/DatabaseError.h"
#include "labelapp/db/FirebirdConnection.h"
#include "labelapp/db/StockQuery.h"
#include "support/Process.h"
#include "support/StockDatabase.h"

#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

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

// A stock view over a procedure that never ends: the query waits as it would
// on a hung server, but in this process's engine.
const std::string kEndlessStock = R"(SET TERM ^ ;
CREATE PROCEDURE endless RETURNS (ITEM CHAR(20), DESCR1 VARCHAR(50)) AS
DECLARE VARIABLE i INTEGER;
BEGIN
  i = 0;
  WHILE (1 = 1) DO i = 1 - i;
  SUSPEND;
END^
SET TERM ; ^
CREATE VIEW stock (ITEM, DESCR1) AS SELECT ITEM, DESCR1 FROM endless;
)";

TEST(EmbeddedReadTimeOut, AStockQueryThatNeverEndsIsGivenUpAndTheLabelsPrintWithoutDescriptions)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    const std::string database = (folder + QStringLiteral("stock.fdb")).toStdString();
    ASSERT_EQ(testsupport::createDatabase(database, kEndlessStock), "");
    write(folder + QStringLiteral("barcode.txt"), database + "\n");
    write(folder + QStringLiteral("ttt.txt"), "item\tbarcode\tqty\nA1\t590123412345\t1\n");
    write(folder + QStringLiteral("tagpress.ini"), "[database]\nread_timeout=2\n");

    const auto start = std::chrono::steady_clock::now();
    const testsupport::ProcessResult batch
        = testsupport::runProcess({ kBatch, "--folder", folder.toStdString(), "--records" });
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60)) << "a bound far below a hang";
    ASSERT_EQ(batch.exitCode, 3) << "a start-up error";
    EXPECT_EQ(batch.err,
        "tagpress-batch: The database \"" + database
            + "\" did not answer within 2 seconds ([database] read_timeout)\n");
    EXPECT_EQ(batch.out.substr(0, 13), "590123412345\t") << "the label, without a description";
}

// isql-fb with an engine of the default mode, which keeps the file to
// itself, connected to the file until its input ends.
class ExclusiveHolder {
public:
    ExclusiveHolder(const std::string& database, const std::string& confFolder)
        : output_(confFolder + "/isql.out")
    {
        std::ofstream(confFolder + "/firebird.conf") << "ServerMode = Super\n";
        int in[2];
        if (pipe(in) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addopen(&actions, 1, output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const std::string previous = std::getenv("FIREBIRD") ? std::getenv("FIREBIRD") : "";
        setenv("FIREBIRD", confFolder.c_str(), 1);
        char* argv[] = { const_cast<char*>("isql-fb"), const_cast<char*>("-q"), nullptr };
        if (posix_spawnp(&pid_, "isql-fb", &actions, nullptr, argv, environ) != 0)
            pid_ = 0;
        previous.empty() ? unsetenv("FIREBIRD") : setenv("FIREBIRD", previous.c_str(), 1);
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        input_ = in[1];
        const std::string connect = "CONNECT '" + database + "';\nSELECT 1 FROM RDB$DATABASE;\n";
        if (::write(input_, connect.data(), connect.size()) < 0)
            return;
    }
    ~ExclusiveHolder()
    {
        if (input_ >= 0)
            close(input_); // isql-fb ends at the end of its input
        if (pid_ > 0) {
            int status = 0;
            waitpid(pid_, &status, 0);
        }
    }
    // Once its select has answered, it holds the file.
    [[nodiscard]] bool connected() const
    {
        std::ifstream in(output_);
        return in.peek() != std::ifstream::traits_type::eof();
    }
    ExclusiveHolder(const ExclusiveHolder&) = delete;
    ExclusiveHolder& operator=(const ExclusiveHolder&) = delete;

private:
    std::string output_;
    pid_t pid_ = 0;
    int input_ = -1;
};

TEST(SharedEmbeddedDatabase, AFileAnEngineKeepsToItselfIsExplained)
{
    QTemporaryDir dir;
    const std::string database = dir.filePath(QStringLiteral("stock.fdb")).toStdString();
    ASSERT_EQ(testsupport::createDatabase(database, testsupport::stockTableSql({})), "");
    std::string message;
    {
        ExclusiveHolder holder(database, dir.path().toStdString());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!holder.connected() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_TRUE(holder.connected()) << "isql-fb did not connect";
        labelapp::FirebirdConnection connection;
        try {
            connection.connect(database, {});
            ADD_FAILURE() << "connected to a file another engine keeps";
        } catch (const labelapp::DatabaseError& e) {
            message = e.what();
        }
    }
    EXPECT_EQ(message,
        "I/O error during \"lock\" operation for file \"" + database
            + "\"\n-Database already opened with engine instance, incompatible with current\nThe database file is held "
              "by "
              "a program that does not share it: a Firebird server, or a program on another machine. For several "
              "workstations, let a Firebird server serve the database and name it in barcode.txt as host:path.");
}

} // namespace
