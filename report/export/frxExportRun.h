#pragma once
// The page loop every export shares: no pages is an error, each page is
// reported to the report's progress callback, which may cancel.
#include "report/engine/frxReport.h"
#include "report/export/frxExport.h"

#include <functional>

namespace report {

inline QString noPagesText() { return QStringLiteral("There are no pages to export"); }
inline QString cancelledText() { return QStringLiteral("The export was cancelled"); }

// Whether the report has no page to export; if so, `result` says why.
[[nodiscard]] inline bool refusedForNoPages(const TfrxReport& report, ExportResult& result)
{
    if (report.PageCount() > 0)
        return false;
    result.error = noPagesText();
    return true;
}

// Runs `page` on every prepared page in order; false with the reason when
// there is none, a page fails or the user cancels.
inline bool exportEachPage(
    TfrxReport& report, const std::function<bool(int index, QString& error)>& page, QString& error)
{
    const int count = report.PageCount();
    if (count == 0) {
        error = noPagesText();
        return false;
    }
    const auto& progress = report.ProgressCallback();
    for (int i = 0; i < count; ++i) {
        if (!page(i, error))
            return false;
        if (progress && !progress(i + 1, count)) {
            error = cancelledText();
            return false;
        }
    }
    return true;
}

} // namespace report
