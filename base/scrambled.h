#pragma once

// Text constants kept in the executable with every character code raised by a fixed amount,
// so they do not show up as plain text there. The plain literal is only an argument of a
// consteval function and never reaches the binary.

#include <array>
#include <cstddef>
#include <string>

namespace quillet {

template <std::size_t N>
struct ScrambledText {
    std::array<unsigned char, N> stored;
    unsigned char shift;

    std::string plain() const {
        std::string text(N, '\0');
        for (std::size_t i = 0; i < N; ++i) {
            text[i] = static_cast<char>(static_cast<unsigned char>(stored[i] - shift));
        }
        return text;
    }
};

template <std::size_t N>
consteval ScrambledText<N - 1> scramble(const char (&text)[N], unsigned char shift) {
    ScrambledText<N - 1> result{};
    result.shift = shift;
    for (std::size_t i = 0; i + 1 < N; ++i) {
        result.stored[i] = static_cast<unsigned char>(static_cast<unsigned char>(text[i]) + shift);
    }
    return result;
}

}  // namespace quillet
