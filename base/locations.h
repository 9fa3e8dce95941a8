#pragma once

// Where the program's files are: worked out once at start-up and never changed afterwards,
// so a later change of the current directory does not move the table file.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

inline constexpr std::string_view companion_document_name = "quillet.doc";
inline constexpr std::string_view default_table_name = "quillet.cfg";
inline constexpr std::string_view program_icon_name = "quillet.ico";

extern std::string program_dir;       // directory of the executable, whole, no trailing separator
extern std::string start_dir;         // current directory at start-up, whole
extern int start_dir_error;           // 0, or why the current directory could not be had
extern std::string config_file_name;  // path of the currency table file, whole

// Sets program_dir, start_dir and start_dir_error from what the system reports. A current
// directory that cannot be had (it was removed) leaves start_dir empty: no table may be
// looked for there, and certainly not in another directory instead.
void init_locations();

// Directory part of an executable's path, however long the path: one trailing separator is
// dropped, and the last separator before its last character ends the directory. On Windows a
// colon also ends it, so C:\conv.exe gives C:. A path cut short could only name a directory
// where the program's document and icon are not.
std::string directory_of_executable(std::string_view path, bool (*ends_directory)(char));

// Directory, one separator and file name, whole. The separator is added even when the
// directory already ends in one (a drive's root directory on Windows).
std::string join_path(std::string_view directory, std::string_view name);

// The default table's path: quillet.cfg in start_dir, whole however long. A path cut short
// could name another, existing file, which a save would then overwrite.
std::string default_table_path();

// The first argument after the program's name that is not empty, whole and unchanged (for the
// same reason); none when there is no argument. Empty arguments are passed over, but a command
// line of empty arguments only gives an empty one: it names no table, and start-up refuses it
// rather than take the default table in its place.
std::optional<std::string> first_argument(const std::vector<std::string>& arguments);

}  // namespace quillet
