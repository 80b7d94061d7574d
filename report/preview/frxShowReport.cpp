#include "report/preview/frxShowReport.h"

#include "platform/qtcore/PrintableText.h"
#include "report/engine/frxReport.h"
#include "report/preview/frxDialogForm.h"
#include "report/preview/frxPreview.h"

#include <QMessageBox>
#include <QProgressDialog>
#include <algorithm>

namespace report {

bool prepareReport(TfrxReport& report, QWidget* parent)
{
    QProgressDialog progress(QObject::tr("Preparing labels..."), QObject::tr("Cancel"), 0, 0, parent);
    progress.setWindowTitle(QStringLiteral("tagpress"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    report.SetProgress([&progress](int done, int total) {
        progress.setMaximum(total);
        progress.setValue(std::min(done, total));
        return !progress.wasCanceled();
    });
    const bool ok = report.PrepareReport(true, true);
    report.SetProgress({});
    return ok;
}

void showReportErrors(TfrxReport& report, QWidget* parent)
{
    if (report.Errors().isEmpty())
        return;
    QMessageBox::critical(
        parent, QStringLiteral("tagpress"), platform::printableText(report.Errors().join(QLatin1Char('\n'))));
}

void showReport(TfrxReport& report, QWidget* parent, bool askDialogs)
{
    // The template's dialogs come before the layout; Cancel ends the run
    // quietly, with no pages.
    if (askDialogs && !runReportDialogs(report, parent))
        return;
    // A stopped or empty layout still opens the preview, with the pages
    // there are: the user closes it as usual.
    prepareReport(report, parent);
    showReportErrors(report, parent);
    PreviewWindow form(report, parent);
    if (report.PreviewOptions()->Maximized)
        form.setWindowState(form.windowState() | Qt::WindowMaximized);
    // The caller waits for the preview (its data must stay put meanwhile),
    // so it is modal whatever the options say.
    form.exec();
    // A part-used sheet is a choice for this run only.
    report.EngineOptions()->StartLabel = 1;
}

} // namespace report
