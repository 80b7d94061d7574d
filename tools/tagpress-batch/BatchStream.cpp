#include "tools/tagpress-batch/BatchStream.h"

#include "report/engine/frxReport.h"
#include "report/export/frxExportFiles.h"
#include "report/export/frxPageStream.h"
#include "tools/tagpress-batch/BatchOptions.h"

namespace batch {

bool streamsPages(const BatchOptions& opts, const TfrxReport& report)
{
    const bool fileOnly = opts.mailTo.isEmpty() && !opts.print;
    return fileOnly && outputFormat(opts.output) == u"pdf" && frxCanStream(report);
}

TfrxExportResult streamReport(TfrxReport& report, const BatchOptions& opts, TfrxExportFiles& files)
{
    return frxStreamToFile(report, opts.output, files, frxPDFPageStream);
}

} // namespace batch
