#pragma once
// Where versionpull finds its update server: versionpull.ini in the program
// folder, section [server], overridden key by key by VERSIONPULL_* variables
// of the environment. The password is a secret: nothing here logs or prints it.
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace updater {

struct ServerSettings {
    QString host;
    int port = 21;
    QString user;
    QString password;
    int timeoutSeconds = 60; // read time-out of the FTP client
};

struct LoadedSettings {
    ServerSettings settings;
    QStringList problems; // one line per value that could not be used (the default stands instead)
};

// Reads programFolder + "versionpull.ini" (a missing file gives the defaults) and
// applies the environment on top.
[[nodiscard]] LoadedSettings loadServerSettings(
    const QString& programFolder, const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

} // namespace updater
