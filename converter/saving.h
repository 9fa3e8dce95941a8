#pragma once

// When the converter window writes the table back: a pick, a name field left, a pair command,
// and every way the program ends. Each save goes through save_currency_table, which writes only
// what the user changed.

namespace quillet {

class TForm1;

// Saves the table for the pair the form shows (save_currency_table). Afterwards the form holds
// the table as the save left it, and current_record follows the pair on show to where
// another program may have moved it (or, were it removed, stays within the table).
void save_pair_on_show(TForm1& form);

// Writes the table back and asks the application to end; does nothing a second time.
void save_and_quit(TForm1& form);

// Saves as closing would, when the program is ending without its window (the display is
// gone) and can show no box: a failure is said on standard error. False when the table could
// not be saved; true when it was, or when there was nothing to save (the window is already
// ending, or the program is ending with exit code 3).
bool save_before_ending();

}  // namespace quillet
