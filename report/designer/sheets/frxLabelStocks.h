#pragma once
// Label sheets as their makers publish them: paper, labels across and down,
// label size, the gaps between labels and the sheet's top and left margins,
// all in millimetres. A new label template starts from one of these or from
// values the user types for the stock at hand.
#include <QString>
#include <span>

class TfrxReport;

enum class TfrxPaper { A4, Letter };

struct TfrxLabelStock {
    const char* maker;
    const char* code;
    TfrxPaper paper;
    int columns;
    int rows;
    double width; // one label
    double height;
    double columnGap; // between two labels side by side
    double rowGap; // between two rows
    double leftMargin; // paper edge to the first label
    double topMargin;
};

[[nodiscard]] std::span<const TfrxLabelStock> frxLabelStocks();
[[nodiscard]] double frxPaperWidthMm(TfrxPaper paper);
[[nodiscard]] double frxPaperHeightMm(TfrxPaper paper);
[[nodiscard]] QString frxPaperName(TfrxPaper paper);

// Empty when the labels, gaps and margins fit the paper; otherwise what is
// wrong, naming the limit.
[[nodiscard]] QString frxCheckLabelStock(const TfrxLabelStock& stock);

// Replaces the report's pages by one page of the stock's paper with a master
// data band for one label, repeated across and down as the stock places its
// labels, reading the given data set.
void frxBuildLabelSheet(TfrxReport& report, const TfrxLabelStock& stock, const QString& dataSetName);
