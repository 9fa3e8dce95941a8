#pragma once

// Writing the current record into the converter window, and the routines that move between
// records. The window's change handlers run inside these writes; they ignore the amounts and
// the factor written here. Each routine writes to the form it is given; filling the list and
// selecting a record also come without one, for the one converter window, Form1, as start-up
// and the tests call them.

#include <cstdint>
#include <string_view>

namespace quillet {

class TForm1;
struct TableReading;

// What an amount field shows for a conversion that cannot be made.
inline constexpr std::string_view conversion_error = " error";

void show_left_value(TForm1& form);
// A right amount that no conversion could give (right_currency_value is NaN) shows as
// conversion_error.
void show_right_value(TForm1& form);
void show_conversie_factor(TForm1& form);

// Rebuilds the list of pairs, one line per record of the table as read, and sets
// current_record to 1. Afterwards the window shows the last record of the table. Without a
// reading, the table file is read.
void fill_currency_list(TForm1& form, const TableReading& table);
void fill_currency_list(TForm1& form);
void fill_currency_list();

// Makes record n of the table as read the current record and shows it; for n <= 0 shows the
// current record again. Without a reading, the table file is read.
void select_currency_record(TForm1& form, const TableReading& table, std::int32_t n);
void select_currency_record(TForm1& form, std::int32_t n);
void select_currency_record(std::int32_t n);

// The list's lines anew from a later reading of the table, keeping what it has selected: the
// same record where it stands now, and its new line in the text part where that showed the
// old one.
void refill_currency_list(TForm1& form, const TableReading& table);

// Start-up's filling of the window: both amounts 0, the table file read (created when it is
// missing), the list filled and the first pair shown; and the table watched from then on.
void show_currency_table();

}  // namespace quillet
