#pragma once
// The read time-out of a connection. The client library waits for a server's
// answer as long as the socket stays open, and a server that stops (hung,
// paused, a machine gone without closing its connections) never closes it:
// the label run would wait for ever. While armed, a thread of its own cuts
// the connection once the time is up (fb_cancel_operation, which closes the
// client's side), so the waiting call returns with an error.
#include <chrono>
#include <condition_variable>
#include <ibase.h>
#include <mutex>
#include <optional>
#include <thread>

namespace labelapp {

class ReadWatchdog {
public:
    ReadWatchdog() = default;
    ~ReadWatchdog();
    ReadWatchdog(const ReadWatchdog&) = delete;
    ReadWatchdog& operator=(const ReadWatchdog&) = delete;

    // Until disarm(), cuts the connection when the time is up. A copy of
    // the handle is kept: the client may clear the caller's own meanwhile.
    void arm(isc_db_handle handle, std::chrono::milliseconds time);
    // True when the time ran out and the connection was cut.
    bool disarm();

private:
    void watch();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<std::chrono::steady_clock::time_point> deadline_;
    isc_db_handle handle_ = 0;
    bool fired_ = false;
    bool ending_ = false;
    std::thread thread_; // started when first armed
};

} // namespace labelapp
