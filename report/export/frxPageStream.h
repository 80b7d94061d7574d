#pragma once
// Pages handed to an export one at a time, each as soon as the layout has
// finished it, so that a run of any length holds one page's placements at a
// time: the export draws the page, and its placements are let go.
//
// An export that streams writes into a staged file (frxExportFiles.h), so a
// failed, cancelled or refused layout leaves no half file: the caller drops
// the staging. A streamed report keeps its page count and paper sizes, not
// its pages' contents: it cannot be shown, printed or saved afterwards.
#include <QString>
#include <functional>
#include <memory>

class QIODevice;
class TfrxReport;
namespace report {

class ExportFiles;
struct ExportResult;

class PageStream {
public:
    PageStream() = default;
    virtual ~PageStream() = default;
    PageStream(const report::PageStream&) = delete;
    report::PageStream& operator=(const report::PageStream&) = delete;

    // Before the layout; false with the reason ends the run before it lays
    // anything out.
    virtual bool Begin(TfrxReport& report, QString& error) = 0;
    // Page `index` (from 0) is complete and may be drawn; false with the
    // reason stops the layout.
    virtual bool Page(TfrxReport& report, int index, QString& error) = 0;
    // After the last page; false when the output cannot be completed.
    virtual bool End(TfrxReport& report, QString& error) = 0;
};

// Whether the report can be streamed: a text that shows the number of pages
// ([TotalPages#]) needs the whole layout before its first page is drawn.
[[nodiscard]] bool canStream(const TfrxReport& report);

// Lays the report out (without data steps: every page is drawn anyway),
// handing each page to `stream`. False with the reason when the layout
// fails, is stopped through the progress callback or the stream fails; an
// empty reason when the template has no page to lay out (the layout's own
// errors are in the report's Errors()).
bool streamReport(TfrxReport& report, report::PageStream& stream, QString& error);

// An export of one file as a stream of pages into a device.
using PageStreamMaker = std::function<std::unique_ptr<report::PageStream>(QIODevice& out)>;
// Lays the report out into one staged file that `make`'s stream writes as
// the pages come; the caller commits or drops `staging`. A layout that
// stops or fails leaves the result's error empty (its errors are the
// report's).
[[nodiscard]] ExportResult streamToFile(
    TfrxReport& report, const QString& fileName, report::ExportFiles& staging, const PageStreamMaker& make);

// The PDF of report::writePdf, page by page.
[[nodiscard]] std::unique_ptr<report::PageStream> pdfPageStream(QIODevice& out);

} // namespace report
