#pragma once
// The CUPS scheduler as the programs print through it: the queues it
// offers, and one job handed over in a single request (IPP Print-Job), so
// that a job either reaches the queue whole or is never created. Every
// exchange is bounded by a time-out: a scheduler that is down, or that
// takes the connection and never answers, is an error, not a wait.
// libcups is opened on first use. Qt-free.
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct CupsQueue {
    std::string name;
    std::string makeAndModel; // "Local Raw Printer" for a queue without a driver
    std::string stateMessage; // why a queue rejects jobs, when its administrator said
    bool isDefault = false;
    bool accepting = true;
    bool isClass = false; // a class of printers, not a single one
};

struct CupsDocument {
    std::string_view data; // the caller's, kept until submit returns
    std::string format; // MIME type: "application/pdf", "application/vnd.cups-raw"
    std::string title;
    int copies = 1;
    // A PWG media name ("custom_labels_70x37mm"), empty for the queue's own;
    // and whether the pages keep their size rather than being fitted to it.
    std::string media;
    bool actualSize = false;
};

class CupsClient {
public:
    // The scheduler the user's CUPS configuration names (CUPS_SERVER,
    // client.conf, else the local one).
    explicit CupsClient(std::chrono::milliseconds timeout);

    // Every queue; false with `error` when the scheduler cannot be asked.
    bool queues(std::vector<CupsQueue>& out, std::string& error) const;
    // One queue by name, or the default queue for an empty name; false with
    // `error` when there is no such queue (or no default).
    bool queue(const std::string& name, CupsQueue& out, std::string& error) const;
    // Hands the document to `queue` (as queue() found it); the scheduler's job id, or 0 with
    // `error` (the scheduler's reason) when it did not create the job.
    int submit(const CupsQueue& queue, const CupsDocument& document, std::string& error) const;

private:
    std::chrono::milliseconds timeout_;
};

// Whether a name can stand for a CUPS queue at all: printable, without the
// characters a queue name never holds ('/', '#', '\\', quotes, spaces).
[[nodiscard]] bool cupsQueueNameValid(const std::string& name);

} // namespace platform
