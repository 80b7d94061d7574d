// The connection to a Firebird server of the test's own on a loopback port:
// the account from the settings, the server's refusal of a wrong password,
// and a server that is down or silent answering within the time-out.
#include "support/FirebirdServer.h"
#include "labelapp/db/DatabaseError.h"
#include "labelapp/db/FirebirdConnection.h"
#include "labelapp/db/StockQuery.h"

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
    static DatabaseSettings account(const char* password, int timeoutSeconds = 30)
    {
        DatabaseSettings s;
        s.user = kUser;
        s.password = password;
        s.connectTimeoutSeconds = timeoutSeconds;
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

} // namespace
