#pragma once
// The mail server of the installation: the [mail] group of tagpress.ini in
// the program folder, each key overridden by the environment:
//   host      TAGPRESS_MAIL_HOST      the SMTP server (required to send)
//   port      TAGPRESS_MAIL_PORT      1 .. 65535; default 25 (465 with
//                                     starttls=implicit)
//   user      TAGPRESS_MAIL_USER      login; empty: none
//   password  TAGPRESS_MAIL_PASSWORD  never logged, shown or written
//   from      TAGPRESS_MAIL_FROM      the sender address (required to send)
//   starttls  TAGPRESS_MAIL_STARTTLS  auto (when offered; the default),
//                                     required, off, or implicit: TLS from
//                                     the first byte (SMTPS, port 465)
//   allow_plain_login  TAGPRESS_MAIL_ALLOW_PLAIN_LOGIN  true lets a login go
//                                     with starttls off; default false
//   ca_file   TAGPRESS_MAIL_CA_FILE   PEM authorities the server's
//                                     certificate is checked by (relative to
//                                     the ini's folder); default the system's
// A value that cannot be used keeps the default and is named in a problem
// line; the password never appears in one.
#include "platform/system/SmtpClient.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

struct TfrxMailSettings {
    platform::SmtpServer server; // host, port, user, password, STARTTLS, time-out
    QString from;
};

struct TfrxLoadedMailSettings {
    TfrxMailSettings settings;
    QStringList problems;
};

// A missing file gives the defaults.
[[nodiscard]] TfrxLoadedMailSettings frxLoadMailSettings(
    const QString& iniFile, const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

// Why mail cannot be sent with these settings (no server, a login that
// would cross the network unencrypted), or empty: checked before a message
// is built, and by the preview before the user types one.
[[nodiscard]] QString frxMailServerProblem(const TfrxMailSettings& settings);
