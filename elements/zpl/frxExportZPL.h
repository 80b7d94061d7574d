#pragma once
// Prepared labels for thermal printers in ZPL II: one format (^XA ... ^XZ)
// per label of a data band, or per page where a page has none. Symbols the
// printer draws itself to the same structure (EAN-13, EAN-8, UPC-A, Code 39,
// QR Code at rotation 0) go out as its barcode commands, with the module
// width rounded to whole printer dots; everything else on the label is
// drawn at the printer's resolution into one graphic field.
#include "report/export/frxExport.h"

#include <QString>

class QIODevice;
class TfrxReport;

// Printer resolutions ZPL printers come in: 203 (8 dots/mm), 300 (12), 600 (24).
[[nodiscard]] bool frxZplResolutionSupported(int dpi);

// Writes the labels of pages fromPage..toPage (1-based; 0 for the first or
// last) to `out`; false with `error` set when the device fails or the
// progress callback cancels.
bool frxWriteZPL(TfrxReport& report, QIODevice& out, int dpi, QString& error, int fromPage = 0, int toPage = 0);

// The same into a file, staged as every export's (frxExport.h).
report::ExportResult frxExportZPL(TfrxReport& report, const QString& fileName, int dpi);
report::ExportResult frxExportZPL(TfrxReport& report, const QString& fileName, int dpi, report::ExportFiles& staging);
