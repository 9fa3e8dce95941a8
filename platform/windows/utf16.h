#pragma once

// Paths and system texts are UTF-8 inside the program and UTF-16 at the Windows API. These two
// conversions are the only place where the two meet; the window front-end uses them too.

#include <string>
#include <string_view>

namespace quillet::platform {

// UTF-8 to UTF-16. A byte that starts no valid sequence becomes U+FFFD.
std::wstring to_utf16(std::string_view utf8);

// UTF-16 to UTF-8. A lone surrogate becomes U+FFFD.
std::string to_utf8(std::wstring_view utf16);

}  // namespace quillet::platform
