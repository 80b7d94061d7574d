#pragma once
// Geometry of a template that cannot print: a paper of no size or beyond
// what a PDF page may measure, margins that leave no room, a band of
// negative size (every label stacked on one spot), label columns that start
// beyond the paper. The layout refuses such a page instead of bending it
// into something printable without a word; the check before printing lists
// the same messages. Each names the element and the value.
#include <QStringList>

class TfrxReport;
class TfrxReportPage;

// Paper from above 0 up to the 200 inches a PDF page may measure.
inline constexpr double kFrxMaxPaperMm = 5080;
// Label columns of a master data band, and page columns, at most.
inline constexpr int kFrxMaxBandColumns = 1000;
inline constexpr int kFrxMaxPageColumns = 100;

namespace report {

// The problems of one page; empty when it can print.
[[nodiscard]] QStringList pageGeometryProblems(const TfrxReportPage& page);

// The problems of every page the layout prints (not the pages that
// subreports show, whose paper is never used).
[[nodiscard]] QStringList geometryProblems(const TfrxReport& report);

} // namespace report
