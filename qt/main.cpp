#include <QApplication>

#include <cstdio>
#include <string>

#include "app/shell_options.h"
#include "app/startup.h"
#include "platform/command_line.h"
#include "qt/front_end.h"

namespace {

// Prints an answer to an option and ends: 0, or 1 when it could not be written (a closed or
// full standard output), so that a script can tell.
int print_and_end(const std::string& text) {
    const bool written = std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
    return written ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // The command line is the program's alone: its first argument names the table, whatever
    // it looks like, so Qt is given none of it to take its own options from. The two options
    // a shell user expects are answered before anything else: no display is needed for them
    // and no file is touched.
    const auto command_line =
        quillet::read_shell_command_line(quillet::platform::command_line_arguments(argc, argv));
    switch (command_line.request) {
        case quillet::ShellRequest::help:
            return print_and_end(quillet::help_text(argc > 0 ? argv[0] : ""));
        case quillet::ShellRequest::version:
            return print_and_end(quillet::version_text());
        case quillet::ShellRequest::run:
            break;
    }
    int toolkit_argc = 1;
    QApplication application(toolkit_argc, argv);
    quillet::QtFrontEnd front_end;
    return quillet::run_program(front_end, command_line.arguments);
}
