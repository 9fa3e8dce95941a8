#include "converter/display.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "converter/form1.h"
#include "converter/number_format.h"
#include "table/currency_table.h"

namespace quillet {

void show_left_value(TForm1& form) {
    form.show_text(Control::E_left_currency_value, amount_text(left_currency_value));
}

void show_right_value(TForm1& form) {
    form.show_text(Control::E_right_currency_value, std::isnan(right_currency_value)
                                                        ? std::string(conversion_error)
                                                        : amount_text(right_currency_value));
}

void show_conversie_factor(TForm1& form) {
    form.show_text(Control::E_conversie_factor, factor_display_text(conversie_factor));
}

namespace {

// Writes the current record's names, factor and both amounts into the window.
void show_current_record(TForm1& form) {
    form.show_text(Control::E_left_currency_text, left_currency_text);
    show_left_value(form);
    form.show_text(Control::E_right_currency_text, right_currency_text);
    show_right_value(form);
    show_conversie_factor(form);
}

}  // namespace

void fill_currency_list(TForm1& form) {
    // One reading for every entry: each open of the file costs time, on Windows a virus
    // scanner's look too.
    const std::vector<CurrencyRecord> records = read_currency_records(record_count);
    std::vector<std::string> lines;
    lines.reserve(records.size());
    for (const CurrencyRecord& record : records) {
        lines.push_back(currency_list_line(record.left_name, record.right_name));
    }
    ConverterWindow& window = form.window();
    window.set_list_entries(lines);
    if (!records.empty()) {
        const CurrencyRecord& last = records.back();
        left_currency_text = last.left_name;
        right_currency_text = last.right_name;
        conversie_factor = last.factor;
        form.set_shown_pair({record_count, last});
        show_current_record(form);
    }
    window.select_list_entry(0);
    window.set_list_text("Click to choose currencies");
    current_record = 1;
}

void select_currency_record(TForm1& form, std::int32_t n) {
    read_currency_record(n);
    if (n > 0) {
        form.set_shown_pair({n, {left_currency_text, right_currency_text, conversie_factor}});
    }
    show_current_record(form);
}

void show_currency_table() {
    left_currency_value = 0;
    right_currency_value = 0;
    load_currency_table();
    fill_currency_list();
    select_currency_record(1);
}

void save_and_quit(TForm1& form) {
    if (form.ending()) {
        return;
    }
    save_pair_on_show(form);
    form.set_ending();
    // Ending the event loop closes the window, whose close handler comes back here: the flag
    // above keeps the table from being saved twice.
    form.window().quit();
}

void save_pair_on_show(TForm1& form) {
    const ShownPair now = save_currency_table(form.shown_pair());
    form.set_shown_pair(now);
    // A pair that another program removed, while nothing of it was changed here, leaves its
    // place: the window shows what stands there now, or the last pair.
    if (now.place > 0) {
        current_record = std::min(now.place, record_count);
    }
}

void fill_currency_list() {
    fill_currency_list(*Form1);
}

void select_currency_record(std::int32_t n) {
    select_currency_record(*Form1, n);
}

}  // namespace quillet
