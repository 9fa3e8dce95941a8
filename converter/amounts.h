#pragma once

// The two amounts of the converter window, which the table does not hold: the right amount is
// the left amount times the factor of the pair on show.

namespace quillet {

extern double left_currency_value;
extern double right_currency_value;  // NaN where no conversion could give one

}  // namespace quillet
