// The e-mail export's checks: addresses and header texts before anything is
// sent.
#include "report/mail/frxExportMail.h"
#include "report/mail/frxMailMessage.h"
#include <gtest/gtest.h>

// Google Test prints a value through a matching PrintTo overload, so a failing EXPECT_EQ on
// QString shows the text in quotes instead of a dump of the object's bytes.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Each case's validity must match, and its note is printed on failure. Besides the malformed
// forms, the cases include CR, LF and '>' inside an otherwise plain address, all of which must be
// refused.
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
        EXPECT_EQ(report::validMailAddress(QString::fromUtf8(c.address)), c.valid) << c.note;
    QString bad;
    EXPECT_EQ(report::mailRecipients(QStringLiteral(" a@x.org, b@y.org; "), &bad),
        QStringList({ QStringLiteral("a@x.org"), QStringLiteral("b@y.org") }));
    // One bad entry empties the whole list instead of being dropped. `bad` receives that entry as
    // it stood after the comma split, with its CR LF still in it.
    EXPECT_TRUE(report::mailRecipients(QStringLiteral("a@x.org, b@y.org\r\nBcc: c@z.org"), &bad).isEmpty());
    EXPECT_EQ(bad, QStringLiteral("b@y.org\r\nBcc: c@z.org"));
}

// Passes checkMail as it stands; each case below changes one field of it, so each expected error
// has a single cause.
report::MailMessage goodMessage()
{
    report::MailMessage m;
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
        void (*change)(report::MailMessage&);
        const char* error;
    };
    // The first case changes nothing, so an empty string from checkMail means the message is
    // accepted.
    const Case cases[] = {
        { [](report::MailMessage&) {}, "" },
        { [](report::MailMessage& m) { m.subject = QStringLiteral("Labels\r\nBcc: x@evil.example"); },
            "The subject must be one line without control characters" },
        { [](report::MailMessage& m) { m.subject = QStringLiteral("a\nb"); },
            "The subject must be one line without control characters" },
        { [](report::MailMessage& m) { m.subject = QStringLiteral("a\u2028b"); },
            "The subject must be one line without control characters" },
        { [](report::MailMessage& m) { m.subject = QString(989, u'x'); },
            "The subject is too long (maximum 988 characters)" },
        { [](report::MailMessage& m) { m.from.clear(); },
            "No sender address is set ([mail] from in tagpress.ini or TAGPRESS_MAIL_FROM)" },
        { [](report::MailMessage& m) { m.from = QStringLiteral("me@x.org>\r\n"); },
            "The sender address \"me@x.org>\r\n\" is no valid e-mail address" },
        { [](report::MailMessage& m) { m.to.clear(); }, "The mail has no recipient" },
        { [](report::MailMessage& m) { m.attachmentName = QStringLiteral("a\"\r\nX: y.pdf"); },
            "The attachment name \"a\"\r\nX: y.pdf\" cannot be used" },
    };
    for (const Case& c : cases) {
        report::MailMessage m = goodMessage();
        c.change(m);
        EXPECT_EQ(report::checkMail(m), QString::fromUtf8(c.error));
    }
}

} // namespace
