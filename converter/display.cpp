#include "converter/display.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>

#include "app/toolkit.h"
#include "converter/form1.h"
#include "converter/number_format.h"
#include "table/currency_table.h"

namespace quillet {

void show_left_value() {
    Form1->set_field_text(Form1->E_left_currency_value,
                          to_qstring(amount_text(left_currency_value)));
}

void show_right_value() {
    Form1->set_field_text(Form1->E_right_currency_value,
                          to_qstring(amount_text(right_currency_value)));
}

void show_conversie_factor() {
    Form1->set_field_text(Form1->E_conversie_factor,
                          to_qstring(factor_display_text(conversie_factor)));
}

void fill_currency_list() {
    Form1->CB_currencies->clear();
    for (std::int32_t i = 1; i <= record_count; ++i) {
        select_currency_record(i);
        Form1->CB_currencies->addItem(
            to_qstring(currency_list_line(left_currency_text, right_currency_text)));
    }
    Form1->CB_currencies->setCurrentIndex(0);
    Form1->CB_currencies->setEditText("Click to choose currencies");
    current_record = 1;
}

void select_currency_record(std::int32_t n) {
    read_currency_record(n);
    Form1->set_field_text(Form1->E_left_currency_text, to_qstring(left_currency_text));
    show_left_value();
    Form1->set_field_text(Form1->E_right_currency_text, to_qstring(right_currency_text));
    show_right_value();
    show_conversie_factor();
}

void save_and_quit() {
    if (Form1->ending()) {
        return;
    }
    save_currency_table(current_record);
    Form1->set_ending();
    // Quitting closes the window, whose close handler comes back here: the flag above keeps
    // the table from being saved twice.
    QCoreApplication::quit();
}

}  // namespace quillet
