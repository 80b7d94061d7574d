#pragma once
// How the program that runs a report delivers its pages: the mail server
// and the print time-out of its installation. The engine reads no settings
// file and no environment of its own; the program reads its settings and
// hands them in (TfrxReport::SetDeliverySettingsSource).
#include "report/mail/frxMailSettings.h"

#include <QStringList>

inline constexpr int kFrxDefaultPrintTimeout = 30;

namespace report {

struct DeliverySettings {
    // The server and sender, and what of the program's mail settings could
    // not be used (said before the user types a mail).
    LoadedMailSettings mail;
    // Seconds for each exchange with the print scheduler.
    int printTimeoutSeconds = kFrxDefaultPrintTimeout;
    QStringList printProblems;
};

} // namespace report
