// versionpull: the window that fetches the latest build of the ERP's main executable.
#include "platform/qtcore/ProgramFolder.h"
#include "updater/Unit5.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("versionpull"));
    // Installed, it has no folder of its own to update: it must be told
    // which one, and says so where a menu start would otherwise hide it.
    const platform::FolderChoice folder
        = platform::programFolder({ QStringLiteral("versionpull"), QStringLiteral("VERSIONPULL_FOLDER"), false });
    if (!folder.error.isEmpty()) {
        std::fprintf(stderr, "versionpull: %s\n", folder.error.toLocal8Bit().constData());
        QMessageBox::critical(nullptr, QStringLiteral("versionpull"), folder.error + u'.');
        return 1;
    }
    updater::TForm5 Form5(folder.folder);
    Form5.show();
    return QApplication::exec();
}
