#pragma once
// tagpress-batch's printing: the prepared labels to a CUPS queue through
// the same print layer as the preview's print button, and the list of
// queues.
#include "report/export/frxExport.h"

#include <QString>

class TfrxReport;

namespace batch {

struct BatchOptions;

// Sends the prepared labels to the queue of --printer (at most the print
// time-out of the report's delivery settings for each exchange) and says
// the job's number on standard error; the result's error names the queue
// and the reason.
[[nodiscard]] report::ExportResult printReport(TfrxReport& report, const BatchOptions& opts);

// --list-printers: the queues on standard output, one a line ("NAME",
// then "default" and "raw" where they apply, separated by tabs); the exit
// status. The time-out is that of the program folder's settings.
[[nodiscard]] int listPrinters(const QString& programFolder);

} // namespace batch
