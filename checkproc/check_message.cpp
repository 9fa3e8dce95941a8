/*
 * Keeps one installed presenter and hands each message to it, or prints the message's three texts
 * to standard error while none is installed.
 */
#include "checkproc/check_message.h"

#include <cstdio>
#include <utility>

#include "base/error_report.h"

namespace quillet {
namespace {

// Built on first call, so start-up code elsewhere can already install one.
CheckPresenter& presenter() {
    static CheckPresenter installed;
    return installed;
}

}  // namespace

CheckPresenter set_check_presenter(CheckPresenter replacement) {
    return std::exchange(presenter(), std::move(replacement));
}

void show_check(const CheckMessage& message) {
    const ModalBoxUp box;
    if (presenter()) {
        presenter()(message);
        return;
    }
    std::fprintf(stderr, "%s\n%s\n%s\n", message.caption.c_str(), message.message.c_str(),
                 message.detail.c_str());
    std::fflush(stderr);
}

}  // namespace quillet
