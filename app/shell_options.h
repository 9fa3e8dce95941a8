#pragma once

// The command line as users of a Unix shell expect it: "--help" and "--version" answer and
// end, "--" makes the next argument the table's path whatever it looks like, and anything
// else first is the table's path, unchanged. The Windows program has no such options.

#include <string>
#include <string_view>
#include <vector>

namespace quillet {

enum class ShellRequest { run, help, version };

struct ShellCommandLine {
    ShellRequest request = ShellRequest::run;
    // For a run: the program's name, then the table's path when one was given; what
    // run_program takes.
    std::vector<std::string> arguments;
};

// arguments are the command line's, the program's own name first; arguments after the first
// are ignored. Empty arguments are passed over; when they are all there is (besides --), the
// path is an empty one, which start-up refuses.
ShellCommandLine read_shell_command_line(const std::vector<std::string>& arguments);

// What "--help" prints, naming the program as it was started.
std::string help_text(std::string_view program_name);

// What "--version" prints.
std::string version_text();

}  // namespace quillet
