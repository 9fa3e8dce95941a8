#pragma once

// The currency table file: records of four lines (a free first line, the left and the right
// currency name, the factor), at most 100 of them. Every operation opens the file, reads or
// writes it from its start and closes it again; nothing of it is kept between operations.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/text_file.h"
#include "table/currency_record.h"
#include "table/current_record.h"

namespace quillet {

inline constexpr std::int32_t table_limit = 100;
// What the check dialog says of a table of more records than that.
inline constexpr std::string_view too_many_records = "  To many currencies in configfile";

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

// The table file as one reading found it: its records, as start-up counts them (blank lines
// after the last record are none; a file of more than 100 records is read one past the limit,
// enough to refuse it).
struct TableReading {
    std::vector<CurrencyRecord> records;
    std::int32_t count() const { return static_cast<std::int32_t>(records.size()); }
};

// Whether two readings found the same records, as a save writes them.
bool same_table(const TableReading& a, const TableReading& b);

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

// The whole table as it is now. A file that cannot be opened or read ends the process with
// exit code 3, after the check dialog; a record that cannot be taken as it stands raises a
// RecordError.
TableReading read_currency_table();

// The same for a look that is no step of the user's (the system says the file changed, the list
// is about to open): nothing when the file cannot be had as a table just now (missing, held,
// broken, empty, or half written by another program), and nothing is said of it.
std::optional<TableReading> look_at_currency_table();

// What a save changes of the table besides the user's edit of the pair on show.
enum class PairCommand {
    none,
    insert_after,  // a new pair after it, the placeholder of a new table, to be shown next
    remove,        // it is taken out; the pair after it (the one before, for the last) is next
    move_up,       // it changes places with the pair before it
    move_down,     // with the pair after it
};

// The pair a new table holds, and that a new pair starts as.
CurrencyRecord placeholder_record();

// The table after a save, and where the pair on show stands in it now (0: nowhere).
struct SavedTable {
    TableReading table;
    std::int32_t place = 0;
};

// Saves what the user changed of the pair on show, record `place` of `as_read` (the table as
// the window read it): the current record, compared with that record.
// - Nothing changed: nothing is written, and the file keeps its bytes, whatever form another
//   program gave them; it is only read, to say where the pair stands now.
// - Changed: the table as it is now is aligned with `as_read` (table_merge.h), and the
//   current record is written over the record that the alignment keeps the shown one as,
//   where it stands now (pairs inserted, removed or moved elsewhere are followed). Every other
//   record is written as the file now holds it, in the written form.
// - Changed, and the shown record was changed elsewhere too, or is gone, or cannot be told
//   from a copy of it: nothing is written; the check dialog names the pair, the values not
//   saved and the file, and the process ends with exit code 3. So it does for a table that has
//   grown past 100 records, which cannot be written without losing some.
// A write of another program between this save's reading and its writing is never
// overwritten: the save reads and merges again (a few times, then gives up, saying so). Nothing
// is saved once the program is ending with exit code 3.
//
// A command is carried out in the same save, on the table as it is now, where the alignment
// keeps the records it touches: the pair on show (changed elsewhere, or gone, it is not removed
// or moved, nor is a pair added after it), and for a move the pair it changes places with, which
// must still be its neighbour. Otherwise nothing is written, as for an edit. A new pair is not
// added to a table of 100. The place returned is that of the pair to show next.
SavedTable save_currency_table(const TableReading& as_read, std::int32_t place,
                               PairCommand command = PairCommand::none);

}  // namespace quillet
