#include "table/currency_table.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "base/cp1252.h"
#include "base/error.h"
#include "base/exit_codes.h"
#include "base/locations.h"
#include "base/short_text.h"
#include "checkproc/check_message.h"
#include "checkproc/guarded_open.h"
#include "platform/platform.h"
#include "table/factor_text.h"
#include "table/number_syntax.h"

namespace quillet {

std::string left_currency_text;
std::string right_currency_text;
double conversie_factor = 0;
double left_currency_value = 0;
double right_currency_value = 0;
std::int32_t current_record = 0;
std::int32_t record_count = 0;

namespace {

// The most bytes a record takes as written: three texts of at most 250 characters and the
// factor's 23, each with its line end. A file longer than this many records cannot hold what
// a save would write.
constexpr std::size_t longest_record = 3 * (short_text_limit + 2) + 23 + 2;

void make_current(const CurrencyPair& pair) {
    left_currency_text = pair.left_name;
    right_currency_text = pair.right_name;
    conversie_factor = pair.factor;
}

CurrencyPair current_pair() {
    return {left_currency_text, right_currency_text, conversie_factor};
}

// The three lines a save writes for a pair.
std::string written_lines(const CurrencyPair& pair) {
    std::string lines;
    append_line(lines, pair.left_name);
    append_line(lines, pair.right_name);
    append_line(lines, factor_text(pair.factor));
    return lines;
}

void create_default_table() {
    TextWriter file;
    guarded_rewrite(file, config_file_name, true);
    std::string_view rest = default_table_content;
    while (!rest.empty()) {
        const auto end = rest.find("\r\n");
        file.write_line(rest.substr(0, end));
        rest.remove_prefix(end + 2);
    }
    guarded_close(file, config_file_name, true);
}

// The factor's text as it stands in the file, for a message: Windows-1252 bytes in UTF-8.
std::string shown_text(std::string_view bytes) {
    std::string text;
    for (const char byte : bytes) {
        const char32_t c = cp1252_to_unicode(static_cast<unsigned char>(byte));
        if (c < 0x80) {
            text.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            text.push_back(static_cast<char>(0xC0 | (c >> 6)));
            text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            text.push_back(static_cast<char>(0xE0 | (c >> 12)));
            text.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return text;
}

[[noreturn, gnu::noinline]] void raise_record_error(std::string class_name, std::string problem,
                                                    std::string_view file_name) {
    const void* caller = __builtin_extract_return_addr(__builtin_return_address(0));
    throw RecordError(std::move(class_name), std::move(problem), std::string(file_name), caller);
}

std::string factor_problem(std::string_view number, std::int32_t record, std::string_view what) {
    return "Factor \"" + shown_text(number) + "\" of record " + std::to_string(record) + " " +
           std::string(what);
}

// A number whose digits are not all zero but whose value is: it lies below the smallest
// double, and writing 0 in its place would change the user's factor.
bool vanished(std::string_view number, double value) {
    if (value != 0) {
        return false;
    }
    const auto exponent = number.find_first_of("Ee");
    return number.substr(0, exponent).find_first_of("123456789") != std::string_view::npos;
}

// A pair in a message: "DEM <--> EUR, factor 0.511291881196218".
std::string shown_pair(const CurrencyPair& pair) {
    return shown_text(pair.left_name) + " <--> " + shown_text(pair.right_name) + ", factor " +
           short_factor_text(pair.factor);
}

// Where the file holds the pair shown now: at its place, or else at the one other place that
// holds it (pairs inserted or removed before it). 0 when it holds it nowhere, or more than once
// and not at its place: which of them is the user's cannot be told.
std::int32_t place_now(const std::vector<CurrencyRecord>& records, const ShownPair& shown) {
    const auto count = static_cast<std::int32_t>(records.size());
    if (shown.place <= 0) {
        return 0;
    }
    if (shown.place <= count &&
        same_pair(records[static_cast<std::size_t>(shown.place - 1)], shown.pair)) {
        return shown.place;
    }
    std::int32_t found = 0;
    for (std::int32_t i = 1; i <= count; ++i) {
        if (same_pair(records[static_cast<std::size_t>(i - 1)], shown.pair)) {
            if (found != 0) {
                return 0;
            }
            found = i;
        }
    }
    return found;
}

// Reads records from the start of the file as start-up counts them: the end-of-data test
// comes after each whole record, and blank lines after the last record are no record.
// Stops one past the limit, which is enough to refuse, so a huge file cannot keep us reading.
std::vector<CurrencyRecord> read_records(TextReader& file) {
    std::vector<CurrencyRecord> records;
    do {
        records.push_back(
            read_record(file, config_file_name, static_cast<std::int32_t>(records.size() + 1)));
    } while (!file.at_end_of_records() && records.size() <= table_limit);
    return records;
}

}  // namespace

RecordError::RecordError(std::string class_name, std::string problem, std::string file_name,
                         const void* address)
    : Error(std::move(class_name), problem + " in file " + file_name, address),
      problem_(std::move(problem)),
      file_name_(std::move(file_name)) {}

bool same_pair(const CurrencyPair& a, const CurrencyPair& b) {
    return written_lines(a) == written_lines(b);
}

CurrencyRecord read_record(TextReader& file, std::string_view file_name, std::int32_t number) {
    CurrencyRecord record;
    // Blank lines with nothing after them are no record: the data has ended.
    if (file.at_end_of_records()) {
        return record;
    }
    record.first_line = file.read_line();
    record.left_name = file.read_line();
    record.right_name = file.read_line();
    const std::string text = file.read_number_text();
    if (file.passed_zero_byte()) {
        raise_record_error("RecordTextError",
                           "Record " + std::to_string(number) + " holds a zero byte: not text",
                           file_name);
    }
    // The data ended before the factor: the names it lacks would read as empty and the factor
    // as 0, and the next save would write them as the user's.
    if (text.empty()) {
        raise_record_error(
            "RecordCutShortError",
            "Record " + std::to_string(number) + " is cut short: the file ends before its factor",
            file_name);
    }
    const ParsedNumber parsed = parse_number(text);
    // Whatever value the program took instead (the digits before the text broke, 0, an
    // infinity) would be written over the user's factor at the next save.
    if (parsed.error_position != 0) {
        raise_record_error("FactorSyntaxError", factor_problem(text, number, "is not a number"),
                           file_name);
    }
    if (std::isinf(parsed.value) || vanished(text, parsed.value)) {
        raise_record_error("FactorRangeError", factor_problem(text, number, "is out of range"),
                           file_name);
    }
    record.factor = parsed.value;
    return record;
}

void load_currency_table() {
    record_count = 0;
    TextReader file;
    const int code = file.open(config_file_name);
    if (code == platform::file_not_found_code()) {
        create_default_table();
        record_count = 8;
    } else if (code != 0) {
        // Only a missing table is created: replacing one we merely could not read (no
        // permission, locked, a directory) would destroy the user's data.
        report_open_failure(code, config_file_name, true);
    } else {
        std::vector<CurrencyRecord> records;
        try {
            records = read_records(file);
        } catch (const RecordError& error) {
            file.close();
            halt_with({std::string(read_check_caption), error.problem(), config_file_name, false});
        }
        guarded_close(file, config_file_name, true);
        record_count = static_cast<std::int32_t>(records.size());
        make_current(records.back());
    }

    if (record_count > table_limit) {
        show_check({"    Message", "  To many currencies in configfile", "", true});
        platform::exit_process(exit_refused);
    }
}

void read_currency_record(std::int32_t n) {
    TextReader file;
    guarded_reset(file, config_file_name, true);
    // The current record changes only once the whole read has succeeded.
    CurrencyRecord record;
    for (std::int32_t i = 1; i <= n; ++i) {
        record = read_record(file, config_file_name, i);
    }
    guarded_close(file, config_file_name, true);
    if (n > 0) {
        make_current(record);
    }
}

std::vector<CurrencyRecord> read_currency_records(std::int32_t count) {
    TextReader file;
    guarded_reset(file, config_file_name, true);
    std::vector<CurrencyRecord> records;
    for (std::int32_t i = 1; i <= count; ++i) {
        records.push_back(read_record(file, config_file_name, i));
    }
    guarded_close(file, config_file_name, true);
    return records;
}

ShownPair save_currency_table(const ShownPair& shown) {
    if (halting()) {
        return shown;
    }
    TextReader in;
    guarded_reset(in, config_file_name, true);
    in.keep_bytes(table_limit * longest_record);
    const std::vector<CurrencyRecord> records = read_records(in);
    if (in.error() != 0) {
        guarded_close(in, config_file_name, true);
    }
    const auto count = static_cast<std::int32_t>(records.size());
    // Another program, or another window, may have changed the table since this window read
    // it. Every record it holds now is written back: a record cut off to keep to the limit
    // would be lost, so such a table is left as it is.
    if (count > table_limit) {
        in.close();
        halt_with({std::string(write_check_caption), "  To many currencies in configfile",
                   config_file_name, false});
    }
    // Of the pair on show only what the user changed is written, and only over the pair that
    // was shown: wherever else it went, writing it there would destroy another pair or another
    // edit, so the user is told instead.
    const CurrencyPair edited = current_pair();
    const bool changed = shown.place > 0 && !same_pair(edited, shown.pair);
    const std::int32_t place = place_now(records, shown);
    if (changed && place == 0) {
        in.close();
        halt_with({std::string(write_check_caption),
                   "Pair " + std::to_string(shown.place) + " (" + shown_pair(shown.pair) +
                       ") has changed in the file since it was shown: " + shown_pair(edited) +
                       " was not saved",
                   config_file_name, false});
    }

    std::string content;
    for (std::int32_t i = 1; i <= count; ++i) {
        const CurrencyRecord& stored = records[static_cast<std::size_t>(i - 1)];
        append_line(content, stored.first_line);
        content += written_lines(changed && i == place ? edited : stored);
    }
    record_count = count;
    const ShownPair now{place != 0 ? place : shown.place, changed ? edited : shown.pair};
    const bool unchanged = in.holds_exactly(content);
    guarded_close(in, config_file_name, true);
    if (unchanged) {
        // Writing the same bytes again would ask for write access and a flush to disk for
        // nothing: a table that may only be read can still be browsed, and picking another
        // pair costs no disk access beyond the reading.
        return now;
    }

    TextWriter out;
    guarded_rewrite(out, config_file_name, true);
    out.write(content);
    guarded_close(out, config_file_name, true);
    return now;
}

}  // namespace quillet
