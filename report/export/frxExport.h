#pragma once
// Exports of the prepared pages. Every file is staged and put in place when
// complete (frxExportFiles.h): a failed or cancelled export leaves no half
// file, and an existing file is replaced only by a complete one. The
// report's progress callback hears of every page and may cancel.
//
// Given `staging`, an export stages its files there and leaves them for the
// caller to commit or drop, so that a run can decide after the export
// whether it delivers at all.
#include <QString>
#include <QStringList>

class QIODevice;

class TfrxReport;
class TfrxExportFiles;

struct TfrxExportResult {
    bool ok = false;
    QString error; // why not, for the user
    QStringList files; // what was written
};

// One PDF of all pages: author and creator "tagpress", subject "tagpress PDF
// export", fonts embedded, symbols as vector paths.
TfrxExportResult frxExportPDF(TfrxReport& report, const QString& fileName);
TfrxExportResult frxExportPDF(TfrxReport& report, const QString& fileName, TfrxExportFiles& staging);
// The same PDF into any device (a mail attachment, a print job), of pages
// fromPage..toPage (1-based; 0 for the first or last), `copies` times one
// after another; false with the reason.
bool frxWritePDF(TfrxReport& report, QIODevice& out, QString& error, int fromPage = 0, int toPage = 0, int copies = 1);

// One picture per page at `dpi` (PNG, or any format Qt writes by the file
// name's extension). A single page is written under the name given; more
// pages as name-1.png, name-2.png, ...
TfrxExportResult frxExportImages(TfrxReport& report, const QString& fileName, int dpi);
TfrxExportResult frxExportImages(TfrxReport& report, const QString& fileName, int dpi, TfrxExportFiles& staging);

// One SVG per page, named as the pictures are.
TfrxExportResult frxExportSVG(TfrxReport& report, const QString& fileName);
TfrxExportResult frxExportSVG(TfrxReport& report, const QString& fileName, TfrxExportFiles& staging);

// One HTML document of all pages at their paper size, left-aligned, without
// page backgrounds: texts as positioned text, symbols, lines and shapes as
// inline SVG, picture views as PNG files beside it (name-picture-1.png, ...).
TfrxExportResult frxExportHTML(TfrxReport& report, const QString& fileName);
TfrxExportResult frxExportHTML(TfrxReport& report, const QString& fileName, TfrxExportFiles& staging);

// The pages as one worksheet (see frxExportSheet.h): an Excel XML
// spreadsheet (author "tagpress", texts only: the format holds no
// pictures), or XLSX with the symbols as pictures.
TfrxExportResult frxExportXML(TfrxReport& report, const QString& fileName);
TfrxExportResult frxExportXML(TfrxReport& report, const QString& fileName, TfrxExportFiles& staging);
TfrxExportResult frxExportXLSX(TfrxReport& report, const QString& fileName);
TfrxExportResult frxExportXLSX(TfrxReport& report, const QString& fileName, TfrxExportFiles& staging);

// The file name of page `index` (from 0) of `pageCount` pages.
[[nodiscard]] QString frxPageFileName(const QString& fileName, int index, int pageCount);
