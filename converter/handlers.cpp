#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <optional>

#include "app/error.h"
#include "app/toolkit.h"
#include "converter/display.h"
#include "converter/form1.h"
#include "table/currency_table.h"
#include "table/number_syntax.h"
#include "table/text_file.h"

namespace quillet {
namespace {

// Held in extended precision: just above one ten-thousandth, below the double nearest to it,
// so a factor of 0.0001 still divides.
constexpr long double division_threshold = 0.0001L;

// A result that a double cannot hold is refused rather than stored as an infinity.
std::optional<double> as_double(long double value) {
    if (!(std::fabs(value) <= static_cast<long double>(DBL_MAX))) {
        return std::nullopt;
    }
    return static_cast<double>(value);
}

// The number in an amount or factor field. A text that is no number turns the field into "0"
// at once, which runs the field's handler again on that text. Empty when the number is
// beyond the range of a double.
std::optional<double> read_number(QLineEdit* field, double& variable) {
    std::string text = to_bytes(field->text());
    std::replace(text.begin(), text.end(), ',', '.');
    const ParsedNumber parsed = parse_number(text);
    if (parsed.error_position != 0) {
        variable = 0;
        field->setText("0");
        return 0.0;
    }
    if (std::isinf(parsed.value)) {
        return std::nullopt;
    }
    return parsed.value;
}

// Reports a number too large to work with; the amounts and the factor keep their values and
// are shown again in place of what was typed.
void refuse_too_large() {
    QMessageBox box(QMessageBox::Warning, "Quillet",
                    "The number is too large. The amounts keep their previous values.",
                    QMessageBox::Ok, Form1);
    box.setObjectName("too_large");
    show_modal(box);
    show_left_value();
    show_right_value();
    show_conversie_factor();
}

// What the window shows of the current record, to put back when an event fails half-way.
struct ShownRecord {
    std::string left_name = left_currency_text;
    std::string right_name = right_currency_text;
    double factor = conversie_factor;
    std::int32_t record = current_record;

    void restore() const {
        left_currency_text = left_name;
        right_currency_text = right_name;
        conversie_factor = factor;
        current_record = record;
        Form1->set_field_text(Form1->E_left_currency_text, to_qstring(left_name));
        Form1->set_field_text(Form1->E_right_currency_text, to_qstring(right_name));
        show_left_value();
        show_right_value();
        show_conversie_factor();
    }
};

// Runs a step that reads the table file; if it fails, the window and the current record go
// back to what they were, so a later save cannot write one record's names over another's.
template <typename Step>
void keeping_record_on_failure(Step step) {
    const ShownRecord shown;
    try {
        step();
    } catch (const Error&) {
        shown.restore();
        throw;
    }
}

}  // namespace

void TForm1::E_left_currency_valueChange(QObject*) {
    if (!acts_on(E_left_currency_value)) {
        return;
    }
    const auto typed = read_number(E_left_currency_value, left_currency_value);
    const auto right =
        typed ? as_double(static_cast<long double>(*typed) * conversie_factor) : std::nullopt;
    if (!right) {
        refuse_too_large();
        return;
    }
    left_currency_value = *typed;
    right_currency_value = *right;
    show_right_value();
}

void TForm1::E_right_currency_valueChange(QObject*) {
    if (!acts_on(E_right_currency_value)) {
        return;
    }
    const auto typed = read_number(E_right_currency_value, right_currency_value);
    if (!typed) {
        refuse_too_large();
        return;
    }
    if (static_cast<long double>(conversie_factor) > division_threshold) {
        const auto left = as_double(static_cast<long double>(*typed) / conversie_factor);
        if (!left) {
            refuse_too_large();
            return;
        }
        right_currency_value = *typed;
        left_currency_value = *left;
        show_left_value();
    } else {
        right_currency_value = *typed;
        E_left_currency_value->setText(" error");
    }
}

void TForm1::E_conversie_factorChange(QObject*) {
    if (!acts_on(E_conversie_factor)) {
        return;
    }
    const auto typed = read_number(E_conversie_factor, conversie_factor);
    const auto right =
        typed ? as_double(static_cast<long double>(left_currency_value) * *typed) : std::nullopt;
    if (!right) {
        refuse_too_large();
        return;
    }
    conversie_factor = *typed;
    right_currency_value = *right;
    show_right_value();
}

void TForm1::E_left_currency_textChange(QObject*) {
    left_currency_text = to_bytes(E_left_currency_text->text(), short_text_limit);
}

void TForm1::E_right_currency_textChange(QObject*) {
    right_currency_text = to_bytes(E_right_currency_text->text(), short_text_limit);
}

void TForm1::CB_currenciesChange(QObject*) {
    save_currency_table(current_record);
    keeping_record_on_failure([&] {
        // An edit of the list's text picks no pair: the pair on show stays current.
        if (picked_entry_) {
            current_record = *picked_entry_ + 1;
        }
        right_currency_value = 0;
        select_currency_record(current_record);
    });
    const auto right = as_double(static_cast<long double>(left_currency_value) * conversie_factor);
    if (!right) {
        refuse_too_large();
        return;
    }
    right_currency_value = *right;
    show_right_value();
}

void TForm1::name_field_left() {
    const std::int32_t remembered = current_record;
    save_currency_table(current_record);
    keeping_record_on_failure([&] {
        fill_currency_list();
        current_record = remembered;
        select_currency_record(current_record);
    });
}

void TForm1::E_left_currency_textExit(QObject*) {
    name_field_left();
}

void TForm1::E_right_currency_textExit(QObject*) {
    name_field_left();
}

void TForm1::FormClose(QObject*, QCloseEvent* event) {
    try {
        save_and_quit();
    } catch (const Error&) {
        // The table could not be saved: keep the window, and the user's edits, open.
        event->ignore();
        throw;
    }
}

bool TForm1::FormKeyDown(QObject*, int virtual_key, Qt::KeyboardModifiers shift) {
    constexpr int key_x = 88;
    const auto held = shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (virtual_key == key_x && held == Qt::AltModifier) {
        save_and_quit();
        return true;
    }
    return false;
}

}  // namespace quillet
