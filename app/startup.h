#pragma once

namespace quillet {

// The program: start-up in its fixed order, then the event loop. Returns the exit code of a
// normal end; the other ends leave the process from where they happen.
int run_program(int argc, char** argv);

// Loads the program icon into the check dialog's picture and window icon. Raises an error
// when the file cannot be opened or holds no icon.
void load_program_icon();

// Sets the caption of the window's footer label.
void set_footer_caption();

}  // namespace quillet
