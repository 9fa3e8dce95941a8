#pragma once

// A converter window without a toolkit, for driving the handlers: it keeps the fields' texts,
// the focus and the list, runs change events inside program writes as a real window does,
// and offers what a person does (typing key by key, pasting, moving the focus, picking,
// pressing keys, closing).

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "converter/form1.h"
#include "converter/window.h"

namespace quillet::test {

class FakeWindow : public ConverterWindow {
  public:
    std::string text(Control field) const override {
        const auto found = fields.find(field);
        return found == fields.end() ? std::string() : found->second;
    }
    void set_text(Control field, std::string_view text) override {
        ++program_writes;
        if (on_program_write) {
            on_program_write(field);
        }
        write(field, text);
    }
    void set_typed_text(Control field, std::string_view text) override { write(field, text); }
    Control active_control() const override { return focus; }
    void set_list_entries(const std::vector<std::string>& lines) override {
        list = lines;
        list_index = -1;
    }
    void select_list_entry(int index) override {
        list_index = index;
        list_shown = index >= 0 && index < static_cast<int>(list.size()) ? list[index] : "";
    }
    void set_list_text(std::string_view text) override { list_shown = text; }
    int list_entry() const override { return list_index; }
    std::string list_text() const override { return list_shown; }
    void watch_table_file(const std::string& path) override { watched = path; }
    void warn(std::string_view message) override {
        warnings.emplace_back(message);
        if (while_warning) {
            while_warning();
        }
    }
    void quit() override { ++quits; }
    std::optional<WindowCommand> choose_from_menu(const std::vector<MenuEntry>& entries) override {
        menus.push_back(entries);
        return menu_choice;
    }
    void focus_and_select(Control field) override {
        focus = field;
        selected = field;
    }
    void show_guide(std::string_view text) override { guides.emplace_back(text); }

    // ---- What a person does.

    // Moves the focus to a control; leaving a name field for it is an exit.
    void move_focus(Control to) {
        const Control from = focus;
        focus = to;
        if (from != to) {
            report({.kind = WindowEvent::Kind::exited, .control = from});
        }
    }
    // Selects the whole text of a field and types over it key by key; after each key the
    // text is what the field held (the program may have rewritten it) with the key added.
    void type(Control field, std::string_view keys) {
        move_focus(field);
        if (keys.empty()) {
            write(field, "");
        }
        for (std::size_t i = 0; i < keys.size(); ++i) {
            write(field, (i == 0 ? std::string() : text(field)) + keys[i]);
        }
    }
    // Replaces a field's whole text at once.
    void paste(Control field, std::string_view content) {
        move_focus(field);
        write(field, content);
    }
    // A text that arrives in a field without the focus moving: dropped there with the mouse,
    // or set by another program or a screen reader.
    void drop(Control field, std::string_view content) { write(field, content); }
    void pick(int index) {
        move_focus(Control::CB_currencies);
        select_list_entry(index);
        report({.kind = WindowEvent::Kind::picked, .index = index});
    }
    void edit_list_text(std::string_view content) {
        move_focus(Control::CB_currencies);
        list_shown = content;
        report({.kind = WindowEvent::Kind::list_text_edited});
    }
    bool press(std::uint16_t key, ShiftState shift) {
        return report({.kind = WindowEvent::Kind::key_down, .key = key, .shift = shift});
    }
    bool close() { return report({.kind = WindowEvent::Kind::close}); }
    // The list about to open (or step with a key); the system telling of a change of the file;
    // a request to end from outside the window.
    void open_list() { report({.kind = WindowEvent::Kind::list_opening}); }
    void file_changed() { report({.kind = WindowEvent::Kind::table_file_changed}); }
    void end() { report({.kind = WindowEvent::Kind::end}); }
    // A right click on the list or the window; a menu entry chosen.
    void context_menu() { report({.kind = WindowEvent::Kind::context_menu}); }
    void command(WindowCommand chosen) {
        report({.kind = WindowEvent::Kind::command, .command = chosen});
    }

    std::map<Control, std::string> fields;
    Control focus = Control::E_left_currency_value;
    std::vector<std::string> list;
    int list_index = -1;
    std::string list_shown;
    std::string watched;  // the file the window was asked to watch
    // The menus popped up, and the entry the user chooses from the next (none: closed).
    std::vector<std::vector<MenuEntry>> menus;
    std::optional<WindowCommand> menu_choice;
    Control selected = Control::none;  // the field last focused with its text selected
    std::vector<std::string> guides;   // the texts the guide window showed
    std::vector<std::string> warnings;
    int quits = 0;
    int program_writes = 0;
    // Called before each program write, to act at a chosen moment of a redisplay.
    std::function<void(Control)> on_program_write;
    // Called while the warning box is up: what the system delivers through the box's loop.
    std::function<void()> while_warning;

  private:
    void write(Control field, std::string_view content) {
        std::string& held = fields[field];
        if (held == content) {
            return;
        }
        held = content;
        report({.kind = WindowEvent::Kind::changed, .control = field});
    }
};

}  // namespace quillet::test
