#pragma once
// Printing of prepared pages through Qt Print Support (CUPS printers, PDF
// files), and the page setup that changes the template's paper.
#include <QString>

#include <functional>

class QPageLayout;
class QPrinter;
class TfrxReport;

namespace report {

// Prints pages from..to (1-based, inclusive; 0 and 0 for all) on a set-up
// printer, each page on paper of its own size, at the printer's resolution.
// Copies the printer cannot make itself are printed one after another.
// False with a message when the printer fails or nothing is to be printed.
bool printPages(TfrxReport& report, QPrinter& printer, int fromPage, int toPage, QString* error);

// Gives every page of the template the paper, orientation and margins of
// `layout`. The report must be prepared again to show it.
void applyPageLayout(TfrxReport& report, const QPageLayout& layout);

// The page layout of the template's first page (A4 portrait when it has none).
[[nodiscard]] QPageLayout templatePageLayout(const TfrxReport& report);

// Prints from the preview: a printer that writes a file (Qt's PDF
// printer) draws the pages itself; a CUPS queue gets the job through the
// print layer (raw queues ZPL, the others PDF), with the scheduler asked
// on another thread while this one keeps handling events. The message
// confirms the job ("Sent to QUEUE as job N") or says why it failed.
// `timeoutSeconds` bounds each exchange with the scheduler.
struct PreviewPrintResult {
    bool ok = false;
    QString message;
};
[[nodiscard]] PreviewPrintResult printFromPreview(
    TfrxReport& report, QPrinter& printer, int fromPage, int toPage, int timeoutSeconds);

// Runs `step` on a thread of its own and handles this thread's events
// (except user input) until it ends.
void waitOffThread(const std::function<void()>& step);

} // namespace report
