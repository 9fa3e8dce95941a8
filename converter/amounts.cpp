/*
 * Defines the two shared amounts, both zero until other code sets them.
 */
#include "converter/amounts.h"

namespace quillet {

double left_currency_value = 0;
double right_currency_value = 0;

}  // namespace quillet
