/*
 * Blocks SIGINT and SIGTERM and waits for them on a detached thread, which records the signal
 * under the mutex and calls onStop. A final step runs between beginFinalStep and endFinalStep and
 * is refused once a stop has arrived. waitForStop gives such a step a grace time and then waits
 * for it to end.
 */
#include "platform/StopSignals.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <pthread.h>
#include <thread>

namespace platform {

namespace {

    std::atomic<int> stop { 0 };
    std::mutex mutex;
    std::condition_variable changed;
    bool inFinalStep = false;
    bool finished = false; // a final step ran to its end

    sigset_t stopSet()
    {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGINT);
        sigaddset(&set, SIGTERM);
        return set;
    }

} // namespace

void takeStopSignals(const std::function<void(int)>& onStop)
{
    const sigset_t set = stopSet();
    // Threads this thread creates later inherit the block, so the signals reach only the sigwait
    // below.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread([set, onStop] {
        int signal = 0;
        // Waits for the first SIGINT or SIGTERM, retrying on error. The thread handles that one
        // signal and then ends.
        while (sigwait(&set, &signal) != 0) { }
        {
            const std::lock_guard lock(mutex);
            stop = signal;
        }
        onStop(signal);
    }).detach();
}

int stopSignal() { return stop.load(); }

bool beginFinalStep()
{
    const std::lock_guard lock(mutex);
    if (stop != 0)
        return false;
    inFinalStep = true;
    return true;
}

void endFinalStep()
{
    {
        const std::lock_guard lock(mutex);
        inFinalStep = false;
        finished = true;
    }
    changed.notify_all();
}

bool waitForStop(int graceMilliseconds)
{
    std::unique_lock lock(mutex);
    changed.wait_for(lock, std::chrono::milliseconds(graceMilliseconds), [] { return finished; });
    // After the grace, a final step that is still running is waited for until it ends. Returns
    // true only when no final step finished, for example when none began during a 500 ms grace.
    changed.wait(lock, [] { return !inFinalStep; });
    return !finished;
}

} // namespace platform
