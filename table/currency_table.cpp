#include "table/currency_table.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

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
// factor's 23, each with its line end. A file longer than record_count of these cannot hold
// what a save would write.
constexpr std::size_t longest_record = 3 * (short_text_limit + 2) + 23 + 2;

void make_current(const CurrencyRecord& record) {
    left_currency_text = record.left_name;
    right_currency_text = record.right_name;
    conversie_factor = record.factor;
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

}  // namespace

CurrencyRecord read_record(TextReader& file, std::string_view file_name) {
    CurrencyRecord record;
    record.first_line = file.read_line();
    record.left_name = file.read_line();
    record.right_name = file.read_line();
    const std::string number = file.read_number_text();
    if (!number.empty()) {
        // A number that breaks the syntax keeps its failure value: the digits read before it broke.
        record.factor = parse_number(number).value;
        if (std::isinf(record.factor)) {
            raise_error("FactorRangeError", "Conversion factor " + number +
                                                " out of range in file " + std::string(file_name));
        }
    }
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
        CurrencyRecord last;
        // Counting stops one past the limit: that is enough to refuse, and a huge file
        // cannot keep the start waiting.
        do {
            ++record_count;
            last = read_record(file, config_file_name);
        } while (!file.eof() && record_count <= table_limit);
        guarded_close(file, config_file_name, true);
        make_current(last);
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
        record = read_record(file, config_file_name);
    }
    guarded_close(file, config_file_name, true);
    if (n > 0) {
        make_current(record);
    }
}

void save_currency_table(std::int32_t index) {
    TextReader in;
    guarded_reset(in, config_file_name, true);
    const auto count = static_cast<std::size_t>(std::max(record_count, 0));
    in.keep_bytes(count * longest_record);
    std::vector<CurrencyRecord> records;
    records.reserve(count);
    for (std::int32_t i = 1; i <= record_count; ++i) {
        records.push_back(read_record(in, config_file_name));
    }

    std::string content;
    for (std::int32_t i = 1; i <= record_count; ++i) {
        const CurrencyRecord& stored = records[static_cast<std::size_t>(i - 1)];
        append_line(content, stored.first_line);
        if (i == index) {
            append_line(content, left_currency_text);
            append_line(content, right_currency_text);
            append_line(content, factor_text(conversie_factor));
        } else {
            append_line(content, stored.left_name);
            append_line(content, stored.right_name);
            append_line(content, factor_text(stored.factor));
        }
    }
    const bool unchanged = in.holds_exactly(content);
    guarded_close(in, config_file_name, true);
    if (unchanged) {
        // Writing the same bytes again would ask for write access and a flush to disk for
        // nothing: a table that may only be read can still be browsed, and picking another
        // pair costs no disk access beyond the reading.
        return;
    }

    TextWriter out;
    guarded_rewrite(out, config_file_name, true);
    out.write(content);
    guarded_close(out, config_file_name, true);
}

}  // namespace quillet
