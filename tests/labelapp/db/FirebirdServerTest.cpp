// The connection to a Firebird server of the test's own on a loopback port:
// the account from the settings, the server's refusal of a wrong password,
// and a server that is down or silent answering within the time-out.
#include "labelapp/db/DatabaseError.h"
#include "labelapp/db/FirebirdConnection.h"
#include "labelapp/db/StockQuery.h"
#include "support/StockDatabase.h"

#include <arpa/inet.h>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>

namespace {

using labelapp::DatabaseError;
using labelapp::DatabaseSettings;
using labelapp::FirebirdConnection;

// A listening loopback socket on a port the system picks.
class LoopbackSocket {
public:
    LoopbackSocket()
    {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof a;
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&a), size) != 0 || listen(fd_, 4) != 0
            || getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &size) != 0)
            return;
        port_ = ntohs(a.sin_port);
    }
    ~LoopbackSocket() { closeNow(); }
    void closeNow()
    {
        if (fd_ >= 0)
            close(fd_);
        fd_ = -1;
    }
    [[nodiscard]] int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

bool accepts(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool ok = fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    if (fd >= 0)
        close(fd);
    return ok;
}

const char kUser[] = "labeltest";
const char kPassword[] = "Pw4lbl";

// FIREBIRD=dir FIREBIRD_LOCK=dir/lock /usr/sbin/firebird with a firebird.conf
// and a security database of its own, for the whole suite.
class FirebirdServer : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        char name[] = "/tmp/tp-fbserver-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir_ = name;
        mkdir((dir_ + "/lock").c_str(), 0700);
        {
            LoopbackSocket free; // the port is free again once this closes
            port_ = free.port();
        }
        ASSERT_NE(port_, 0);
        std::ofstream(dir_ + "/firebird.conf")
            << "RemoteServicePort = " << port_ << "\nRemoteBindAddress = 127.0.0.1\nSecurityDatabase = " << dir_
            << "/security.fdb\n";
        std::ofstream(dir_ + "/security.sql") << "CREATE DATABASE '" << dir_ << "/security.fdb';\nCREATE USER " << kUser
                                              << " PASSWORD '" << kPassword << "';\nCOMMIT;\n";
        database_ = dir_ + "/erp.fdb";
        ASSERT_EQ(testsupport::createDatabase(database_, testsupport::stockTableSql({ { "S1", "Served" } })), "");

        // Only the server's children see its configuration.
        setenv("FIREBIRD", dir_.c_str(), 1);
        setenv("FIREBIRD_LOCK", (dir_ + "/lock").c_str(), 1);
        const auto security
            = testsupport::runProcess({ "isql-fb", "-b", "-q", "-user", "SYSDBA", "-i", dir_ + "/security.sql" });
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, (dir_ + "/server.log").c_str(), O_WRONLY | O_CREAT, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        char* argv[] = { const_cast<char*>("/usr/sbin/firebird"), nullptr };
        const int spawned = posix_spawn(&server_, argv[0], &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        unsetenv("FIREBIRD");
        testsupport::useFirebirdLockFolder();
        ASSERT_EQ(security.exitCode, 0) << security.out << security.err;
        ASSERT_EQ(spawned, 0);
        // Wait until it listens (or has died).
        for (int i = 0; i < 400 && !accepts(port_); ++i) {
            int status = 0;
            ASSERT_EQ(waitpid(server_, &status, WNOHANG), 0) << "the server ended; see " << dir_ << "/server.log";
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ASSERT_TRUE(accepts(port_)) << "the server does not listen; see " << dir_ << "/server.log";
    }
    static void TearDownTestSuite()
    {
        if (server_ > 0) {
            kill(server_, SIGTERM);
            int status = 0;
            waitpid(server_, &status, 0);
        }
        std::filesystem::remove_all(dir_);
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

    static inline std::string dir_;
    static inline std::string database_;
    static inline int port_ = 0;
    static inline pid_t server_ = 0;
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
