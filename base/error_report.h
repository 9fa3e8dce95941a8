#pragma once

// Reporting errors that nothing handled where they happened: the "Application Error" box at
// start-up, and a box of the program's own when a handler fails later. The window layer
// installs a presenter that shows the box modally; without one the report goes to standard
// error, which suits tools and tests that link no window toolkit.

#include <functional>
#include <string>

namespace quillet {

class Error;

// UTF-8 texts, like the check dialog's.
struct ErrorReport {
    std::string title;
    std::string text;
};

using ErrorPresenter = std::function<void(const ErrorReport&)>;

// Installs the presenter; returns the one it replaces. An empty presenter restores the
// standard-error default.
ErrorPresenter set_error_presenter(ErrorPresenter presenter);

// The "Application Error" box for an error raised during start-up. The caller ends the
// process afterwards.
void report_application_error(const Error& error);

// The report of an error raised while an event was handled: the event goes no further, the
// program goes on.
void report_handler_error(const Error& error);

// The executable's file name without its directory.
std::string module_name();

// Marks one of the program's modal boxes (the check dialog, an error report, a warning) as up
// for as long as it lives. A box runs a message loop of its own, and the system still delivers
// through it a close request or the end of the session to the main window: the window's
// handlers leave such events alone while a box is up, so that none of them runs inside
// another one's box.
class ModalBoxUp {
  public:
    ModalBoxUp();
    ~ModalBoxUp();
    ModalBoxUp(const ModalBoxUp&) = delete;
    ModalBoxUp& operator=(const ModalBoxUp&) = delete;
};

bool modal_box_up();

}  // namespace quillet
