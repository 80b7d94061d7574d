#include "tools/tagpress-batch/BatchPrint.h"

#include "labelapp/core/DeliverySettings.h"
#include "report/engine/frxReport.h"
#include "report/print/frxPrint.h"
#include "tools/tagpress-batch/BatchOptions.h"

#include <cstdio>
#include <iostream>

namespace batch {
namespace {

    int printTimeout(const TfrxDeliverySettings& settings)
    {
        for (const QString& p : settings.printProblems)
            std::fprintf(stderr, "tagpress-batch: warning: %s\n", p.toLocal8Bit().constData());
        return settings.printTimeoutSeconds;
    }

} // namespace

TfrxExportResult printReport(TfrxReport& report, const BatchOptions& opts)
{
    TfrxPrintRequest request;
    request.queue = opts.printer;
    request.title = opts.title;
    request.timeoutSeconds = printTimeout(report.DeliverySettings());
    const TfrxPrintResult printed = frxPrintReport(report, request);
    TfrxExportResult result;
    result.ok = printed.ok;
    result.error = printed.error;
    if (printed.ok)
        // Said even without a terminal: the caller may want to follow the job.
        std::fprintf(stderr, "tagpress-batch: %d labels sent to %s as job %d\n", frxLabelCount(report),
            printed.queue.toLocal8Bit().constData(), printed.jobId);
    return result;
}

int listPrinters(const QString& programFolder)
{
    std::vector<TfrxPrintQueue> queues;
    QString error;
    if (!frxPrintQueues(printTimeout(labelapp::loadDeliverySettings(programFolder)), queues, error)) {
        std::fprintf(stderr, "tagpress-batch: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    for (const TfrxPrintQueue& q : queues) {
        std::cout << q.name.toLocal8Bit().constData();
        if (q.isDefault)
            std::cout << "\tdefault";
        if (q.raw)
            std::cout << "\traw";
        if (!q.accepting)
            std::cout << "\trejecting";
        std::cout << '\n';
    }
    std::cout.flush();
    return std::cout ? 0 : 1;
}

} // namespace batch
