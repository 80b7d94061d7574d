// main() for tests that paint: Qt needs an application object for fonts.
// Runs offscreen unless a platform is chosen.
#ifdef QT_WIDGETS_LIB
#include <QApplication>
using TestApplication = QApplication; // tests of windows
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    TestApplication app(argc, argv);
    // The names the label program gives itself: the preview and designer
    // keep the user's preferences under them.
    TestApplication::setOrganizationName(QStringLiteral("tagpress"));
    TestApplication::setApplicationName(QStringLiteral("tagpress"));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
