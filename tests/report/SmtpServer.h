#pragma once
// Starts tests/report/smtp_server.py on Debian's own Python (the one with
// aiosmtpd) on a free loopback port, and stops it again by its id.
#include "support/LoopbackServer.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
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

class SmtpServer {
public:
    // `auth` "user:password" makes a login required; `options` go to the
    // server as they are (--tls, --cert, --key, --reject).
    explicit SmtpServer(
        const QString& folder, const std::string& auth = {}, const std::vector<std::string>& options = {})
        : folder_(folder)
    {
        std::vector<std::string> args
            = { "/usr/bin/python3", TAGPRESS_SOURCE_DIR "/tests/report/smtp_server.py", "--dir", folder.toStdString() };
        if (!auth.empty())
            args.insert(args.end(), { "--auth", auth });
        args.insert(args.end(), options.begin(), options.end());
        server_.emplace(args, folder.toStdString() + "/server.stderr", "SMTP");
    }
    ~SmtpServer() { stop(); }
    SmtpServer(const SmtpServer&) = delete;
    SmtpServer& operator=(const SmtpServer&) = delete;

    [[nodiscard]] int port() const { return server_->port(); }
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

    void stop() { server_.reset(); }

private:
    QString folder_;
    std::optional<LoopbackServer> server_;
};

} // namespace testsupport
