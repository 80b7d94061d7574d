#pragma once
// Starts tests/report/smtp_server.py on Debian's own Python (the one with
// aiosmtpd) on a free loopback port, and stops it again by its id.
#include "support/LoopbackServer.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <string>
#include <vector>

namespace testsupport {

class SmtpServer {
public:
    // `auth` "user:password" makes a login required; `options` go to the
    // server as they are (--tls, --cert, --key, --reject).
    explicit SmtpServer(
        const QString& folder, const std::string& auth = {}, const std::vector<std::string>& options = {})
        : folder_(folder)
        , server_(arguments(folder, auth, options), folder.toStdString() + "/server.stderr", "SMTP")
    {
    }
    ~SmtpServer() { stop(); }
    SmtpServer(const SmtpServer&) = delete;
    SmtpServer& operator=(const SmtpServer&) = delete;

    [[nodiscard]] int port() const { return server_.port(); }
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

    void stop() { server_.stop(); }

private:
    // A server held in place rather than in an optional: gcc cannot follow
    // an optional's engaged flag through a throwing constructor and warns
    // that the server's id may be read uninitialised.
    static std::vector<std::string> arguments(
        const QString& folder, const std::string& auth, const std::vector<std::string>& options)
    {
        std::vector<std::string> args
            = { "/usr/bin/python3", TAGPRESS_SOURCE_DIR "/tests/report/smtp_server.py", "--dir", folder.toStdString() };
        if (!auth.empty())
            args.insert(args.end(), { "--auth", auth });
        args.insert(args.end(), options.begin(), options.end());
        return args;
    }

    QString folder_;
    LoopbackServer server_;
};

} // namespace testsupport
