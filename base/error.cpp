/*
 * Raises errors stamped with the place that called raise_error, and later turns that address into
 * the module offset shown in the report.
 */
#include "base/error.h"

#include <array>
#include <charconv>

#include "platform/platform.h"

namespace quillet {

// Must stay a real call: inlined, the return address read here would belong to the calling
// function's own caller.
[[gnu::noinline]] void raise_error(std::string class_name, const std::string& message) {
    const void* caller = __builtin_extract_return_addr(__builtin_return_address(0));
    throw Error(std::move(class_name), message, caller);
}

std::string application_error_text(const Error& error, std::string_view module_name) {
    std::array<char, 32> hex{};
    const auto offset = static_cast<std::uint32_t>(platform::code_offset(error.address()));
    char* end = std::to_chars(hex.data(), hex.data() + hex.size(), offset, 16).ptr;
    std::string digits(hex.data(), end);
    for (char& c : digits) {
        if (c >= 'a' && c <= 'f') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    // The offset has 32 bits, so at most 8 digits, and the subtraction cannot wrap: 1A2B becomes
    // 00001A2B.
    digits.insert(0, 8 - digits.size(), '0');

    std::string message = error.what();
    std::string text = "Exception " + error.class_name() + " in module " +
                       std::string(module_name) + " at " + digits + ".\n" + message;
    if (!message.empty() && message.back() != '.') {
        text += '.';
    }
    return text;
}

}  // namespace quillet
