#pragma once
// Starts tests/updater/ftp_server.py on Debian's own Python (the one with
// pyftpdlib) on a free loopback port, and stops it again.
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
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
        int out[2];
        if (pipe(out) != 0)
            throw std::runtime_error("pipe failed");
        const std::string errName = log.string() + ".stderr";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addopen(&actions, 2, errName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        std::vector<char*> argv;
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        const int rc = posix_spawn(&FPid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        if (rc != 0) {
            close(out[0]);
            throw std::runtime_error("cannot start /usr/bin/python3");
        }
        std::string line;
        pollfd p { out[0], POLLIN, 0 };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            if (poll(&p, 1, 200) <= 0)
                continue;
            char buf[64];
            const ssize_t n = read(out[0], buf, sizeof buf);
            if (n <= 0)
                break;
            line.append(buf, static_cast<std::size_t>(n));
        }
        close(out[0]);
        FPort = std::atoi(line.c_str());
        if (FPort <= 0) {
            stop();
            throw std::runtime_error("the FTP server did not start (see " + errName + ")");
        }
    }
    ~FtpServer() { stop(); }
    FtpServer(const FtpServer&) = delete;
    FtpServer& operator=(const FtpServer&) = delete;

    [[nodiscard]] int port() const { return FPort; }

    // Every command line the server received, in order (the password masked).
    [[nodiscard]] std::vector<std::string> commands() const
    {
        std::vector<std::string> lines;
        std::ifstream in(FLog);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    void stop()
    {
        if (FPid > 0) {
            kill(FPid, SIGTERM);
            int status = 0;
            while (waitpid(FPid, &status, 0) < 0 && errno == EINTR) { }
            FPid = -1;
        }
    }

private:
    std::filesystem::path FLog;
    pid_t FPid = -1;
    int FPort = 0;
};

} // namespace testsupport
