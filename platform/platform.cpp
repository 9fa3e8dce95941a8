#include "platform/platform.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

// What every system does alike.

namespace quillet::platform {
namespace {

std::atomic<bool> sync_enabled{true};

}  // namespace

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
