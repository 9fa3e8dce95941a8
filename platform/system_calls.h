#pragma once

// The system calls of a save, each of which a test can make fail inside its own process: no
// root, no tracer, and the same tests on every system, Wine included. In the program nothing
// is ever injected.

#include <cstdint>
#include <functional>

namespace quillet::platform {

enum class SystemCall {
    create_temporary,  // the new copy beside the table is created
    write,             // the new content is written to it
    sync,              // it is flushed to the disk
    close,             // it is closed
    rename,            // it is renamed over the table
    overwrite,         // or the table is overwritten with it in place
};

// Asked before each of these calls: 0 lets the call go ahead; any other value is the system's
// error code that the call fails with instead (a close is made all the same, as a failed
// close still lets go of the file).
using FailureInjector = std::function<int(SystemCall)>;

// Installs an injector; returns the one it replaces. An empty one injects nothing.
FailureInjector set_failure_injector(FailureInjector injector);

// The failure to inject into a call, or 0.
int injected_failure(SystemCall call);

// How a file that someone else holds for a moment is waited for: the time in milliseconds,
// and a pause. The program uses the system's clock; a test installs its own, so that waiting
// out a hold takes no real time and ends where the test says.
struct RetryClock {
    std::function<std::uint64_t()> now;
    std::function<void(std::uint32_t milliseconds)> pause;
};

// Installs a clock; returns the one it replaces. One with empty functions is the system's.
RetryClock set_retry_clock(RetryClock clock);

std::uint64_t retry_clock_now();
void retry_clock_pause(std::uint32_t milliseconds);

// The system's error code for a file larger than a caller will take.
int file_too_large();

}  // namespace quillet::platform
