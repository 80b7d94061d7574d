// versionpull: the window that fetches the latest build of the ERP's main executable.
#include "updater/Unit5.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("versionpull"));
    updater::TForm5 Form5(QApplication::applicationDirPath() + QLatin1Char('/'));
    Form5.show();
    return QApplication::exec();
}
