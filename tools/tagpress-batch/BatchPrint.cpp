/*
 * Connects tagpress-batch to the report print layer. printReport puts the queue and job title from
 * the options into a print request, adds the time-out from the report's delivery settings, and
 * turns the print result into the export result the batch handles for files. listPrinters loads
 * the program folder's settings, asks for the queues with that time-out and writes one
 * tab-separated line per queue. Both read the time-out through printTimeout, so problems in the
 * print settings are warned about each time.
 */
#include "tools/tagpress-batch/BatchPrint.h"

#include "labelapp/core/DeliverySettings.h"
#include "report/engine/frxReport.h"
#include "report/print/frxPrint.h"
#include "tools/tagpress-batch/BatchOptions.h"

#include <cstdio>
#include <iostream>

namespace batch {
namespace {

    // Problems only produce warnings on standard error; the time-out is returned whatever they
    // are.
    int printTimeout(const report::DeliverySettings& settings)
    {
        for (const QString& p : settings.printProblems)
            std::fprintf(stderr, "tagpress-batch: warning: %s\n", p.toLocal8Bit().constData());
        return settings.printTimeoutSeconds;
    }

} // namespace

report::ExportResult printReport(TfrxReport& report, const BatchOptions& opts)
{
    report::PrintRequest request;
    request.queue = opts.printer;
    request.title = opts.title;
    request.timeoutSeconds = printTimeout(report.DeliverySettings());
    const report::PrintResult printed = report::printReport(report, request);
    report::ExportResult result;
    result.ok = printed.ok;
    result.error = printed.error;
    // Only success is reported here; on failure the error travels in the result for the caller.
    if (printed.ok)
        // Said even without a terminal: the caller may want to follow the job.
        std::fprintf(stderr, "tagpress-batch: %d labels sent to %s as job %d\n", report::labelCount(report),
            printed.queue.toLocal8Bit().constData(), printed.jobId);
    return result;
}

int listPrinters(const QString& programFolder)
{
    std::vector<report::PrintQueue> queues;
    QString error;
    // On failure only the error is printed and the status is 1, with nothing on standard output.
    if (!report::printQueues(printTimeout(labelapp::loadDeliverySettings(programFolder)), queues, error)) {
        std::fprintf(stderr, "tagpress-batch: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    for (const report::PrintQueue& q : queues) {
        std::cout << q.name.toLocal8Bit().constData();
        // Flags follow the name in the fixed order default, raw, rejecting, e.g.
        // "office\tdefault\traw".
        if (q.isDefault)
            std::cout << "\tdefault";
        if (q.raw)
            std::cout << "\traw";
        if (!q.accepting)
            std::cout << "\trejecting";
        std::cout << '\n';
    }
    std::cout.flush();
    // Returns 1 when writing standard output failed, for instance into a closed pipe.
    return std::cout ? 0 : 1;
}

} // namespace batch
