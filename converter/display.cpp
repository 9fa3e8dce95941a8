/*
 * Moves currency records from a table reading into the shared names and factor, and from there
 * into the window's fields and list. The overloads that take a reading do the work; the shorter
 * ones read the table themselves or supply the global form. Filling starts the list afresh, while
 * refilling keeps the user's place and text when the table has changed.
 */
#include "converter/display.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/error_report.h"
#include "base/locations.h"
#include "checkproc/check_message.h"
#include "checkproc/guarded_open.h"
#include "converter/amounts.h"
#include "converter/form1.h"
#include "converter/number_format.h"
#include "table/currency_table.h"
#include "table/table_merge.h"

namespace quillet {

void show_left_value(TForm1& form) {
    form.write_number(Control::E_left_currency_value, amount_text(left_currency_value),
                      left_currency_value);
}

void show_right_value(TForm1& form) {
    // NaN marks a conversion that gave no number, so the field gets the error text through
    // write_field instead of a formatted amount.
    if (std::isnan(right_currency_value)) {
        form.write_field(Control::E_right_currency_value, conversion_error);
    } else {
        form.write_number(Control::E_right_currency_value, amount_text(right_currency_value),
                          right_currency_value);
    }
}

void show_conversie_factor(TForm1& form) {
    form.write_number(Control::E_conversie_factor, factor_display_text(conversie_factor),
                      conversie_factor);
}

namespace {

// Writes the current record's names, factor and both amounts into the window.
void show_current_record(TForm1& form) {
    form.write_field(Control::E_left_currency_text, left_currency_text);
    show_left_value(form);
    form.write_field(Control::E_right_currency_text, right_currency_text);
    show_right_value(form);
    show_conversie_factor(form);
}

}  // namespace

namespace {

// One line per record in table order, so entry k of the list stands for record k + 1.
std::vector<std::string> list_lines(const TableReading& table) {
    std::vector<std::string> lines;
    lines.reserve(table.records.size());
    for (const CurrencyRecord& record : table.records) {
        lines.push_back(currency_list_line(record.left_name, record.right_name));
    }
    return lines;
}

}  // namespace

void fill_currency_list(TForm1& form, const TableReading& table) {
    ConverterWindow& window = form.window();
    window.set_list_entries(list_lines(table));
    form.set_listed(table);
    // An empty table leaves the shared names, factor and fields as they were.
    if (!table.records.empty()) {
        // The last record goes into the fields, although the list and current_record are set to
        // the first below. With 100 records the fields show record 100 until
        // select_currency_record(1) is called, as show_currency_table does.
        const CurrencyRecord& last = table.records.back();
        left_currency_text = last.left_name;
        right_currency_text = last.right_name;
        conversie_factor = last.factor;
        form.take_table(table, table.count());
        show_current_record(form);
    }
    window.select_list_entry(0);
    window.set_list_text("Click to choose currencies");
    current_record = 1;
}

void refill_currency_list(TForm1& form, const TableReading& table) {
    ConverterWindow& window = form.window();
    // A reference to the form's own reading, so everything needed from it must be worked out
    // before set_listed replaces that reading at the end.
    const TableReading& before = form.listed();
    const std::vector<std::string> lines_before = list_lines(before);
    const std::vector<std::string> lines = list_lines(table);
    if (lines == lines_before) {
        // The lines name the same pairs (only factors or first lines changed): the list stays
        // as the user left it, the text being typed into its text part included.
        form.set_listed(table);
        return;
    }
    const int entry = window.list_entry();
    const std::string text = window.list_text();
    // Tells an untouched entry from text the user has typed. Only the former may be replaced by
    // the new line; typed text is put back as it was.
    const bool text_is_entry = entry >= 0 && entry < static_cast<int>(lines_before.size()) &&
                               text == lines_before[static_cast<std::size_t>(entry)];
    // Entries count from 0 and record places from 1, hence the + 1 here and the - 1 below.
    const Followed followed = TableAlignment(before.records, table.records).follow(entry + 1);
    window.set_list_entries(lines);
    // A record that is gone leaves the selection at the same position, or at the last entry if the
    // list is now shorter: entry 4 with three records left gives min(4, 2) = 2. An empty table
    // gives -1, and the old text is then kept.
    const int now = followed.how != Followed::How::gone ? followed.place - 1
                                                        : std::min(entry, table.count() - 1);
    window.select_list_entry(now);
    // Set after the selection, so that this text is what remains whatever selecting an entry puts
    // there.
    window.set_list_text(text_is_entry && now >= 0 ? lines[static_cast<std::size_t>(now)] : text);
    form.set_listed(table);
}

// Puts record n, counted from 1, on show. With n zero or negative the shared names and factor
// stay, and the form takes the new reading at the place it already had.
void select_currency_record(TForm1& form, const TableReading& table, std::int32_t n) {
    if (n > 0) {
        // Records beyond the end of the data read as empty names and factor 0.
        const CurrencyRecord record =
            n <= table.count() ? table.records[static_cast<std::size_t>(n - 1)] : CurrencyRecord{};
        left_currency_text = record.left_name;
        right_currency_text = record.right_name;
        conversie_factor = record.factor;
    }
    form.take_table(table, n > 0 ? n : form.table_place());
    show_current_record(form);
}

void fill_currency_list(TForm1& form) {
    fill_currency_list(form, read_currency_table());
}

void select_currency_record(TForm1& form, std::int32_t n) {
    select_currency_record(form, read_currency_table(), n);
}

// Amounts are zeroed first because filling and selecting both display them. Selecting record 1
// must follow the fill, which leaves the last record in the fields.
void show_currency_table() {
    left_currency_value = 0;
    right_currency_value = 0;
    load_currency_table();
    fill_currency_list();
    select_currency_record(1);
    Form1->window().watch_table_file(config_file_name);
}

void fill_currency_list() {
    fill_currency_list(*Form1);
}

void select_currency_record(std::int32_t n) {
    select_currency_record(*Form1, n);
}

}  // namespace quillet
