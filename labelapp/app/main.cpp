// tagpress: the label printing program. The element kinds first, then the
// data module, then its one window; the program ends when the window closes.
#include "elements/Registration.h"
#include "labelapp/core/StartupFiles.h"
#include "labelapp/module/p_mymodule.h"
#include "labelapp/window/p_barcodeqr.h"

#include "platform/system/StopSignals.h"

#include <QApplication>
#include <QTimer>
#include <unistd.h>

int main(int argc, char** argv)
{
    // Before any thread: the database client's handlers would swallow
    // SIGINT and SIGTERM. The window closes on either; should a dialog hold
    // it open, the program ends all the same.
    platform::takeStopSignals([](int signal) {
        if (platform::waitForStop(3000))
            _exit(128 + signal);
    });
    QApplication app(argc, argv);
    QTimer stopWatch;
    QObject::connect(&stopWatch, &QTimer::timeout, [] {
        if (platform::stopSignal() != 0) {
            // exit() rather than quit(): it also ends a modal box's loop
            // (an error box of the start-up), and the timer repeats until
            // the main loop has ended too.
            QApplication::closeAllWindows();
            QApplication::exit(0);
        }
    });
    stopWatch.start(100);
    QApplication::setApplicationName(QStringLiteral("tagpress"));
    QApplication::setOrganizationName(QStringLiteral("tagpress"));
    elements::registerTemplateClasses();
    labelapp::Tmodule module(labelapp::programFolder());
    labelapp::Tf_barcode f_barcode(module);
    f_barcode.show();
    const int status = QApplication::exec();
    return platform::stopSignal() != 0 ? 128 + platform::stopSignal() : status;
}
