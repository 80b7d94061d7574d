#pragma once
// Printing prepared labels on a CUPS queue: the one way both the preview
// and tagpress-batch print. The layer asks the scheduler for the queue,
// decides what it takes (a raw queue of a label printer gets ZPL at the
// template's target resolution, any other queue the pages as PDF, each on
// paper of its own size), hands the job over in one piece and says the
// scheduler's job id, or the queue's name and the scheduler's reason.
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QIODevice;
class TfrxReport;

namespace report {

struct PrintRequest {
    QString queue; // empty: the default queue
    QString title; // empty: "tagpress: N labels"
    int fromPage = 0; // 1-based, inclusive; 0 for the first or last page
    int toPage = 0;
    int copies = 1;
    int timeoutSeconds = 30; // for each exchange with the scheduler
};

struct PrintResult {
    bool ok = false;
    QString queue; // the queue the job went to (the default's name when none was asked for)
    int jobId = 0;
    bool raw = false; // the job was ZPL for a label printer
    QString error; // names the queue and gives the scheduler's reason
};

struct PrintQueue {
    QString name;
    bool isDefault = false;
    bool raw = false;
    bool accepting = true;
};

// Runs a step that waits for the scheduler. The window runs it off its
// thread and keeps drawing; without one the step runs on the caller's
// thread. Steps never touch the report.
using PrintWaiter = std::function<void(const std::function<void()>& step)>;

[[nodiscard]] PrintResult printReport(TfrxReport& report, const PrintRequest& request, const PrintWaiter& wait = {});

// The label printers' own language for raw queues. It is written by the
// barcode elements' layer above this one (elements/zpl), which registers it
// at program start (elements::registerTemplateClasses); without it a raw
// queue is refused with a message.
struct RawPrinterFormat {
    bool (*supportsDpi)(int dpi) = nullptr;
    bool (*write)(TfrxReport& report, QIODevice& out, int dpi, QString& error, int fromPage, int toPage) = nullptr;
};
void setRawPrinterFormat(const RawPrinterFormat& format);

// The scheduler's queues in its order; false with the reason.
bool printQueues(int timeoutSeconds, std::vector<PrintQueue>& queues, QString& error, const PrintWaiter& wait = {});

// A queue without a driver ("Local Raw Printer") or one for a Zebra/ZPL
// model, by the make and model the scheduler gives.
[[nodiscard]] bool isRawModel(const QString& makeAndModel);

// The labels on pages fromPage..toPage (records of the data bands), and
// the job name that says so.
[[nodiscard]] int labelCount(const TfrxReport& report, int fromPage = 0, int toPage = 0);
[[nodiscard]] QString printTitle(const TfrxReport& report, int fromPage = 0, int toPage = 0);

} // namespace report
