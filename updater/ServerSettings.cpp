/*
 * Loads the updater's server settings. It first reads the [server] group of versionpull.ini in the
 * program folder, then lets any VERSIONPULL_ environment variable that is set replace the matching
 * value. Text values are taken as they are. The port and time-out must be whole numbers within a
 * range. A bad number leaves the value as it stood and adds a line to the problems list.
 */
#include "updater/ServerSettings.h"

#include <QSettings>

namespace updater {

namespace {

    struct NumberRule {
        const char* key;
        int min;
        int max;
    };

    // The port range is 1 to 65535, and the time-out is 1 to 3600 seconds.
    constexpr NumberRule portRule { "port", 1, 65535 };
    constexpr NumberRule timeoutRule { "timeout", 1, 3600 };

    // A value that is not a whole number in range keeps the default and is reported by name.
    void applyNumber(
        const QString& text, const QString& source, const NumberRule& rule, int& target, QStringList& problems)
    {
        bool ok = false;
        // Spaces around the number are allowed, so " 8021 " passes.
        const int value = text.trimmed().toInt(&ok);
        if (ok && value >= rule.min && value <= rule.max) {
            target = value;
            return;
        }
        // The message names the value still in use, which after an accepted ini value is that
        // value rather than the default.
        problems << QStringLiteral("%1: %2 \"%3\" is not a whole number from %4 to %5; using %6")
                        .arg(source, QLatin1String(rule.key), text)
                        .arg(rule.min)
                        .arg(rule.max)
                        .arg(target);
    }

    // QSettings reads an unquoted value with commas as a list; the text as written is wanted.
    QString textValue(const QSettings& ini, const QString& key)
    {
        const QVariant v = ini.value(key);
        // A value written as a,b comes back as a list, and joining it on commas gives the text
        // back.
        if (v.typeId() == QMetaType::QStringList)
            return v.toStringList().join(QLatin1Char(','));
        return v.toString();
    }

} // namespace

LoadedSettings loadServerSettings(const QString& programFolder, const QProcessEnvironment& environment)
{
    LoadedSettings loaded;
    ServerSettings& s = loaded.settings;

    const QString iniName = QStringLiteral("versionpull.ini");
    // programFolder is joined straight onto the file name, so it has to end in a slash.
    QSettings ini(programFolder + iniName, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("server"));
    s.host = textValue(ini, QStringLiteral("host"));
    s.user = textValue(ini, QStringLiteral("user"));
    s.password = textValue(ini, QStringLiteral("password"));
    if (ini.contains(QStringLiteral("port")))
        applyNumber(textValue(ini, QStringLiteral("port")), iniName, portRule, s.port, loaded.problems);
    if (ini.contains(QStringLiteral("timeout")))
        applyNumber(textValue(ini, QStringLiteral("timeout")), iniName, timeoutRule, s.timeoutSeconds, loaded.problems);
    ini.endGroup();

    const auto text = [&](const char* name, QString& target) {
        // A variable that is set but empty still replaces the value, with an empty text.
        if (environment.contains(QLatin1String(name)))
            target = environment.value(QLatin1String(name));
    };
    const auto number = [&](const char* name, const NumberRule& rule, int& target) {
        if (environment.contains(QLatin1String(name)))
            applyNumber(environment.value(QLatin1String(name)), QLatin1String(name), rule, target, loaded.problems);
    };
    // These run after the ini file, so a set variable always wins over what the file says.
    text("VERSIONPULL_HOST", s.host);
    number("VERSIONPULL_PORT", portRule, s.port);
    text("VERSIONPULL_USER", s.user);
    text("VERSIONPULL_PASSWORD", s.password);
    number("VERSIONPULL_TIMEOUT", timeoutRule, s.timeoutSeconds);
    return loaded;
}

} // namespace updater
