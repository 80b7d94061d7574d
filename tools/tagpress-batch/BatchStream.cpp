/*
 * Decides whether a run streams its PDF page by page, and runs that export. Streaming is used only
 * when the file is all the run delivers, the output is PDF and the report can stream.
 */
#include "tools/tagpress-batch/BatchStream.h"

#include "report/engine/frxReport.h"
#include "report/export/frxExportFiles.h"
#include "report/export/frxPageStream.h"
#include "tools/tagpress-batch/BatchOptions.h"

namespace batch {

bool streamsPages(const BatchOptions& opts, const TfrxReport& report)
{
    const bool fileOnly = opts.mailTo.isEmpty() && !opts.print;
    return fileOnly && outputFormat(opts.output) == u"pdf" && report::canStream(report);
}

report::ExportResult streamReport(TfrxReport& report, const BatchOptions& opts, report::ExportFiles& files)
{
    // Of the options, only the output path is used; the PDF page writer is handed to the generic
    // streaming export.
    return report::streamToFile(report, opts.output, files, report::pdfPageStream);
}

} // namespace batch
