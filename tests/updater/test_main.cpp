// The updater tests drive the real window, so they need a QApplication: the
// offscreen platform unless the caller chose one.
#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char* argv[])
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The tests give the program its settings through versionpull.ini; the
    // environment of the machine must not override them.
    for (const char* name :
        { "VERSIONPULL_HOST", "VERSIONPULL_PORT", "VERSIONPULL_USER", "VERSIONPULL_PASSWORD", "VERSIONPULL_TIMEOUT" })
        unsetenv(name);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("versionpull"));
    QApplication::setQuitOnLastWindowClosed(false);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
