/*
 * Routes SIGINT and SIGTERM to one detached thread that waits for them with sigwait, records the
 * first signal and calls the program's handler once. A final step and that handler meet through
 * one mutex-guarded State: beginFinalStep refuses to start once a stop is recorded, and
 * waitForStop waits for a running step to end. Because the signal is recorded under the same
 * mutex, a final step either starts before the stop and is waited out, or is refused.
 */
#include "platform/system/StopSignals.h"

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

    // Never destroyed: the signal thread may still wait on it while the
    // program ends, and destroying a condition it waits on would hang.
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        bool inFinalStep = false;
        bool finished = false; // a final step ran to its end
    };
    State& state()
    {
        // Allocated and never freed, so the State outlives static destruction at exit.
        static State* const s = new State;
        return *s;
    }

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
    // Blocked before the thread starts, so the new thread inherits the mask; sigwait only takes
    // signals that are blocked.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread([set, onStop] {
        int signal = 0;
        // A failed sigwait is retried, so onStop only ever receives a real signal number.
        while (sigwait(&set, &signal) != 0) { }
        {
            const std::lock_guard lock(state().mutex);
            stop = signal;
        }
        onStop(signal);
    }).detach();
}

int stopSignal() { return stop.load(); }

bool beginFinalStep()
{
    State& s = state();
    const std::lock_guard lock(s.mutex);
    if (stop != 0)
        return false;
    s.inFinalStep = true;
    return true;
}

void endFinalStep()
{
    State& s = state();
    {
        const std::lock_guard lock(s.mutex);
        s.inFinalStep = false;
        s.finished = true;
    }
    s.changed.notify_all();
}

bool waitForStop(int graceMilliseconds)
{
    State& s = state();
    std::unique_lock lock(s.mutex);
    // A final step that ended before the stop also left finished true, so the grace wait then
    // returns at once.
    s.changed.wait_for(lock, std::chrono::milliseconds(graceMilliseconds), [&s] { return s.finished; });
    // No time limit here: a running final step is always waited out.
    s.changed.wait(lock, [&s] { return !s.inFinalStep; });
    return !s.finished;
}

} // namespace platform
