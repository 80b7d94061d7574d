#pragma once
// tagpress-batch's streamed run: where -o is all the run delivers (no mail,
// no printer), the export takes every page as soon as the layout has made
// it, so the run holds one page at a time, however many labels it prints.
#include "report/export/frxExport.h"

class TfrxReport;
namespace report {
class ExportFiles;
} // namespace report

namespace batch {

struct BatchOptions;

// Whether the run of `opts` on `report` streams its pages.
[[nodiscard]] bool streamsPages(const BatchOptions& opts, const TfrxReport& report);

// Lays the labels out and writes -o in the same pass, staged in `files` for
// the caller to commit. A layout that failed or was stopped leaves the
// result's error empty: its errors are the report's.
[[nodiscard]] report::ExportResult streamReport(
    TfrxReport& report, const BatchOptions& opts, report::ExportFiles& files);

} // namespace batch
