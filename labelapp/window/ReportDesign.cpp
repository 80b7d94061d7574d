#include "labelapp/window/ReportDesign.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace labelapp {

void designReport(TfrxReport&, QWidget* parent)
{
    // The designer is not part of this build yet; say so rather than do nothing.
    QMessageBox::information(
        parent, QCoreApplication::applicationName(), QStringLiteral("The report designer is not available yet."));
}

} // namespace labelapp
