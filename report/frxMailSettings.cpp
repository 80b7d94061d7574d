/*
 * Builds the mail settings from two sources, where an environment variable wins over the same key
 * in the [mail] group of an INI file. Host, user, password and sender are taken as text, so a key
 * found in neither place gives an empty string. Port and STARTTLS mode are checked only when
 * found. A value that does not fit keeps the default and adds a line to the problems that names
 * where the value came from.
 */
#include "report/frxMailSettings.h"

#include <QSettings>

namespace {

// QSettings reads an unquoted value with commas as a list; the text as
// written is wanted.
QString iniText(const QSettings& ini, const QString& key)
{
    // An unquoted a,b comes back as the list [a, b] and is joined back into a,b; any other value
    // is converted to text directly.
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
        // An empty source in the result means neither place had the key; the port and mode checks
        // below rely on this.
        const QString iniKey = QStringLiteral("mail/") + QLatin1String(key);
        if (ini.contains(iniKey))
            return { iniText(ini, iniKey), QStringLiteral("tagpress.ini [mail] %1").arg(QLatin1String(key)) };
        return {};
    };

    s.server.host = value("host", "TAGPRESS_MAIL_HOST").first.trimmed().toStdString();
    // Host and sender are trimmed; user and password are used exactly as given.
    s.server.user = value("user", "TAGPRESS_MAIL_USER").first.toStdString();
    s.server.password = value("password", "TAGPRESS_MAIL_PASSWORD").first.toStdString();
    s.from = value("from", "TAGPRESS_MAIL_FROM").first.trimmed();

    if (const auto [text, source] = value("port", "TAGPRESS_MAIL_PORT"); !source.isEmpty()) {
        bool ok = false;
        // Surrounding spaces are allowed, so " 587 " gives 587, while "0", "70000" or "smtp" are
        // reported.
        const int port = text.trimmed().toInt(&ok);
        if (ok && port >= 1 && port <= 65535)
            s.server.port = port;
        else
            loaded.problems << QStringLiteral("%1: port \"%2\" is not a whole number from 1 to 65535; using %3")
                                   .arg(source, text)
                                   .arg(s.server.port);
    }
    if (const auto [text, source] = value("starttls", "TAGPRESS_MAIL_STARTTLS"); !source.isEmpty()) {
        // Case and spaces are ignored, so " Required " selects Required.
        const QString mode = text.trimmed().toLower();
        if (mode == u"auto")
            s.server.startTls = platform::StartTls::Auto;
        else if (mode == u"required")
            s.server.startTls = platform::StartTls::Required;
        else if (mode == u"off")
            s.server.startTls = platform::StartTls::Off;
        else
            loaded.problems
                << QStringLiteral("%1: starttls \"%2\" is none of auto, required, off; using auto").arg(source, text);
    }
    return loaded;
}
