/*
 * Sends the prepared report as a PDF attachment by mail, checking everything that can fail before
 * the PDF is made. The PDF is drawn into the message in memory, the caller's hook may stop the
 * send, and the message is composed with a fresh Message-ID and handed to the SMTP client.
 */
#include "report/mail/frxExportMail.h"

#include "report/engine/frxReport.h"
#include "report/mail/frxMailMessage.h"

#include <QBuffer>
#include <QUuid>

namespace report {

ExportResult exportMail(TfrxReport& report, const report::MailSettings& settings, const MailRequest& request)
{
    ExportResult result;
    if (result.error = mailServerProblem(settings); !result.error.isEmpty())
        return result;
    report::MailMessage message;
    message.from = settings.from;
    QString bad;
    // The first invalid address sets bad and empties the list; text with no addresses leaves both
    // empty, and checkMail then reports the missing recipient.
    message.to = mailRecipients(request.to, &bad);
    if (!bad.isEmpty()) {
        result.error = QStringLiteral("The recipient address \"%1\" is no valid e-mail address").arg(bad);
        return result;
    }
    message.subject = request.subject;
    message.text = request.text;
    message.attachmentName = request.attachmentName;
    message.attachmentType = QStringLiteral("application/pdf");
    if (result.error = checkMail(message); !result.error.isEmpty())
        return result;

    // The buffer writes straight into the message's attachment; it is closed before the message is
    // composed.
    QBuffer pdf(&message.attachment);
    pdf.open(QIODevice::WriteOnly);
    if (!writePdf(report, pdf, result.error))
        return result;
    pdf.close();
    if (request.beforeSend)
        if (result.error = request.beforeSend(); !result.error.isEmpty())
            return result;

    // from has passed checkMail, so it holds exactly one @ and the part after it is the domain.
    const QString domain = message.from.section(u'@', 1);
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces) + u'@' + domain;
    const QByteArray mail = composeMail(message, QDateTime::currentDateTime(), id);
    std::vector<std::string> to;
    for (const QString& address : message.to)
        to.push_back(address.toStdString());
    const std::string failure
        = platform::sendSmtpMail(settings.server, message.from.toStdString(), to, mail.toStdString());
    if (!failure.empty()) {
        result.error = QString::fromStdString(failure);
        // failure is not empty here, so its first character exists.
        result.error[0] = result.error[0].toUpper();
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace report
