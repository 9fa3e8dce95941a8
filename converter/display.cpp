#include "converter/display.h"

#include "converter/form1.h"
#include "converter/number_format.h"
#include "table/currency_table.h"

namespace quillet {

void show_left_value(TForm1& form) {
    form.show_text(Control::E_left_currency_value, amount_text(left_currency_value));
}

void show_right_value(TForm1& form) {
    form.show_text(Control::E_right_currency_value, amount_text(right_currency_value));
}

void show_conversie_factor(TForm1& form) {
    form.show_text(Control::E_conversie_factor, factor_display_text(conversie_factor));
}

void fill_currency_list(TForm1& form) {
    ConverterWindow& window = form.window();
    window.clear_list();
    for (std::int32_t i = 1; i <= record_count; ++i) {
        select_currency_record(form, i);
        window.add_list_entry(currency_list_line(left_currency_text, right_currency_text));
    }
    window.select_list_entry(0);
    window.set_list_text("Click to choose currencies");
    current_record = 1;
}

void select_currency_record(TForm1& form, std::int32_t n) {
    read_currency_record(n);
    form.show_text(Control::E_left_currency_text, left_currency_text);
    show_left_value(form);
    form.show_text(Control::E_right_currency_text, right_currency_text);
    show_right_value(form);
    show_conversie_factor(form);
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
    save_currency_table(current_record);
    form.set_ending();
    // Ending the event loop closes the window, whose close handler comes back here: the flag
    // above keeps the table from being saved twice.
    form.window().quit();
}

void fill_currency_list() {
    fill_currency_list(*Form1);
}

void select_currency_record(std::int32_t n) {
    select_currency_record(*Form1, n);
}

}  // namespace quillet
