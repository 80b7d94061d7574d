#pragma once
// How the label program mails and prints its labels: the [mail] and
// [print] groups of tagpress.ini in the program folder, handed to the
// report (TfrxReport::SetDeliverySettingsSource) and to the batch.
//   [mail] host      TAGPRESS_MAIL_HOST      the SMTP server (required to send)
//   [mail] port      TAGPRESS_MAIL_PORT      1 .. 65535; default 25 (465 with
//                                            starttls=implicit)
//   [mail] user      TAGPRESS_MAIL_USER      login; empty: none
//   [mail] password  TAGPRESS_MAIL_PASSWORD  never logged, shown or written
//   [mail] from      TAGPRESS_MAIL_FROM      the sender address (required to send)
//   [mail] starttls  TAGPRESS_MAIL_STARTTLS  auto (when offered; the default),
//                                            required, off, or implicit: TLS
//                                            from the first byte (SMTPS, 465)
//   [mail] allow_plain_login  TAGPRESS_MAIL_ALLOW_PLAIN_LOGIN  true lets a
//                                            login go with starttls off;
//                                            default false
//   [mail] ca_file   TAGPRESS_MAIL_CA_FILE   PEM authorities the server's
//                                            certificate is checked by
//                                            (relative to the program folder);
//                                            default the system's
//   [print] timeout  seconds for each exchange with the print scheduler,
//                    1 .. 3600; default 30
// The environment wins over the file. A value that cannot be used keeps the
// default and is named in a problem line; the password never appears in one.
#include "report/mail/frxDeliverySettings.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace labelapp {

// A missing file gives the defaults. `programFolder` ends with '/'.
[[nodiscard]] report::LoadedMailSettings loadMailSettings(
    const QString& programFolder, const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
[[nodiscard]] int loadPrintTimeout(const QString& programFolder, QStringList* problems = nullptr);
// Both of the above, as the report takes them.
[[nodiscard]] report::DeliverySettings loadDeliverySettings(
    const QString& programFolder, const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

} // namespace labelapp
