// Two doubles from the input, their product and quotient through the converter's arithmetic,
// against the x87 unit working the same in its extended format: the same double to the bit,
// and the same refusals. Built on x86, where clang's long double is that format.

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "base/extended_precision.h"

#if !(defined(__x86_64__) || defined(__i386__)) || LDBL_MANT_DIG != 64
#error "the harness compares with the x87 unit"
#endif

namespace {

std::optional<double> on_x87(long double value) {
    if (!(std::fabs(value) <= static_cast<long double>(DBL_MAX))) {
        return std::nullopt;
    }
    return static_cast<double>(value);
}

void expect_same(const std::optional<double>& got, const std::optional<double>& expected) {
    if (got.has_value() != expected.has_value() ||
        (got && std::bit_cast<std::uint64_t>(*got) != std::bit_cast<std::uint64_t>(*expected))) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool extended = [] {
        std::uint16_t control = 0;
        __asm__ volatile("fnstcw %0" : "=m"(control));
        return ((control >> 8) & 3) == 3;
    }();
    if (!extended) {
        std::abort();  // the unit would round at another precision and prove nothing
    }
    if (size < 16) {
        return 0;
    }
    double a = 0;
    double b = 0;
    std::memcpy(&a, data, sizeof a);
    std::memcpy(&b, data + 8, sizeof b);
    expect_same(quillet::extended_product(a, b), on_x87(static_cast<long double>(a) * b));
    expect_same(quillet::extended_quotient(a, b), on_x87(static_cast<long double>(a) / b));
    return 0;
}
