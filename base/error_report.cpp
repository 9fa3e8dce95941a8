/*
 * Sends each report to the installed presenter, or to standard error when there is none, and
 * counts the boxes that are up. The count is raised before the presenter runs and drops when
 * present is left, even by an exception.
 */
#include "base/error_report.h"

#include <cstdio>
#include <utility>

#include "base/error.h"
#include "platform/platform.h"

namespace quillet {
namespace {

ErrorPresenter& presenter() {
    static ErrorPresenter installed;
    return installed;
}

// A count rather than a flag, because boxes can nest: when the inner of two closes, one is still
// up.
int boxes_up = 0;

void present(const ErrorReport& report) {
    const ModalBoxUp box;
    if (presenter()) {
        presenter()(report);
        return;
    }
    std::fprintf(stderr, "%s\n%s\n", report.title.c_str(), report.text.c_str());
    std::fflush(stderr);
}

}  // namespace

ModalBoxUp::ModalBoxUp() {
    ++boxes_up;
}

ModalBoxUp::~ModalBoxUp() {
    --boxes_up;
}

bool modal_box_up() {
    return boxes_up > 0;
}

ErrorPresenter set_error_presenter(ErrorPresenter replacement) {
    return std::exchange(presenter(), std::move(replacement));
}

std::string module_name() {
    const std::string path = platform::executable_path();
    // Counting down to 1 and reading k - 1 keeps the unsigned index from wrapping; a path without
    // a separator is returned whole.
    for (std::size_t k = path.size(); k > 0; --k) {
        if (platform::ends_directory(path[k - 1])) {
            return path.substr(k);
        }
    }
    return path;
}

void report_application_error(const Error& error) {
    present({"Application Error", application_error_text(error, module_name())});
}

void report_handler_error(const Error& error) {
    present({"Quillet", error.what()});
}

}  // namespace quillet
