#pragma once

// The currency table file: records of four lines (a free first line, the left and the right
// currency name, the factor), at most 100 of them. Every operation opens the file, reads or
// writes it from its start and closes it again; nothing of it is kept between operations.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

// A pair as the window shows it and a save writes it: the two currency names and the factor.
struct CurrencyPair {
    std::string left_name;
    std::string right_name;
    double factor = 0;
};

// A record of the file: its free first line and its pair.
struct CurrencyRecord : CurrencyPair {
    std::string first_line;
};

// Whether two pairs are one pair as the table holds it: a save would write both with the same
// three lines. The names compare byte for byte (a CR, LF or byte 26, which a save writes as a
// blank, as that blank); the factor by its 23-character written form, which is what a factor
// reads back as. So a factor that a file held with more digits than are written
// (0.5112918811962181), or that was typed with them, is the same factor as the one a save
// writes in its place, and a factor written once compares equal to itself read back.
bool same_pair(const CurrencyPair& a, const CurrencyPair& b);

// The pair a window shows, as the table held it when the window read it, and its place (1 for
// the first record; 0 while the window shows none). A save compares it with what the window
// holds now and with what the file holds, so as to write only what the user changed.
struct ShownPair {
    std::int32_t place = 0;
    CurrencyPair pair;
};

// A record that cannot be taken as it stands: its factor is not a number, or lies beyond the
// range of a double, or the data ends before it (the record is cut short), or the record holds
// a zero byte, which no text does (the file is no table: an icon, a UTF-16 text). Any value put
// in its place would be written over the user's at the next save, so nothing goes on with such
// a table.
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

// Reads the next record, number `number` of the file. Past the end of the data, where only
// blanks and line ends may be left, its texts are empty and its factor 0. Raises a RecordError
// for a record that cannot be taken as it stands.
CurrencyRecord read_record(TextReader& file, std::string_view file_name, std::int32_t number);

// Counts the records of config_file_name and leaves the last one as the current record. Blank
// lines after the last record are no record; an empty file, or one of blank lines only, reads
// as one record with empty names and factor 0. A missing file is created with the placeholder
// records. Refuses more than 100 records, and a record that cannot be taken as it stands (the
// check dialog names the file and the record; exit code 3).
void load_currency_table();

// Makes record n the current record (names and factor). Nothing is read for n <= 0.
void read_currency_record(std::int32_t n);

// The first `count` records, read in one pass: what read_currency_record would make current
// for 1, 2, ... count, one call each (records past the end of the data are empty, factor 0).
std::vector<CurrencyRecord> read_currency_records(std::int32_t count);

// Writes back every record the table holds now (another program or window may have changed,
// added or removed some since start-up; record_count follows) and, of the pair on show, only
// what the user changed: the current record, compared with `shown`.
// - Nothing changed: the file's pairs are written as they stand, its version of the pair on
//   show included.
// - The pair changed, and the file holds the pair shown at its place, or else at exactly one
//   other place (pairs were inserted or removed before it): the current record goes there.
// - The pair changed, and the file holds the pair shown nowhere or more than once (it was
//   edited elsewhere as well): nothing is written; the check dialog names the pair, the values
//   not saved and the file, and the process ends with exit code 3.
// A table that now holds more than 100 records is left as it is in the same way. When the
// file already holds exactly the bytes to write, nothing is written. Returns what the window
// is to remember of its pair from now on: its place now (the old one when it is nowhere), and
// the current record when that was written, else the pair as shown. Nothing is saved once the
// program is ending with exit code 3.
ShownPair save_currency_table(const ShownPair& shown);

}  // namespace quillet
