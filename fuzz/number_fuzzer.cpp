// Any text through parse_number: it reports a whole number exactly when the text is one, and
// then its value is the correctly rounded one that the C library reads.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "table/number_syntax.h"

namespace {

bool digit(char c) {
    return c >= '0' && c <= '9';
}

// The number syntax, written once more on its own: blanks, sign, then something, made of
// digits, an optional point with digits and an optional exponent with at least one digit.
bool whole_number(std::string_view t, bool& has_mantissa_digit) {
    std::size_t i = t.find_first_not_of(' ');
    if (i == std::string_view::npos) {
        return false;
    }
    if (t[i] == '+' || t[i] == '-') {
        ++i;
    }
    if (i == t.size()) {
        return false;
    }
    const std::size_t mantissa_start = i;
    has_mantissa_digit = false;
    for (; i < t.size() && (digit(t[i]) || t[i] == '.'); ++i) {
        has_mantissa_digit = has_mantissa_digit || digit(t[i]);
    }
    const std::string_view mantissa = t.substr(mantissa_start, i - mantissa_start);
    if (mantissa.find('.') != mantissa.rfind('.')) {
        return false;
    }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
            ++i;
        }
        const std::size_t exponent_start = i;
        while (i < t.size() && digit(t[i])) {
            ++i;
        }
        if (i == exponent_start) {
            return false;
        }
    }
    return i == t.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const quillet::ParsedNumber parsed = quillet::parse_number(text);
    bool has_digit = false;
    const bool valid = whole_number(text, has_digit);

    if ((parsed.error_position == 0) != valid) {
        std::abort();
    }
    if (!valid) {
        // The failure value is built from digits alone: never negative, never NaN.
        if (parsed.error_position < 1 ||
            static_cast<std::size_t>(parsed.error_position) > size + 1 || !(parsed.value >= 0)) {
            std::abort();
        }
        return 0;
    }
    if (has_digit && text.find('\0') == std::string::npos) {
        if (parsed.value != std::strtod(text.c_str(), nullptr)) {
            std::abort();
        }
    }
    return 0;
}
