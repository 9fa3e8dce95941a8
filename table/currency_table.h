#pragma once

// The currency table file: records of four lines (a free first line, the left and the right
// currency name, the factor), at most 100 of them. Every operation opens the file, reads or
// writes it from its start and closes it again; nothing of it is kept between operations.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/text_file.h"
#include "table/current_record.h"

namespace quillet {

inline constexpr std::int32_t table_limit = 100;

// What a missing table file is created with: eight placeholder records, 216 bytes.
inline constexpr std::string_view default_table_content =
    "------------\r\n ??\r\n ??\r\n0\r\n"
    "------------\r\n ??\r\n ??\r\n0\r\n"
    "------------\r\n ??\r\n ??\r\n0\r\n"
    "------------\r\n ??\r\n ??\r\n0\r\n"
    "------------\r\n ??\r\n ??\r\n0\r\n"
    "------------\r\n ??\r\n ??\r\n0\r\n"
    "------------\r\n ??\r\n ??\r\n0\r\n"
    "------------\r\n ??\r\n ??\r\n0\r\n";

struct CurrencyRecord {
    std::string first_line;
    std::string left_name;
    std::string right_name;
    double factor = 0;
};

// Reads the next record. Past the end of the data its texts are empty and its factor 0. A
// factor beyond the range of a double raises an error naming the file.
CurrencyRecord read_record(TextReader& file, std::string_view file_name);

// Counts the records of config_file_name and leaves the last one as the current record. A
// missing file is created with the placeholder records. Refuses more than 100 records.
void load_currency_table();

// Makes record n the current record (names and factor). Nothing is read for n <= 0.
void read_currency_record(std::int32_t n);

// Writes the table back with the current record's names and factor at position index. When
// the file already holds exactly those bytes, nothing is written.
void save_currency_table(std::int32_t index);

}  // namespace quillet
