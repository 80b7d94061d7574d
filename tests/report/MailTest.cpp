// The e-mail export's checks: addresses and header texts before anything is
// sent, the [mail] settings and their environment overrides.
#include "report/mail/frxExportMail.h"
#include "report/mail/frxMailMessage.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

TEST(MailAddress, OnlyPlainAddressesPass)
{
    struct Case {
        const char* address;
        bool valid;
        const char* note;
    };
    const Case cases[] = {
        { "stock@example.com", true, "plain" },
        { "first.last+tag@mail.example.co.uk", true, "dots, plus, sub-domains" },
        { "a@localhost", true, "a host without dots" },
        { "", false, "empty" },
        { "stock", false, "no domain" },
        { "@example.com", false, "no local part" },
        { "a b@example.com", false, "space" },
        { "a@example.com>", false, "angle bracket would close the SMTP path" },
        { "a@example.com\r\nRCPT TO:<b@evil.example>", false, "CR LF would add a command" },
        { "a@example.com\nBcc: b@evil.example", false, "LF would add a header" },
        { "\"a\"@example.com", false, "quoted local parts are not taken" },
        { "a..b@example.com", false, "two dots" },
        { "a@-example.com", false, "domain starts with a hyphen" },
        { "a@exa_mple.com", false, "underscore in the domain" },
        { "j\u00fcrgen@example.com", false, "beyond ASCII" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(frxValidMailAddress(QString::fromUtf8(c.address)), c.valid) << c.note;
    QString bad;
    EXPECT_EQ(frxMailRecipients(QStringLiteral(" a@x.org, b@y.org; "), &bad),
        QStringList({ QStringLiteral("a@x.org"), QStringLiteral("b@y.org") }));
    EXPECT_TRUE(frxMailRecipients(QStringLiteral("a@x.org, b@y.org\r\nBcc: c@z.org"), &bad).isEmpty());
    EXPECT_EQ(bad, QStringLiteral("b@y.org\r\nBcc: c@z.org"));
}

TfrxMailMessage goodMessage()
{
    TfrxMailMessage m;
    m.from = QStringLiteral("labels@example.com");
    m.to = QStringList { QStringLiteral("stock@example.com") };
    m.subject = QStringLiteral("Labels");
    m.attachmentName = QStringLiteral("labels.pdf");
    m.attachmentType = QStringLiteral("application/pdf");
    return m;
}

TEST(MailMessage, HeaderTextsWithLineBreaksOrControlsAreRefused)
{
    struct Case {
        void (*change)(TfrxMailMessage&);
        const char* error;
    };
    const Case cases[] = {
        { [](TfrxMailMessage&) {}, "" },
        { [](TfrxMailMessage& m) { m.subject = QStringLiteral("Labels\r\nBcc: x@evil.example"); },
            "The subject must be one line without control characters" },
        { [](TfrxMailMessage& m) { m.subject = QStringLiteral("a\nb"); },
            "The subject must be one line without control characters" },
        { [](TfrxMailMessage& m) { m.subject = QStringLiteral("a\u2028b"); },
            "The subject must be one line without control characters" },
        { [](TfrxMailMessage& m) { m.subject = QString(989, u'x'); },
            "The subject is too long (maximum 988 characters)" },
        { [](TfrxMailMessage& m) { m.from.clear(); },
            "No sender address is set ([mail] from in tagpress.ini or TAGPRESS_MAIL_FROM)" },
        { [](TfrxMailMessage& m) { m.from = QStringLiteral("me@x.org>\r\n"); },
            "The sender address \"me@x.org>\r\n\" is no valid e-mail address" },
        { [](TfrxMailMessage& m) { m.to.clear(); }, "The mail has no recipient" },
        { [](TfrxMailMessage& m) { m.attachmentName = QStringLiteral("a\"\r\nX: y.pdf"); },
            "The attachment name \"a\"\r\nX: y.pdf\" cannot be used" },
    };
    for (const Case& c : cases) {
        TfrxMailMessage m = goodMessage();
        c.change(m);
        EXPECT_EQ(frxCheckMail(m), QString::fromUtf8(c.error));
    }
}

TEST(MailSettings, TheEnvironmentOverridesTheFileAndBadValuesKeepTheDefault)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("tagpress.ini"));
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[mail]\nhost=mail.example.com\nport=587\nuser=labels\npassword=s3cret,x\nfrom=labels@example.com\n"
                "starttls=required\n");
    }
    auto s = frxLoadMailSettings(ini, QProcessEnvironment());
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
    env.insert(QStringLiteral("TAGPRESS_MAIL_USER"), QString());
    env.insert(QStringLiteral("TAGPRESS_MAIL_PASSWORD"), QStringLiteral("other"));
    env.insert(QStringLiteral("TAGPRESS_MAIL_FROM"), QStringLiteral("batch@example.com"));
    env.insert(QStringLiteral("TAGPRESS_MAIL_STARTTLS"), QStringLiteral("Off"));
    s = frxLoadMailSettings(ini, env);
    EXPECT_EQ(s.settings.server.host, "127.0.0.1");
    EXPECT_EQ(s.settings.server.port, 2525);
    EXPECT_EQ(s.settings.server.user, "");
    EXPECT_EQ(s.settings.server.password, "other");
    EXPECT_EQ(s.settings.from, QStringLiteral("batch@example.com"));
    EXPECT_EQ(s.settings.server.startTls, platform::StartTls::Off);

    env.insert(QStringLiteral("TAGPRESS_MAIL_PORT"), QStringLiteral("70000"));
    env.insert(QStringLiteral("TAGPRESS_MAIL_STARTTLS"), QStringLiteral("sometimes"));
    s = frxLoadMailSettings(dir.filePath(QStringLiteral("none.ini")), env);
    EXPECT_EQ(s.settings.server.port, 25);
    EXPECT_EQ(s.settings.server.startTls, platform::StartTls::Auto);
    EXPECT_EQ(s.problems,
        QStringList(
            { QStringLiteral("TAGPRESS_MAIL_PORT: port \"70000\" is not a whole number from 1 to 65535; using 25"),
                QStringLiteral(
                    "TAGPRESS_MAIL_STARTTLS: starttls \"sometimes\" is none of auto, required, off, implicit; using "
                    "auto") }));
    EXPECT_EQ(frxLoadMailSettings(ini, QProcessEnvironment()).settings.server.timeoutSeconds, 60);
}

TEST(MailSettings, ImplicitTlsPlainLoginAndTheCaFile)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("tagpress.ini"));
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[mail]\nstarttls=Implicit\nallow_plain_login=yes\nca_file=certs/../ca.pem\n");
    }
    auto s = frxLoadMailSettings(ini, QProcessEnvironment());
    EXPECT_TRUE(s.problems.isEmpty()) << s.problems.join(u'\n').toStdString();
    EXPECT_EQ(s.settings.server.startTls, platform::StartTls::Implicit);
    EXPECT_EQ(s.settings.server.port, 465); // SMTPS's own, as no port is set
    EXPECT_TRUE(s.settings.server.allowPlainLogin);
    // Relative to the ini's folder, not to where the program started.
    EXPECT_EQ(s.settings.server.caFile, dir.filePath(QStringLiteral("ca.pem")).toStdString());

    QProcessEnvironment env;
    env.insert(QStringLiteral("TAGPRESS_MAIL_ALLOW_PLAIN_LOGIN"), QStringLiteral("maybe"));
    env.insert(QStringLiteral("TAGPRESS_MAIL_CA_FILE"), QStringLiteral("/etc/tagpress/ca.pem"));
    env.insert(QStringLiteral("TAGPRESS_MAIL_PORT"), QStringLiteral("2465"));
    s = frxLoadMailSettings(ini, env);
    EXPECT_EQ(s.settings.server.port, 2465);
    EXPECT_FALSE(s.settings.server.allowPlainLogin);
    EXPECT_EQ(s.settings.server.caFile, "/etc/tagpress/ca.pem");
    EXPECT_EQ(s.problems,
        QStringList({ QStringLiteral(
            "TAGPRESS_MAIL_ALLOW_PLAIN_LOGIN: allow_plain_login \"maybe\" is neither true nor false; using false") }));

    // Nothing set: no plain login, the system's authorities.
    s = frxLoadMailSettings(dir.filePath(QStringLiteral("none.ini")), QProcessEnvironment());
    EXPECT_FALSE(s.settings.server.allowPlainLogin);
    EXPECT_EQ(s.settings.server.caFile, "");
}

} // namespace
