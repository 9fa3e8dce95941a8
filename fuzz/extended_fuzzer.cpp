// Two doubles from the input, their product and quotient through the converter's arithmetic,
// against the x87 unit working the same in its extended format: the same double to the bit,
// and the same refusals, as the unit's status word gives them after the store. Built on x86.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "base/extended_precision.h"
#include "base/extended_precision_inputs.h"

#ifndef QUILLET_HAVE_X87
#error "the harness compares with the x87 unit"
#endif

namespace {

void expect_same(const std::optional<double>& got, const std::optional<double>& expected) {
    if (!quillet::test::same_bits(got, expected)) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // At another precision the unit would round differently and prove nothing.
    static const bool extended = quillet::test::x87_precision_control() == 3;
    if (!extended) {
        std::abort();
    }
    if (size < 16) {
        return 0;
    }
    double a = 0;
    double b = 0;
    std::memcpy(&a, data, sizeof a);
    std::memcpy(&b, data + 8, sizeof b);
    expect_same(quillet::extended_product(a, b), quillet::test::x87_product(a, b));
    expect_same(quillet::extended_quotient(a, b), quillet::test::x87_quotient(a, b));
    return 0;
}
