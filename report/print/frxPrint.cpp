#include "report/print/frxPrint.h"

#include "platform/system/CupsClient.h"
#include "report/engine/frxReport.h"
#include "report/export/frxExport.h"
#include "report/model/frxModuleSize.h"
#include "report/model/frxPage.h"

#include <QBuffer>
#include <QRegularExpression>

#include <algorithm>
#include <mutex>

namespace {

void runStep(const report::PrintWaiter& wait, const std::function<void()>& step)
{
    if (wait)
        wait(step);
    else
        step();
}

std::pair<int, int> pageRange(const TfrxReport& report, int fromPage, int toPage)
{
    const int first = fromPage > 0 ? fromPage : 1;
    const int last = toPage > 0 ? std::min(toPage, report.PageCount()) : report.PageCount();
    return { first, last };
}

QString notSent(const QString& queue, const QString& reason)
{
    return queue.isEmpty() ? QStringLiteral("The labels were not printed: %1").arg(reason)
                           : QStringLiteral("The labels were not sent to \"%1\": %2").arg(queue, reason);
}

// The PWG name of the paper all pages first..last (1-based) are on, or
// empty when their sizes differ.
std::string sharedMedia(const TfrxReport& report, int first, int last)
{
    const QSizeF size = report.PageSizePixels(first - 1);
    for (int page = first + 1; page <= last; ++page)
        if (report.PageSizePixels(page - 1) != size)
            return {};
    const auto mm = [](double pixels) {
        return QString::number(report::pixelsToMm(pixels), 'f', 2)
            .remove(QRegularExpression(QStringLiteral("\\.?0+$")));
    };
    return QStringLiteral("custom_labels_%1x%2mm").arg(mm(size.width()), mm(size.height())).toStdString();
}

std::mutex rawFormatMutex;
report::RawPrinterFormat rawFormat;

report::RawPrinterFormat rawPrinterFormat()
{
    std::lock_guard lock(rawFormatMutex);
    return rawFormat;
}

} // namespace

namespace report {

void setRawPrinterFormat(const RawPrinterFormat& format)
{
    std::lock_guard lock(rawFormatMutex);
    rawFormat = format;
}

bool isRawModel(const QString& makeAndModel)
{
    const QString model = makeAndModel.toLower();
    return model.contains(QStringLiteral("raw")) || model.contains(QStringLiteral("zpl"))
        || model.contains(QStringLiteral("zebra"));
}

int labelCount(const TfrxReport& report, int fromPage, int toPage)
{
    const auto [first, last] = pageRange(report, fromPage, toPage);
    int labels = 0;
    for (int page = first; page <= last; ++page)
        for (const PlacedBand& placed : report.PreparedPage(page - 1).bands)
            if (placed.recNo >= 0 && qobject_cast<TfrxMasterData*>(placed.band))
                ++labels;
    return labels;
}

QString printTitle(const TfrxReport& report, int fromPage, int toPage)
{
    const int labels = report::labelCount(report, fromPage, toPage);
    if (labels > 0)
        return labels == 1 ? QStringLiteral("tagpress: 1 label") : QStringLiteral("tagpress: %1 labels").arg(labels);
    const auto [first, last] = pageRange(report, fromPage, toPage);
    const int pages = std::max(0, last - first + 1);
    return pages == 1 ? QStringLiteral("tagpress: 1 page") : QStringLiteral("tagpress: %1 pages").arg(pages);
}

bool printQueues(int timeoutSeconds, std::vector<PrintQueue>& queues, QString& error, const PrintWaiter& wait)
{
    const platform::CupsClient cups(std::chrono::seconds(std::max(1, timeoutSeconds)));
    std::vector<platform::CupsQueue> found;
    std::string why;
    bool ok = false;
    runStep(wait, [&] { ok = cups.queues(found, why); });
    if (!ok) {
        error = QString::fromStdString(why);
        return false;
    }
    queues.clear();
    for (const platform::CupsQueue& q : found)
        queues.push_back({ QString::fromStdString(q.name), q.isDefault,
            isRawModel(QString::fromStdString(q.makeAndModel)), q.accepting });
    return true;
}

PrintResult printReport(TfrxReport& report, const PrintRequest& request, const PrintWaiter& wait)
{
    PrintResult result;
    result.queue = request.queue;
    const auto [first, last] = pageRange(report, request.fromPage, request.toPage);
    if (report.PageCount() == 0 || first > last) {
        result.error = notSent(request.queue, QStringLiteral("there are no pages to print"));
        return result;
    }
    const platform::CupsClient cups(std::chrono::seconds(std::max(1, request.timeoutSeconds)));

    // The queue first: what it takes decides what is written, and a queue
    // that is missing or closed is known before any page is drawn.
    platform::CupsQueue queue;
    std::string why;
    bool found = false;
    runStep(wait, [&] { found = cups.queue(request.queue.toStdString(), queue, why); });
    if (!found) {
        result.error = notSent(request.queue, QString::fromStdString(why));
        return result;
    }
    result.queue = QString::fromStdString(queue.name);
    if (!queue.accepting) {
        const QString reason = QString::fromStdString(queue.stateMessage);
        result.error = notSent(result.queue,
            reason.isEmpty() ? QStringLiteral("the queue does not accept jobs")
                             : QStringLiteral("the queue does not accept jobs (%1)").arg(reason));
        return result;
    }
    result.raw = isRawModel(QString::fromStdString(queue.makeAndModel));

    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QString error;
    platform::CupsDocument document;
    document.copies = std::max(1, request.copies);
    if (result.raw) {
        // The printer the template was made for: labels sent at another
        // resolution would print larger or smaller than designed, so a
        // resolution no ZPL printer has is refused rather than guessed.
        const int dpi = frx::TargetDpiOf(report);
        const RawPrinterFormat format = rawPrinterFormat();
        if (!format.write) {
            result.error = notSent(result.queue, QStringLiteral("this program cannot write for a label printer"));
            return result;
        }
        if (!format.supportsDpi(dpi)) {
            result.error = notSent(result.queue,
                QStringLiteral("the label printer prints at 203, 300 or 600 dpi; the template is made for %1 dpi "
                               "(PrintOptions.TargetDpi)")
                    .arg(dpi));
            return result;
        }
        if (!format.write(report, buffer, dpi, error, first, last)) {
            result.error = notSent(result.queue, error);
            return result;
        }
        document.format = "application/vnd.cups-raw";
    } else {
        // The copies are in the document: a queue whose printer claims to
        // make them itself (a PDF writer, a PostScript model behind Ghostscript)
        // would otherwise print one.
        if (!writePdf(report, buffer, error, first, last, std::max(1, request.copies))) {
            result.error = notSent(result.queue, error);
            return result;
        }
        document.format = "application/pdf";
        document.copies = 1;
        // A label sheet is printed at its true size: on paper of its own size
        // where the pages share one, and never fitted to the queue's default
        // paper (a sheet of 70 x 37 mm labels blown up to A4).
        document.media = sharedMedia(report, first, last);
        document.actualSize = true;
    }
    buffer.close();
    document.data = std::string_view(data.constData(), static_cast<std::size_t>(data.size()));
    document.title = (request.title.isEmpty() ? printTitle(report, first, last) : request.title).toStdString();

    int job = 0;
    runStep(wait, [&] { job = cups.submit(queue, document, why); });
    if (job <= 0) {
        result.error = notSent(result.queue, QString::fromStdString(why));
        return result;
    }
    result.jobId = job;
    result.ok = true;
    return result;
}

} // namespace report
