#pragma once

// The currency table file: records of four lines (a free first line, the left and the right
// currency name, the factor), at most 100 of them. Every operation opens the file, reads or
// writes it from its start and closes it again; nothing of it is kept between operations.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/error.h"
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

// A record that cannot be taken as it stands: its factor is not a number, or lies beyond the
// range of a double, or the record holds a zero byte, which no text does (the file is no
// table: an icon, a UTF-16 text). Any value put in its place would be written over the user's
// at the next save, so nothing goes on with such a table.
class RecordError : public Error {
  public:
    RecordError(std::string class_name, std::string problem, std::string file_name,
                const void* address);

    // What is wrong, naming the record: "Factor "abc" of record 3 is not a number".
    const std::string& problem() const { return problem_; }
    const std::string& file_name() const { return file_name_; }

  private:
    std::string problem_;
    std::string file_name_;
};

// Reads the next record, number `number` of the file. Past the end of the data its texts are
// empty and its factor 0. Raises a RecordError for a record that cannot be taken as it stands.
CurrencyRecord read_record(TextReader& file, std::string_view file_name, std::int32_t number);

// Counts the records of config_file_name and leaves the last one as the current record. Blank
// lines after the last record are no record. A missing file is created with the placeholder
// records. Refuses more than 100 records, and a record that cannot be taken as it stands (the
// check dialog names the file and the record; exit code 3).
void load_currency_table();

// Makes record n the current record (names and factor). Nothing is read for n <= 0.
void read_currency_record(std::int32_t n);

// Writes back every record the table holds now (another program may have added or removed
// some since start-up, and record_count follows), with the current record's names and factor
// at position index (none for index <= 0). When the file already holds exactly those bytes,
// nothing is written. A table that no longer has position index, or now holds more than 100
// records, is left as it is: the check dialog says so and the process ends with exit code 3.
// Nothing is saved once the program is ending with exit code 3.
void save_currency_table(std::int32_t index);

}  // namespace quillet
