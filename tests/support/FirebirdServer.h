#pragma once
// A Firebird server of the test's own on a loopback port: FIREBIRD=dir
// FIREBIRD_LOCK=dir/lock /usr/sbin/firebird with a firebird.conf and a
// security database of its own that knows one account, and a dialect-1
// stock database (StockDatabase.h) it serves.
#include "support/StockDatabase.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace testsupport {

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
    LoopbackSocket(const LoopbackSocket&) = delete;
    LoopbackSocket& operator=(const LoopbackSocket&) = delete;
    void closeNow()
    {
        if (fd_ >= 0)
            close(fd_);
        fd_ = -1;
    }
    [[nodiscard]] int port() const { return port_; }
    [[nodiscard]] int fd() const { return fd_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

inline bool acceptsConnections(int port)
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

class FirebirdServer {
public:
    static constexpr const char* kUser = "labeltest";
    static constexpr const char* kPassword = "Pw4lbl";

    FirebirdServer() = default;
    ~FirebirdServer() { stop(); }
    FirebirdServer(const FirebirdServer&) = delete;
    FirebirdServer& operator=(const FirebirdServer&) = delete;

    // Serves a stock table with these rows. Returns an empty text when the
    // server listens, else what went wrong.
    std::string start(const std::vector<StockRow>& stock)
    {
        char name[] = "/tmp/tp-fbserver-XXXXXX";
        if (!mkdtemp(name))
            return "no temporary folder";
        dir_ = name;
        mkdir((dir_ + "/lock").c_str(), 0700);
        {
            LoopbackSocket free; // the port is free again once this closes
            port_ = free.port();
        }
        if (port_ == 0)
            return "no free port";
        std::ofstream(dir_ + "/firebird.conf")
            << "RemoteServicePort = " << port_ << "\nRemoteBindAddress = 127.0.0.1\nSecurityDatabase = " << dir_
            << "/security.fdb\n";
        std::ofstream(dir_ + "/security.sql") << "CREATE DATABASE '" << dir_ << "/security.fdb';\nCREATE USER " << kUser
                                              << " PASSWORD '" << kPassword << "';\nCOMMIT;\n";
        database_ = dir_ + "/erp.fdb";
        if (std::string failed = createDatabase(database_, stockTableSql(stock)); !failed.empty())
            return failed;

        // Only the server's children see its configuration.
        setenv("FIREBIRD", dir_.c_str(), 1);
        setenv("FIREBIRD_LOCK", (dir_ + "/lock").c_str(), 1);
        const auto security = runProcess({ "isql-fb", "-b", "-q", "-user", "SYSDBA", "-i", dir_ + "/security.sql" });
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, (dir_ + "/server.log").c_str(), O_WRONLY | O_CREAT, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        char* argv[] = { const_cast<char*>("/usr/sbin/firebird"), nullptr };
        const int spawned = posix_spawn(&server_, argv[0], &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        unsetenv("FIREBIRD");
        useFirebirdLockFolder();
        if (security.exitCode != 0)
            return "the security database: " + security.out + security.err;
        if (spawned != 0) {
            server_ = 0;
            return "the server did not start";
        }
        // Wait until it listens (or has died).
        for (int i = 0; i < 400 && !acceptsConnections(port_); ++i) {
            int status = 0;
            if (waitpid(server_, &status, WNOHANG) != 0) {
                server_ = 0;
                return "the server ended; see " + dir_ + "/server.log";
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (!acceptsConnections(port_))
            return "the server does not listen; see " + dir_ + "/server.log";
        return {};
    }

    void stop()
    {
        if (server_ > 0) {
            // The server finishes its attachments on SIGTERM; one that a
            // client still holds open can keep it waiting, so it gets five
            // seconds and then SIGKILL.
            kill(server_, SIGTERM);
            int status = 0;
            bool ended = false;
            for (int i = 0; i < 100 && !ended; ++i) {
                ended = waitpid(server_, &status, WNOHANG) != 0;
                if (!ended)
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            if (!ended) {
                kill(server_, SIGKILL);
                waitpid(server_, &status, 0);
            }
            server_ = 0;
        }
        if (!dir_.empty())
            std::filesystem::remove_all(dir_);
        dir_.clear();
    }

    [[nodiscard]] int port() const { return port_; }
    // The server's process, for a test that stops and continues it.
    [[nodiscard]] pid_t pid() const { return server_; }
    [[nodiscard]] const std::string& database() const { return database_; }
    // "<host><port>:<database>", e.g. remote("127.0.0.1/").
    [[nodiscard]] std::string remote(const std::string& host) const
    {
        return host + std::to_string(port_) + ":" + database_;
    }

private:
    std::string dir_;
    std::string database_;
    int port_ = 0;
    pid_t server_ = 0;
};

} // namespace testsupport
