#pragma once

// Any of the program's windows on Win32, drawn from its definition (base/form_definition.h).
// This is the one place that turns an entry into what the user sees, the same way for every
// window: it makes the controls in tab order; places them and gives them their fonts for the
// DPI of the window's monitor; colours them (WM_CTLCOLOR*); paints what needs no window of its
// own (the panels with their bevels, and the labels whose size is fixed: each control costs
// start-up time, see bench/wine-startup.md); draws the labels and pictures that are controls;
// sizes the labels that take the size of their text and makes room for those that grow
// (FormDefinition::lay_out); and places the window on the screen as its definition says. The
// windows themselves (form1_window.h, check_form.h) add their events and their seam.
//
// Where a control gets its font: its entry's, or the window's (FormDefinition::font_of), made
// for the DPI by fonts.h; a label's text is laid out by the core (base/label_lines.h) and
// measured and drawn by text_layout.h; what an edit field and a combo box need of their own is
// edit_field.h and combo_box.h. Its colour is the one it shows (FormDefinition::colour_of).

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/form_definition.h"
#include "win32/combo_box.h"
#include "win32/fonts.h"
#include "win32/text_layout.h"
#include "win32/window_object.h"

namespace quillet::win32 {

// The identifier of a control, from its place among its window's entries: what the windows
// dispatch on, and what another program (or a test) finds a control by, given its name.
inline constexpr int first_control_id = 100;
int control_id(const FormDefinition& form, std::string_view name);

// The class of a window of the definition: "T" and the window's name.
std::wstring window_class_name(const FormDefinition& form);

class FormWindow : public WindowObject {
  public:
    enum class Kind {
        main,    // a window of its own, with the program's icon
        dialog,  // shown over the window the program has active, which it owns meanwhile
    };

    FormWindow(const FormDefinition& form, Kind kind);
    ~FormWindow() override;
    FormWindow(const FormWindow&) = delete;
    FormWindow& operator=(const FormWindow&) = delete;

    const FormDefinition& form() const { return form_; }

    // The control drawn for an entry; null for what the window paints itself, and before the
    // window is made.
    HWND control(const ControlDefinition& entry) const;
    HWND control(std::string_view name) const { return control(form_.control(name)); }
    // The entry of a control, or of one of its own windows (a list's text part and drop-down
    // list); null for none.
    const ControlDefinition* entry_of(HWND window) const;

    // A combo box of the window, made with it.
    ComboBox& combo_box(const ControlDefinition& entry);
    // The window that takes the focus for the control: a combo box's text part, or the
    // control; null while it is not made.
    HWND focus_window(const ControlDefinition& entry) const;

    // What a label shows, line by line.
    const std::vector<TextLine>& shown_lines(const ControlDefinition& entry) const;

    // The picture an image shows, stretched to its box; the window owns it. Until one is
    // given, the system's information sign.
    void set_picture(const ControlDefinition& entry, HICON picture);
    // The window's icons, big and small, which it owns: given to the window, now or when it is
    // made.
    void set_icons(HICON big, HICON small);

  protected:
    // Makes the window, hidden, and its controls, in creation order: first those the Tab key
    // visits, in its order (the dialog manager follows it), then the others, each in the place
    // and at the size the layout gives it, with its font, so that none is moved once made. The
    // window is made centred on the primary monitor at its size for the system's DPI, which is
    // that monitor's in all but a few setups, so that it is not moved either (the cost of each
    // move: bench/wine-startup.md). With Fields::when_shown the edit fields wait for
    // make_fields, and hold their texts until then.
    enum class Fields { with_window, when_shown };
    void create(Fields fields = Fields::with_window);
    // Makes the edit fields that create() left, each with the text written to it until then,
    // in its place in the creation order; what they notify while they are made reaches no
    // event of the window. Made with its text and font just before it shows, a field measures
    // its text in one drawing context, which its showing frees for the next control: under
    // Wine a fresh context costs three rounds of requests (see bench/wine-startup.md).
    void make_fields();
    // A control's text, which an edit field not made yet holds here.
    std::wstring text_of(const ControlDefinition& entry) const;
    // Writes a control's text. A control shows it, an edit field reporting the change through
    // its own notification, inside the call; a field not made yet holds it, and reports the
    // change through field_changed, inside the call too.
    void write_text(const ControlDefinition& entry, const std::wstring& text);
    // An edit field not made yet was given another text.
    virtual void field_changed(const ControlDefinition& entry);
    // The window, made by create() the first time it is asked for, for a window that need not
    // be made until it is used.
    HWND made();
    // Puts the window where its definition says, before it shows: centred on its monitor's
    // work area at each showing, or at the first only. Centred on another monitor than the
    // one it was laid out for, it takes that one's DPI.
    void place_on_screen();
    // Lays the labels' texts out anew, with the places and the window's size they need: after
    // a text changed.
    void arrange();
    // Shows the window modally over the program's active one, the focus in `focus`, until
    // modal_result_ is set (by the window's events) or the program is asked to quit; returns
    // the result, 0 for a quit.
    int run_modal(HWND focus);
    int modal_result_ = 0;
    // Destroys the window; what it and its controls say as they go reaches neither the drawing
    // nor the window's events. A window destroys itself with it before it lets go of what the
    // window shows.
    void destroy();

    // The messages the drawing leaves: the window's own events.
    virtual LRESULT respond(HWND window, UINT message, WPARAM w, LPARAM l) = 0;

  private:
    struct Part;

    LRESULT on_message(HWND window, UINT message, WPARAM w, LPARAM l) final;
    // Put in front of the controls' own procedures (subclass), with their part.
    static LRESULT control_procedure(HWND control, UINT message, WPARAM w, LPARAM l,
                                     WNDPROC original, void* data);
    void lay_out(UINT dpi) override;
    // Gives the controls their fonts, and a list its heights.
    void give_fonts();
    void give_font(Part& part, BOOL redraw);
    void give_icons();
    void create(Part& part, const std::wstring& text, std::optional<HWND> after);
    std::vector<Part*> creation_order();
    const Part* part_of(HWND window) const;
    HBRUSH brush_of(COLORREF colour);
    DWORD style() const;
    DWORD extended_style() const;
    SIZE window_size(int client_width, int client_height, UINT dpi) const;
    FallbackFonts& text_fonts(std::size_t font);
    // The panels and the labels that are not controls, over the window's colour.
    void paint(HDC dc);
    void paint_label(HDC dc, const Part& part, RECT box) const;
    void draw_item(const DRAWITEMSTRUCT& item);
    LRESULT control_brush(HDC dc, HWND control);

    const FormDefinition& form_;
    Kind kind_;
    std::vector<Part> parts_;
    FontSet fonts_;
    // The label fonts with the faces taken for the letters they lack, by font.
    std::vector<std::unique_ptr<FallbackFonts>> text_fonts_;
    std::vector<std::pair<COLORREF, HBRUSH>> brushes_;
    COLORREF colour_ = 0;  // the window's own
    HBRUSH brush_ = nullptr;
    HICON big_icon_ = nullptr;
    HICON small_icon_ = nullptr;
    UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
    bool placed_ = false;
    bool making_fields_ = false;
    RECT made_at_{};  // where the window was made, centred
};

}  // namespace quillet::win32
