#pragma once
// The mail server a report is sent through and its sender. The program
// that runs the report reads them from its own settings and hands them in
// (frxDeliverySettings.h); the engine reads none.
#include "platform/system/SmtpClient.h"

#include <QString>
#include <QStringList>

namespace report {

struct MailSettings {
    platform::SmtpServer server; // host, port, user, password, STARTTLS, time-out
    QString from;
};

struct LoadedMailSettings {
    report::MailSettings settings;
    // Values of the program's settings that could not be used (the default
    // stands in for each); never the password.
    QStringList problems;
};

// Why mail cannot be sent with these settings (no server, a login that
// would cross the network unencrypted), or empty: checked before a message
// is built, and by the preview before the user types one.
[[nodiscard]] QString mailServerProblem(const report::MailSettings& settings);

} // namespace report
