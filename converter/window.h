#pragma once

// The seam between the converter's logic and a window toolkit. The logic sees its window only
// through this interface, in its own terms: controls by name, texts as Windows-1252 bytes, a
// list of lines. Each front-end (and the tests' fake window) implements it, and reports what
// the user does, and what the program's writes set off, through report(): the one way events
// travel from a window to the logic.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// The commands of the window's menu, each with a shortcut that works anywhere in the window.
enum class WindowCommand { new_pair, remove_pair, move_pair_up, move_pair_down, user_guide };

// An entry of the menu, as the window shows it.
struct MenuEntry {
    WindowCommand command;
    std::string_view label;     // also its name for screen readers
    std::string_view shortcut;  // shown beside it
    bool enabled = true;
    bool separated = false;  // a separator before it
};

// Which of Shift, Alt and Ctrl are held with a key.
struct ShiftState {
    bool shift = false;
    bool alt = false;
    bool ctrl = false;
};

// An event of the window, as the logic hears of it.
struct WindowEvent {
    enum class Kind {
        changed,           // a field's text changed, typed by the user or set by the program
        exited,            // the focus moved from a name field to another control of the window
        picked,            // the user picked entry `index` (from 0) of the list
        list_text_edited,  // the user edited the list's text part
        key_down,          // a key went down, seen before the control with the focus
        close,             // the user asks to close the window
        // The list is about to open, or to step to another entry (a key, the wheel), and must
        // first show the table as it is now.
        list_opening,
        table_file_changed,  // the system reports a change of the table file
        // The program is asked to end from outside the window (a signal, the end of the
        // session): it saves as closing does and ends, with exit code 3 when it cannot save.
        end,
        context_menu,  // the user asks for the menu (a right click on the list or the window)
        command,       // an entry of the menu was chosen
    };
    Kind kind;
    Control control = Control::none;                    // changed, exited
    int index = -1;                                     // picked
    std::uint16_t key = 0;                              // key_down: its virtual-key code
    ShiftState shift{};                                 // key_down
    WindowCommand command = WindowCommand::user_guide;  // command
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
    // Replaces all entries by these lines, in order.
    virtual void set_list_entries(const std::vector<std::string>& lines) = 0;
    virtual void select_list_entry(int index) = 0;
    virtual void set_list_text(std::string_view text) = 0;
    // The entry the list has selected (-1 for none), and what its text part shows.
    virtual int list_entry() const = 0;
    virtual std::string list_text() const = 0;

    // From now on, reports table_file_changed whenever the system says that the file at that
    // path (or the directory entry for it) changed. Where the system tells nothing, nothing.
    virtual void watch_table_file(const std::string& path) = 0;

    // A modal warning box over the window, its message in UTF-8; returns when the user has
    // closed it, with the focus back where it was.
    virtual void warn(std::string_view message) = 0;

    // Pops the menu up where the user asked for it (at the pointer, or by the control with the
    // focus for a key) and returns the entry chosen, or nothing when it was closed without
    // one.
    virtual std::optional<WindowCommand> choose_from_menu(
        const std::vector<MenuEntry>& entries) = 0;

    // Moves the focus to a field, its whole text selected, so that typing replaces it.
    virtual void focus_and_select(Control field) = 0;

    // The user guide in a window of its own, its text (UTF-8) read-only; returns when the user
    // has closed it, with the focus back where it was.
    virtual void show_guide(std::string_view text) = 0;

    // Ends the event loop once the current event has been handled.
    virtual void quit() = 0;

  protected:
    // Passes an event to the logic that has taken the window over. The answer is the event's:
    // for a key, whether it was used and must go no further; for a close, whether the window
    // may close. Before the logic has the window (and after), nothing runs: a key goes on and
    // a close is allowed.
    bool report(const WindowEvent& event);
    bool attached() const { return logic_ != nullptr; }

  private:
    friend class TForm1;
    TForm1* logic_ = nullptr;
};

}  // namespace quillet
