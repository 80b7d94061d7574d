/*
 * Talks to the CUPS scheduler over IPP to list print queues, look one up and submit a document as
 * a print job, loading libcups at run time on first use. Each public call opens its own
 * Connection, which holds one deadline for every exchange on it and turns a timeout or an
 * unreachable scheduler into readable text. Listing walks the attribute groups of the response
 * into CupsQueue records. Submission copies the document into an anonymous memory file and sends
 * that file with the job request. Failures come back as false or job number 0, with the reason in
 * the error out-parameter.
 */
#include "platform/system/CupsClient.h"

#include "platform/system/DynamicLibrary.h"

#include <cups/cups.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>

namespace platform {
namespace {

    // libcups, opened when the first print goes: a batch that writes files
    // never pays for it. The header still gives the types and constants.
    struct Cups {
        // Each member has the exact type of the libcups function it stands for, so every call is
        // checked against the header's prototypes.
        decltype(&cupsServer) server = nullptr;
        decltype(&ippPort) port = nullptr;
        decltype(&cupsEncryption) encryption = nullptr;
        decltype(&cupsUser) user = nullptr;
        decltype(&cupsSetPasswordCB2) setPasswordCB = nullptr;
        decltype(&cupsGetDefault2) getDefault = nullptr;
        decltype(&cupsDoRequest) doRequest = nullptr;
        decltype(&cupsDoIORequest) doIORequest = nullptr;
        decltype(&cupsLastError) lastError = nullptr;
        decltype(&cupsLastErrorString) lastErrorString = nullptr;
        decltype(&httpConnect2) connect = nullptr;
        decltype(&httpClose) close = nullptr;
        decltype(&httpSetTimeout) setTimeout = nullptr;
        decltype(&httpAssembleURI) assembleURI = nullptr;
        decltype(&ippNewRequest) newRequest = nullptr;
        decltype(&ippAddString) addString = nullptr;
        decltype(&ippAddStrings) addStrings = nullptr;
        decltype(&ippAddInteger) addInteger = nullptr;
        decltype(&ippFirstAttribute) firstAttribute = nullptr;
        decltype(&ippNextAttribute) nextAttribute = nullptr;
        decltype(&ippFindAttribute) findAttribute = nullptr;
        decltype(&ippGetName) getName = nullptr;
        decltype(&ippGetString) getString = nullptr;
        decltype(&ippGetBoolean) getBoolean = nullptr;
        decltype(&ippGetInteger) getInteger = nullptr;
        decltype(&ippGetStatusCode) getStatusCode = nullptr;
        decltype(&ippDelete) deleteIpp = nullptr;
        std::string error; // empty: every pointer is set
    };

    const Cups& cups()
    {
        // The function-local static is initialised once, even when first calls arrive
        // concurrently. A failed load is kept too, so every later call sees the same error and
        // nothing is retried.
        static const Cups loaded = [] {
            // Static rather than local to the lambda, so the library object is not destroyed when
            // the lambda returns while pointers taken from it are still in use.
            static DynamicLibrary library("libcups.so.2",
                { "cupsServer", "ippPort", "cupsEncryption", "cupsUser", "cupsSetPasswordCB2", "cupsGetDefault2",
                    "cupsDoRequest", "cupsDoIORequest", "cupsLastError", "cupsLastErrorString", "httpConnect2",
                    "httpClose", "httpSetTimeout", "httpAssembleURI", "ippNewRequest", "ippAddString", "ippAddStrings",
                    "ippAddInteger", "ippFirstAttribute", "ippNextAttribute", "ippFindAttribute", "ippGetName",
                    "ippGetString", "ippGetBoolean", "ippGetInteger", "ippGetStatusCode", "ippDelete" });
            Cups c;
            // On a failed load only error is set and every pointer stays null, so callers must
            // check error before calling anything.
            if (!library.load()) {
                c.error = library.error();
                return c;
            }
// The macro turns each symbol into the member's own pointer type and passes the symbol's name as a
// string.
#define TP_CUPS(member, symbol) c.member = library.function<decltype(c.member)>(#symbol)
            TP_CUPS(server, cupsServer);
            TP_CUPS(port, ippPort);
            TP_CUPS(encryption, cupsEncryption);
            TP_CUPS(user, cupsUser);
            TP_CUPS(setPasswordCB, cupsSetPasswordCB2);
            TP_CUPS(getDefault, cupsGetDefault2);
            TP_CUPS(doRequest, cupsDoRequest);
            TP_CUPS(doIORequest, cupsDoIORequest);
            TP_CUPS(lastError, cupsLastError);
            TP_CUPS(lastErrorString, cupsLastErrorString);
            TP_CUPS(connect, httpConnect2);
            TP_CUPS(close, httpClose);
            TP_CUPS(setTimeout, httpSetTimeout);
            TP_CUPS(assembleURI, httpAssembleURI);
            TP_CUPS(newRequest, ippNewRequest);
            TP_CUPS(addString, ippAddString);
            TP_CUPS(addStrings, ippAddStrings);
            TP_CUPS(addInteger, ippAddInteger);
            TP_CUPS(firstAttribute, ippFirstAttribute);
            TP_CUPS(nextAttribute, ippNextAttribute);
            TP_CUPS(findAttribute, ippFindAttribute);
            TP_CUPS(getName, ippGetName);
            TP_CUPS(getString, ippGetString);
            TP_CUPS(getBoolean, ippGetBoolean);
            TP_CUPS(getInteger, ippGetInteger);
            TP_CUPS(getStatusCode, ippGetStatusCode);
            TP_CUPS(deleteIpp, ippDelete);
#undef TP_CUPS
            return c;
        }();
        return loaded;
    }

    // A program without a terminal (cron, the ERP) must never be asked
    // for a password on one: a scheduler that wants a login refuses.
    const char* noPassword(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

    // Frees an IPP message through the loaded ippDelete, and only when a message exists; a message
    // can exist only after the library has loaded.
    struct IppDeleter {
        void operator()(ipp_t* ipp) const
        {
            if (ipp)
                cups().deleteIpp(ipp);
        }
    };
    using Ipp = std::unique_ptr<ipp_t, IppDeleter>;

    // Closes the descriptor when it leaves scope, so each early return in submit releases the
    // memory file.
    struct Descriptor {
        int fd;
        ~Descriptor()
        {
            if (fd >= 0)
                ::close(fd);
        }
    };

    constexpr int kPrinterClass = 0x0001; // CUPS_PRINTER_CLASS in printer-type

    // One connection to the scheduler with a deadline for everything said
    // on it: libcups asks `expired` whenever a wait has lasted a poll
    // interval, and a false answer ends the wait with an error.
    class Connection {
    public:
        // The deadline is fixed here, so connecting, the request and every later wait share the
        // one timeout.
        Connection(std::chrono::milliseconds timeout, std::string& error)
            : end_(std::chrono::steady_clock::now() + timeout)
            , timeout_(timeout)
        {
            const Cups& c = cups();
            if (!c.error.empty()) {
                error = c.error;
                return;
            }
            // Set on every connection before any request goes out.
            c.setPasswordCB(noPassword, nullptr);
            // The connect timeout is clamped to at least 1 ms and narrowed to the int that
            // httpConnect2 takes.
            const int ms = static_cast<int>(std::max<std::chrono::milliseconds::rep>(1, timeout.count()));
            // AF_UNSPEC lets either IPv4 or IPv6 be used, and the 1 asks for a blocking
            // connection.
            http_ = c.connect(c.server(), c.port(), nullptr, AF_UNSPEC, c.encryption(), 1, ms, nullptr);
            if (!http_) {
                // libcups says little more than "Host is down" for a scheduler
                // that is not running; both readings are given.
                error = "the print server " + serverName() + " is not running or cannot be reached ("
                    + (expired() ? waitedTooLong() : std::string(c.lastErrorString())) + ")";
                return;
            }
            // From here on libcups calls keepWaiting after every 0.25 s of waiting, so a deadline
            // is noticed within a quarter of a second.
            c.setTimeout(http_, 0.25, &Connection::keepWaiting, this);
        }
        ~Connection()
        {
            if (http_)
                cups().close(http_);
        }
        Connection(const Connection&) = delete;
        Connection& operator=(const Connection&) = delete;

        [[nodiscard]] http_t* http() const { return http_; }
        // Counts as timed out both when a wait was cut short and when the deadline has passed
        // without any wait.
        [[nodiscard]] bool timedOut() const { return timedOut_ || expired(); }

        // The scheduler's reason for the last failed request.
        [[nodiscard]] std::string failure() const
        {
            if (timedOut())
                return "the print server " + serverName() + " " + waitedTooLong();
            const char* said = cups().lastErrorString();
            return said && *said ? said : "the print server " + serverName() + " gave no answer";
        }

        static std::string serverName()
        {
            const Cups& c = cups();
            const std::string host = c.server();
            // A local socket has no port.
            return host.rfind('/', 0) == 0 ? host : host + ":" + std::to_string(c.port());
        }

    private:
        // Returning 0 makes libcups give up the wait. Once timedOut_ is set it stays set, so every
        // later wait on this connection ends at once.
        static int keepWaiting(http_t*, void* self)
        {
            auto* c = static_cast<Connection*>(self);
            if (c->expired())
                c->timedOut_ = true;
            return c->timedOut_ ? 0 : 1;
        }
        [[nodiscard]] bool expired() const { return std::chrono::steady_clock::now() >= end_; }
        [[nodiscard]] std::string waitedTooLong() const
        {
            const auto ms = timeout_.count();
            // Whole seconds with at most one decimal: 2500 ms gives "did not answer within 2.5
            // seconds", and 1000 ms gives "1 second".
            return "did not answer within " + std::to_string(ms / 1000)
                + (ms % 1000 ? "." + std::to_string(ms % 1000 / 100) : std::string())
                + (ms == 1000 ? " second" : " seconds");
        }

        std::chrono::steady_clock::time_point end_;
        std::chrono::milliseconds timeout_;
        http_t* http_ = nullptr;
        bool timedOut_ = false;
    };

    // Reads only the attribute's first value; a missing string gives empty text.
    std::string attributeText(ipp_attribute_t* attr)
    {
        const char* s = cups().getString(attr, 0, nullptr);
        return s ? s : "";
    }

    bool listQueues(Connection& connection, std::vector<CupsQueue>& out, std::string& error)
    {
        const Cups& c = cups();
        // Asks for every queue, but only for the five attributes that the loop below reads.
        ipp_t* request = c.newRequest(IPP_OP_CUPS_GET_PRINTERS);
        static const char* const wanted[] = { "printer-name", "printer-make-and-model", "printer-state-message",
            "printer-is-accepting-jobs", "printer-type" };
        c.addStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
            static_cast<int>(std::size(wanted)), nullptr, wanted);
        // cupsDoRequest takes the request and frees it.
        const Ipp response(c.doRequest(connection.http(), request, "/"));
        // Successful statuses lie at or below OK_CONFLICTING, so anything above that is an error.
        if (!response || c.getStatusCode(response.get()) > IPP_STATUS_OK_CONFLICTING) {
            // A scheduler without any queue answers "not found".
            if (response && c.lastError() == IPP_STATUS_ERROR_NOT_FOUND && !connection.timedOut()) {
                out.clear();
                return true;
            }
            error = connection.failure();
            return false;
        }
        out.clear();
        CupsQueue queue;
        // Stores the queue gathered so far if it has a name, then starts a fresh one; a group
        // without printer-name is therefore dropped.
        const auto flush = [&] {
            if (!queue.name.empty())
                out.push_back(queue);
            queue = {};
        };
        // The printers follow each other, separated by group boundaries
        // (attributes without a name).
        for (ipp_attribute_t* a = c.firstAttribute(response.get()); a; a = c.nextAttribute(response.get())) {
            const char* name = c.getName(a);
            if (!name) {
                flush();
                continue;
            }
            const std::string_view n(name);
            if (n == "printer-name")
                queue.name = attributeText(a);
            else if (n == "printer-make-and-model")
                queue.makeAndModel = attributeText(a);
            else if (n == "printer-state-message")
                queue.stateMessage = attributeText(a);
            else if (n == "printer-is-accepting-jobs")
                queue.accepting = c.getBoolean(a, 0) != 0;
            else if (n == "printer-type")
                queue.isClass = (c.getInteger(a, 0) & kPrinterClass) != 0;
        }
        // The last printer has no group boundary after it, so it is stored here.
        flush();
        return true;
    }

    // The default queue's name as lp would take it (LPDEST, PRINTER, the
    // user's lpoptions, else the scheduler's), without an instance.
    std::string defaultQueue(Connection& connection)
    {
        const char* name = cups().getDefault(connection.http());
        std::string s = name ? name : "";
        // An instance suffix is cut off: "office/duplex" gives "office".
        if (const auto slash = s.find('/'); slash != std::string::npos)
            s.resize(slash);
        return s;
    }

} // namespace

// Accepts 1 to 127 bytes with no control character, space, DEL, slash, backslash, hash or quote.
// Bytes above 0x7F pass, so UTF-8 names are allowed.
bool cupsQueueNameValid(const std::string& name)
{
    if (name.empty() || name.size() > 127)
        return false;
    for (unsigned char ch : name)
        if (ch <= 0x20 || ch == 0x7F || std::strchr("/\\#'\"", ch))
            return false;
    return true;
}

CupsClient::CupsClient(std::chrono::milliseconds timeout)
    : timeout_(timeout)
{
}

bool CupsClient::queues(std::vector<CupsQueue>& out, std::string& error) const
{
    // A failed connection has already written the reason into error.
    Connection connection(timeout_, error);
    if (!connection.http())
        return false;
    if (!listQueues(connection, out, error))
        return false;
    // Read on the same connection after listing. When it is empty, no queue is marked default,
    // since every listed queue has a name.
    const std::string fallback = defaultQueue(connection);
    // A timeout while reading the default fails the whole call, even though the list itself
    // arrived.
    if (connection.timedOut()) {
        error = connection.failure();
        return false;
    }
    for (CupsQueue& q : out)
        q.isDefault = q.name == fallback;
    return true;
}

bool CupsClient::queue(const std::string& name, CupsQueue& out, std::string& error) const
{
    // An empty name stands for the default queue; any other name is checked before a connection is
    // opened.
    if (!name.empty() && !cupsQueueNameValid(name)) {
        error = "\"" + name + "\" is not a name a print queue can have";
        return false;
    }
    Connection connection(timeout_, error);
    if (!connection.http())
        return false;
    std::string wanted = name;
    if (wanted.empty()) {
        wanted = defaultQueue(connection);
        if (wanted.empty()) {
            error = connection.timedOut() ? connection.failure()
                                          : "the print server " + Connection::serverName() + " has no default queue";
            return false;
        }
    }
    // The queue is found by listing them all and matching the name exactly.
    std::vector<CupsQueue> all;
    if (!listQueues(connection, all, error))
        return false;
    const auto it = std::find_if(all.begin(), all.end(), [&](const CupsQueue& q) { return q.name == wanted; });
    if (it == all.end()) {
        error = "the print server " + Connection::serverName() + " has no queue \"" + wanted + "\"";
        return false;
    }
    out = *it;
    // Records only that the caller asked for the default, not whether a named queue is also the
    // scheduler's default.
    out.isDefault = name.empty();
    return true;
}

int CupsClient::submit(const CupsQueue& queue, const CupsDocument& document, std::string& error) const
{
    // Checked first, because the name becomes part of the URI path.
    if (!cupsQueueNameValid(queue.name)) {
        error = "\"" + queue.name + "\" is not a name a print queue can have";
        return 0;
    }
    // The document goes from memory through a file descriptor of its own.
    const Descriptor file { memfd_create("tagpress-print", MFD_CLOEXEC) };
    const int fd = file.fd;
    if (fd < 0) {
        error = std::string("cannot hold the document for the print server: ") + std::strerror(errno);
        return 0;
    }
    // write may take fewer bytes than offered, so the loop runs until everything is written; a
    // result of 0 or an error stops it.
    for (std::size_t at = 0; at < document.data.size();) {
        const ssize_t n = write(fd, document.data.data() + at, document.data.size() - at);
        if (n <= 0) {
            error = std::string("cannot hold the document for the print server: ") + std::strerror(errno);
            return 0;
        }
        at += static_cast<std::size_t>(n);
    }
    // Rewinds so that libcups reads the document from its start.
    lseek(fd, 0, SEEK_SET);
    // Opened only once the document is held, so no part of the deadline is spent on writing the
    // file.
    Connection connection(timeout_, error);
    if (!connection.http())
        return 0;
    const Cups& c = cups();
    // Classes and printers sit under different resource paths on the scheduler.
    const std::string resource = (queue.isClass ? "/classes/" : "/printers/") + queue.name;
    char uri[1024];
    // The URI names localhost with the configured port; a failure to assemble it is reported as a
    // bad queue name.
    if (c.assembleURI(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", c.port(), resource.c_str())
        < HTTP_URI_STATUS_OK) {
        error = "\"" + queue.name + "\" is not a name a print queue can have";
        return 0;
    }
    // Print-Job carries the document in the request itself: the scheduler
    // creates the job only once it has all of it, so a failure half-way
    // leaves no job behind.
    Ipp request(c.newRequest(IPP_OP_PRINT_JOB));
    c.addString(request.get(), IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    c.addString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, c.user());
    c.addString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, document.title.c_str());
    c.addString(
        request.get(), IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, document.format.c_str());
    // Copies are clamped to 1..999, so 0 sends 1.
    c.addInteger(request.get(), IPP_TAG_JOB, IPP_TAG_INTEGER, "copies", std::clamp(document.copies, 1, 999));
    if (!document.media.empty())
        c.addString(request.get(), IPP_TAG_JOB, IPP_TAG_KEYWORD, "media", nullptr, document.media.c_str());
    // print-scaling "none" asks for the document at its actual size instead of fitted to the page.
    if (document.actualSize)
        c.addString(request.get(), IPP_TAG_JOB, IPP_TAG_KEYWORD, "print-scaling", nullptr, "none");
    // cupsDoIORequest takes the request and frees it.
    const Ipp response(c.doIORequest(connection.http(), request.release(), resource.c_str(), fd, -1));
    // An answer that came, however late, is the job's fate: calling a job
    // that exists a failure would have it printed twice.
    if (!response || c.getStatusCode(response.get()) > IPP_STATUS_OK_CONFLICTING) {
        error = connection.failure();
        return 0;
    }
    ipp_attribute_t* id = c.findAttribute(response.get(), "job-id", IPP_TAG_INTEGER);
    // Without a positive job-id, the value obtained (0 when the attribute is missing) is returned
    // with error set, so callers must treat any non-positive result as failure.
    const int job = id ? c.getInteger(id, 0) : 0;
    if (job <= 0)
        error = "the print server " + Connection::serverName() + " accepted the labels but gave no job number";
    return job;
}

} // namespace platform
