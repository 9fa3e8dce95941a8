#pragma once

namespace quillet {

class Error;

// The "Application Error" box for an error that nothing handled during start-up. The caller
// ends the process afterwards.
void show_application_error(const Error& error);

// The report of an error raised while an event was handled: the event goes no further, the
// program goes on.
void show_handler_error(const Error& error);

}  // namespace quillet
