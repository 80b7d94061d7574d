#include "labelapp/db/DatabaseSettings.h"

#include "labelapp/core/InstallationIni.h"

#include <QSettings>

namespace labelapp {

namespace {

    constexpr int maxTimeoutSeconds = 3600;

} // namespace

LoadedDatabaseSettings loadDatabaseSettings(const QString& programFolder, const QProcessEnvironment& environment)
{
    LoadedDatabaseSettings loaded;
    DatabaseSettings& s = loaded.settings;
    QSettings ini(installationIniPath(programFolder), QSettings::IniFormat);

    const auto take = [&](const QString& key, const QString& variable, std::optional<std::string>& target) {
        if (environment.contains(variable))
            target = environment.value(variable).toStdString();
        else if (ini.contains(key))
            target = iniText(ini, key).toStdString();
    };
    take(QStringLiteral("database/user"), QStringLiteral("ISC_USER"), s.user);
    take(QStringLiteral("database/password"), QStringLiteral("ISC_PASSWORD"), s.password);

    const QString timeoutKey = QStringLiteral("database/connect_timeout");
    if (ini.contains(timeoutKey)) {
        const QString text = iniText(ini, timeoutKey);
        bool ok = false;
        const int value = text.trimmed().toInt(&ok);
        if (ok && value >= 1 && value <= maxTimeoutSeconds)
            s.connectTimeoutSeconds = value;
        else
            loaded.problems << QStringLiteral("%1: connect_timeout \"%2\" is not a whole number of seconds from 1 "
                                              "to %3; using %4")
                                   .arg(installationIniName(), text)
                                   .arg(maxTimeoutSeconds)
                                   .arg(s.connectTimeoutSeconds);
    }
    return loaded;
}

} // namespace labelapp
