/*
 * Checks and builds a plain MIME mail with a UTF-8 text part and one base64 attachment. Recipients
 * are split from free text and validated one by one; checkMail returns the first rule that fails,
 * or empty, and composeMail assumes a message that passed it. Non-ASCII subject and attachment
 * name are encoded so every header line stays ASCII.
 */
#include "report/mail/frxMailMessage.h"

#include <QRegularExpression>

namespace {

constexpr int kLineLength = 76; // of base64 lines (RFC 2045)
constexpr int kMaxSubject = 998 - 10; // a header line's limit less "Subject: "

// Other_Control covers CR, LF and tab; the Unicode line and paragraph separators are added because
// they also break a header line.
bool hasControl(const QString& s)
{
    for (const QChar c : s)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return true;
    return false;
}

bool isAscii(const QString& s)
{
    for (const QChar c : s)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// RFC 2047 encoded words of at most 75 characters, never splitting a
// character's UTF-8 bytes.
QByteArray headerText(const QString& s)
{
    if (isAscii(s))
        return s.toLatin1();
    QByteArray out;
    QByteArray chunk;
    auto flush = [&] {
        if (chunk.isEmpty())
            return;
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    for (qsizetype i = 0; i < s.size(); ++i) {
        // A surrogate pair is taken whole, so a 4-byte UTF-8 character never lands in two encoded
        // words.
        const qsizetype n = s[i].isHighSurrogate() && i + 1 < s.size() ? 2 : 1;
        const QByteArray bytes = s.mid(i, n).toUtf8();
        // 45 bytes encode to 60 base64 characters; with the 12 characters around them a word is
        // 72, within the 75 allowed.
        if (chunk.size() + bytes.size() > 45)
            flush();
        chunk += bytes;
        i += n - 1;
    }
    flush();
    return out;
}

QByteArray base64Lines(const QByteArray& data)
{
    const QByteArray b64 = data.toBase64();
    QByteArray out;
    out.reserve(b64.size() + b64.size() / kLineLength * 2 + 2);
    // Example: 100 bytes give 136 base64 characters, written as a line of 76 and a line of 60,
    // each ending in CRLF.
    for (qsizetype i = 0; i < b64.size(); i += kLineLength)
        out += b64.mid(i, kLineLength) + "\r\n";
    return out;
}

} // namespace

namespace report {

bool validMailAddress(const QString& address)
{
    static const QRegularExpression plain(
        QStringLiteral(R"(^[A-Za-z0-9!#$%&'*+/=?^_`{|}~.-]+@[A-Za-z0-9](?:[A-Za-z0-9.-]*[A-Za-z0-9])?$)"));
    // The pattern allows exactly one @ and a domain that starts and ends with a letter or digit;
    // the extra tests reject a leading dot and doubled dots.
    return address.size() <= 254 && plain.match(address).hasMatch() && !address.startsWith(u'.')
        && !address.contains(QStringLiteral(".."));
}

QStringList mailRecipients(const QString& text, QString* bad)
{
    QStringList out;
    static const QRegularExpression separators(QStringLiteral("[,;]"));
    for (const QString& part : text.split(separators)) {
        const QString address = part.trimmed();
        if (address.isEmpty())
            continue;
        if (!validMailAddress(address)) {
            if (bad)
                *bad = address;
            return {};
        }
        out << address;
    }
    return out;
}

QString checkMail(const report::MailMessage& m)
{
    if (m.from.isEmpty())
        return QStringLiteral("No sender address is set ([mail] from in tagpress.ini or TAGPRESS_MAIL_FROM)");
    if (!validMailAddress(m.from))
        return QStringLiteral("The sender address \"%1\" is no valid e-mail address").arg(m.from);
    if (m.to.isEmpty())
        return QStringLiteral("The mail has no recipient");
    for (const QString& to : m.to)
        if (!validMailAddress(to))
            return QStringLiteral("The recipient address \"%1\" is no valid e-mail address").arg(to);
    if (hasControl(m.subject))
        return QStringLiteral("The subject must be one line without control characters");
    if (m.subject.size() > kMaxSubject)
        return QStringLiteral("The subject is too long (maximum %1 characters)").arg(kMaxSubject);
    // The name goes inside a quoted header parameter, so quotes, backslashes and path separators
    // are refused.
    if (m.attachmentName.isEmpty() || hasControl(m.attachmentName) || m.attachmentName.contains(u'"')
        || m.attachmentName.contains(u'\\') || m.attachmentName.contains(u'/'))
        return QStringLiteral("The attachment name \"%1\" cannot be used").arg(m.attachmentName);
    static const QRegularExpression mimeType(QStringLiteral(R"(^[a-z0-9.+-]+/[a-z0-9.+-]+$)"));
    if (!mimeType.match(m.attachmentType).hasMatch())
        return QStringLiteral("The attachment type \"%1\" cannot be used").arg(m.attachmentType);
    return {};
}

QByteArray composeMail(const report::MailMessage& m, const QDateTime& date, const QString& messageId)
{
    // 32 hex digits are the first 16 bytes of the message id.
    const QByteArray boundary = "tagpress-" + messageId.toLatin1().toHex().left(32);
    QByteArray mail;
    mail += "Date: " + date.toString(Qt::RFC2822Date).toLatin1() + "\r\n";
    mail += "From: " + m.from.toLatin1() + "\r\n";
    mail += "To: " + m.to.join(QStringLiteral(", ")).toLatin1() + "\r\n";
    mail += "Subject: " + headerText(m.subject) + "\r\n";
    mail += "Message-ID: <" + messageId.toLatin1() + ">\r\n";
    mail += "MIME-Version: 1.0\r\n";
    mail += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    mail += "This is a message in MIME format.\r\n";
    mail += "--" + boundary + "\r\n";
    mail += "Content-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    QString body = m.text;
    // Every line ending becomes CRLF: "a\r\nb\rc\nd" passes through LF form to a\r\nb\r\nc\r\nd.
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    body.replace(u'\r', u'\n');
    body.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    mail += base64Lines(body.toUtf8());
    mail += "--" + boundary + "\r\n";
    const QByteArray name = headerText(m.attachmentName);
    const bool asciiName = isAscii(m.attachmentName);
    // A non-ASCII name is given as plain "attachment" here and sent in full through the
    // percent-encoded UTF-8 filename* parameter.
    mail += "Content-Type: " + m.attachmentType.toLatin1() + "; name=\"" + (asciiName ? name : QByteArray("attachment"))
        + "\"\r\n";
    mail += "Content-Transfer-Encoding: base64\r\n";
    mail += "Content-Disposition: attachment; filename"
        + (asciiName ? "=\"" + name + "\"" : "*=UTF-8''" + m.attachmentName.toUtf8().toPercentEncoding()) + "\r\n\r\n";
    mail += base64Lines(m.attachment);
    mail += "--" + boundary + "--\r\n";
    return mail;
}

} // namespace report
