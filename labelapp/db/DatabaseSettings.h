#pragma once
// The ERP database account and connection settings of the installation:
// tagpress.ini in the program folder, overridden by the environment.
//   [database] user             ISC_USER wins over the file
//   [database] password         ISC_PASSWORD wins over the file
//   [database] connect_timeout  seconds, 1 .. 3600; default 15
//   [database] read_timeout     seconds, 1 .. 3600; default 30: how long a
//              connected server may leave a statement without an answer
//   [database:NAME] database, user, password
//              an account for another database than barcode.txt's, which a
//              template's connection element may name: used only for the
//              database that `database` names (compared as sameDatabase
//              does). NAME is free; the element's name is a good one.
// Neither set: the client library's own defaults apply. A value that cannot
// be used keeps the default and is named in a problem line. The password
// never appears in a problem line.
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

namespace labelapp {

inline constexpr int kDefaultConnectTimeoutSeconds = 15;
inline constexpr int kDefaultReadTimeoutSeconds = 30;

// An account of [database:NAME].
struct OtherDatabaseAccount {
    QString name;
    std::string database; // UTF-8
    std::optional<std::string> user;
    std::optional<std::string> password; // never logged, shown or written
};

struct DatabaseSettings {
    std::optional<std::string> user; // UTF-8
    std::optional<std::string> password; // UTF-8; never logged, shown or written
    int connectTimeoutSeconds = kDefaultConnectTimeoutSeconds;
    int readTimeoutSeconds = kDefaultReadTimeoutSeconds;
    std::vector<OtherDatabaseAccount> otherDatabases;
};

struct LoadedDatabaseSettings {
    DatabaseSettings settings;
    QStringList problems;
};

// A missing file gives the defaults.
[[nodiscard]] LoadedDatabaseSettings loadDatabaseSettings(
    const QString& programFolder, const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

} // namespace labelapp
