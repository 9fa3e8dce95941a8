#pragma once

// The record on show, shared by the table file, the window and its handlers.

#include <cstdint>
#include <string>

namespace quillet {

extern std::string left_currency_text;
extern std::string right_currency_text;
extern double conversie_factor;
extern std::int32_t current_record;  // 1-based number of the record on show
extern std::int32_t record_count;    // records in the table, fixed at start-up

}  // namespace quillet
