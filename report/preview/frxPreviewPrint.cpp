/*
 * Prints prepared pages, chooses how the preview prints, and converts the template's paper to and
 * from Qt's page layout. printPages draws each page itself with QPainter on a QPrinter, each on
 * paper of its own size from paperOf. printFromPreview calls printPages for a PDF printer and
 * otherwise hands a PrintRequest to printReport, passing waitOffThread. applyPageLayout and
 * templatePageLayout move between the template, which keeps its paper in millimetres as it lies,
 * and Qt, which keeps it upright with an orientation.
 */
#include "report/preview/frxPreviewPrint.h"

#include "platform/qtgui/Canvas.h"
#include "report/engine/frxReport.h"
#include "report/model/frxModuleSize.h"
#include "report/print/frxPrint.h"

#include <QEventLoop>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QThread>
#include <algorithm>

namespace {

// The page's pixel size in millimetres, with no margins. ExactMatch keeps Qt from snapping the
// size to a nearby standard paper.
QPageLayout paperOf(const TfrxReport& report, int index)
{
    const QSizeF px = report.PageSizePixels(index);
    const QSizeF mm(report::pixelsToMm(px.width()), report::pixelsToMm(px.height()));
    // The paper is given as it lies; naming it portrait keeps Qt from
    // turning a wide label sheet a second time.
    return QPageLayout(QPageSize(mm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch), QPageLayout::Portrait,
        QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

} // namespace

namespace report {

bool printPages(TfrxReport& report, QPrinter& printer, int fromPage, int toPage, QString* error)
{
    const int count = report.PageCount();
    // For example, 0 and 0 with 3 pages print pages 1 to 3, and 0 and 5 become 1 to 3. A range of
    // 4 to 2, or a report with no pages, fails.
    if (fromPage <= 0 && toPage <= 0) {
        fromPage = 1;
        toPage = count;
    }
    fromPage = std::max(fromPage, 1);
    toPage = std::min(toPage, count);
    if (fromPage > toPage) {
        if (error)
            *error = QStringLiteral("There are no pages to print.");
        return false;
    }
    // Puts the painter's origin at the paper's corner rather than at the printable area.
    printer.setFullPage(true);
    // When the printer makes the copies itself, the pages are drawn once; otherwise they are drawn
    // copyCount times.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    // The first page's paper must be set before painting begins, because begin starts that page.
    // Later pages get theirs before newPage.
    printer.setPageLayout(paperOf(report, fromPage - 1));
    // Drawing on a grid that is a whole multiple of the target printer's
    // dots keeps symbols sized in those dots whole; a printer already on
    // such a grid keeps its own resolution.
    printer.setResolution(frx::ResolutionMultiple(frx::TargetDpiOf(report), printer.resolution()));
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (error)
            *error = QStringLiteral("The printer \"%1\" cannot be opened.").arg(printer.printerName());
        return false;
    }
    // Pages are drawn in 96-per-inch pixels and scaled to the printer's dots; for example, 300 dpi
    // gives 3.125.
    const double scale = printer.resolution() / 96.0;
    bool first = true;
    // Copies form the outer loop, so the pages come collated: two copies of pages 1 to 3 print 1,
    // 2, 3, 1, 2, 3.
    for (int copy = 0; copy < copies; ++copy)
        for (int page = fromPage - 1; page < toPage; ++page) {
            // The first page needs no newPage, because begin has already opened it.
            if (!first) {
                printer.setPageLayout(paperOf(report, page));
                if (!printer.newPage()) {
                    painter.end();
                    if (error)
                        *error = QStringLiteral("The printer stopped at page %1.").arg(page + 1);
                    return false;
                }
            }
            first = false;
            platform::Canvas canvas(painter, true, printer.resolution());
            report.DrawPage(page, canvas, scale, scale, 0, 0, true);
        }
    // Checked after end as well, since the printer's state is known only once the job is finished.
    if (!painter.end() || printer.printerState() == QPrinter::Error) {
        if (error)
            *error = QStringLiteral("The printer \"%1\" reported an error.").arg(printer.printerName());
        return false;
    }
    return true;
}

void applyPageLayout(TfrxReport& report, const QPageLayout& layout)
{
    const QSizeF paper = layout.pageSize().size(QPageSize::Millimeter);
    const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
    // Qt gives the paper upright, but a template page keeps it as it lies, so a landscape layout
    // swaps the sides. For example, A4 landscape arrives as 210×297 and becomes a page 297 wide
    // and 210 high.
    const bool landscape = layout.orientation() == QPageLayout::Landscape;
    for (TfrxReportPage* page : report.Pages()) {
        page->SetOrientation(landscape ? frx::poLandscape : frx::poPortrait);
        page->SetPaperWidth(landscape ? paper.height() : paper.width());
        page->SetPaperHeight(landscape ? paper.width() : paper.height());
        page->LeftMargin = margins.left();
        page->TopMargin = margins.top();
        page->RightMargin = margins.right();
        page->BottomMargin = margins.bottom();
    }
}

QPageLayout templatePageLayout(const TfrxReport& report)
{
    const std::vector<TfrxReportPage*> pages = report.Pages();
    if (pages.empty())
        return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10));
    const TfrxReportPage& page = *pages.front();
    const bool landscape = page.Orientation() == frx::poLandscape;
    // The template keeps the paper as it lies; Qt wants it upright.
    QSizeF upright(page.PaperWidth(), page.PaperHeight());
    // The reverse of applyPageLayout's swap. FuzzyMatch lets Qt recognise a standard paper despite
    // small rounding in the stored millimetres.
    if (landscape)
        upright.transpose();
    return QPageLayout(QPageSize(upright, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch),
        landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
        QMarginsF(page.LeftMargin, page.TopMargin, page.RightMargin, page.BottomMargin), QPageLayout::Millimeter);
}

void waitOffThread(const std::function<void()>& step)
{
    QEventLoop loop;
    QThread* thread = QThread::create(step);
    // The connection is made before start, so finished cannot be missed. It reaches the loop as a
    // queued call, so a step that ends before exec has started still quits the loop once exec
    // runs.
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    // Paint and timer events go on while the step runs; clicks and keys wait until it ends.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // finished may arrive before the thread has fully returned, so this waits until it has before
    // deleting the thread.
    thread->wait();
    delete thread;
}

PreviewPrintResult printFromPreview(TfrxReport& report, QPrinter& printer, int fromPage, int toPage, int timeoutSeconds)
{
    PreviewPrintResult result;
    // A PDF printer draws the pages here, and the message names the file written.
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        result.ok = printPages(report, printer, fromPage, toPage, &result.message);
        if (result.ok)
            result.message = QObject::tr("Printed to %1").arg(printer.outputFileName());
        return result;
    }
    PrintRequest request;
    request.queue = printer.printerName(); // empty: the scheduler's default
    request.fromPage = fromPage;
    request.toPage = toPage;
    // At least one copy is asked for.
    request.copies = std::max(1, printer.copyCount());
    request.timeoutSeconds = timeoutSeconds;
    const PrintResult printed = report::printReport(report, request, waitOffThread);
    result.ok = printed.ok;
    result.message
        = printed.ok ? QObject::tr("Sent to %1 as job %2").arg(printed.queue).arg(printed.jobId) : printed.error;
    return result;
}

} // namespace report
