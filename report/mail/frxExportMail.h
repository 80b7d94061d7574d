#pragma once
// The e-mail export: the prepared report as a PDF attachment, sent over
// SMTP to the installation's mail server (frxMailSettings.h).
#include "report/export/frxExport.h"
#include "report/mail/frxMailSettings.h"

#include <functional>

class TfrxReport;

namespace report {

struct MailRequest {
    QString to; // one or more addresses, separated by commas or semicolons
    QString subject;
    QString text;
    QString attachmentName = QStringLiteral("labels.pdf");
    // Asked once the attachment is made, before anything is sent: a reason
    // not to send it (errors drawing it), or empty to send.
    std::function<QString()> beforeSend;
};

// Checks the addresses and texts, makes the PDF and sends it; on failure
// the result says why (never with the password). Nothing is written to disk.
[[nodiscard]] ExportResult exportMail(
    TfrxReport& report, const report::MailSettings& settings, const MailRequest& request);

} // namespace report
