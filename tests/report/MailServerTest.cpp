// The e-mail export against a real SMTP server on loopback (aiosmtpd): the
// messages it received read back with Python's email package, their PDF
// checked with pdfinfo; refused addresses, STARTTLS, implicit TLS with a
// private authority made here by openssl, and login.
#include "SmtpServer.h"
#include "report/mail/frxExportMail.h"
#include "report/views/frxMemoView.h"
#include "support/LabelSheet.h"
#include "support/Process.h"
#include "support/ReadExport.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Gives gtest a readable form for QString values, so a failed EXPECT_EQ on two QStrings prints
// both as quoted text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// A label sheet with the given number of records, plus one memo on the master band so that each
// record prints a line of its own.
struct Sheet : testsupport::LabelSheet {
    explicit Sheet(int records)
        : LabelSheet(records)
    {
        auto* code = new TfrxMemoView(master);
        // The bracketed part is an expression filled in from each record's CODE field, so the
        // labels differ from record to record.
        code->SetText(QStringLiteral("Item [<labels.CODE>]"));
        code->SetWidth(200);
        code->SetHeight(20);
    }
};

// Settings aimed at the loopback test server, with only the host, port and sender set. Each test
// starts from these defaults and changes just the TLS mode, login or CA file it checks.
report::MailSettings settingsFor(int port)
{
    report::MailSettings s;
    s.server.host = "127.0.0.1";
    s.server.port = port;
    s.from = QStringLiteral("labels@example.com");
    return s;
}

// Reads a message the server stored back as JSON with from, to, subject, text, attachments and a
// defect count, the keys the tests below use.
QJsonObject readMail(const QString& file) { return testsupport::readExport("mail", file); }

TEST(MailServer, TheLabelsArriveAsAPdfAttachment)
{
    QTemporaryDir dir;
    testsupport::SmtpServer server(dir.path());
    Sheet sheet(30);
    // The export sends the prepared pages, so preparation has to succeed first; a failure here
    // would make every later check meaningless.
    ASSERT_TRUE(sheet.report.PrepareReport());
    report::MailRequest request;
    // The two addresses are separated by a semicolon. The envelope has to list both, while the To
    // header joins them with ", ".
    request.to = QStringLiteral("stock@example.com; office@example.org");
    // Non-ASCII characters and the length push the subject past one encoded word; the check below
    // compares it with this exact string after decoding.
    request.subject = QStringLiteral("Etiketten f\u00fcr Lager \u2116 5 \u2014 a long subject that needs more than one "
                                     "encoded word to be carried");
    // The final é checks that non-ASCII body text arrives unchanged along with the lone full stop.
    request.text = QStringLiteral("Hello,\n.\nthe labels.\n\u00e9");
    const report::ExportResult r = report::exportMail(sheet.report, settingsFor(server.port()), request);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // A mail export keeps no file of its own, so the result lists none.
    EXPECT_TRUE(r.files.isEmpty());

    // Two recipients still make one stored message: a single transaction carries both RCPT TO
    // addresses.
    ASSERT_EQ(server.messages().size(), 1);
    // The envelope is what the server received in MAIL FROM and RCPT TO, kept apart from the
    // headers read back below.
    const QJsonObject envelope = server.envelope(1);
    EXPECT_EQ(envelope["from"].toString(), QStringLiteral("labels@example.com"));
    EXPECT_EQ(envelope["to"].toArray(),
        QJsonArray({ QStringLiteral("stock@example.com"), QStringLiteral("office@example.org") }));
    const QJsonObject mail = readMail(server.messages()[0]);
    // Python's parser reports no structural defects, so the MIME built by the export is well
    // formed.
    EXPECT_EQ(mail["defects"].toInt(), 0);
    EXPECT_EQ(mail["from"].toString(), QStringLiteral("labels@example.com"));
    EXPECT_EQ(mail["to"].toString(), QStringLiteral("stock@example.com, office@example.org"));
    EXPECT_EQ(mail["subject"].toString(), request.subject);
    // The line of one full stop survived SMTP's end-of-data rule; lines
    // travel in MIME's CRLF form.
    EXPECT_EQ(mail["text"].toString().remove(u'\r'), QStringLiteral("Hello,\n.\nthe labels.\n\u00e9"));
    const QJsonArray attachments = mail["attachments"].toArray();
    ASSERT_EQ(attachments.size(), 1);
    EXPECT_EQ(attachments[0].toObject()["name"].toString(), QStringLiteral("labels.pdf"));
    EXPECT_EQ(attachments[0].toObject()["type"].toString(), QStringLiteral("application/pdf"));
    // The test server stores the attachment next to the message under an ".attachment" suffix;
    // pdfinfo checks that it is a readable PDF.
    const auto info = testsupport::runProcess({ "pdfinfo", server.messages()[0].toStdString() + ".attachment" });
    ASSERT_EQ(info.exitCode, 0) << info.err;
    // 30 records fill two pages. The search string copies pdfinfo's column padding exactly.
    EXPECT_NE(info.out.find("Pages:           2\n"), std::string::npos) << info.out << info.err;
    EXPECT_NE(info.out.find("Author:          tagpress\n"), std::string::npos) << info.out;
}

TEST(MailServer, NothingIsSentWhenAnAddressOrTheSubjectCouldChangeTheMessage)
{
    QTemporaryDir dir;
    testsupport::SmtpServer server(dir.path());
    Sheet sheet(3);
    ASSERT_TRUE(sheet.report.PrepareReport());
    // Each case pairs a recipient list and subject with the exact error text expected. A CR LF in
    // an address would add a further SMTP command, one in the subject a further header, and an
    // empty list has no recipient.
    const struct {
        const char* to;
        const char* subject;
        const char* error;
    } cases[] = {
        { "stock@example.com>\r\nRCPT TO:<thief@evil.example", "Labels",
            "The recipient address \"stock@example.com>\r\nRCPT TO:<thief@evil.example\" is no valid e-mail address" },
        { "stock@example.com", "Labels\r\nBcc: thief@evil.example",
            "The subject must be one line without control characters" },
        { "", "Labels", "The mail has no recipient" },
    };
    for (const auto& c : cases) {
        report::MailRequest request;
        request.to = QString::fromUtf8(c.to);
        request.subject = QString::fromUtf8(c.subject);
        const report::ExportResult r = report::exportMail(sheet.report, settingsFor(server.port()), request);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, QString::fromUtf8(c.error));
    }
    // No case left a message on the server, so each refusal happened before any data was sent.
    EXPECT_TRUE(server.messages().isEmpty());
}

TEST(MailServer, LoginStartTlsAndAbsentServersEachSayWhatWentWrong)
{
    QTemporaryDir dir;
    // The server accepts this user:password pair; logins() reports the user names that logged in,
    // one per line.
    testsupport::SmtpServer server(dir.path(), "labels:pa55word");
    Sheet sheet(3);
    ASSERT_TRUE(sheet.report.PrepareReport());
    report::MailRequest request;
    request.to = QStringLiteral("stock@example.com");
    request.subject = QStringLiteral("Labels");

    // STARTTLS required, and the test server offers none: nothing is sent.
    report::MailSettings s = settingsFor(server.port());
    // Required fails as soon as the server lists no STARTTLS; only the start of the error is
    // fixed.
    s.server.startTls = platform::StartTls::Required;
    report::ExportResult r = report::exportMail(sheet.report, s, request);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.startsWith(QStringLiteral("The mail could not be sent: the mail server offers no STARTTLS, "
                                                  "and it is required")))
        << r.error.toStdString();

    // With a password, "auto" does not fall back to sending it in the clear.
    s.server.startTls = platform::StartTls::Auto;
    s.server.user = "labels";
    s.server.password = "pa55word";
    r = report::exportMail(sheet.report, s, request);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QStringLiteral("to send a password"))) << r.error.toStdString();
    // Auto without TLS refuses rather than sending the password, so the server saw no login
    // attempt.
    EXPECT_TRUE(server.logins().isEmpty());

    // The error text must not repeat any part of the password.
    EXPECT_FALSE(r.error.contains(QStringLiteral("pa55"))) << r.error.toStdString();

    // Turned off, the password would go in the clear: refused unless plain
    // login is allowed too, and the server never hears of it.
    s.server.startTls = platform::StartTls::Off;
    r = report::exportMail(sheet.report, s, request);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QStringLiteral("allow_plain_login=true"))) << r.error.toStdString();
    EXPECT_TRUE(server.logins().isEmpty());
    EXPECT_TRUE(server.messages().isEmpty());
    // Only with allowPlainLogin does Off send the login in the clear. The login arrives and the
    // message is stored.
    s.server.allowPlainLogin = true;
    r = report::exportMail(sheet.report, s, request);
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(server.logins(), QStringLiteral("labels\n"));
    EXPECT_EQ(server.messages().size(), 1);

    // No server at all, and no server set.
    server.stop();
    r = report::exportMail(sheet.report, s, request);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.startsWith(QStringLiteral("The mail could not be sent: "))) << r.error.toStdString();
    // An empty host is a settings error, named with the places where it can be set, not a
    // connection failure.
    s.server.host.clear();
    EXPECT_EQ(report::exportMail(sheet.report, s, request).error,
        QStringLiteral("No mail server is set ([mail] host in tagpress.ini or TAGPRESS_MAIL_HOST)"));
    // A slash and a query part make this no host name, and it is refused before any connection.
    s.server.host = "127.0.0.1/evil?x";
    EXPECT_EQ(report::exportMail(sheet.report, s, request).error,
        QStringLiteral("The mail server \"127.0.0.1/evil?x\" is no host name or address"));
}

TEST(MailServer, ARefusedRecipientIsNamedWithTheServersReplyAndNoOneGetsTheMail)
{
    QTemporaryDir dir;
    // The reject option makes the server refuse this one mailbox with a 550 reply.
    testsupport::SmtpServer server(dir.path(), {}, { "--reject", "nobody@example.com" });
    Sheet sheet(3);
    ASSERT_TRUE(sheet.report.PrepareReport());
    report::MailRequest request;
    // The refused address sits between two accepted ones. The export names it and sends to neither
    // of the others, so the mail goes out to all recipients or to none.
    request.to = QStringLiteral("stock@example.com, nobody@example.com, office@example.org");
    request.subject = QStringLiteral("Labels");
    const report::ExportResult r = report::exportMail(sheet.report, settingsFor(server.port()), request);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error,
        QStringLiteral("The mail could not be sent: the server refused the recipient \"nobody@example.com\" (550 5.1.1 "
                       "<nobody@example.com>: Recipient address rejected: no such mailbox); it went to no one"));
    EXPECT_TRUE(server.messages().isEmpty());
}

// A private certificate authority and a server certificate for 127.0.0.1
// signed by it, as PEM files in `dir`: ca.pem, server.pem, server.key.
void makeCertificates(const QString& dir)
{
    const std::string d = dir.toStdString();
    {
        QFile ext(dir + QStringLiteral("/server.ext"));
        ASSERT_TRUE(ext.open(QIODevice::WriteOnly));
        ext.write("basicConstraints=CA:FALSE\nsubjectAltName=IP:127.0.0.1\nextendedKeyUsage=serverAuth\n");
    }
    // The authority is self-signed first; then the server key and request are made and signed by
    // it. Two days of validity cover a test run.
    const std::vector<std::vector<std::string>> steps = {
        { "openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
            d + "/ca.key", "-out", d + "/ca.pem", "-days", "2", "-subj", "/CN=tagpress test authority" },
        { "openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
            d + "/server.key", "-out", d + "/server.csr", "-subj", "/CN=127.0.0.1" },
        { "openssl", "x509", "-req", "-in", d + "/server.csr", "-CA", d + "/ca.pem", "-CAkey", d + "/ca.key",
            "-CAcreateserial", "-out", d + "/server.pem", "-days", "2", "-extfile", d + "/server.ext" },
    };
    for (const auto& step : steps) {
        const auto r = testsupport::runProcess(step);
        // An ASSERT here only leaves this helper, which is why the caller wraps it in
        // ASSERT_NO_FATAL_FAILURE to stop the test.
        ASSERT_EQ(r.exitCode, 0) << step[1] << ": " << r.err;
    }
}

TEST(MailServer, StartTlsAndImplicitTlsTrustAPrivateAuthorityOnlyWhenItIsNamed)
{
    QTemporaryDir certificates;
    ASSERT_NO_FATAL_FAILURE(makeCertificates(certificates.path()));
    const std::string pem = certificates.filePath(QStringLiteral("server.pem")).toStdString();
    const std::string key = certificates.filePath(QStringLiteral("server.key")).toStdString();
    Sheet sheet(3);
    ASSERT_TRUE(sheet.report.PrepareReport());
    report::MailRequest request;
    request.to = QStringLiteral("stock@example.com");
    request.subject = QStringLiteral("Labels");

    const struct {
        const char* tls;
        platform::StartTls mode;
    } cases[] = { { "starttls", platform::StartTls::Auto }, { "starttls", platform::StartTls::Required },
        { "implicit", platform::StartTls::Implicit } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tls);
        // A new directory and server for each case keep the counts of logins and messages at zero
        // when a case begins.
        QTemporaryDir dir;
        // The server takes a login only over TLS.
        testsupport::SmtpServer server(dir.path(), "labels:pa55word", { "--tls", c.tls, "--cert", pem, "--key", key });
        report::MailSettings s = settingsFor(server.port());
        s.server.startTls = c.mode;
        s.server.user = "labels";
        s.server.password = "pa55word";

        // The system's authorities do not know this one.
        report::ExportResult r = report::exportMail(sheet.report, s, request);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.startsWith(
            QStringLiteral("The mail could not be sent: the mail server's certificate cannot be trusted")))
            << r.error.toStdString();
        // The login is not sent over a connection whose certificate failed verification.
        EXPECT_TRUE(server.logins().isEmpty());

        // Naming the private authority as the CA file lets verification pass, so the same settings
        // now log in and deliver.
        s.server.caFile = certificates.filePath(QStringLiteral("ca.pem")).toStdString();
        r = report::exportMail(sheet.report, s, request);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(server.logins(), QStringLiteral("labels\n"));
        ASSERT_EQ(server.messages().size(), 1);
        EXPECT_EQ(readMail(server.messages()[0])["attachments"].toArray().size(), 1);

        // A refused login quotes the server, never the login's lines.
        s.server.password = "wrong";
        r = report::exportMail(sheet.report, s, request);
        EXPECT_FALSE(r.ok);
        // Only the server's 535 reply is quoted; the password must not appear in the error in any
        // form.
        EXPECT_TRUE(r.error.contains(QStringLiteral("the server answered AUTH with \"535"))) << r.error.toStdString();
        EXPECT_FALSE(r.error.contains(QStringLiteral("wrong"))) << r.error.toStdString();
        EXPECT_FALSE(r.error.contains(QStringLiteral("AGxhYmVscwB3cm9uZw"))) << r.error.toStdString();
    }

    // A CA file that is not there fails before anything is sent.
    report::MailSettings s = settingsFor(1);
    s.server.caFile = certificates.filePath(QStringLiteral("missing.pem")).toStdString();
    EXPECT_EQ(report::exportMail(sheet.report, s, request).error,
        QStringLiteral("The CA file \"%1\" cannot be read").arg(QString::fromStdString(s.server.caFile)));
}

} // namespace
