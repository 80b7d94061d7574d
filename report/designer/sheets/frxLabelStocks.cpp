#include "report/designer/sheets/frxLabelStocks.h"

#include "report/engine/frxReport.h"
#include "report/model/frxPage.h"

#include <algorithm>

namespace {

constexpr double in(double inches) { return inches * 25.4; }

// The makers' published sheet dimensions (the template data of each
// product: label size, labels across and down, top and side margin, and the
// pitch, from which the gap is the pitch less the label). Letter sheets are
// published in inches and converted here. Where a maker prints edge to edge
// and gives only the label size and count, the margins are the remaining
// paper shared equally, as the sheet is cut.
constexpr report::LabelStock kStocks[] = {
    // Avery A4 laser sheets (L71xx/L76xx); pitch 66.04 mm across for three
    // columns of 63.5 mm, 101.6 mm for two of 99.1 mm.
    { "Avery", "L7159", report::Paper::A4, 3, 8, 63.5, 33.9, 2.54, 0, 7.21, 12.9 },
    { "Avery", "L7160", report::Paper::A4, 3, 7, 63.5, 38.1, 2.54, 0, 7.21, 15.15 },
    { "Avery", "L7161", report::Paper::A4, 3, 6, 63.5, 46.6, 2.54, 0, 7.21, 8.8 },
    { "Avery", "L7162", report::Paper::A4, 2, 8, 99.1, 33.9, 2.5, 0, 4.65, 12.9 },
    { "Avery", "L7163", report::Paper::A4, 2, 7, 99.1, 38.1, 2.5, 0, 4.65, 15.15 },
    { "Avery", "L7164", report::Paper::A4, 3, 4, 63.5, 72.0, 2.54, 0, 7.21, 4.5 },
    { "Avery", "L7165", report::Paper::A4, 2, 4, 99.1, 67.7, 2.5, 0, 4.65, 13.1 },
    { "Avery", "L7166", report::Paper::A4, 2, 3, 99.1, 93.1, 2.5, 0, 4.65, 8.8 },
    { "Avery", "L7167", report::Paper::A4, 1, 1, 199.6, 289.1, 0, 0, 5.2, 3.95 },
    { "Avery", "L7168", report::Paper::A4, 1, 2, 199.6, 143.5, 0, 0, 5.2, 5.0 },
    { "Avery", "L7169", report::Paper::A4, 2, 2, 99.1, 139.0, 2.5, 0, 4.65, 9.5 },
    { "Avery", "L7171", report::Paper::A4, 1, 4, 200.0, 60.0, 0, 0, 5.0, 28.5 },
    { "Avery", "L7173", report::Paper::A4, 2, 5, 99.1, 57.0, 2.5, 0, 4.65, 6.0 },
    { "Avery", "L7636", report::Paper::A4, 4, 12, 45.7, 21.2, 2.6, 0, 9.85, 21.6 },
    { "Avery", "L7651", report::Paper::A4, 5, 13, 38.1, 21.2, 2.5, 0, 4.7, 10.7 },
    { "Avery", "L7654", report::Paper::A4, 4, 10, 45.7, 25.4, 2.6, 0, 9.7, 21.5 },
    // Herma and Avery Zweckform A4 sheets cut edge to edge.
    { "Herma", "4226", report::Paper::A4, 3, 8, 70.0, 37.0, 0, 0, 0, 0.5 },
    { "Herma", "4360", report::Paper::A4, 3, 8, 70.0, 36.0, 0, 0, 0, 4.5 },
    { "Herma", "4474", report::Paper::A4, 3, 9, 70.0, 32.0, 0, 0, 0, 4.5 },
    { "Avery Zweckform", "3425", report::Paper::A4, 2, 5, 105.0, 57.0, 0, 0, 0, 6.0 },
    { "Avery Zweckform", "3483", report::Paper::A4, 2, 2, 105.0, 148.0, 0, 0, 0, 0.5 },
    { "Avery Zweckform", "3484", report::Paper::A4, 2, 8, 105.0, 37.0, 0, 0, 0, 0.5 },
    // Avery US Letter sheets (published in inches).
    { "Avery", "5159", report::Paper::Letter, 2, 7, in(4), in(1.5), in(0.1875), 0, in(0.15625), in(0.25) },
    { "Avery", "5160", report::Paper::Letter, 3, 10, in(2.625), in(1), in(0.125), 0, in(0.1875), in(0.5) },
    { "Avery", "5161", report::Paper::Letter, 2, 10, in(4), in(1), in(0.1875), 0, in(0.15625), in(0.5) },
    { "Avery", "5162", report::Paper::Letter, 2, 7, in(4), in(4.0 / 3), in(0.1875), 0, in(0.15625), in(0.83) },
    { "Avery", "5163", report::Paper::Letter, 2, 5, in(4), in(2), in(0.1875), 0, in(0.15625), in(0.5) },
    { "Avery", "5164", report::Paper::Letter, 2, 3, in(4), in(10.0 / 3), in(0.1875), 0, in(0.15625), in(0.5) },
    { "Avery", "5165", report::Paper::Letter, 1, 1, in(8.5), in(11), 0, 0, 0, 0 },
    { "Avery", "5167", report::Paper::Letter, 4, 20, in(1.75), in(0.5), in(0.3125), 0, in(0.28125), in(0.5) },
    { "Avery", "5168", report::Paper::Letter, 2, 2, in(3.5), in(5), in(0.5), 0, in(0.5), in(0.5) },
    { "Avery", "5126", report::Paper::Letter, 1, 2, in(8.5), in(5.5), 0, 0, 0, 0 },
};

// Room left below the last row, so that rounding of millimetres to report
// pixels never pushes the last row onto the next page.
constexpr double kBottomSlack = 0.05;

double usedWidth(const report::LabelStock& s) { return s.columns * s.width + (s.columns - 1) * s.columnGap; }
double usedHeight(const report::LabelStock& s) { return s.rows * s.height + (s.rows - 1) * s.rowGap; }

} // namespace

namespace report {

std::span<const LabelStock> labelStocks() { return kStocks; }

double paperWidthMm(report::Paper paper) { return paper == report::Paper::A4 ? 210.0 : in(8.5); }
double paperHeightMm(report::Paper paper) { return paper == report::Paper::A4 ? 297.0 : in(11); }
QString paperName(report::Paper paper)
{
    return paper == report::Paper::A4 ? QStringLiteral("A4") : QStringLiteral("Letter");
}

QString checkLabelStock(const LabelStock& s)
{
    if (s.columns < 1 || s.columns > 50 || s.rows < 1 || s.rows > 200)
        return QStringLiteral("Labels across must be 1 to 50 and down 1 to 200.");
    if (s.width <= 0 || s.height <= 0)
        return QStringLiteral("A label needs a width and a height above 0 mm.");
    if (s.columnGap < 0 || s.rowGap < 0 || s.leftMargin < 0 || s.topMargin < 0)
        return QStringLiteral("Gaps and margins cannot be negative.");
    const double paperW = paperWidthMm(s.paper);
    const double paperH = paperHeightMm(s.paper);
    const double right = s.leftMargin + usedWidth(s);
    if (right > paperW + 0.01)
        return QStringLiteral("The labels reach %1 mm across; the paper is %2 mm wide.")
            .arg(right, 0, 'f', 2)
            .arg(paperW, 0, 'f', 2);
    const double bottom = s.topMargin + usedHeight(s);
    if (bottom > paperH + 0.01)
        return QStringLiteral("The labels reach %1 mm down; the paper is %2 mm high.")
            .arg(bottom, 0, 'f', 2)
            .arg(paperH, 0, 'f', 2);
    return {};
}

void buildLabelSheet(TfrxReport& report, const LabelStock& s, const QString& dataSetName)
{
    for (TfrxReportPage* page : report.Pages())
        delete page;
    auto* page = new TfrxReportPage(&report);
    page->setObjectName(QStringLiteral("Page1"));
    page->SetPaperWidth(paperWidthMm(s.paper));
    page->SetPaperHeight(paperHeightMm(s.paper));
    page->LeftMargin = s.leftMargin;
    page->TopMargin = s.topMargin;
    page->RightMargin = std::max(0.0, paperWidthMm(s.paper) - s.leftMargin - usedWidth(s));
    page->BottomMargin = std::max(0.0, paperHeightMm(s.paper) - s.topMargin - usedHeight(s) - kBottomSlack);
    auto* master = new TfrxMasterData(page);
    master->setObjectName(QStringLiteral("MasterData1"));
    master->DataSetName = dataSetName;
    master->SetWidth(mmToPixels(s.width));
    master->SetHeight(mmToPixels(s.height));
    master->Columns = s.columns;
    master->ColumnGap = mmToPixels(s.columnGap);
    master->RowGap = mmToPixels(s.rowGap);
}

} // namespace report
