#pragma once
// A mail message with one attachment, as SMTP carries it (RFC 5322 with
// MIME): every header text is checked first, so no outside text can add a
// header line or a recipient, and texts beyond ASCII are encoded.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace report {

struct MailMessage {
    QString from;
    QStringList to;
    QString subject;
    QString text; // the body
    QString attachmentName;
    QString attachmentType; // "application/pdf"
    QByteArray attachment;
};

// An address as SMTP and the header carry it: local@domain in printable
// ASCII without spaces, quotes, angle brackets, commas or controls.
[[nodiscard]] bool validMailAddress(const QString& address);
// Recipients separated by commas or semicolons; empty when one of them is
// no valid address (`bad` then names it).
[[nodiscard]] QStringList mailRecipients(const QString& text, QString* bad = nullptr);

// Empty when the message can be sent, else why not: bad addresses, a
// subject or attachment name with line breaks or other controls.
[[nodiscard]] QString checkMail(const report::MailMessage& message);

// The message's bytes, lines ending in CRLF. Call report::checkMail first.
[[nodiscard]] QByteArray composeMail(
    const report::MailMessage& message, const QDateTime& date, const QString& messageId);

} // namespace report
