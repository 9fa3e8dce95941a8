#pragma once

// The converter window on native Win32 controls: one currency pair, read left to right like a
// sentence, and below it the list of pairs. It is drawn from the window's definition
// (converter/form1_definition.h) by form_window.h; here the controls' notifications turn into
// the converter's events, and the converter's writes into window messages.

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "converter/window.h"
#include "win32/form_window.h"

namespace quillet::win32 {

class Form1Window : public FormWindow, public ConverterWindow {
  public:
    // Creates the window hidden, laid out for the DPI of the primary monitor.
    Form1Window();
    ~Form1Window() override;

    using FormWindow::control;
    // The control the handlers know by that name.
    HWND control(Control field) const;

    // The footer caption, as Windows-1252 bytes.
    void set_footer(std::string_view caption);

    // Shows the window where its definition places it, with the focus in its active control
    // and that control's whole text selected.
    void show();

    // What the window sees of a message before it is dispatched: a key goes to the
    // converter's key preview first (where the definition asks for it), then Tab, Shift+Tab
    // and Enter to the dialog manager. True when the message was used up.
    bool preview(MSG& message);

    // ConverterWindow
    std::string text(Control field) const override;
    void set_text(Control field, std::string_view text) override;
    void set_typed_text(Control field, std::string_view text) override;
    Control active_control() const override;
    void set_list_entries(const std::vector<std::string>& lines) override;
    void select_list_entry(int index) override;
    void set_list_text(std::string_view text) override;
    int list_entry() const override;
    std::string list_text() const override;
    void watch_table_file(const std::string& path) override;
    void warn(std::string_view message) override;
    void quit() override;
    std::optional<WindowCommand> choose_from_menu(const std::vector<MenuEntry>& entries) override;
    void focus_and_select(Control field) override;
    void show_guide(std::string_view text) override;

    // The system's notification of a change in the table file's folder (null until the file is
    // watched), for the message loop to wait on; and what the window does when it comes.
    HANDLE table_change() const { return table_change_; }
    void table_file_changed();

  private:
    LRESULT respond(HWND window, UINT message, WPARAM w, LPARAM l) override;
    ComboBox& list_box();
    const ControlDefinition& entry(Control control) const;
    Control control_of(HWND window) const;
    void field_changed(const ControlDefinition& field) override;
    void command(int code, HWND from);
    // Puts a name field's text right after a change (converter/name_field.h): characters the
    // table cannot store are refused with the system's beep. True when the field was
    // rewritten, its change handled by the rewrite.
    bool keep_storable(HWND field);

    // The handlers' name of each control, by declaration index.
    std::vector<Control> controls_;
    HWND list_ = nullptr;       // the list of pairs
    HWND list_edit_ = nullptr;  // its text part
    // The control that had the focus when the window was last deactivated, and until the
    // window first shows the one it will give it to: a box that opens takes the focus away,
    // and it comes back here when the window is active again.
    const ControlDefinition* kept_focus_ = &form().control(form().active_control);
    // A pick of the list is reported once the notifications of the user's action are through.
    bool pick_pending_ = false;
    HANDLE table_change_ = nullptr;
    // A right click asks for the menu where the pointer is; a key, beside the focus.
    bool menu_at_pointer_ = false;
    std::unique_ptr<class GuideWindow> guide_;
    // From the list's dropping down until it is closed on an entry or cancelled.
    bool dropped_down_ = false;
    bool pick_cancelled_ = false;
    // What the list showed when it opened, shown again when it is cancelled.
    std::wstring text_before_drop_;
    int index_before_drop_ = -1;
};

}  // namespace quillet::win32
