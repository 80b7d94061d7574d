/*
 * Returns the first reason mail cannot be sent with these settings, or an empty string when they
 * can be used; a missing host is reported before the login is looked at.
 */
#include "report/mail/frxMailSettings.h"

namespace report {

QString mailServerProblem(const report::MailSettings& settings)
{
    if (settings.server.host.empty())
        return QStringLiteral("No mail server is set ([mail] host in tagpress.ini or TAGPRESS_MAIL_HOST)");
    // Only a set user with STARTTLS off fails here, unless plain login is allowed; without a user
    // no password crosses the network.
    if (!settings.server.user.empty() && settings.server.startTls == platform::StartTls::Off
        && !settings.server.allowPlainLogin)
        return QStringLiteral("With STARTTLS off the password would cross the network unencrypted: no mail is "
                              "sent. Use starttls=auto, required or implicit, or allow it by [mail] "
                              "allow_plain_login=true in tagpress.ini or TAGPRESS_MAIL_ALLOW_PLAIN_LOGIN");
    return {};
}

} // namespace report
