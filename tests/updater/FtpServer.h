#pragma once
// Starts tests/updater/ftp_server.py on Debian's own Python (the one with
// pyftpdlib) on a free loopback port, and stops it again.
#include "support/LoopbackServer.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace testsupport {

struct FtpServerOptions {
    std::string mode = "normal"; // normal, throttle, drop, stall (see the script)
    long rate = 0; // bytes per second for throttle and drop
    long after = 0; // bytes before drop or stall
};

class FtpServer {
public:
    FtpServer(const std::filesystem::path& home, const std::string& user, const std::string& password,
        const std::filesystem::path& log, const FtpServerOptions& options = {})
        : FLog(log)
    {
        const std::vector<std::string> args = { "/usr/bin/python3", TAGPRESS_SOURCE_DIR "/tests/updater/ftp_server.py",
            "--home", home.string(), "--user", user, "--password", password, "--log", log.string(), "--mode",
            options.mode, "--rate", std::to_string(options.rate), "--after", std::to_string(options.after) };
        FServer.emplace(args, log.string() + ".stderr", "FTP");
    }
    ~FtpServer() { stop(); }
    FtpServer(const FtpServer&) = delete;
    FtpServer& operator=(const FtpServer&) = delete;

    [[nodiscard]] int port() const { return FServer->port(); }

    // Every command line the server received, in order (the password masked).
    [[nodiscard]] std::vector<std::string> commands() const
    {
        std::vector<std::string> lines;
        std::ifstream in(FLog);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    void stop() { FServer.reset(); }

private:
    std::filesystem::path FLog;
    std::optional<LoopbackServer> FServer;
};

} // namespace testsupport
