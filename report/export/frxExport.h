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
namespace report {

class ExportFiles;

struct ExportResult {
    bool ok = false;
    QString error; // why not, for the user
    QStringList files; // what was written
};

// One PDF of all pages: author and creator "tagpress", subject "tagpress PDF
// export", fonts embedded, symbols as vector paths.
ExportResult exportPdf(TfrxReport& report, const QString& fileName);
ExportResult exportPdf(TfrxReport& report, const QString& fileName, report::ExportFiles& staging);
// The same PDF into any device (a mail attachment, a print job), of pages
// fromPage..toPage (1-based; 0 for the first or last), `copies` times one
// after another; false with the reason.
bool writePdf(TfrxReport& report, QIODevice& out, QString& error, int fromPage = 0, int toPage = 0, int copies = 1);

// One picture per page at `dpi` (PNG, or any format Qt writes by the file
// name's extension). A single page is written under the name given; more
// pages as name-1.png, name-2.png, ...
ExportResult exportImages(TfrxReport& report, const QString& fileName, int dpi);
ExportResult exportImages(TfrxReport& report, const QString& fileName, int dpi, report::ExportFiles& staging);

// One SVG per page, named as the pictures are.
ExportResult exportSvg(TfrxReport& report, const QString& fileName);
ExportResult exportSvg(TfrxReport& report, const QString& fileName, report::ExportFiles& staging);

// One HTML document of all pages at their paper size, left-aligned, without
// page backgrounds: texts as positioned text, symbols, lines and shapes as
// inline SVG, picture views as PNG files beside it (name-picture-1.png, ...).
ExportResult exportHtml(TfrxReport& report, const QString& fileName);
ExportResult exportHtml(TfrxReport& report, const QString& fileName, report::ExportFiles& staging);

// The pages as one worksheet (see frxExportSheet.h): an Excel XML
// spreadsheet (author "tagpress", texts only: the format holds no
// pictures), or XLSX with the symbols as pictures.
ExportResult exportXml(TfrxReport& report, const QString& fileName);
ExportResult exportXml(TfrxReport& report, const QString& fileName, report::ExportFiles& staging);
ExportResult exportXlsx(TfrxReport& report, const QString& fileName);
ExportResult exportXlsx(TfrxReport& report, const QString& fileName, report::ExportFiles& staging);

// The file name of page `index` (from 0) of `pageCount` pages.
[[nodiscard]] QString pageFileName(const QString& fileName, int index, int pageCount);

} // namespace report
