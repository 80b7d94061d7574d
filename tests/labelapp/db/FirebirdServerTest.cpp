// The connection to a Firebird server of the test's own on a loopback port:
// the account from the settings, the server's refusal of a wrong password,
// a server that is down or silent answering within the time-out, and one
// that stops answering once connected given up after the read time-out.
#include "support/FirebirdServer.h"
#include "labelapp/db/DatabaseError.h"
#include "labelapp/db/FirebirdConnection.h"
#include "labelapp/db/SelectStatement.h"
#include "labelapp/db/StockQuery.h"

#include <chrono>
#include <csignal>
#include <functional>

#include <gtest/gtest.h>

namespace {

using labelapp::DatabaseError;
using labelapp::DatabaseSettings;
using labelapp::FirebirdConnection;

using testsupport::LoopbackSocket;

const char* const kUser = testsupport::FirebirdServer::kUser;
const char* const kPassword = testsupport::FirebirdServer::kPassword;

// One server for the whole suite.
class FirebirdServer : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server_ = new testsupport::FirebirdServer;
        ASSERT_EQ(server_->start({ { "S1", "Served" } }), "");
        port_ = server_->port();
        database_ = server_->database();
    }
    static void TearDownTestSuite()
    {
        delete server_;
        server_ = nullptr;
    }

    // A busy machine may keep a real server waiting: the short time-out
    // is for the server that never answers.
    static DatabaseSettings account(const char* password, int timeoutSeconds = 30, int readTimeoutSeconds = 30)
    {
        DatabaseSettings s;
        s.user = kUser;
        s.password = password;
        s.connectTimeoutSeconds = timeoutSeconds;
        s.readTimeoutSeconds = readTimeoutSeconds;
        return s;
    }
    static std::string remote(const std::string& host) { return host + std::to_string(port_) + ":" + database_; }

    static inline testsupport::FirebirdServer* server_ = nullptr;
    static inline std::string database_;
    static inline int port_ = 0;
};

TEST_F(FirebirdServer, TheAccountOfTheSettingsReadsTheStock)
{
    for (const std::string& database :
        { remote("127.0.0.1/"), "inet://127.0.0.1:" + std::to_string(port_) + "/" + database_ }) {
        SCOPED_TRACE(database);
        FirebirdConnection connection;
        labelapp::StockQuery stock;
        connection.connect(database, account(kPassword));
        stock.open(connection);
        EXPECT_EQ(stock.description("S1"), "Served");
    }
}

TEST_F(FirebirdServer, RefusalsAndAbsentServersAreTheClientsErrors)
{
    LoopbackSocket silent; // accepts connections into its backlog, never answers
    LoopbackSocket down;
    const int downPort = down.port();
    down.closeNow();
    struct Case {
        std::string database;
        const char* password;
        int timeoutSeconds;
        std::string messageStart;
    };
    const Case cases[] = {
        { remote("127.0.0.1/"), "wrong1", 30,
            "Your user name and password are not defined. Ask your database administrator to set up a Firebird "
            "login." },
        { "127.0.0.1/" + std::to_string(downPort) + ":" + database_, kPassword, 30,
            "Unable to complete network request to host \"127.0.0.1\".\n-Failed to establish a connection." },
        // Given up when the time-out runs out.
        { "127.0.0.1/" + std::to_string(silent.port()) + ":" + database_, kPassword, 2,
            "connection rejected by remote interface" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.database);
        FirebirdConnection connection;
        try {
            connection.connect(c.database, account(c.password, c.timeoutSeconds));
            ADD_FAILURE() << "connected";
        } catch (const DatabaseError& e) {
            const std::string message = e.what();
            EXPECT_EQ(message.substr(0, c.messageStart.size()), c.messageStart) << message;
            EXPECT_EQ(message.find(c.password), std::string::npos) << "the password shows";
        }
        EXPECT_FALSE(connection.isConnected());
    }
}

// The server is stopped (SIGSTOP) once the connection stands: it keeps its
// sockets and never answers, as a hung server does.
TEST_F(FirebirdServer, AServerThatStopsAnsweringIsGivenUpAfterTheReadTimeOut)
{
    struct Case {
        const char* step;
        std::function<void(FirebirdConnection&)> run;
    };
    const Case cases[] = {
        { "stock query", [](FirebirdConnection& c) { labelapp::StockQuery().open(c); } },
        { "template query",
            [](FirebirdConnection& c) {
                (void)labelapp::runSelect(c, QStringLiteral("select 1 from rdb$database"), {});
            } },
    };
    const std::string expected = "The database server \"127.0.0.1/" + std::to_string(port_)
        + "\" did not answer within 2 seconds ([database] "
          "read_timeout)";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        FirebirdConnection connection;
        connection.connect(remote("127.0.0.1/"), account(kPassword, 30, 2));
        ASSERT_EQ(kill(server_->pid(), SIGSTOP), 0);
        const auto start = std::chrono::steady_clock::now();
        try {
            c.run(connection);
            ADD_FAILURE() << "a stopped server answered";
        } catch (const DatabaseError& e) {
            EXPECT_EQ(std::string(e.what()), expected);
        }
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20)) << "a bound far below a hang";
        EXPECT_FALSE(connection.isConnected());
        kill(server_->pid(), SIGCONT);
    }

    // Disconnecting from a stopped server does not wait for it either.
    FirebirdConnection connection;
    connection.connect(remote("127.0.0.1/"), account(kPassword, 30, 2));
    ASSERT_EQ(kill(server_->pid(), SIGSTOP), 0);
    const auto start = std::chrono::steady_clock::now();
    connection.disconnect();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    kill(server_->pid(), SIGCONT);

    // The server itself is unharmed: it still serves.
    connection.connect(remote("127.0.0.1/"), account(kPassword));
    labelapp::StockQuery stock;
    stock.open(connection);
    EXPECT_EQ(stock.description("S1"), "Served");
}

} // namespace
