#pragma once
// The pages of a report as one spreadsheet: pages stacked top to bottom on
// one sheet, a cell grid whose column edges are the left and right edges of
// every text and picture on any page and whose row edges are their top and
// bottom edges page by page (near edges merge, so a label sheet gives a
// regular grid). Each text fills the cells it covers; pictures of the other
// views are anchored where they stand. A writer of a file format receives
// the sheet through report::SheetSink.
#include "report/export/frxExportItems.h"

#include <QByteArray>
#include <QString>
#include <vector>

class TfrxReport;

namespace report {

struct CellRange {
    int row = 0; // from 0, over the whole sheet
    int col = 0;
    int lastRow = 0;
    int lastCol = 0;
};

struct SheetPicture {
    QByteArray png; // says its own dpi
    QSize pixels; // of the picture in the PNG
    QSizeF size; // pixels (96 per inch) it covers on the sheet
    int row = 0; // the cell of its top-left corner
    int col = 0;
    QPointF offset; // pixels from that cell's corner
};

class SheetSink {
public:
    virtual ~SheetSink() = default;
    // Pictures are drawn only for a sink that can hold them.
    [[nodiscard]] virtual bool WantsPictures() const = 0;
    // Called once, first: column widths in pixels (96 per inch).
    virtual bool Columns(const std::vector<double>& widths, QString& error) = 0;
    // Called once per page: the rows it adds from `firstRow`, heights in pixels.
    virtual bool Rows(int firstRow, const std::vector<double>& heights, QString& error) = 0;
    virtual bool Text(const ExportText& text, const CellRange& cells, QString& error) = 0;
    virtual bool Picture(const report::SheetPicture& picture, QString& error) = 0;
};

} // namespace report

// Largest sheet every reader opens.
inline constexpr int kMaxSheetRows = 1048576;
inline constexpr int kMaxSheetColumns = 16384;

namespace report {

// Runs the whole report into the sink; false with the reason (the sink's,
// a sheet too large, cancelled).
bool exportSheet(TfrxReport& report, SheetSink& sink, QString& error);

// A text that a spreadsheet should hold as a number: a plain decimal with a
// full stop, no leading zero, short enough that a spreadsheet shows it as
// written (so item codes and barcodes stay texts).
[[nodiscard]] bool sheetNumber(const QString& text, double& value);

} // namespace report
