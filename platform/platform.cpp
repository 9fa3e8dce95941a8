#include "platform/platform.h"

#include "platform/system_calls.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <utility>

// What every system does alike.

namespace quillet::platform {
namespace {

std::atomic<bool> sync_enabled{true};

FailureInjector& injector() {
    static FailureInjector installed;
    return installed;
}

}  // namespace

FailureInjector set_failure_injector(FailureInjector replacement) {
    return std::exchange(injector(), std::move(replacement));
}

int injected_failure(SystemCall call) {
    return injector() ? injector()(call) : 0;
}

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
