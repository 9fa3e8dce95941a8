// Writes tests/base/extended_precision_cases.inc: operands of every shape with the results the
// x87 unit gives for them, the table that holds the other systems to the same bits. Run on x86
// with GCC or Clang, where long double is the x87 format:
//   build/tests/write_extended_precision_cases > tests/base/extended_precision_cases.inc
// The table is the stream's first operands of each shape, except where a shape's point is
// rarer: of the products and quotients off a tie it keeps those that a single rounding would
// get wrong, and around DBL_MAX as many rows of each side of the overflow: results kept at or
// below DBL_MAX, kept though beyond it (rounded down to it), refused where a single rounding
// would keep DBL_MAX, and refused beyond (a quotient has only the first side and the last).

#include <bit>
#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "base/extended_precision_inputs.h"

#ifndef QUILLET_HAVE_X87
#error "the table is written from the x87 unit's results"
#endif

namespace {

using quillet::test::Operation;
using quillet::test::Shape;

constexpr int rows_per_shape = 20;

std::uint64_t bits(double x) {
    return std::bit_cast<std::uint64_t>(x);
}

void write_row(double a, double b, Operation operation, const std::optional<double>& result) {
    std::printf("{0x%016" PRIx64 "u, 0x%016" PRIx64 "u, '%c', %s, 0x%016" PRIx64 "u},\n", bits(a),
                bits(b), static_cast<char>(operation), result ? "true" : "false",
                result ? bits(*result) : 0);
}

// The side of the overflow a result near DBL_MAX lies on: 0 kept, at or below DBL_MAX; 1 kept,
// rounded down to DBL_MAX from beyond it; 2 refused where a single rounding keeps DBL_MAX;
// 3 refused beyond.
int side_of(Operation operation, const quillet::test::Operands& x,
            const std::optional<double>& result, double once) {
    if (!result) {
        return std::isfinite(once) ? 2 : 3;
    }
    // The exact result less DBL_MAX, from a fused multiply-add that rounds only the difference.
    const bool beyond = operation == Operation::product
                            ? std::fma(std::fabs(x.a), std::fabs(x.b), -DBL_MAX) > 0
                            : std::fma(DBL_MAX, std::fabs(x.b), -std::fabs(x.a)) < 0;
    return beyond ? 1 : 0;
}

}  // namespace

int main() {
    if (quillet::test::x87_precision_control() != 3) {
        std::fprintf(stderr, "the x87 unit is not at extended precision\n");
        return 1;
    }
    std::printf("// Written by write_extended_precision_cases from the x87 unit; do not edit.\n");
    std::printf("// a, b, operation, accepted, result (bits of doubles)\n");
    // What users see first: the conversions whose last digit a single rounding changes.
    std::printf("// as typed in the window\n");
    const struct {
        double a;
        double b;
        Operation operation;
    } typed[] = {{47.97, 0.050, Operation::product},
                 {0.8006, 0.4, Operation::quotient},
                 {2, 0.0001, Operation::quotient},
                 {1, 0.0001, Operation::product},
                 {1.7310567779106506e308, 1.0384946108076789, Operation::product}};
    for (const auto& t : typed) {
        write_row(t.a, t.b, t.operation, quillet::test::on_x87(t.operation, t.a, t.b));
    }
    quillet::test::OperandStream stream(20270102);
    for (const Shape shape : quillet::test::all_shapes) {
        for (const Operation operation : {Operation::product, Operation::quotient}) {
            std::printf("// %s, %c\n", quillet::test::name_of(shape), static_cast<char>(operation));
            int written = 0;
            // Around DBL_MAX, the rows of each side of the overflow (see side_of). A quotient
            // is never rounded down to DBL_MAX, nor up past it at the first rounding: its
            // rows are those of the other two sides.
            int sides[4] = {};
            const int per_side =
                operation == Operation::product ? rows_per_shape / 4 : rows_per_shape / 2;
            while (written < rows_per_shape) {
                const quillet::test::Operands x = stream.next(shape, operation);
                const std::optional<double> result = quillet::test::on_x87(operation, x.a, x.b);
                const double once = operation == Operation::product ? x.a * x.b : x.a / x.b;
                if (shape == Shape::double_rounding) {
                    if (!result || bits(once) == bits(*result)) {
                        continue;
                    }
                }
                if (shape == Shape::near_max) {
                    int& side = sides[side_of(operation, x, result, once)];
                    if (side >= per_side) {
                        continue;
                    }
                    ++side;
                }
                ++written;
                write_row(x.a, x.b, operation, result);
            }
        }
    }
    return 0;
}
