#pragma once

// The program: start-up in its fixed order, then the event loop.

#include <string>
#include <vector>

namespace quillet {

class FrontEnd;

// Runs the program on a front-end. arguments are the command line's, the program's own name
// first. Returns the exit code of a normal end, or of the "Application Error" box; the other
// ends leave the process from where they happen.
int run_program(FrontEnd& front_end, const std::vector<std::string>& arguments);

// The caption of the main window's footer label.
std::string footer_caption();

// Loads the program icon into the check dialog's picture and window icon. Raises an error
// when the file cannot be opened or holds no icon.
void load_program_icon(FrontEnd& front_end);

}  // namespace quillet
