/*
 * Holds the process-wide hooks and the sync switch. An installed hook answers first; without one,
 * the injected failure is 0 and time comes from the real clock. The hook setters return the
 * previous hook, so a caller can put it back.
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

FailureInjector& injector() {
    static FailureInjector installed;
    return installed;
}

RetryClock& clock() {
    static RetryClock installed;
    return installed;
}

}  // namespace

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
    // Steady time is unaffected by changes to the wall clock, so differences between readings stay
    // meaningful.
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

void retry_clock_pause(std::uint32_t milliseconds) {
    // Tested separately from now, so either half of the clock can be replaced alone.
    if (clock().pause) {
        clock().pause(milliseconds);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// std::exit destroys static objects but not those on the callers' stacks.
void exit_process(int code) {
    std::fflush(nullptr);
    std::exit(code);
}

void set_sync_to_disk(bool enabled) {
    sync_enabled = enabled;
}

bool sync_to_disk() {
    return sync_enabled;
}

}  // namespace quillet::platform
