/*
 * Reads the label program's mail and print settings from the installation ini file, with
 * environment variables taking precedence for the mail keys. Each mail key is looked up by one
 * lambda that also reports where the value came from, so a rejected value can be named in a
 * problem line while the MailSettings default stays in place. loadDeliverySettings runs both
 * loaders and gathers their results.
 */
#include "labelapp/core/DeliverySettings.h"

#include "labelapp/core/InstallationIni.h"

#include <QDir>
#include <QSettings>

namespace labelapp {

report::LoadedMailSettings loadMailSettings(const QString& programFolder, const QProcessEnvironment& environment)
{
    report::LoadedMailSettings loaded;
    report::MailSettings& s = loaded.settings;
    const QSettings ini(installationIniPath(programFolder), QSettings::IniFormat);
    // (value, where it came from) of a key: the environment first.
    auto value = [&](const char* key, const char* variable) -> std::pair<QString, QString> {
        const QString name = QString::fromLatin1(variable);
        if (environment.contains(name))
            return { environment.value(name), name };
        const QString iniKey = QStringLiteral("mail/") + QLatin1String(key);
        if (ini.contains(iniKey))
            return { iniText(ini, iniKey),
                QStringLiteral("%1 [mail] %2").arg(installationIniName(), QLatin1String(key)) };
        return {};
    };

    // Host and sender are trimmed; user and password are taken as written.
    s.server.host = value("host", "TAGPRESS_MAIL_HOST").first.trimmed().toStdString();
    s.server.user = value("user", "TAGPRESS_MAIL_USER").first.toStdString();
    s.server.password = value("password", "TAGPRESS_MAIL_PASSWORD").first.toStdString();
    s.from = value("from", "TAGPRESS_MAIL_FROM").first.trimmed();

    if (const auto [text, source] = value("port", "TAGPRESS_MAIL_PORT"); !source.isEmpty()) {
        bool ok = false;
        const int port = text.trimmed().toInt(&ok);
        // A port that is not a number or lies outside 1..65535 keeps the current port, which the
        // problem line reports; e.g. "70000" or "25a".
        if (ok && port >= 1 && port <= 65535)
            s.server.port = port;
        else
            loaded.problems << QStringLiteral("%1: port \"%2\" is not a whole number from 1 to 65535; using %3")
                                   .arg(source, text)
                                   .arg(s.server.port);
    }
    if (const auto [text, source] = value("starttls", "TAGPRESS_MAIL_STARTTLS"); !source.isEmpty()) {
        // Matching ignores case and surrounding blanks; an unknown mode leaves startTls as it was.
        const QString mode = text.trimmed().toLower();
        if (mode == u"auto")
            s.server.startTls = platform::StartTls::Auto;
        else if (mode == u"required")
            s.server.startTls = platform::StartTls::Required;
        else if (mode == u"off")
            s.server.startTls = platform::StartTls::Off;
        else if (mode == u"implicit")
            s.server.startTls = platform::StartTls::Implicit;
        else
            loaded.problems << QStringLiteral(
                "%1: starttls \"%2\" is none of auto, required, off, implicit; using auto")
                                   .arg(source, text);
    }
    // SMTPS has a port of its own; an unset port follows the mode.
    if (s.server.startTls == platform::StartTls::Implicit && value("port", "TAGPRESS_MAIL_PORT").second.isEmpty())
        s.server.port = 465;
    if (const auto [text, source] = value("allow_plain_login", "TAGPRESS_MAIL_ALLOW_PLAIN_LOGIN"); !source.isEmpty()) {
        const QString flag = text.trimmed().toLower();
        // Accepts true, yes, 1 and false, no, 0 in any case; anything else leaves the flag
        // unchanged and is reported.
        if (flag == u"true" || flag == u"yes" || flag == u"1")
            s.server.allowPlainLogin = true;
        else if (!(flag == u"false" || flag == u"no" || flag == u"0"))
            loaded.problems << QStringLiteral("%1: allow_plain_login \"%2\" is neither true nor false; using false")
                                   .arg(source, text);
    }
    // Blank values are ignored; an absolute path stays as it is, and the result is cleaned of .
    // and .. parts.
    if (const auto [text, source] = value("ca_file", "TAGPRESS_MAIL_CA_FILE"); !text.trimmed().isEmpty()) {
        // A relative name is taken from the program folder, not from
        // wherever the program was started.
        s.server.caFile = QDir::cleanPath(QDir(programFolder).absoluteFilePath(text.trimmed())).toStdString();
    }
    return loaded;
}

// Read from the file only; the environment has no say. problems may be null, and then a bad value
// just yields the default.
int loadPrintTimeout(const QString& programFolder, QStringList* problems)
{
    const QSettings ini(installationIniPath(programFolder), QSettings::IniFormat);
    if (!ini.contains(QStringLiteral("print/timeout")))
        return kFrxDefaultPrintTimeout;
    const QString text = ini.value(QStringLiteral("print/timeout")).toString().trimmed();
    bool ok = false;
    const int seconds = text.toInt(&ok);
    // E.g. "0", "3601" or "30s" all fall back to the default.
    if (ok && seconds >= 1 && seconds <= 3600)
        return seconds;
    if (problems)
        problems->append(
            QStringLiteral("%1 [print] timeout \"%2\" is not a number of seconds from 1 to 3600; %3 is used")
                .arg(installationIniName(), text)
                .arg(kFrxDefaultPrintTimeout));
    return kFrxDefaultPrintTimeout;
}

report::DeliverySettings loadDeliverySettings(const QString& programFolder, const QProcessEnvironment& environment)
{
    report::DeliverySettings settings;
    settings.mail = loadMailSettings(programFolder, environment);
    // Timeout problems go to printProblems, while the mail ones stay in the mail settings' own
    // problems list.
    settings.printTimeoutSeconds = loadPrintTimeout(programFolder, &settings.printProblems);
    return settings;
}

} // namespace labelapp
