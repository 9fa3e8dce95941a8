/*
 * Passes a message or question to whichever handler is installed, and falls back to standard error
 * when there is none. Presenter and asker are held and replaced separately, so installing one
 * leaves the other as it was.
 */
#include "checkproc/check_message.h"

#include <cstdio>
#include <utility>

#include "base/error_report.h"

namespace quillet {
namespace {

// Created at the first call, so a handler can be installed even while other static objects are
// still being constructed.
CheckPresenter& presenter() {
    static CheckPresenter installed;
    return installed;
}

CheckAsker& asker() {
    static CheckAsker installed;
    return installed;
}

}  // namespace

CheckAsker set_check_asker(CheckAsker replacement) {
    // The old asker is moved out to the caller, who can put it back later.
    return std::exchange(asker(), std::move(replacement));
}

bool ask_check(const CheckMessage& message) {
    const ModalBoxUp box;
    if (asker()) {
        return asker()(message);
    }
    std::fprintf(stderr, "%s\n%s\n%s\n(OK or Cancel: no one to answer, so Cancel)\n",
                 message.caption.c_str(), message.message.c_str(), message.detail.c_str());
    std::fflush(stderr);
    // With no one to ask, the answer has to be the one that changes nothing.
    return false;
}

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
