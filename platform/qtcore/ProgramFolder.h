#pragma once
// Where a program finds its program folder (barcode.txt, ttt.txt, the .ini
// files, the ERP executable). Run from a build or an unpacked folder, it is
// the executable's own folder, as on the stock room's machines. Installed
// under a prefix (the executable in <prefix>/bin beside
// <prefix>/share/tagpress), /usr/bin is no place for a user's files: the
// folder then comes from an environment variable, else, for programs that
// have one, the user's data folder.
#include <QProcessEnvironment>
#include <QString>

namespace platform {

struct FolderRule {
    QString program; // "tagpress": its folder in the user's data folder
    QString variable; // "TAGPRESS_FOLDER"
    bool userDataFallback = true; // false: the variable is required
};

struct FolderChoice {
    QString folder; // absolute, with a trailing '/'; empty on error
    QString error; // why there is none
};

// True when `executableFolder` is the bin folder of an installed prefix:
// the package's data folder lies where the install rules put it relative
// to the programs.
[[nodiscard]] bool isInstalledLocation(const QString& executableFolder);

[[nodiscard]] FolderChoice chooseProgramFolder(
    const QString& executableFolder, const FolderRule& rule, const QProcessEnvironment& environment);

// The running program's folder by `rule`.
[[nodiscard]] FolderChoice programFolder(const FolderRule& rule);

} // namespace platform
