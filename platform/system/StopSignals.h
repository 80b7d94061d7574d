#pragma once
// SIGINT and SIGTERM for programs that link the Firebird client: its own
// handlers take both signals once the library is loaded, and then neither
// stops the program. Blocked in every thread and taken by a thread of ours
// with sigwait, they reach us whatever handlers a library installs.
#include <functional>

namespace platform {

// Call first in main, before any thread is started: the signals stay
// blocked in this thread and every thread started after it. `onStop` runs
// on the signal thread, once, with the signal's number.
void takeStopSignals(const std::function<void(int signal)>& onStop);

// The signal that asked the program to stop, or 0.
[[nodiscard]] int stopSignal();

// A step that must not be cut short (files being put in place): false when
// a stop came first. While it runs, stopAfter() waits for its end.
[[nodiscard]] bool beginFinalStep();
void endFinalStep();

// For `onStop`: gives the program `graceMilliseconds` to end by itself and
// waits out a final step that runs. True when the program should be ended
// now; false when a final step ran to its end (the program then finishes
// as it would have).
[[nodiscard]] bool waitForStop(int graceMilliseconds);

} // namespace platform
