/*
 * Splits a command line in one left-to-right pass: each round skips separators, then gathers one
 * argument, until the text ends or a zero byte is met.
 */
#include "platform/command_line.h"

namespace quillet::platform {

std::vector<std::string> split_command_line(std::string_view command_line) {
    std::vector<std::string> arguments;
    std::size_t i = 0;
    // Positions past the end read as 0, so the loops below stop there, even inside an unclosed
    // quote.
    const auto at = [&](std::size_t k) -> unsigned char {
        return k < command_line.size() ? static_cast<unsigned char>(command_line[k]) : 0;
    };
    for (;;) {
        while (at(i) >= 1 && at(i) <= ' ') {
            ++i;
        }
        if (at(i) == 0) {
            return arguments;
        }
        std::string argument;
        // Quotes may open mid-argument: a"b c"d gives ab cd.
        while (at(i) > ' ') {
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

}  // namespace quillet::platform
