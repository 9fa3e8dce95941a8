#pragma once

// The program's one message dialog, seen from code that must not depend on a window toolkit.
// The window layer installs a presenter that shows the check dialog modally; without one,
// messages go to standard error, which suits tools and tests that link only the core.

#include <functional>
#include <string>

namespace quillet {

// The texts are UTF-8: they are paths and the system's own texts, in the system's encoding
// (UTF-8 on Linux; the Windows platform layer converts to it). Names and factors from the
// table, which are Windows-1252, are converted to it before they get here.
struct CheckMessage {
    std::string caption;  // window caption
    std::string message;  // first text
    std::string detail;   // second text, such as a file name
};

using CheckPresenter = std::function<void(const CheckMessage&)>;

// Installs the presenter; returns the one it replaces. An empty presenter restores the
// standard-error default.
CheckPresenter set_check_presenter(CheckPresenter presenter);

// Shows the message and returns when the user has closed it.
void show_check(const CheckMessage& message);

// A question in the check dialog: both its buttons show, "OK" and "Cancel", with the focus on
// "Cancel", so that Enter and Escape leave things as they are and only "OK" goes on. The
// window layer installs an asker beside its presenter; without one the question goes to
// standard error and the answer is no.
using CheckAsker = std::function<bool(const CheckMessage&)>;
CheckAsker set_check_asker(CheckAsker asker);

// True when the user answered "OK".
bool ask_check(const CheckMessage& message);

}  // namespace quillet
