#pragma once
// Label sheets as their makers publish them: paper, labels across and down,
// label size, the gaps between labels and the sheet's top and left margins,
// all in millimetres. A new label template starts from one of these or from
// values the user types for the stock at hand.
#include <QString>
#include <span>

class TfrxReport;

namespace report {

enum class Paper { A4, Letter };

struct LabelStock {
    const char* maker;
    const char* code;
    report::Paper paper;
    int columns;
    int rows;
    double width; // one label
    double height;
    double columnGap; // between two labels side by side
    double rowGap; // between two rows
    double leftMargin; // paper edge to the first label
    double topMargin;
};

[[nodiscard]] std::span<const LabelStock> labelStocks();
[[nodiscard]] double paperWidthMm(report::Paper paper);
[[nodiscard]] double paperHeightMm(report::Paper paper);
[[nodiscard]] QString paperName(report::Paper paper);

// Empty when the labels, gaps and margins fit the paper; otherwise what is
// wrong, naming the limit.
[[nodiscard]] QString checkLabelStock(const LabelStock& stock);

// Replaces the report's pages by one page of the stock's paper with a master
// data band for one label, repeated across and down as the stock places its
// labels, reading the given data set.
void buildLabelSheet(TfrxReport& report, const LabelStock& stock, const QString& dataSetName);

} // namespace report
