#pragma once

// The words a window is described in: each of the program's windows is one FormDefinition, a
// constant table of its controls with their places at 96 dpi, colours, fonts, captions and
// settings. The logic of a window keeps its definition beside it; a front-end draws the window
// from the table and adds only what its toolkit needs.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace quillet {

enum class ControlKind {
    panel,      // a frame that other controls stand on, with bevels
    edit,       // a one-line edit field
    label,      // a line (or, with word wrap, lines) of text
    combo_box,  // a drop-down list with an editable text part
    image,      // a picture
    button,     // a push button
};

struct Colour {
    enum class Source {
        parent,       // none of its own: shows its parent's
        button_face,  // the system's colour for buttons and dialogs
        rgb,          // fixed, below
    };
    Source source = Source::parent;
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    friend constexpr bool operator==(const Colour&, const Colour&) = default;
};

inline constexpr Colour parent_colour{};
inline constexpr Colour button_face{Colour::Source::button_face};
inline constexpr Colour gray{Colour::Source::rgb, 128, 128, 128};
inline constexpr Colour silver{Colour::Source::rgb, 192, 192, 192};
inline constexpr Colour yellow{Colour::Source::rgb, 255, 255, 0};

struct FontDefinition {
    std::string_view face{};  // empty: the window's font
    int height = 0;         // character height in pixels at 96 dpi
    bool bold = false;
};

// Left, top inside the parent's client area, width and height, in pixels at 96 dpi.
struct Place {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

enum class Alignment { left, right, centre };
enum class Bevel { none, raised, lowered };

struct ControlDefinition {
    std::string_view name{};
    ControlKind kind = ControlKind::label;
    std::string_view parent{};  // empty: the window itself
    Place place{};
    Colour colour = parent_colour;
    FontDefinition font{};
    std::string_view caption{};
    // Where a label's text stands in its box.
    Alignment alignment = Alignment::left;
    bool centred_vertically = false;
    bool word_wrap = false;
    // A label that takes the size of its text; off, the label keeps its place and size.
    bool auto_size = false;
    // Edit fields: a sunken border.
    bool border = true;
    Bevel bevel_outer = Bevel::none;
    Bevel bevel_inner = Bevel::none;
    // The order among the controls of one parent that the Tab key follows, and whether Tab
    // stops at the control itself.
    int tab_order = -1;
    bool tab_stop = false;
    std::string_view accessible_name{};
    // Buttons: Enter presses the default one, Escape the cancel one; the number the dialog
    // ends with when it is pressed.
    bool default_button = false;
    bool cancel_button = false;
    int modal_result = 0;
    // Combo boxes: the height of one entry of the list.
    int item_height = 0;
    // Images: the picture is scaled to fill the box.
    bool stretch = false;
};

enum class FormPosition {
    screen_centre,        // centred on the screen each time it is shown
    screen_centre_first,  // centred at its first showing; later showings keep the place
};

struct FormDefinition {
    std::string_view name{};
    std::string_view caption{};
    int client_width = 0;  // at 96 dpi
    int client_height = 0;
    Colour colour = button_face;
    FontDefinition font{};
    // Fixed size with a dialog frame; with or without the system menu and its close box.
    bool system_menu = true;
    FormPosition position = FormPosition::screen_centre;
    // The window's key-down event sees every key before the control that has the focus.
    bool key_preview = false;
    std::string_view active_control{};
    // In declaration order.
    std::span<const ControlDefinition> controls{};

    // The control of that name; a name the table lacks is a fault of the program's own, and
    // raises std::logic_error.
    const ControlDefinition& control(std::string_view control_name) const;
    // The font a control is drawn in: its own, or the window's.
    FontDefinition font_of(const ControlDefinition& control) const;
    // The place of a control in the window's client area, through its parents.
    Place place_in_window(const ControlDefinition& control) const;
    // The controls the Tab key visits, in order: the window's own children by their tab
    // order, each one's children (by theirs) in its place.
    std::vector<const ControlDefinition*> tab_sequence() const;
};

}  // namespace quillet
