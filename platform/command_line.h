#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillet::platform {

// The arguments of the program, its own name first, as the system hands them over.
std::vector<std::string> command_line_arguments(int argc, char** argv);

// The arguments of a Windows command line, the program's own name first: runs of characters
// 1 to 32 separate them, and double quotes enclose stretches that keep blanks and never belong
// to the argument. A pair of quotes standing alone ("") is an empty argument.
std::vector<std::string> split_command_line(std::string_view command_line);

}  // namespace quillet::platform
