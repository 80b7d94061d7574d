#include "platform/qtcore/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace platform {
namespace {

    QString withSlash(const QString& folder)
    {
        const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
        return clean.endsWith(u'/') ? clean : clean + u'/';
    }

    // The XDG base directory rules: a relative XDG_DATA_HOME is to be ignored.
    QString userDataFolder(const QProcessEnvironment& environment)
    {
        const QString dataHome = environment.value(QStringLiteral("XDG_DATA_HOME"));
        if (!dataHome.isEmpty() && QDir::isAbsolutePath(dataHome))
            return dataHome;
        QString home = environment.value(QStringLiteral("HOME"));
        if (home.isEmpty())
            home = QDir::homePath();
        return home + QStringLiteral("/.local/share");
    }

} // namespace

bool isInstalledLocation(const QString& executableFolder)
{
    // TAGPRESS_BIN_TO_DATA is the path from the install rules' bin folder to
    // their data folder ("../share"), so an installed tree stays recognised
    // wherever its prefix lies (/usr, /usr/local, a staging root).
    const QString data = executableFolder + QStringLiteral("/" TAGPRESS_BIN_TO_DATA "/tagpress");
    return QFileInfo(data).isDir();
}

FolderChoice chooseProgramFolder(
    const QString& executableFolder, const FolderRule& rule, const QProcessEnvironment& environment)
{
    if (!isInstalledLocation(executableFolder))
        return { withSlash(executableFolder), {} };
    const QString named = environment.value(rule.variable);
    if (!named.isEmpty()) {
        if (!rule.userDataFallback && !QFileInfo(named).isDir())
            return { {}, QStringLiteral("%1 names \"%2\", which is not a folder").arg(rule.variable, named) };
        return { withSlash(named), {} };
    }
    if (rule.userDataFallback)
        return { withSlash(userDataFolder(environment) + u'/' + rule.program), {} };
    return { {},
        QStringLiteral("installed in %1, it updates the ERP folder that %2 names: set %2 to the ERP's program folder")
            .arg(QDir::cleanPath(executableFolder), rule.variable) };
}

FolderChoice programFolder(const FolderRule& rule)
{
    return chooseProgramFolder(QCoreApplication::applicationDirPath(), rule, QProcessEnvironment::systemEnvironment());
}

} // namespace platform
