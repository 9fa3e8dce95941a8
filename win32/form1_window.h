#pragma once

// The converter window on native Win32 controls: one currency pair, read left to right like a
// sentence, and below it the list of pairs. It turns the controls' notifications into the
// converter's events and the converter's writes into window messages.

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "converter/window.h"
#include "win32/toolkit.h"

namespace quillet::win32 {

class Form1Window : public WindowObject, public ConverterWindow {
  public:
    // Creates the window hidden, laid out for the DPI of the primary monitor.
    Form1Window();
    ~Form1Window() override;
    Form1Window(const Form1Window&) = delete;
    Form1Window& operator=(const Form1Window&) = delete;

    HWND handle() const { return window_; }
    // A control by its identifier (control_ids.h).
    HWND control(int id) const { return find(id); }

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
    // A control with its place in the 96-dpi layout.
    struct Placed {
        HWND window;
        RECT layout;  // left, top, right, bottom in the client area, at 96 dpi
    };

    HWND create(const wchar_t* kind, const wchar_t* text, DWORD style, DWORD extended, int id,
                RECT layout);
    // Left, top, width and height of a control at a DPI.
    static RECT placement(int id, RECT layout, UINT dpi);
    HWND find(int id) const;
    HWND field(Control control) const;
    Control control_of(HWND window) const;
    // Fonts and the window's size for a DPI; the controls move when it is another than before.
    void lay_out(UINT dpi) override;
    void command(int id, int code, HWND from);
    // The footer's labels sized to their texts.
    void fit_footer();
    // The panels and the labels that are not controls.
    void paint(HDC dc);
    LRESULT colour(HDC dc, HWND control);

    std::vector<Placed> placed_;
    HWND list_edit_ = nullptr;  // the text part of the list
    UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
    HFONT name_font_ = nullptr;
    HFONT number_font_ = nullptr;
    HFONT list_font_ = nullptr;
    HFONT footer_font_ = nullptr;
    HBRUSH gray_brush_;
    HBRUSH silver_brush_;
    HBRUSH yellow_brush_;
    HBRUSH face_brush_;
    // The control that had the focus when the window was last deactivated: a box that opens
    // takes the focus away, and it comes back here when the window is active again.
    HWND kept_focus_ = nullptr;
    // Until the window first shows, the fields' texts are kept here and the change events run
    // from here: start-up writes every record of the table into the hidden fields, and the
    // system's edit fields would lay out and measure each text. Showing the window puts the
    // last texts into the fields.
    bool shown_ = false;
    bool putting_in_place_ = false;
    std::string hidden_texts_[5];
    std::string* hidden_text(Control control);
    // A pick of the list is reported once the notifications of the user's action are through.
    bool pick_pending_ = false;
    bool pick_cancelled_ = false;
    // What the list showed when it opened, shown again when it is cancelled.
    std::wstring text_before_drop_;
    int index_before_drop_ = -1;
};

}  // namespace quillet::win32
