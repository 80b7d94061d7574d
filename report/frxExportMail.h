#pragma once
// The e-mail export: the prepared report as a PDF attachment, sent over
// SMTP to the installation's mail server (frxMailSettings.h).
#include "report/frxExport.h"
#include "report/frxMailSettings.h"

class TfrxReport;

struct TfrxMailRequest {
    QString to; // one or more addresses, separated by commas or semicolons
    QString subject;
    QString text;
    QString attachmentName = QStringLiteral("labels.pdf");
};

// Checks the addresses and texts, makes the PDF and sends it; on failure
// the result says why (never with the password). Nothing is written to disk.
[[nodiscard]] TfrxExportResult frxExportMail(
    TfrxReport& report, const TfrxMailSettings& settings, const TfrxMailRequest& request);
