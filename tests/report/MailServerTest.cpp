// The e-mail export against a real SMTP server on loopback (aiosmtpd): the
// messages it received read back with Python's email package, their PDF
// checked with pdfinfo; refused addresses, STARTTLS and login.
#include "SmtpServer.h"
#include "report/frxExportMail.h"
#include "report/frxMemoView.h"
#include "support/LabelSheet.h"
#include "support/Process.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

struct Sheet : testsupport::LabelSheet {
    explicit Sheet(int records)
        : LabelSheet(records)
    {
        auto* code = new TfrxMemoView(master);
        code->SetText(QStringLiteral("Item [<labels.CODE>]"));
        code->SetWidth(200);
        code->SetHeight(20);
    }
};

TfrxMailSettings settingsFor(int port)
{
    TfrxMailSettings s;
    s.server.host = "127.0.0.1";
    s.server.port = port;
    s.from = QStringLiteral("labels@example.com");
    return s;
}

QJsonObject readMail(const QString& file)
{
    const auto r = testsupport::runProcess(
        { "/usr/bin/python3", TAGPRESS_SOURCE_DIR "/tests/report/read_export.py", "mail", file.toStdString() });
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).object();
}

TEST(MailServer, TheLabelsArriveAsAPdfAttachment)
{
    QTemporaryDir dir;
    testsupport::SmtpServer server(dir.path());
    Sheet sheet(30);
    ASSERT_TRUE(sheet.report.PrepareReport());
    TfrxMailRequest request;
    request.to = QStringLiteral("stock@example.com; office@example.org");
    request.subject = QStringLiteral("Etiketten f\u00fcr Lager \u2116 5 \u2014 a long subject that needs more than one "
                                     "encoded word to be carried");
    request.text = QStringLiteral("Hello,\n.\nthe labels.\n\u00e9");
    const TfrxExportResult r = frxExportMail(sheet.report, settingsFor(server.port()), request);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_TRUE(r.files.isEmpty());

    ASSERT_EQ(server.messages().size(), 1);
    const QJsonObject envelope = server.envelope(1);
    EXPECT_EQ(envelope["from"].toString(), QStringLiteral("labels@example.com"));
    EXPECT_EQ(envelope["to"].toArray(),
        QJsonArray({ QStringLiteral("stock@example.com"), QStringLiteral("office@example.org") }));
    const QJsonObject mail = readMail(server.messages()[0]);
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
    const auto info = testsupport::runProcess({ "pdfinfo", server.messages()[0].toStdString() + ".attachment" });
    EXPECT_NE(info.out.find("Pages:           2\n"), std::string::npos) << info.out << info.err;
    EXPECT_NE(info.out.find("Author:          tagpress\n"), std::string::npos) << info.out;
}

TEST(MailServer, NothingIsSentWhenAnAddressOrTheSubjectCouldChangeTheMessage)
{
    QTemporaryDir dir;
    testsupport::SmtpServer server(dir.path());
    Sheet sheet(3);
    ASSERT_TRUE(sheet.report.PrepareReport());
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
        TfrxMailRequest request;
        request.to = QString::fromUtf8(c.to);
        request.subject = QString::fromUtf8(c.subject);
        const TfrxExportResult r = frxExportMail(sheet.report, settingsFor(server.port()), request);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, QString::fromUtf8(c.error));
    }
    EXPECT_TRUE(server.messages().isEmpty());
}

TEST(MailServer, LoginStartTlsAndAbsentServersEachSayWhatWentWrong)
{
    QTemporaryDir dir;
    testsupport::SmtpServer server(dir.path(), "labels:pa55word");
    Sheet sheet(3);
    ASSERT_TRUE(sheet.report.PrepareReport());
    TfrxMailRequest request;
    request.to = QStringLiteral("stock@example.com");
    request.subject = QStringLiteral("Labels");

    // STARTTLS required, and the test server offers none: nothing is sent.
    TfrxMailSettings s = settingsFor(server.port());
    s.server.startTls = platform::StartTls::Required;
    TfrxExportResult r = frxExportMail(sheet.report, s, request);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.startsWith(QStringLiteral("The mail could not be sent: the mail server offers no STARTTLS, "
                                                  "and it is required")))
        << r.error.toStdString();

    // With a password, "auto" does not fall back to sending it in the clear.
    s.server.startTls = platform::StartTls::Auto;
    s.server.user = "labels";
    s.server.password = "pa55word";
    r = frxExportMail(sheet.report, s, request);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QStringLiteral("to send a password"))) << r.error.toStdString();
    EXPECT_TRUE(server.logins().isEmpty());

    EXPECT_FALSE(r.error.contains(QStringLiteral("pa55"))) << r.error.toStdString();

    // Turned off by choice, the login goes through.
    s.server.startTls = platform::StartTls::Off;
    r = frxExportMail(sheet.report, s, request);
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(server.logins(), QStringLiteral("labels\n"));
    EXPECT_EQ(server.messages().size(), 1);

    // No server at all, and no server set.
    server.stop();
    r = frxExportMail(sheet.report, s, request);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.startsWith(QStringLiteral("The mail could not be sent: "))) << r.error.toStdString();
    s.server.host.clear();
    EXPECT_EQ(frxExportMail(sheet.report, s, request).error,
        QStringLiteral("No mail server is set ([mail] host in tagpress.ini or TAGPRESS_MAIL_HOST)"));
    s.server.host = "127.0.0.1/evil?x";
    EXPECT_EQ(frxExportMail(sheet.report, s, request).error,
        QStringLiteral("The mail server \"127.0.0.1/evil?x\" is no host name or address"));
}

} // namespace
