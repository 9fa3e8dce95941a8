#pragma once

// The keys the window's logic acts on, by the virtual-key codes that a key-down event carries
// (WindowEvent::key): Windows' own codes, which the Qt front-end maps its keys to. Letters
// and digits are their upper-case ASCII codes.

#include <cstdint>

namespace quillet::keys {

inline constexpr std::uint16_t delete_key = 46;
inline constexpr std::uint16_t arrow_up = 38;
inline constexpr std::uint16_t arrow_down = 40;
inline constexpr std::uint16_t menu = 93;
inline constexpr std::uint16_t f1 = 112;
inline constexpr std::uint16_t f10 = 121;
inline constexpr std::uint16_t n = 'N';
inline constexpr std::uint16_t x = 'X';

}  // namespace quillet::keys
