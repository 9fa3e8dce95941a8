#pragma once

// Opening the program's text files with a message on failure. Each routine shows the error
// text and the file name in the check dialog when the system refuses, then either ends the
// process with exit code 3 (halt set) or returns false to its caller. Names are used whole:
// a name cut short could open, and then overwrite, another file.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/text_file.h"
#include "checkproc/check_message.h"

namespace quillet {

// The check dialog's captions for what failed: opening a file, reading or writing it.
inline constexpr std::string_view open_check_caption = "  Check while file open procedure";
inline constexpr std::string_view read_check_caption = "  Check while file read procedure";
inline constexpr std::string_view write_check_caption = "  Check while file write procedure";

// Shows the message in the check dialog, then ends the process with exit code 3. From the
// moment it is called the program is on its way out, and nothing may be saved any more: a
// close request or the end of the session that reaches the window while the dialog is up
// must not write the table from a state the failure left half-done.
[[noreturn]] void halt_with(const CheckMessage& message);

// Whether halt_with has been called: the program is ending with exit code 3.
bool halting();

// "Error <code>: <the system's description>", without the description's trailing blanks,
// control characters and full stops; at most 250 characters.
std::string io_error_text(std::int32_t code);

// Shows the failed open for reading of a file, as guarded_reset does.
bool report_open_failure(int code, std::string_view file_name, bool halt);

// Opens an existing file for reading.
bool guarded_reset(TextReader& file, std::string_view file_name, bool halt);

// Opens a file for writing anew. Its old content stays until guarded_close puts the new one
// in place, so a failure anywhere before that leaves the file as it was. When it is the
// file's directory that refuses the new copy, the dialog names the directory.
bool guarded_rewrite(TextWriter& file, std::string_view file_name, bool halt);

// Closes a file read to its end. A read that failed part-way is reported like a failed open:
// what was read cannot be trusted, and acting on it could lose data.
bool guarded_close(TextReader& file, std::string_view file_name, bool halt);

// Puts the rewritten content in place. A failure of any write, flush, sync or rename is
// reported like a failed open for writing, and the old content is whole.
bool guarded_close(TextWriter& file, std::string_view file_name, bool halt);

}  // namespace quillet
