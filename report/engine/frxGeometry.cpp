/*
 * Checks a template's pages for geometry that cannot print and returns readable messages rather
 * than throwing. pageGeometryProblems checks the paper first, then margins and page columns only
 * once the paper is sound. It then checks each visible band directly on the page for its size and,
 * for master data bands, its label columns. geometryProblems gathers these for every page that no
 * subreport shows. Each private helper appends to one shared problem list, so a page can yield
 * several messages.
 */
#include "report/engine/frxGeometry.h"

#include "report/engine/frxReport.h"
#include "report/extraviews/frxSubreport.h"
#include "report/model/frxPage.h"

#include <algorithm>
#include <cmath>

namespace {

// Up to 10 significant digits with trailing zeros dropped, so 210.0 shows as 210 in the messages.
QString number(double v) { return QString::number(v, 'g', 10); }

// An element without a name is named by its class.
QString nameOf(const QObject& o)
{
    return o.objectName().isEmpty() ? QLatin1String(o.metaObject()->className()) : o.objectName();
}

void checkPaper(const TfrxReportPage& page, const char* property, double mm, QStringList& problems)
{
    // NaN and infinities fail isfinite and are reported; a paper of exactly kFrxMaxPaperMm still
    // passes, 0 does not.
    if (std::isfinite(mm) && mm > 0 && mm <= kFrxMaxPaperMm)
        return;
    problems.append(QStringLiteral("%1: %2 is %3 mm; a paper measures more than 0 and at most %4 mm")
                        .arg(nameOf(page), QLatin1String(property), number(mm), number(kFrxMaxPaperMm)));
}

void checkMargins(const TfrxReportPage& page, const char* first, double a, const char* second, double b, double paper,
    QStringList& problems)
{
    // Non-finite margins get their own message, so the room test below never runs on them.
    if (!std::isfinite(a) || !std::isfinite(b)) {
        problems.append(QStringLiteral("%1: %2 %3 mm and %4 %5 mm are not both numbers")
                            .arg(nameOf(page), QLatin1String(first), number(a), QLatin1String(second), number(b)));
        return;
    }
    // The sum must stay strictly below the paper: margins of 105 and 105 mm on a 210 mm paper
    // leave 0 mm and are reported.
    if (a + b < paper)
        return;
    problems.append(
        QStringLiteral("%1: %2 %3 mm and %4 %5 mm leave no room on a paper of %6 mm")
            .arg(nameOf(page), QLatin1String(first), number(a), QLatin1String(second), number(b), number(paper)));
}

void checkBandSize(const TfrxBand& band, QStringList& problems)
{
    // Height and width are tested separately, so a band with both negative yields two messages;
    // exactly 0 passes.
    for (const auto& [property, value] : { std::pair { "Height", band.Height() }, std::pair { "Width", band.Width() } })
        if (!std::isfinite(value) || value < 0)
            problems.append(QStringLiteral("%1: %2 is %3; a band's size cannot be below 0")
                                .arg(nameOf(band), QLatin1String(property), number(value)));
}

// Label columns that would start at or beyond the paper's right edge never
// print: every label of such a column would be lost.
void checkBandColumns(const TfrxMasterData& band, double left, double paperWidth, QStringList& problems)
{
    // Past the limit only this message is given and the fit test below is skipped.
    if (band.Columns > kFrxMaxBandColumns) {
        problems.append(QStringLiteral("%1: Columns is %2; a band has at most %3")
                            .arg(nameOf(band))
                            .arg(band.Columns)
                            .arg(kFrxMaxBandColumns));
        return;
    }
    const int columns = std::max(1, band.Columns);
    // A ColumnWidth of 0 or less means each column is as wide as the band; negative widths and
    // gaps, and a non-finite gap, add nothing to the step.
    const double width = band.ColumnWidth > 0 ? band.ColumnWidth : band.Width();
    const double step = std::max(0.0, width) + (std::isfinite(band.ColumnGap) ? std::max(0.0, band.ColumnGap) : 0.0);
    // An infinite width makes the step infinite, and the check stops rather than report a
    // meaningless count.
    if (!std::isfinite(step) || columns == 1)
        return;
    // left and paperWidth arrive in pixels from the caller. Example: left 0, step 30, 5 columns on
    // a paper 100 wide: the last column starts at 120, which is not below 100.
    const double lastLeft = left + (columns - 1) * step;
    if (lastLeft < paperWidth)
        return;
    // Continuing the example, ceil(100 / 30) = 4 columns start on the paper, at 0, 30, 60 and 90.
    // A zero step reports the full column count.
    const int fitting = step > 0 ? std::max(1, static_cast<int>(std::ceil((paperWidth - left) / step))) : columns;
    problems.append(QStringLiteral("%1: Columns is %2, but only %3 start on the paper of %4 mm")
                        .arg(nameOf(band))
                        .arg(columns)
                        .arg(fitting)
                        .arg(number(report::pixelsToMm(paperWidth))));
}

} // namespace

namespace report {

QStringList pageGeometryProblems(const TfrxReportPage& page)
{
    QStringList problems;
    checkPaper(page, "PaperWidth", page.PaperWidth(), problems);
    checkPaper(page, "PaperHeight", page.PaperHeight(), problems);
    // Margins are measured only when both paper sides passed, so a bad paper brings no follow-on
    // margin messages.
    if (problems.isEmpty()) {
        checkMargins(page, "LeftMargin", page.LeftMargin, "RightMargin", page.RightMargin, page.PaperWidth(), problems);
        checkMargins(
            page, "TopMargin", page.TopMargin, "BottomMargin", page.BottomMargin, page.PaperHeight(), problems);
    }
    // The column limit is checked whatever else failed; the fit of page columns, in mm, only when
    // nothing failed so far. Example: LeftMargin 10, 3 columns of 100 mm on 210 mm: the last
    // starts at 210 and is reported.
    if (page.Columns > kFrxMaxPageColumns)
        problems.append(QStringLiteral("%1: Columns is %2; a page has at most %3")
                            .arg(nameOf(page))
                            .arg(page.Columns)
                            .arg(kFrxMaxPageColumns));
    else if (problems.isEmpty() && page.Columns > 1 && page.ColumnWidth > 0
        && page.LeftMargin + (page.Columns - 1) * page.ColumnWidth >= page.PaperWidth())
        problems.append(QStringLiteral("%1: Columns is %2 of %3 mm, but the last starts beyond the paper of %4 mm")
                            .arg(nameOf(page))
                            .arg(page.Columns)
                            .arg(number(page.ColumnWidth), number(page.PaperWidth())));
    // Columns are measured against the paper only once the paper is sound.
    const bool paperSound = problems.isEmpty();
    // checkBandColumns compares in report pixels, so the margin and paper width are converted once
    // here.
    const double left = mmToPixels(page.LeftMargin);
    const double paperWidth = mmToPixels(page.PaperWidth());
    // Only the page's direct children are checked; invisible bands are left out.
    for (QObject* child : page.children()) {
        auto* band = qobject_cast<TfrxBand*>(child);
        if (!band || !band->Visible)
            continue;
        checkBandSize(*band, problems);
        if (auto* master = qobject_cast<TfrxMasterData*>(band); master && paperSound)
            checkBandColumns(*master, left, paperWidth, problems);
    }
    return problems;
}

QStringList geometryProblems(const TfrxReport& report)
{
    QStringList problems;
    // Pages that subreports show are skipped; the other pages' messages are appended in template
    // order.
    const auto shown = report::subreportPages(report);
    for (const TfrxReportPage* page : report.Pages())
        if (!shown.contains(page))
            problems += pageGeometryProblems(*page);
    return problems;
}

} // namespace report
