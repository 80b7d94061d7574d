// tagpress: the label printing program. The element kinds first, then the
// data module, then its one window; the program ends when the window closes.
#include "labelapp/core/StartupFiles.h"
#include "labelapp/core/TemplateClasses.h"
#include "labelapp/module/p_mymodule.h"
#include "labelapp/window/p_barcodeqr.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tagpress"));
    QApplication::setOrganizationName(QStringLiteral("tagpress"));
    labelapp::registerTemplateClasses();
    labelapp::Tmodule module(labelapp::programFolder());
    labelapp::Tf_barcode f_barcode(module);
    f_barcode.show();
    return QApplication::exec();
}
