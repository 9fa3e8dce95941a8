// The converter window's event handlers: conversion both ways, editing the pair on show,
// moving between pairs, and ending the program.

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "base/cp1252.h"
#include "base/error.h"
#include "base/error_report.h"
#include "base/exit_codes.h"
#include "base/extended_precision.h"
#include "base/locations.h"
#include "base/short_text.h"
#include "checkproc/check_message.h"
#include "checkproc/guarded_open.h"
#include "converter/amounts.h"
#include "converter/display.h"
#include "converter/form1.h"
#include "converter/keys.h"
#include "converter/number_format.h"
#include "converter/saving.h"
#include "platform/platform.h"
#include "table/currency_table.h"
#include "table/number_syntax.h"
#include "table/table_merge.h"

namespace quillet {

TForm1* Form1 = nullptr;

namespace {

// A factor of 0.0001 still divides, one below it does not. In extended precision the limit is
// the constant 0.0001 held there, just above one ten-thousandth and below the double nearest
// to it; no double lies between the two, so for a double the test is this one.
constexpr double smallest_divisor = 0.0001;

// Runs a handler; an error it raises is reported and stops that handler only.
template <typename Handler>
void run_handler(Handler handler) {
    try {
        handler();
    } catch (const Error& error) {
        report_handler_error(error);
    }
}

// What the window shows of the current record, to put back when an event fails half-way.
struct WindowState {
    TForm1& form;
    std::string left_name = left_currency_text;
    std::string right_name = right_currency_text;
    double factor = conversie_factor;
    std::int32_t record = current_record;
    TableReading table = form.table();
    std::int32_t table_place = form.table_place();
    TableReading listed = form.listed();

    void restore() const {
        left_currency_text = left_name;
        right_currency_text = right_name;
        conversie_factor = factor;
        current_record = record;
        form.take_table(table, table_place);
        form.set_listed(listed);
        form.write_field(Control::E_left_currency_text, left_name);
        form.write_field(Control::E_right_currency_text, right_name);
        show_left_value(form);
        show_right_value(form);
        show_conversie_factor(form);
    }
};

// Runs a step that reads the table file; if it fails, the window and the current record go
// back to what they were, so a later save cannot write one record's names over another's.
template <typename Step>
void keeping_record_on_failure(TForm1& form, Step step) {
    const WindowState before{form};
    try {
        step();
    } catch (const Error&) {
        before.restore();
        throw;
    }
}

}  // namespace

TForm1::TForm1(ConverterWindow& window) : window_(window) {
    window_.logic_ = this;
    Form1 = this;
}

TForm1::~TForm1() {
    window_.logic_ = nullptr;
    if (Form1 == this) {
        Form1 = nullptr;
    }
}

// ---------------------------------------------------------------- events

bool TForm1::handle(const WindowEvent& event) {
    switch (event.kind) {
        case WindowEvent::Kind::changed:
            changed(event.control);
            return false;
        case WindowEvent::Kind::exited:
            exited(event.control);
            return false;
        case WindowEvent::Kind::picked:
            picked(event.index);
            return false;
        case WindowEvent::Kind::list_text_edited:
            list_text_edited();
            return false;
        case WindowEvent::Kind::key_down:
            return key_down(event.key, event.shift);
        case WindowEvent::Kind::close:
            return close_requested();
        case WindowEvent::Kind::list_opening:
        case WindowEvent::Kind::table_file_changed:
            table_may_have_changed();
            return false;
        case WindowEvent::Kind::end:
            end_requested();
            return false;
        case WindowEvent::Kind::context_menu:
            if (!modal_box_up()) {
                open_menu();
            }
            return false;
        case WindowEvent::Kind::command:
            if (!modal_box_up()) {
                run_command(event.command);
            }
            return false;
    }
    return false;
}

// ---------------------------------------------------------------- the menu

bool TForm1::enabled(WindowCommand command) const {
    const bool in_table = table_place_ >= 1 && table_place_ <= table_.count();
    switch (command) {
        case WindowCommand::new_pair:
            return in_table && table_.count() < table_limit;
        case WindowCommand::remove_pair:
            // A table has at least one record.
            return in_table && table_.count() > 1;
        case WindowCommand::move_pair_up:
            return in_table && table_place_ > 1;
        case WindowCommand::move_pair_down:
            return in_table && table_place_ < table_.count();
        case WindowCommand::user_guide:
            return true;
    }
    return false;
}

std::vector<MenuEntry> TForm1::menu() const {
    std::vector<MenuEntry> entries = {
        {WindowCommand::new_pair, "New pair", "Ctrl+N"},
        {WindowCommand::remove_pair, "Remove pair", "Ctrl+Shift+Del"},
        {WindowCommand::move_pair_up, "Move pair up", "Ctrl+Shift+Up"},
        {WindowCommand::move_pair_down, "Move pair down", "Ctrl+Shift+Down"},
        {WindowCommand::user_guide, "User guide", "F1", true, true},
    };
    for (MenuEntry& entry : entries) {
        entry.enabled = enabled(entry.command);
    }
    return entries;
}

void TForm1::open_menu() {
    std::optional<WindowCommand> chosen;
    run_handler([&] { chosen = window_.choose_from_menu(menu()); });
    if (chosen) {
        run_command(*chosen);
    }
}

void TForm1::run_command(WindowCommand command) {
    if (ending_ || halting() || !enabled(command)) {
        return;
    }
    run_handler([&] {
        switch (command) {
            case WindowCommand::new_pair:
                pair_command(PairCommand::insert_after);
                // Typing names the new pair.
                window_.focus_and_select(Control::E_left_currency_text);
                break;
            case WindowCommand::remove_pair:
                remove_pair();
                break;
            case WindowCommand::move_pair_up:
                pair_command(PairCommand::move_up);
                break;
            case WindowCommand::move_pair_down:
                pair_command(PairCommand::move_down);
                break;
            case WindowCommand::user_guide:
                show_user_guide();
                break;
        }
    });
}

void TForm1::pair_command(PairCommand command) {
    SavedTable saved = save_currency_table(table_, table_place_, command);
    const std::int32_t place = saved.place;
    current_record = place;
    // The list shows the table as the command left it, on the pair it leaves current.
    const TableReading table = std::move(saved.table);
    fill_currency_list(*this, table);
    const CurrencyRecord& now = table.records[static_cast<std::size_t>(place - 1)];
    window_.select_list_entry(place - 1);
    window_.set_list_text(currency_list_line(now.left_name, now.right_name));
    current_record = place;
    select_currency_record(*this, table, place);
    const auto right = extended_product(left_currency_value, conversie_factor);
    right_currency_value = right ? *right : std::numeric_limits<double>::quiet_NaN();
    show_right_value(*this);
}

void TForm1::remove_pair() {
    const CurrencyRecord& pair = table_.records[static_cast<std::size_t>(table_place_ - 1)];
    const bool yes = ask_check({"  Remove pair",
                                "Remove pair " + std::to_string(table_place_) + " (" +
                                    cp1252_to_utf8(pair.left_name) + " <--> " +
                                    cp1252_to_utf8(pair.right_name) + ") from the table?",
                                config_file_name});
    if (yes) {
        pair_command(PairCommand::remove);
    }
}

void TForm1::show_user_guide() {
    // The guide that passed the check at start-up, read again: it is shown as it stands.
    const std::string path = join_path(program_dir, companion_document_name);
    platform::InputFile file;
    std::string bytes;
    int code = file.open(path);
    if (code == 0) {
        code = file.read_all(bytes, platform::largest_whole_read);
    }
    file.close();
    if (code != 0) {
        report_open_failure(code, path, false);
        return;
    }
    window_.show_guide(cp1252_to_utf8(bytes));
}

void TForm1::take_table(TableReading table, std::int32_t table_place) {
    table_ = std::move(table);
    table_place_ = table_place;
}

bool TForm1::pair_edited() const {
    if (table_place_ < 1 || table_place_ > table_.count()) {
        return false;
    }
    return !same_pair({left_currency_text, right_currency_text, conversie_factor},
                      table_.records[static_cast<std::size_t>(table_place_ - 1)]);
}

void TForm1::table_may_have_changed() {
    if (ending_ || modal_box_up() || halting()) {
        return;
    }
    run_handler([&] {
        // Another program may be half-way through writing the file: what cannot be read as a
        // table now is left for the next look, and a pair on show that cannot be found is left
        // on show as it was read.
        std::optional<TableReading> now = look_at_currency_table();
        if (!now || (same_table(*now, listed_) && same_table(*now, table_))) {
            return;
        }
        if (!same_table(*now, listed_)) {
            refill_currency_list(*this, *now);
        }
        const Followed followed = TableAlignment(table_.records, now->records).follow(table_place_);
        if (followed.how == Followed::How::gone) {
            return;
        }
        record_count = now->count();
        if (pair_edited()) {
            // The user's edit stays as typed: over the same pair wherever it stands, or, when
            // that pair was changed elsewhere as well, until a save reports the conflict.
            if (followed.how == Followed::How::same) {
                take_table(std::move(*now), followed.place);
                current_record = followed.place;
            }
            return;
        }
        // Left alone here: the window shows the table's version of the pair, and the left
        // amount converted with its factor.
        current_record = followed.place;
        select_currency_record(*this, *now, followed.place);
        const auto right = extended_product(left_currency_value, conversie_factor);
        right_currency_value = right ? *right : std::numeric_limits<double>::quiet_NaN();
        show_right_value(*this);
    });
}

void TForm1::end_requested() {
    // A box that is up still has its handler to finish; the window asks again once it is
    // gone.
    if (ending_ || modal_box_up() || halting()) {
        return;
    }
    try {
        save_and_quit(*this);
    } catch (const Error& error) {
        report_handler_error(error);
        // Asked to end, the program ends: the table, which could not be saved, is as it was.
        platform::exit_process(exit_file_failure);
    }
}

void TForm1::changed(Control field) {
    run_handler([&] {
        switch (field) {
            case Control::E_left_currency_text:
                E_left_currency_textChange(field);
                break;
            case Control::E_right_currency_text:
                E_right_currency_textChange(field);
                break;
            case Control::E_conversie_factor:
                E_conversie_factorChange(field);
                break;
            case Control::E_left_currency_value:
                E_left_currency_valueChange(field);
                break;
            case Control::E_right_currency_value:
                E_right_currency_valueChange(field);
                break;
            default:
                break;
        }
    });
}

void TForm1::exited(Control field) {
    // Closing the window moves the focus too; by then the table is saved and nothing more is.
    if (ending_ || modal_box_up()) {
        return;
    }
    run_handler([&] {
        if (field == Control::E_left_currency_text) {
            E_left_currency_textExit(field);
        } else if (field == Control::E_right_currency_text) {
            E_right_currency_textExit(field);
        }
    });
}

void TForm1::picked(int index) {
    if (modal_box_up()) {
        return;
    }
    picked_entry_ = index;
    run_handler([&] { CB_currenciesChange(Control::CB_currencies); });
}

void TForm1::list_text_edited() {
    if (modal_box_up()) {
        return;
    }
    picked_entry_.reset();
    run_handler([&] { CB_currenciesChange(Control::CB_currencies); });
}

bool TForm1::key_down(std::uint16_t virtual_key, ShiftState shift) {
    bool used = false;
    if (modal_box_up()) {
        return used;
    }
    run_handler([&] { FormKeyDown(Control::none, virtual_key, shift, used); });
    return used;
}

bool TForm1::close_requested() {
    // A close request or the end of the session that reaches the window through a box's own
    // message loop would save from inside the handler that showed the box, which may have
    // failed half-way (a refill that read only part of the table): the window stays, and the
    // box's owner decides what follows.
    if (modal_box_up()) {
        return false;
    }
    bool may_close = true;
    run_handler([&] { FormClose(Control::none, may_close); });
    return may_close;
}

// ---------------------------------------------------------------- writing the window

void TForm1::write_field(Control field, std::string_view text) {
    ++program_writes_;
    try {
        window_.set_text(field, text);
    } catch (...) {
        --program_writes_;
        throw;
    }
    --program_writes_;
}

void TForm1::write_number(Control field, std::string_view text, double value) {
    const auto known = std::find_if(written_.begin(), written_.end(),
                                    [field](const Written& w) { return w.field == field; });
    // Noted before the write, whose change event comes inside it.
    const Written before = known != written_.end() ? *known : Written{field, {}, 0};
    Written& now = known != written_.end() ? *known : written_.emplace_back(before);
    now.text = text;
    now.value = value;
    try {
        write_field(field, text);
    } catch (...) {
        now = before;
        throw;
    }
}

// The program's own writes are passed over, and only they: any other change of the field is
// the user's, typed or pasted, dropped there with the mouse, or set by another program or a
// screen reader, whichever control has the focus.
bool TForm1::acts_on(Control) const {
    return program_writes_ == 0;
}

// The number in an amount or factor field, with "," read as ".". A text that is no number
// turns the field into "0" at once, which runs the field's handler again on that text, and
// reads as 0. Empty when the number is beyond the range of a double.
std::optional<double> TForm1::read_number(Control field, double& variable) {
    std::string text = window_.text(field);
    // The text the program wrote there stands for the value it wrote.
    for (const Written& written : written_) {
        if (written.field == field && written.text == text) {
            return written.value;
        }
    }
    std::replace(text.begin(), text.end(), ',', '.');
    const ParsedNumber parsed = parse_number(text);
    if (parsed.error_position != 0) {
        variable = 0;
        window_.set_typed_text(field, "0");
        return 0.0;
    }
    if (std::isinf(parsed.value)) {
        return std::nullopt;
    }
    return parsed.value;
}

// Reports a number too large to work with, saying whether it is the number typed or the
// result of converting it; the amounts and the factor keep their values and are shown again
// in place of what was typed. After a pair switch, the left amount and the new factor give no
// right amount: it has none until a conversion can be made again.
void TForm1::refuse_too_large(TooLarge what) {
    const ModalBoxUp box;
    // Shown before the box comes up: behind it, too, the window shows no amount that is not
    // left x factor.
    show_left_value(*this);
    show_right_value(*this);
    show_conversie_factor(*this);
    switch (what) {
        case TooLarge::typed:
            window_.warn("The number typed is too large. The amounts keep their previous values.");
            break;
        case TooLarge::result:
            window_.warn(
                "The result of the conversion is too large. The amounts keep their previous "
                "values.");
            break;
        case TooLarge::pair_switch:
            window_.warn(
                "The result of the conversion is too large: the right amount cannot be "
                "shown.");
            break;
    }
}

// ---------------------------------------------------------------- handlers

void TForm1::convert_to_the_right(Control field, double& variable) {
    if (!acts_on(field)) {
        return;
    }
    const auto typed = read_number(field, variable);
    if (!typed) {
        refuse_too_large(TooLarge::typed);
        return;
    }
    const double before = variable;
    variable = *typed;
    const auto right = extended_product(left_currency_value, conversie_factor);
    if (!right) {
        variable = before;
        refuse_too_large(TooLarge::result);
        return;
    }
    right_currency_value = *right;
    show_right_value(*this);
}

void TForm1::E_left_currency_valueChange(Control sender) {
    convert_to_the_right(sender, left_currency_value);
}

void TForm1::E_conversie_factorChange(Control sender) {
    convert_to_the_right(sender, conversie_factor);
}

void TForm1::E_right_currency_valueChange(Control sender) {
    if (!acts_on(sender)) {
        return;
    }
    const auto typed = read_number(sender, right_currency_value);
    if (!typed) {
        refuse_too_large(TooLarge::typed);
        return;
    }
    if (conversie_factor >= smallest_divisor) {
        const auto left = extended_quotient(*typed, conversie_factor);
        if (!left) {
            refuse_too_large(TooLarge::result);
            return;
        }
        right_currency_value = *typed;
        left_currency_value = *left;
        show_left_value(*this);
    } else {
        right_currency_value = *typed;
        write_field(Control::E_left_currency_value, conversion_error);
    }
}

void TForm1::E_left_currency_textChange(Control sender) {
    left_currency_text = short_text(window_.text(sender));
}

void TForm1::E_right_currency_textChange(Control sender) {
    right_currency_text = short_text(window_.text(sender));
}

void TForm1::CB_currenciesChange(Control) {
    // The line picked names a record of the table as the list shows it.
    const TableReading listed = listed_;
    save_pair_on_show(*this);
    bool picked_gone = false;
    keeping_record_on_failure(*this, [&] {
        // An edit of the list's text picks no pair: the pair on show stays current.
        if (picked_entry_) {
            const Followed picked =
                TableAlignment(listed.records, table_.records).follow(*picked_entry_ + 1);
            if (picked.how != Followed::How::gone) {
                current_record = picked.place;
            } else {
                picked_gone = true;
            }
        }
        if (!same_table(table_, listed_)) {
            refill_currency_list(*this, table_);
        }
        if (!picked_gone) {
            right_currency_value = 0;
        }
        select_currency_record(*this, table_, current_record);
    });
    if (picked_gone) {
        // The pair that line named is no longer in the table: the list now shows what is, and
        // the window goes on with the pair it showed.
        if (current_record >= 1 && current_record <= table_.count()) {
            const CurrencyRecord& record =
                table_.records[static_cast<std::size_t>(current_record - 1)];
            window_.select_list_entry(current_record - 1);
            window_.set_list_text(currency_list_line(record.left_name, record.right_name));
        }
        show_right_value(*this);
        return;
    }
    const auto right = extended_product(left_currency_value, conversie_factor);
    if (!right) {
        // The left amount stays across pairs: no right amount is left x the new factor.
        right_currency_value = std::numeric_limits<double>::quiet_NaN();
        refuse_too_large(TooLarge::pair_switch);
        return;
    }
    right_currency_value = *right;
    show_right_value(*this);
}

void TForm1::name_field_left() {
    save_pair_on_show(*this);
    const std::int32_t remembered = current_record;
    keeping_record_on_failure(*this, [&] {
        // One reading, the save's, for the list and the pair: the list shows the table as the
        // pair on show is part of it.
        const TableReading table = table_;
        fill_currency_list(*this, table);
        current_record = remembered;
        select_currency_record(*this, table, current_record);
    });
}

void TForm1::E_left_currency_textExit(Control) {
    name_field_left();
}

void TForm1::E_right_currency_textExit(Control) {
    name_field_left();
}

void TForm1::FormClose(Control, bool& may_close) {
    try {
        save_and_quit(*this);
    } catch (const Error&) {
        // The table could not be saved: keep the window, and the user's edits, open.
        may_close = false;
        throw;
    }
}

// None of the commands' keys edits text in a field (Delete and Ctrl+Delete do, and Alt+Down
// opens the list).
void TForm1::FormKeyDown(Control, std::uint16_t& key, ShiftState shift, bool& used) {
    const bool alone = !shift.shift && !shift.alt && !shift.ctrl;
    const bool ctrl_shift = shift.ctrl && shift.shift && !shift.alt;
    if (key == keys::x && shift.alt && !shift.shift && !shift.ctrl) {
        save_and_quit(*this);
        used = true;
        return;
    }
    std::optional<WindowCommand> command;
    if (key == keys::n && shift.ctrl && !shift.shift && !shift.alt) {
        command = WindowCommand::new_pair;
    } else if (key == keys::delete_key && ctrl_shift) {
        command = WindowCommand::remove_pair;
    } else if (key == keys::arrow_up && ctrl_shift) {
        command = WindowCommand::move_pair_up;
    } else if (key == keys::arrow_down && ctrl_shift) {
        command = WindowCommand::move_pair_down;
    } else if (key == keys::f1 && alone) {
        command = WindowCommand::user_guide;
    } else if ((key == keys::f10 && shift.shift && !shift.ctrl && !shift.alt) ||
               (key == keys::menu && alone)) {
        used = true;
        open_menu();
        return;
    }
    if (command) {
        used = true;
        run_command(*command);
    }
}

}  // namespace quillet
