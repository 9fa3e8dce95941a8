/*
 * Holds the process-wide settings that system calls and retries consult: a replaceable failure
 * injector and retry clock, the sync flag, and the flags that decide how the process ends. With
 * nothing installed, no failure is injected and the real clock is used. InputFile::read_all() is
 * built here on the read() each system supplies.
 */
#include "platform/platform.h"

#include "platform/system_calls.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <utility>

// What every system does alike.

namespace quillet::platform {
namespace {

std::atomic<bool> sync_enabled{true};

// Built on first use, so it can be reached even while statics of other files are still being
// constructed.
FailureInjector& injector() {
    static FailureInjector installed;
    return installed;
}

RetryClock& clock() {
    static RetryClock installed;
    return installed;
}

}  // namespace

// Hands back the injector that was installed, so a caller can put it back afterwards.
FailureInjector set_failure_injector(FailureInjector replacement) {
    return std::exchange(injector(), std::move(replacement));
}

int injected_failure(SystemCall call) {
    return injector() ? injector()(call) : 0;
}

RetryClock set_retry_clock(RetryClock replacement) {
    return std::exchange(clock(), std::move(replacement));
}

std::uint64_t retry_clock_now() {
    if (clock().now) {
        return clock().now();
    }
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

void retry_clock_pause(std::uint32_t milliseconds) {
    if (clock().pause) {
        clock().pause(milliseconds);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

namespace {

std::atomic<bool>& inside_exit() {
    static std::atomic<bool> inside{false};
    return inside;
}

std::atomic<bool>& exit_called() {
    static std::atomic<bool> called{false};
    return called;
}

}  // namespace

bool exit_process_called() {
    return exit_called();
}

void ending_inside_exit() {
    inside_exit() = true;
}

void exit_process(int code) {
    // Set before std::exit, so the handlers it runs already see exit_process_called() as true.
    exit_called() = true;
    std::fflush(nullptr);
    // exit() may not be called again while it runs: the process ends at once instead.
    if (inside_exit()) {
        std::_Exit(code);
    }
    std::exit(code);
}

void set_sync_to_disk(bool enabled) {
    sync_enabled = enabled;
}

bool sync_to_disk() {
    return sync_enabled;
}

int InputFile::read_all(std::string& bytes, std::size_t limit) {
    bytes.clear();
    char buffer[65536];
    for (;;) {
        const auto count = read(buffer, sizeof buffer);
        if (count < 0) {
            return error_;
        }
        if (count == 0) {
            return 0;
        }
        // Checked before appending, so bytes never grows past limit: with a limit of 100000, reads
        // of 65536 and 34464 are accepted and one further byte is refused. What was read earlier
        // stays in bytes.
        if (bytes.size() + static_cast<std::size_t>(count) > limit) {
            return file_too_large();
        }
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
}

}  // namespace quillet::platform
