/*
 * Sends the report by mail: it checks the settings, recipients and message, renders the PDF into
 * memory as the attachment, composes the message and hands it to the platform's SMTP client. Every
 * failure returns early with the reason in result.error, and only a completed send sets result.ok.
 */
#include "report/frxExportMail.h"

#include "report/frxMailMessage.h"
#include "report/frxReport.h"

#include <QBuffer>
#include <QUuid>

TfrxExportResult frxExportMail(TfrxReport& report, const TfrxMailSettings& settings, const TfrxMailRequest& request)
{
    TfrxExportResult result;
    if (settings.server.host.empty()) {
        result.error = QStringLiteral("No mail server is set ([mail] host in tagpress.ini or TAGPRESS_MAIL_HOST)");
        return result;
    }
    // A login over a connection with STARTTLS off is refused unless plain login is explicitly
    // allowed.
    if (!settings.server.user.empty() && settings.server.startTls == platform::StartTls::Off
        && !settings.server.allowPlainLogin) {
        result.error = QStringLiteral("With STARTTLS off the password would cross the network unencrypted: no mail is "
                                      "sent. Use starttls=auto, required or implicit, or allow it by [mail] "
                                      "allow_plain_login=true in tagpress.ini or TAGPRESS_MAIL_ALLOW_PLAIN_LOGIN");
        return result;
    }
    TfrxMailMessage message;
    message.from = settings.from;
    QString bad;
    message.to = frxMailRecipients(request.to, &bad);
    if (!bad.isEmpty()) {
        result.error = QStringLiteral("The recipient address \"%1\" is no valid e-mail address").arg(bad);
        return result;
    }
    message.subject = request.subject;
    message.text = request.text;
    message.attachmentName = request.attachmentName;
    message.attachmentType = QStringLiteral("application/pdf");
    // The message is checked before the PDF is made, so an invalid message costs no rendering.
    if (result.error = frxCheckMail(message); !result.error.isEmpty())
        return result;

    // The buffer writes straight into message.attachment.
    QBuffer pdf(&message.attachment);
    pdf.open(QIODevice::WriteOnly);
    if (!frxWritePDF(report, pdf, result.error))
        return result;
    pdf.close();

    // The text after the sender's first '@', so for a sender user@host the id ends in @host; it is
    // empty when there is no '@'.
    const QString domain = message.from.section(u'@', 1);
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces) + u'@' + domain;
    const QByteArray mail = frxComposeMail(message, QDateTime::currentDateTime(), id);
    std::vector<std::string> to;
    for (const QString& address : message.to)
        to.push_back(address.toStdString());
    const std::string failure
        = platform::sendSmtpMail(settings.server, message.from.toStdString(), to, mail.toStdString());
    if (!failure.empty()) {
        result.error = QString::fromStdString(failure);
        // The failure is non-empty here, so index 0 exists; only its first letter is raised to
        // upper case.
        result.error[0] = result.error[0].toUpper();
        return result;
    }
    result.ok = true;
    return result;
}
