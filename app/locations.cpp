/*
 * Works out the program's directory and the current one, joins paths, and splits a command line
 * into arguments. init_locations fills program_dir and start_dir, which are empty until it has
 * run, and leaves config_file_name alone.
 */
#include "app/locations.h"

#include "platform/platform.h"
#include "table/text_file.h"

namespace quillet {

std::string program_dir;
std::string start_dir;
std::string config_file_name;

std::string directory_of_executable(std::string_view path, bool (*ends_directory)(char)) {
    std::string p = short_text(path);
    // One trailing separator is dropped before the scan, but a closing colon stays, as it belongs
    // to a drive's name.
    if (!p.empty() && ends_directory(p.back()) && p.back() != ':') {
        p.pop_back();
    }
    // The scan starts at the next-to-last character and never looks at the last one.
    for (std::size_t k = p.size() >= 2 ? p.size() - 1 : 0; k > 0; --k) {
        // The separator found is left out of the result: "/opt/quillet" gives "/opt". For
        // "/quillet" the result is empty, and join_path puts the separator back.
        if (ends_directory(p[k - 1])) {
            return p.substr(0, k - 1);
        }
    }
    return {};
}

std::string join_path(std::string_view directory, std::string_view name, std::size_t limit) {
    std::string path(directory);
    path += platform::path_separator();
    path += name;
    return short_text(path, limit);
}

std::vector<std::string> split_command_line(std::string_view command_line) {
    std::vector<std::string> arguments;
    std::size_t i = 0;
    // Reads past the end yield 0, so looking one character ahead needs no bounds check; a zero
    // byte inside the text ends it too.
    const auto at = [&](std::size_t k) -> unsigned char {
        return k < command_line.size() ? static_cast<unsigned char>(command_line[k]) : 0;
    };
    for (;;) {
        // A pair of quotes standing between arguments is skipped like a blank, so it adds no empty
        // argument.
        while ((at(i) >= 1 && at(i) <= ' ') || (at(i) == '"' && at(i + 1) == '"')) {
            i += at(i) == '"' ? 2 : 1;
        }
        if (at(i) == 0) {
            return arguments;
        }
        std::string argument;
        while (at(i) > ' ') {
            // Quotes may open in the middle of an argument and are not copied: a"b c"d becomes ab
            // cd. An unclosed quote runs to the end.
            if (at(i) == '"') {
                ++i;
                while (at(i) != 0 && at(i) != '"') {
                    argument += static_cast<char>(at(i++));
                }
                if (at(i) == '"') {
                    ++i;
                }
            } else {
                argument += static_cast<char>(at(i++));
            }
        }
        arguments.push_back(std::move(argument));
    }
}

std::string first_argument(const std::vector<std::string>& arguments) {
    // Entry 0 is the program's own name.
    for (std::size_t k = 1; k < arguments.size(); ++k) {
        if (!arguments[k].empty()) {
            return short_text(arguments[k]);
        }
    }
    return {};
}

void init_locations() {
    program_dir = directory_of_executable(platform::executable_path(), platform::ends_directory);
    start_dir = short_text(platform::current_directory());
}

}  // namespace quillet
