#include "report/mail/frxMailSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

// QSettings reads an unquoted value with commas as a list; the text as
// written is wanted.
QString iniText(const QSettings& ini, const QString& key)
{
    const QVariant v = ini.value(key);
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QLatin1Char(','));
    return v.toString();
}

} // namespace

TfrxLoadedMailSettings frxLoadMailSettings(const QString& iniFile, const QProcessEnvironment& environment)
{
    TfrxLoadedMailSettings loaded;
    TfrxMailSettings& s = loaded.settings;
    const QSettings ini(iniFile, QSettings::IniFormat);
    // (value, where it came from) of a key: the environment first.
    auto value = [&](const char* key, const char* variable) -> std::pair<QString, QString> {
        const QString name = QString::fromLatin1(variable);
        if (environment.contains(name))
            return { environment.value(name), name };
        const QString iniKey = QStringLiteral("mail/") + QLatin1String(key);
        if (ini.contains(iniKey))
            return { iniText(ini, iniKey), QStringLiteral("tagpress.ini [mail] %1").arg(QLatin1String(key)) };
        return {};
    };

    s.server.host = value("host", "TAGPRESS_MAIL_HOST").first.trimmed().toStdString();
    s.server.user = value("user", "TAGPRESS_MAIL_USER").first.toStdString();
    s.server.password = value("password", "TAGPRESS_MAIL_PASSWORD").first.toStdString();
    s.from = value("from", "TAGPRESS_MAIL_FROM").first.trimmed();

    if (const auto [text, source] = value("port", "TAGPRESS_MAIL_PORT"); !source.isEmpty()) {
        bool ok = false;
        const int port = text.trimmed().toInt(&ok);
        if (ok && port >= 1 && port <= 65535)
            s.server.port = port;
        else
            loaded.problems << QStringLiteral("%1: port \"%2\" is not a whole number from 1 to 65535; using %3")
                                   .arg(source, text)
                                   .arg(s.server.port);
    }
    if (const auto [text, source] = value("starttls", "TAGPRESS_MAIL_STARTTLS"); !source.isEmpty()) {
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
        if (flag == u"true" || flag == u"yes" || flag == u"1")
            s.server.allowPlainLogin = true;
        else if (!(flag == u"false" || flag == u"no" || flag == u"0"))
            loaded.problems << QStringLiteral("%1: allow_plain_login \"%2\" is neither true nor false; using false")
                                   .arg(source, text);
    }
    if (const auto [text, source] = value("ca_file", "TAGPRESS_MAIL_CA_FILE"); !text.trimmed().isEmpty()) {
        // A relative name is taken from the folder of tagpress.ini, not from
        // wherever the program was started.
        const QString file = text.trimmed();
        s.server.caFile = QDir::cleanPath(QFileInfo(iniFile).absoluteDir().absoluteFilePath(file)).toStdString();
    }
    return loaded;
}

QString frxMailServerProblem(const TfrxMailSettings& settings)
{
    if (settings.server.host.empty())
        return QStringLiteral("No mail server is set ([mail] host in tagpress.ini or TAGPRESS_MAIL_HOST)");
    if (!settings.server.user.empty() && settings.server.startTls == platform::StartTls::Off
        && !settings.server.allowPlainLogin)
        return QStringLiteral("With STARTTLS off the password would cross the network unencrypted: no mail is "
                              "sent. Use starttls=auto, required or implicit, or allow it by [mail] "
                              "allow_plain_login=true in tagpress.ini or TAGPRESS_MAIL_ALLOW_PLAIN_LOGIN");
    return {};
}
