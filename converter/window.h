#pragma once

// The seam between the converter's logic and a window toolkit. The logic sees its window only
// through this interface, in its own terms: controls by name, texts as Windows-1252 bytes, a
// list of lines. Each front-end (and the tests' fake window) implements it, and reports what
// the user does by calling the event entry points of TForm1.

#include <string>
#include <string_view>

namespace quillet {

class TForm1;

// The controls the logic reads, writes or asks about.
enum class Control {
    none,  // nothing in the window has the focus
    E_left_currency_text,
    E_left_currency_value,
    E_right_currency_text,
    E_right_currency_value,
    E_conversie_factor,
    CB_currencies,
    other,  // a control of the window the logic has no name for
};

class ConverterWindow {
  public:
    virtual ~ConverterWindow() = default;

    // The text of an edit field.
    virtual std::string text(Control field) const = 0;

    // The program writes a field's text. When it differs from what the field holds, the
    // field's change event runs inside this call, before it returns; the same text runs
    // nothing. Afterwards the field shows the start of its text.
    virtual void set_text(Control field, std::string_view text) = 0;

    // Replaces what the user is typing in a field by a text of the program's (the "0" for
    // input that is no number). The change event runs inside the call as for set_text, and
    // the caret stands after the text, so that typing goes on behind it.
    virtual void set_typed_text(Control field, std::string_view text) = 0;

    // The control that has, or is receiving, the keyboard focus.
    virtual Control active_control() const = 0;

    // The list of pairs. None of these runs the list's change event.
    virtual void clear_list() = 0;
    virtual void add_list_entry(std::string_view line) = 0;
    virtual void select_list_entry(int index) = 0;
    virtual void set_list_text(std::string_view text) = 0;

    // A modal warning box over the window, its message in UTF-8; returns when the user has
    // closed it, with the focus back where it was.
    virtual void warn(std::string_view message) = 0;

    // Ends the event loop once the current event has been handled.
    virtual void quit() = 0;

    // Where the window reports its events; set by TForm1 when it takes the window over.
    TForm1* form = nullptr;
};

}  // namespace quillet
