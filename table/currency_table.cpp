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
#include "table/table_merge.h"

namespace quillet {

std::string left_currency_text;
std::string right_currency_text;
double conversie_factor = 0;
std::int32_t current_record = 0;
std::int32_t record_count = 0;

namespace {

void make_current(const CurrencyPair& pair) {
    left_currency_text = pair.left_name;
    right_currency_text = pair.right_name;
    conversie_factor = pair.factor;
}

CurrencyPair current_pair() {
    return {left_currency_text, right_currency_text, conversie_factor};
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

[[noreturn, gnu::noinline]] void raise_record_error(std::string class_name, std::string problem,
                                                    std::string_view file_name) {
    const void* caller = __builtin_extract_return_addr(__builtin_return_address(0));
    throw RecordError(std::move(class_name), std::move(problem), std::string(file_name), caller);
}

std::string factor_problem(std::string_view number, std::int32_t record, std::string_view what) {
    return "Factor \"" + cp1252_to_utf8(number) + "\" of record " + std::to_string(record) + " " +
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
std::string pair_in_words(const CurrencyPair& pair) {
    return cp1252_to_utf8(pair.left_name) + " <--> " + cp1252_to_utf8(pair.right_name) +
           ", factor " + short_factor_text(pair.factor);
}

// Reads records from the start of the file as start-up counts them: the end-of-data test
// comes after each whole record, and blank lines after the last record are no record.
// Stops one past the limit, which is enough to refuse, so a huge file cannot keep us reading.
std::vector<CurrencyRecord> read_records(TextReader& file, std::string_view file_name) {
    std::vector<CurrencyRecord> records;
    do {
        records.push_back(
            read_record(file, file_name, static_cast<std::int32_t>(records.size() + 1)));
    } while (!file.at_end_of_records() && records.size() <= table_limit);
    return records;
}

}  // namespace

RecordError::RecordError(std::string class_name, std::string problem, std::string file_name,
                         const void* address)
    : Error(std::move(class_name), problem + " in file " + file_name, address),
      problem_(std::move(problem)),
      file_name_(std::move(file_name)) {}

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
            records = read_records(file, config_file_name);
        } catch (const RecordError& error) {
            file.close();
            halt_with({std::string(read_check_caption), error.problem(), config_file_name});
        }
        guarded_close(file, config_file_name, true);
        record_count = static_cast<std::int32_t>(records.size());
        make_current(records.back());
    }

    if (record_count > table_limit) {
        show_check({"    Message", std::string(too_many_records), ""});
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

bool same_table(const TableReading& a, const TableReading& b) {
    return std::equal(a.records.begin(), a.records.end(), b.records.begin(), b.records.end(),
                      same_record);
}

TableReading read_currency_table() {
    TextReader file;
    guarded_reset(file, config_file_name, true);
    TableReading table{read_records(file, config_file_name)};
    guarded_close(file, config_file_name, true);
    return table;
}

std::optional<TableReading> look_at_currency_table() {
    TextReader file;
    // An empty file is what a program that writes the table anew in place leaves between
    // emptying it and writing: taken as a table of one empty pair, it would move the list off
    // the pair on show. The next look finds what was written.
    if (file.open(config_file_name) != 0 || file.eof()) {
        return std::nullopt;
    }
    try {
        TableReading table{read_records(file, config_file_name)};
        if (file.error() != 0) {
            return std::nullopt;
        }
        return table;
    } catch (const RecordError&) {
        return std::nullopt;
    }
}

namespace {

// How often a save reads and merges again when another program wrote the table meanwhile.
constexpr int save_attempts = 5;

SavedTable after_reading(const TableReading& as_read, std::int32_t place, TableReading now) {
    const Followed followed = TableAlignment(as_read.records, now.records).follow(place);
    record_count = now.count();
    const std::int32_t place_now =
        followed.how != Followed::How::gone ? followed.place : std::min(place, now.count());
    return {std::move(now), place_now};
}

[[noreturn]] void refuse_changed(const TableReading& as_read, std::int32_t place,
                                 const std::string& not_done) {
    halt_with({std::string(write_check_caption),
               "Pair " + std::to_string(place) + " (" +
                   pair_in_words(as_read.records[static_cast<std::size_t>(place - 1)]) +
                   ") has changed in the file since it was shown: " + not_done,
               config_file_name});
}

// What a save that is refused leaves undone, for its message.
std::string not_done(PairCommand command, std::int32_t place, bool changed,
                     const CurrencyPair& edited) {
    std::string what = changed ? pair_in_words(edited) + " was not saved" : std::string();
    const auto also = [&](const std::string& more) { what += (what.empty() ? "" : "; ") + more; };
    switch (command) {
        case PairCommand::none:
            break;
        case PairCommand::insert_after:
            also("no pair was added after it");
            break;
        case PairCommand::remove:
            also("it was not removed");
            break;
        case PairCommand::move_up:
        case PairCommand::move_down:
            also("pair " + std::to_string(place) + " was not moved");
            break;
    }
    return what;
}

// Carries the command out on the table as it is now, the pair on show at `at`; the place of the
// pair to show next.
std::int32_t carry_out(PairCommand command, std::vector<CurrencyRecord>& records, std::int32_t at) {
    const auto index = static_cast<std::size_t>(at - 1);
    switch (command) {
        case PairCommand::none:
            return at;
        case PairCommand::insert_after:
            records.insert(records.begin() + static_cast<std::ptrdiff_t>(index) + 1,
                           placeholder_record());
            return at + 1;
        case PairCommand::remove:
            records.erase(records.begin() + static_cast<std::ptrdiff_t>(index));
            return std::min(at, static_cast<std::int32_t>(records.size()));
        case PairCommand::move_up:
            std::swap(records[index], records[index - 1]);
            return at - 1;
        case PairCommand::move_down:
            std::swap(records[index], records[index + 1]);
            return at + 1;
    }
    return at;
}

}  // namespace

CurrencyRecord placeholder_record() {
    CurrencyRecord record;
    record.first_line = "------------";
    record.left_name = " ??";
    record.right_name = " ??";
    record.factor = 0;
    return record;
}

SavedTable save_currency_table(const TableReading& as_read, std::int32_t place,
                               PairCommand command) {
    if (halting()) {
        return {as_read, place};
    }
    const CurrencyPair edited = current_pair();
    const bool in_table = place >= 1 && place <= as_read.count();
    const bool changed =
        in_table && !same_pair(edited, as_read.records[static_cast<std::size_t>(place - 1)]);
    if (!in_table) {
        command = PairCommand::none;
    }
    if (!changed && command == PairCommand::none) {
        // Nothing to write, and so nothing written: the file keeps its bytes, in whatever form
        // another program or an editor left them, and needs no write access.
        return after_reading(as_read, place, read_currency_table());
    }
    // The pair it changes places with, for a move.
    const std::int32_t neighbour = command == PairCommand::move_up     ? place - 1
                                   : command == PairCommand::move_down ? place + 1
                                                                       : 0;

    for (int attempt = 1; attempt <= save_attempts; ++attempt) {
        platform::FileUpdate update;
        if (const int code = update.open(config_file_name); code != 0) {
            report_open_failure(code, config_file_name, true);
        }
        TextReader file;
        file.open(update);
        TableReading now{read_records(file, config_file_name)};
        if (file.error() != 0) {
            // What was read cannot be trusted, and acting on it could lose data.
            update.close();
            report_open_failure(file.error(), config_file_name, true);
        }
        // Every record the table holds now is written back: a record cut off to keep to the
        // limit would be lost, so such a table is left as it is; nor does a new pair take it
        // past the limit.
        if (now.count() > table_limit ||
            (command == PairCommand::insert_after && now.count() >= table_limit)) {
            update.close();
            halt_with({std::string(write_check_caption), std::string(too_many_records),
                       config_file_name});
        }
        // Of the pair on show only what the user changed is written, and only over that pair:
        // wherever else it went, it would destroy another pair or another edit. A command
        // touches the pair on show as it was shown, and for a move its neighbour as well.
        const TableAlignment alignment(as_read.records, now.records);
        const Followed followed = alignment.follow(place);
        const bool kept = followed.how == Followed::How::same;
        if ((changed || command == PairCommand::remove) && !kept) {
            update.close();
            refuse_changed(as_read, place, not_done(command, place, changed, edited));
        }
        if (command != PairCommand::none && followed.how == Followed::How::gone) {
            update.close();
            refuse_changed(as_read, place, not_done(command, place, changed, edited));
        }
        if (neighbour != 0) {
            const Followed next_to = alignment.follow(neighbour);
            if (next_to.how != Followed::How::same || !kept ||
                next_to.place != followed.place + (neighbour - place)) {
                update.close();
                refuse_changed(as_read, neighbour, not_done(command, place, changed, edited));
            }
        }
        if (changed) {
            CurrencyRecord& target = now.records[static_cast<std::size_t>(followed.place - 1)];
            static_cast<CurrencyPair&>(target) = edited;
            // As a reading will find it: the factor with the digits that are written.
            target.factor = parse_number(factor_text(edited.factor)).value;
        }
        const std::int32_t next = carry_out(command, now.records, followed.place);
        std::string content;
        for (const CurrencyRecord& record : now.records) {
            content += written_lines(record);
        }
        const int code = update.write(content);
        if (code == 0) {
            record_count = now.count();
            return {std::move(now), next};
        }
        if (update.changed_meanwhile()) {
            continue;
        }
        if (!update.kept_copy().empty()) {
            halt_with({std::string(write_check_caption),
                       io_error_text(code) + " while " + config_file_name +
                           " was overwritten: it may be cut short",
                       "Its whole new content is in " + update.kept_copy()});
        }
        halt_with({std::string(write_check_caption), io_error_text(code), update.failed_path()});
    }
    halt_with({std::string(write_check_caption),
               "Another program kept changing the file while it was saved: " +
                   not_done(command, place, changed, edited),
               config_file_name});
}

}  // namespace quillet
