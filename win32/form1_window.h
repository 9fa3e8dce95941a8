#pragma once

// The converter window on native Win32 controls: one currency pair, read left to right like a
// sentence, and below it the list of pairs. It is drawn from the window's definition
// (converter/form1_definition.h), turns the controls' notifications into the converter's
// events and the converter's writes into window messages.

#include <windows.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/form_definition.h"
#include "converter/window.h"
#include "win32/toolkit.h"

namespace quillet::win32 {

class Form1Window : public WindowObject, public ConverterWindow {
  public:
    // Creates the window hidden, laid out for the DPI of the primary monitor. The panels, and
    // the labels of a fixed size, are painted by the window rather than made controls: each
    // control costs start-up time under Wine (see bench/RESULTS.md).
    Form1Window();
    ~Form1Window() override;
    Form1Window(const Form1Window&) = delete;
    Form1Window& operator=(const Form1Window&) = delete;

    HWND handle() const { return window_; }
    // A control by its identifier (control_ids.h).
    HWND control(int id) const { return find(id); }
    // The control drawn for an entry of the definition; null for what the window paints.
    HWND control(const ControlDefinition& entry) const;

    // The footer caption, as Windows-1252 bytes.
    void set_footer(std::string_view caption);

    // Shows the window centred on its monitor, with the focus in the left amount and its whole
    // text selected.
    void show();

    // What the window sees of a message before it is dispatched: a key goes to the
    // converter's key preview first, then Tab, Shift+Tab and Enter to the dialog manager.
    // True when the message was used up.
    bool preview(MSG& message);

    // ConverterWindow
    std::string text(Control field) const override;
    void set_text(Control field, std::string_view text) override;
    void set_typed_text(Control field, std::string_view text) override;
    Control active_control() const override;
    void clear_list() override;
    void add_list_entry(std::string_view line) override;
    void select_list_entry(int index) override;
    void set_list_text(std::string_view text) override;
    void warn(std::string_view message) override;
    void quit() override;

    LRESULT handle(HWND window, UINT message, WPARAM w, LPARAM l) override;

  private:
    // One control of the window's definition as the window draws it, in declaration order.
    struct Part {
        const ControlDefinition* entry = nullptr;
        Place place;            // in the window's client area, at 96 dpi
        int id = 0;             // the control's identifier; 0 for what the window paints
        HWND window = nullptr;  // null: painted by the window itself (paint)
        Control control = Control::other;
        std::size_t font = 0;  // in fonts_
        COLORREF colour = 0;
        HBRUSH brush = nullptr;
        // Edit fields: the text the logic wrote before the window first showed.
        std::string hidden_text;
        std::wstring accessible_name;
    };

    void create(Part& part);
    // Left, top, width and height of a control at a DPI.
    static RECT placement(const Part& part, UINT dpi);
    HWND find(int id) const;
    // The part of a control or of one of its own windows (the list's text part and drop-down
    // list); null for none.
    Part* part_of(HWND window);
    const Part* part_of(HWND window) const;
    Part& part_of(Control control);
    const Part& part_of(Control control) const;
    Control control_of(HWND window) const;
    HBRUSH brush_of(COLORREF colour);
    // Fonts and the window's size for a DPI; the controls move when it is another than before.
    void lay_out(UINT dpi) override;
    void command(int code, HWND from);
    // The labels that take the size of their texts, sized to them.
    void fit_labels();
    // The panels and the labels that are not controls.
    void paint(HDC dc);
    LRESULT colour(HDC dc, HWND control);

    std::vector<Part> parts_;
    FontSet fonts_;
    std::vector<std::pair<COLORREF, HBRUSH>> brushes_;
    COLORREF colour_ = 0;  // the window's own
    HBRUSH brush_ = nullptr;
    HWND list_ = nullptr;       // the list of pairs
    HWND list_edit_ = nullptr;  // its text part
    HWND list_box_ = nullptr;   // its drop-down list
    UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
    // The control that had the focus when the window was last deactivated: a box that opens
    // takes the focus away, and it comes back here when the window is active again.
    HWND kept_focus_ = nullptr;
    // Until the window first shows, the fields' texts are kept in their parts and the change
    // events run from there: start-up writes every record of the table into the hidden
    // fields, and the system's edit fields would lay out and measure each text. Showing the
    // window puts the last texts into the fields.
    bool shown_ = false;
    bool putting_in_place_ = false;
    // A pick of the list is reported once the notifications of the user's action are through.
    bool pick_pending_ = false;
    bool pick_cancelled_ = false;
    // What the list showed when it opened, shown again when it is cancelled.
    std::wstring text_before_drop_;
    int index_before_drop_ = -1;
};

}  // namespace quillet::win32
