// The label program's delivery settings: [mail] and [print] of tagpress.ini
// in the program folder and their environment overrides.
#include "labelapp/core/DeliverySettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Makes googletest print a QString in a failed EXPECT_EQ as quoted UTF-8 text; googletest finds a
// PrintTo overload by argument-dependent lookup, so it stands outside the anonymous namespace.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using labelapp::loadDeliverySettings;
using labelapp::loadMailSettings;
using labelapp::loadPrintTimeout;

// A program folder (with its trailing '/') in `dir`, whose tagpress.ini
// holds `ini`; without `ini` it has none.
QString programFolder(const QTemporaryDir& dir, const char* ini)
{
    // The trailing '/' lets callers append a file or folder name directly, as the tests do with
    // "none/".
    const QString folder = dir.path() + u'/';
    // A null ini leaves the folder without tagpress.ini, which the print cases use for their
    // no-file defaults.
    if (ini) {
        QFile f(folder + QStringLiteral("tagpress.ini"));
        // EXPECT rather than ASSERT, since googletest's ASSERT macros can only return from a void
        // function; a failed open still lets the test go on and fail on its values.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ini);
    }
    return folder;
}

// Three loads: the file alone, the file with every TAGPRESS_MAIL_ variable set, then no file with
// two bad variables; starttls is matched whatever its letter case, as "Off" shows.
TEST(MailSettings, TheEnvironmentOverridesTheFileAndBadValuesKeepTheDefault)
{
    QTemporaryDir dir;
    const QString folder = programFolder(dir,
        "[mail]\nhost=mail.example.com\nport=587\nuser=labels\npassword=s3cret,x\nfrom=labels@example.com\n"
        "starttls=required\n");
    // A subfolder that is never created, so loading from it finds no tagpress.ini and shows the
    // built-in defaults.
    const QString empty = folder + QStringLiteral("none/");
    auto s = loadMailSettings(folder, QProcessEnvironment());
    EXPECT_TRUE(s.problems.isEmpty()) << s.problems.join(u'\n').toStdString();
    EXPECT_EQ(s.settings.server.host, "mail.example.com");
    EXPECT_EQ(s.settings.server.port, 587);
    EXPECT_EQ(s.settings.server.user, "labels");
    EXPECT_EQ(s.settings.server.password, "s3cret,x");
    EXPECT_EQ(s.settings.from, QStringLiteral("labels@example.com"));
    EXPECT_EQ(s.settings.server.startTls, platform::StartTls::Required);

    QProcessEnvironment env;
    env.insert(QStringLiteral("TAGPRESS_MAIL_HOST"), QStringLiteral("127.0.0.1"));
    env.insert(QStringLiteral("TAGPRESS_MAIL_PORT"), QStringLiteral("2525"));
    // A variable set to the empty string still overrides: the user becomes empty instead of the
    // file's value.
    env.insert(QStringLiteral("TAGPRESS_MAIL_USER"), QString());
    env.insert(QStringLiteral("TAGPRESS_MAIL_PASSWORD"), QStringLiteral("other"));
    env.insert(QStringLiteral("TAGPRESS_MAIL_FROM"), QStringLiteral("batch@example.com"));
    env.insert(QStringLiteral("TAGPRESS_MAIL_STARTTLS"), QStringLiteral("Off"));
    s = loadMailSettings(folder, env);
    EXPECT_EQ(s.settings.server.host, "127.0.0.1");
    EXPECT_EQ(s.settings.server.port, 2525);
    EXPECT_EQ(s.settings.server.user, "");
    EXPECT_EQ(s.settings.server.password, "other");
    EXPECT_EQ(s.settings.from, QStringLiteral("batch@example.com"));
    EXPECT_EQ(s.settings.server.startTls, platform::StartTls::Off);

    // The other overrides stay in env. Loaded from the empty folder, the bad port falls back to 25
    // and the bad starttls to auto, each with one problem naming the variable, port first.
    env.insert(QStringLiteral("TAGPRESS_MAIL_PORT"), QStringLiteral("70000"));
    env.insert(QStringLiteral("TAGPRESS_MAIL_STARTTLS"), QStringLiteral("sometimes"));
    s = loadMailSettings(empty, env);
    EXPECT_EQ(s.settings.server.port, 25);
    EXPECT_EQ(s.settings.server.startTls, platform::StartTls::Auto);
    EXPECT_EQ(s.problems,
        QStringList(
            { QStringLiteral("TAGPRESS_MAIL_PORT: port \"70000\" is not a whole number from 1 to 65535; using 25"),
                QStringLiteral(
                    "TAGPRESS_MAIL_STARTTLS: starttls \"sometimes\" is none of auto, required, off, implicit; using "
                    "auto") }));
    // No key in the file sets the timeout here, so it keeps 60 seconds.
    EXPECT_EQ(loadMailSettings(folder, QProcessEnvironment()).settings.server.timeoutSeconds, 60);
}

// Implicit TLS with no port takes 465; a relative ca_file is resolved against the program folder
// with its "certs/.." step collapsed.
TEST(MailSettings, ImplicitTlsPlainLoginAndTheCaFile)
{
    QTemporaryDir dir;
    const QString folder
        = programFolder(dir, "[mail]\nstarttls=Implicit\nallow_plain_login=yes\nca_file=certs/../ca.pem\n");
    const QString empty = folder + QStringLiteral("none/");
    auto s = loadMailSettings(folder, QProcessEnvironment());
    EXPECT_TRUE(s.problems.isEmpty()) << s.problems.join(u'\n').toStdString();
    EXPECT_EQ(s.settings.server.startTls, platform::StartTls::Implicit);
    EXPECT_EQ(s.settings.server.port, 465); // SMTPS's own, as no port is set
    EXPECT_TRUE(s.settings.server.allowPlainLogin);
    // Relative to the program folder, not to where the program started.
    EXPECT_EQ(s.settings.server.caFile, dir.filePath(QStringLiteral("ca.pem")).toStdString());

    QProcessEnvironment env;
    // "maybe" is no boolean, so plain login falls back to false with one problem; an absolute CA
    // path is kept as written, and an explicit port wins over the 465 of implicit TLS.
    env.insert(QStringLiteral("TAGPRESS_MAIL_ALLOW_PLAIN_LOGIN"), QStringLiteral("maybe"));
    env.insert(QStringLiteral("TAGPRESS_MAIL_CA_FILE"), QStringLiteral("/etc/tagpress/ca.pem"));
    env.insert(QStringLiteral("TAGPRESS_MAIL_PORT"), QStringLiteral("2465"));
    s = loadMailSettings(folder, env);
    EXPECT_EQ(s.settings.server.port, 2465);
    EXPECT_FALSE(s.settings.server.allowPlainLogin);
    EXPECT_EQ(s.settings.server.caFile, "/etc/tagpress/ca.pem");
    EXPECT_EQ(s.problems,
        QStringList({ QStringLiteral(
            "TAGPRESS_MAIL_ALLOW_PLAIN_LOGIN: allow_plain_login \"maybe\" is neither true nor false; using false") }));

    // Nothing set: no plain login, the system's authorities.
    s = loadMailSettings(empty, QProcessEnvironment());
    EXPECT_FALSE(s.settings.server.allowPlainLogin);
    EXPECT_EQ(s.settings.server.caFile, "");
}

// The timeout takes whole seconds from 1 to 3600, with blanks around the value trimmed as in "
// 3600 "; 0, text or no file give 30, and only the bad values add a problem.
TEST(PrintSettings, TimeoutInRangeElseTheDefaultWithAProblem)
{
    struct Case {
        const char* ini; // null: no file
        int seconds;
        const char* problem; // null: none
    };
    const Case cases[] = {
        { nullptr, 30, nullptr },
        { "[print]\ntimeout=5\n", 5, nullptr },
        { "[print]\ntimeout= 3600 \n", 3600, nullptr },
        { "[print]\ntimeout=0\n", 30,
            "tagpress.ini [print] timeout \"0\" is not a number of seconds from 1 to 3600; 30 is used" },
        { "[print]\ntimeout=soon\n", 30,
            "tagpress.ini [print] timeout \"soon\" is not a number of seconds from 1 to 3600; 30 is used" },
    };
    for (const Case& c : cases) {
        // Labels any failure with the ini text of the case, or "no file".
        SCOPED_TRACE(c.ini ? c.ini : "no file");
        // A fresh folder per case, so no tagpress.ini of an earlier case is seen.
        QTemporaryDir dir;
        const QString folder = programFolder(dir, c.ini);
        QStringList problems;
        // loadPrintTimeout appends its problems to the list passed by pointer.
        EXPECT_EQ(loadPrintTimeout(folder, &problems), c.seconds);
        EXPECT_EQ(problems, c.problem ? QStringList { QString::fromUtf8(c.problem) } : QStringList {});
        // Handed on as the report takes it.
        const report::DeliverySettings all = loadDeliverySettings(folder, QProcessEnvironment());
        // loadDeliverySettings must carry the same seconds and the same problems as the standalone
        // call.
        EXPECT_EQ(all.printTimeoutSeconds, c.seconds);
        EXPECT_EQ(all.printProblems, problems);
    }
}

} // namespace
