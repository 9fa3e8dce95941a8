// Any double through the display formats: no crash, the layout holds, and the fixed form
// reads back within half a unit of its last place.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "converter/number_format.h"
#include "table/number_syntax.h"

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < sizeof(double) + 1) {
        return 0;
    }
    double value = 0;
    std::memcpy(&value, data, sizeof value);
    const int decimals = data[sizeof value] % 6;

    const std::string text = quillet::format_fixed(value, decimals);
    quillet::amount_text(value);
    quillet::factor_display_text(value);

    if (!std::isfinite(value)) {
        require(text == "Nan" || text == "+Inf" || text == "-Inf");
        return 0;
    }
    const double magnitude = std::fabs(value);
    if (magnitude >= 0x1p120) {
        require(text.size() == 10 && text[2] == '.' && text[4] == 'E' && text[5] == '+');
        // Two significant digits: within 5% of the magnitude. Read in long double, because
        // near the largest double the rounded text lies beyond it.
        const long double back = std::strtold(text.c_str() + 1, nullptr);
        require(std::fabs(back - magnitude) <= 0.05L * magnitude);
        return 0;
    }
    const quillet::ParsedNumber back = quillet::parse_number(text);
    require(back.error_position == 0);
    require(std::signbit(back.value) == std::signbit(value));
    require(
        text.find('.') ==
        (decimals == 0 ? std::string::npos : text.size() - 1 - static_cast<std::size_t>(decimals)));
    // Half a unit of the last place, plus what the first rounding step may add: it rounds at
    // the 17th decimal (of the magnitude scaled below 16), so by design a double just below a
    // half-way point is written as if it lay on it.
    const long double unit = std::pow(10.0L, -decimals);
    const long double first_step = std::max(static_cast<long double>(magnitude), 1.0L) * 1e-16L;
    require(std::fabs(static_cast<long double>(back.value) - value) <= 0.5L * unit + first_step);
    return 0;
}
