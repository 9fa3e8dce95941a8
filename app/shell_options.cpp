/*
 * Walks the arguments from the left until one settles the request, and builds the texts that
 * answer the two options. Two flags are carried along: whether the separator was seen, and whether
 * an empty argument was passed over. The text functions return strings and leave the printing to
 * their caller.
 */
#include "app/shell_options.h"

namespace quillet {

ShellCommandLine read_shell_command_line(const std::vector<std::string>& arguments) {
    ShellCommandLine result;
    // There is no program name to copy here, so the result is a run with an empty list.
    if (arguments.empty()) {
        return result;
    }
    result.arguments.push_back(arguments.front());
    bool after_separator = false;
    bool empty_passed_over = false;
    for (std::size_t k = 1; k < arguments.size(); ++k) {
        const std::string& argument = arguments[k];
        // Tested ahead of the separator's flag, so {"quillet", "--", "", "--help"} still reaches
        // "--help", and takes it as the path.
        if (argument.empty()) {
            empty_passed_over = true;
            continue;
        }
        // Once the separator was seen, a second "--" is a path too.
        if (!after_separator) {
            if (argument == "--help") {
                result.request = ShellRequest::help;
                return result;
            }
            if (argument == "--version") {
                result.request = ShellRequest::version;
                return result;
            }
            if (argument == "--") {
                after_separator = true;
                continue;
            }
        }
        result.arguments.push_back(argument);
        return result;
    }
    // Empty arguments and nothing else name no table, which start-up refuses: a script whose
    // table variable is empty must not get the default table.
    if (empty_passed_over) {
        // The added empty path keeps {"quillet", ""} distinct from {"quillet"}, a run on the
        // default table.
        result.arguments.emplace_back();
    }
    return result;
}

std::string help_text(std::string_view program_name) {
    const std::string name(program_name.empty() ? "quillet" : program_name);
    return "Usage: " + name + " [TABLE-FILE]\n" + "       " + name +
           " -- TABLE-FILE\n"
           "Converts amounts between the currency pairs kept in TABLE-FILE, by default\n"
           "quillet.cfg in the current directory. A missing table is created with eight\n"
           "placeholder pairs.\n"
           "\n"
           "The first argument is the table's path, whatever it looks like; only --help and\n"
           "--version are read as options, and after -- not even they. Empty arguments are\n"
           "passed over; a command line of empty arguments only names no table and is\n"
           "refused.\n"
           "\n"
           "  --help     print this text and exit\n"
           "  --version  print the version and exit\n"
           "\n"
           "Exit codes: 0 normal end, 1 unexpected error at start-up or no display,\n"
           "2 refused to start, 3 a file could not be opened, read or written, or a save\n"
           "was refused (the table is left as it was).\n";
}

std::string version_text() {
    // One operand must be a std::string, as + cannot join two character arrays.
    return std::string("quillet ") + QUILLET_VERSION + "\n";
}

}  // namespace quillet
