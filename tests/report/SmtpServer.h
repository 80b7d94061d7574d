#pragma once
// Starts tests/report/smtp_server.py on Debian's own Python (the one with
// aiosmtpd) on a free loopback port, and stops it again by its id.
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace testsupport {

class SmtpServer {
public:
    // `auth` "user:password" makes a login required.
    explicit SmtpServer(const QString& folder, const std::string& auth = {})
        : folder_(folder)
    {
        std::vector<std::string> args
            = { "/usr/bin/python3", TAGPRESS_SOURCE_DIR "/tests/report/smtp_server.py", "--dir", folder.toStdString() };
        if (!auth.empty())
            args.insert(args.end(), { "--auth", auth });
        int out[2];
        if (pipe(out) != 0)
            throw std::runtime_error("pipe failed");
        const std::string errName = folder.toStdString() + "/server.stderr";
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
        const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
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
        port_ = std::atoi(line.c_str());
        if (port_ <= 0) {
            stop();
            throw std::runtime_error("the SMTP server did not start (see " + errName + ")");
        }
    }
    ~SmtpServer() { stop(); }
    SmtpServer(const SmtpServer&) = delete;
    SmtpServer& operator=(const SmtpServer&) = delete;

    [[nodiscard]] int port() const { return port_; }
    // The messages received so far, as N.eml files in order.
    [[nodiscard]] QStringList messages() const
    {
        QStringList out;
        for (int n = 1; QFile::exists(folder_ + QStringLiteral("/%1.eml").arg(n)); ++n)
            out << folder_ + QStringLiteral("/%1.eml").arg(n);
        return out;
    }
    [[nodiscard]] QJsonObject envelope(int n) const
    {
        QFile f(folder_ + QStringLiteral("/%1.json").arg(n));
        f.open(QIODevice::ReadOnly);
        return QJsonDocument::fromJson(f.readAll()).object();
    }
    [[nodiscard]] QString logins() const
    {
        QFile f(folder_ + QStringLiteral("/logins.txt"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll());
    }

    void stop()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) { }
            pid_ = -1;
        }
    }

private:
    QString folder_;
    pid_t pid_ = -1;
    int port_ = 0;
};

} // namespace testsupport
