#include "labelapp/db/ReadWatchdog.h"

namespace labelapp {

ReadWatchdog::~ReadWatchdog()
{
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void ReadWatchdog::arm(isc_db_handle handle, std::chrono::milliseconds time)
{
    {
        const std::lock_guard lock(mutex_);
        handle_ = handle;
        fired_ = false;
        deadline_ = std::chrono::steady_clock::now() + time;
        if (!thread_.joinable())
            thread_ = std::thread([this] { watch(); });
    }
    changed_.notify_all();
}

bool ReadWatchdog::disarm()
{
    const std::lock_guard lock(mutex_);
    deadline_.reset();
    handle_ = 0;
    return fired_;
}

void ReadWatchdog::watch()
{
    std::unique_lock lock(mutex_);
    while (!ending_) {
        if (!deadline_) {
            changed_.wait(lock);
            continue;
        }
        if (changed_.wait_until(lock, *deadline_) != std::cv_status::timeout)
            continue; // disarmed, armed anew or ending: look again
        if (!deadline_ || std::chrono::steady_clock::now() < *deadline_)
            continue;
        // Under the lock, so nothing is armed anew meanwhile. Closing the
        // client's side (abort) is what ends a wait on a silent server; an
        // engine in this process that cannot do that is asked to stop the
        // statement instead.
        ISC_STATUS_ARRAY status {};
        if (fb_cancel_operation(status, &handle_, fb_cancel_abort) != 0) {
            ISC_STATUS_ARRAY again {};
            fb_cancel_operation(again, &handle_, fb_cancel_raise);
        }
        fired_ = true;
        deadline_.reset();
    }
}

} // namespace labelapp
