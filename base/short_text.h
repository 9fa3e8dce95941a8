#pragma once

// Texts inside the table file (names, first lines) and the paths the program builds are kept
// to 250 characters; a longer value is cut when it is stored.

#include <cstddef>
#include <string>
#include <string_view>

namespace quillet {

inline constexpr std::size_t short_text_limit = 250;

inline std::string short_text(std::string_view text, std::size_t limit = short_text_limit) {
    return std::string(text.substr(0, limit));
}

}  // namespace quillet
