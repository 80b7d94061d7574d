/*
 * Reads the database account and time-outs from the installation ini file, with the environment
 * taking precedence for user and password. It also gathers the accounts kept in groups whose name
 * starts with "database:". A value that cannot be used does not throw: it adds a problem line and
 * leaves the target as it was, so the header's defaults stay. Only the time-out lines quote the
 * file's text, so user and password values never reach a problem line.
 */
#include "labelapp/db/DatabaseSettings.h"

#include "labelapp/core/InstallationIni.h"

#include <QSettings>

namespace labelapp {

namespace {

    // This is the upper bound for both time-outs: 3600 is accepted and 3601 is rejected.
    constexpr int maxTimeoutSeconds = 3600;

} // namespace

LoadedDatabaseSettings loadDatabaseSettings(const QString& programFolder, const QProcessEnvironment& environment)
{
    LoadedDatabaseSettings loaded;
    DatabaseSettings& s = loaded.settings;
    QSettings ini(installationIniPath(programFolder), QSettings::IniFormat);

    // Presence decides, not content: an ISC_PASSWORD set to an empty string gives an empty
    // password and hides the file's. When neither source has the key, target stays empty, so the
    // client's own default applies.
    const auto take = [&](const QString& key, const QString& variable, std::optional<std::string>& target) {
        if (environment.contains(variable))
            target = environment.value(variable).toStdString();
        else if (ini.contains(key))
            target = iniText(ini, key).toStdString();
    };
    take(QStringLiteral("database/user"), QStringLiteral("ISC_USER"), s.user);
    take(QStringLiteral("database/password"), QStringLiteral("ISC_PASSWORD"), s.password);

    // target still holds the default when the problem line is built, so the line names the value
    // that is kept. For example, connect_timeout=0 reports "using 15".
    const auto seconds = [&](const char* name, int& target) {
        const QString key = QStringLiteral("database/") + QLatin1String(name);
        if (!ini.contains(key))
            return;
        const QString text = iniText(ini, key);
        bool ok = false;
        // Surrounding blanks are trimmed, so " 20 " gives 20. "1.5" or "20s" fail toInt and keep
        // the default.
        const int value = text.trimmed().toInt(&ok);
        if (ok && value >= 1 && value <= maxTimeoutSeconds)
            target = value;
        else
            loaded.problems << QStringLiteral("%1: %2 \"%3\" is not a whole number of seconds from 1 to %4; using %5")
                                   .arg(installationIniName(), QLatin1String(name), text)
                                   .arg(maxTimeoutSeconds)
                                   .arg(target);
    };
    seconds("connect_timeout", s.connectTimeoutSeconds);
    seconds("read_timeout", s.readTimeoutSeconds);

    const QString otherPrefix = QStringLiteral("database:");
    // Groups without the prefix are skipped. For [database:stock], the account's name is "stock".
    for (const QString& group : ini.childGroups()) {
        if (!group.startsWith(otherPrefix))
            continue;
        OtherDatabaseAccount account;
        account.name = group.mid(otherPrefix.size());
        // Keys are read relative to the group. endGroup comes before the emptiness check, so the
        // continue never leaves ini inside a group for the next iteration.
        ini.beginGroup(group);
        const QString database = iniText(ini, QStringLiteral("database"));
        if (ini.contains(QStringLiteral("user")))
            account.user = iniText(ini, QStringLiteral("user")).toStdString();
        if (ini.contains(QStringLiteral("password")))
            account.password = iniText(ini, QStringLiteral("password")).toStdString();
        ini.endGroup();
        // A missing key also reads as empty here. The user and password already read are then
        // dropped with the account.
        if (database.isEmpty()) {
            loaded.problems << QStringLiteral("%1: [%2] names no database; its account is not used")
                                   .arg(installationIniName(), group);
            continue;
        }
        account.database = database.toStdString();
        s.otherDatabases.push_back(std::move(account));
    }
    return loaded;
}

} // namespace labelapp
