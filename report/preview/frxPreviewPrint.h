#pragma once
// Printing of prepared pages through Qt Print Support (CUPS printers, PDF
// files), and the page setup that changes the template's paper.
#include <QString>

#include <functional>

class QPageLayout;
class QPrinter;
class TfrxReport;

// Prints pages from..to (1-based, inclusive; 0 and 0 for all) on a set-up
// printer, each page on paper of its own size, at the printer's resolution.
// Copies the printer cannot make itself are printed one after another.
// False with a message when the printer fails or nothing is to be printed.
bool frxPrintPages(TfrxReport& report, QPrinter& printer, int fromPage, int toPage, QString* error);

// Gives every page of the template the paper, orientation and margins of
// `layout`. The report must be prepared again to show it.
void frxApplyPageLayout(TfrxReport& report, const QPageLayout& layout);

// The page layout of the template's first page (A4 portrait when it has none).
[[nodiscard]] QPageLayout frxTemplatePageLayout(const TfrxReport& report);

// Queues that take the printer's own language, not pages: a raw CUPS queue
// of a label printer. The application installs what writes for them (ZPL);
// without one such a queue prints pages like any other.
using TfrxRawPrinter = std::function<bool(
    TfrxReport& report, const QString& queue, int fromPage, int toPage, int copies, QString& error)>;
void frxSetRawPrinter(TfrxRawPrinter printer);
[[nodiscard]] const TfrxRawPrinter& frxRawPrinter();
// A queue without a driver ("Local Raw Printer") or one for a Zebra/ZPL model.
[[nodiscard]] bool frxIsRawQueue(const QString& queue);
