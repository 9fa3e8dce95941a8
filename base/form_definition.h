#pragma once

// The words a window is described in: each of the program's windows is one FormDefinition, a
// constant table of its controls with their places at 96 dpi, colours, fonts, captions and
// settings. The logic of a window keeps its definition beside it; a front-end draws the window
// from the table and adds only what its toolkit needs.

#include <cstddef>
#include <cstdint>
#include <functional>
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
        window_text,  // the system's colour for text in windows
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
inline constexpr Colour window_text{Colour::Source::window_text};
inline constexpr Colour gray{Colour::Source::rgb, 128, 128, 128};
inline constexpr Colour silver{Colour::Source::rgb, 192, 192, 192};
inline constexpr Colour yellow{Colour::Source::rgb, 255, 255, 0};

enum class Pitch { variable, fixed };

struct FontDefinition {
    std::string_view face{};  // empty: the window's font
    int height = 0;           // character height in pixels at 96 dpi
    bool bold = false;
    // The height of the face's character cells at that size (a line of the font), in pixels
    // at 96 dpi. Where the face does not come in the size the layout is scaled to, a face of
    // like look and the same pitch stands in, at this cell height scaled, so that the text
    // keeps its place in the layout.
    int cell = 0;
    Pitch pitch = Pitch::variable;

    friend constexpr bool operator==(const FontDefinition&, const FontDefinition&) = default;
};

// Whether a definition's font says all a front-end needs to make it: one of its own has a
// height and a cell at least as high (a font left empty is the window's).
constexpr bool complete(const FontDefinition& font) {
    return font.face.empty() ? font.height == 0 : font.height > 0 && font.cell >= font.height;
}

// Left, top inside the parent's client area, width and height, in pixels at 96 dpi.
struct Place {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

enum class Alignment { left, right, centre };
// Where a label's text breaks into lines: only where it has a line break; between words (a word
// longer than a line broken where it must be); or wherever a line is full (a path, whose
// separators are no places to break).
enum class LineBreaks { none, words, anywhere };
enum class Bevel { none, raised, lowered };

struct ControlDefinition {
    std::string_view name{};
    ControlKind kind = ControlKind::label;
    std::string_view parent{};  // empty: the window itself
    Place place{};
    Colour colour = parent_colour;
    FontDefinition font{};
    Colour text_colour = window_text;
    std::string_view caption{};
    // Where a label's text stands in its box.
    Alignment alignment = Alignment::left;
    bool centred_vertically = false;
    LineBreaks wrap = LineBreaks::none;
    // A label that takes the size of its text, from its place's left edge or, aligned right,
    // up to its right edge, and up from its place's bottom edge, so that the text stays
    // inside the window whatever size the face comes in; with line breaks it keeps its width.
    // Off, the label keeps its place and size.
    bool auto_size = false;
    // A label that grows down as far as its text needs, taking down the controls below it and
    // growing the ones it lies in, and the window (lay_out).
    bool grows = false;
    // Edit fields: a sunken border.
    bool border = true;
    // Edit fields: the whole text is selected when the field receives the focus other than by
    // a click (by Tab, or as the window's active control when it opens), so that typing
    // replaces it.
    bool select_on_entry = false;
    // Edit fields: the most characters the field takes; 0 for no limit of the program's own,
    // so that a long paste goes in whole rather than cut at a toolkit's default. (A front-end
    // may hold a field to what its system's control handles quickly: win32/field_length.h.)
    int max_length = 0;
    // Edit fields: lines of text, with a scroll bar, that may be read, selected and copied but
    // not changed (a document shown).
    bool read_only_lines = false;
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
    // Combo boxes: the height of one entry of the list, and how many entries the list shows
    // when it drops down.
    int item_height = 0;
    int drop_down_count = 8;
    // Images: the picture is scaled to fill the box.
    bool stretch = false;
};

// How much room a control's text takes, in a window's own units: the width of its widest line,
// how many lines, and how high each is. A front-end measures it; lay_out places by it.
struct TextExtent {
    int width = 0;
    int lines = 0;
    int line_height = 0;
};

// Where every control of a window stands, in the window's own units.
struct FormLayout {
    std::vector<Place> places;     // by declaration index, in the window's client area
    std::vector<int> shown_lines;  // by declaration index: of a label that grows, how many
                                   // lines it shows (the rest cut off); 0 for the others
    int client_width = 0;
    int client_height = 0;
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
    // Where the control stands among the window's entries, from 0.
    std::size_t index_of(const ControlDefinition& control) const;
    // The font a control is drawn in: its own, or the window's.
    FontDefinition font_of(const ControlDefinition& control) const;
    // The colour a control shows: its own, else its parent's, up to the window's.
    Colour colour_of(const ControlDefinition& control) const;
    // The place of a control in the window's client area, through its parents.
    Place place_in_window(const ControlDefinition& control) const;
    // The controls the Tab key visits, in order: the window's own children by their tab
    // order, each one's children (by theirs) in its place.
    std::vector<const ControlDefinition*> tab_sequence() const;

    // The window laid out in the units `scale` turns the 96-dpi lengths into (a DPI's pixels,
    // say), for its controls' texts as a front-end measured them (`texts`, by declaration
    // index; only labels' are read). A label that takes the size of its text takes it
    // (auto_size). A label that grows needs its lines' height beyond its own: it grows down by
    // that, the controls wholly below it move down, and those it lies in grow with it, the
    // window too. The client area grows no higher than `most`: a label whose lines do not fit
    // then shows as many as do, one at least.
    FormLayout lay_out(std::span<const TextExtent> texts, int most,
                       const std::function<int(int)>& scale) const;
};

// Whether every font of the definition says all a front-end needs (complete): each definition
// asserts it where it is compiled, so that a font a definition adds without its cell fails the
// build rather than a window when it opens.
constexpr bool fonts_complete(const FontDefinition& window_font,
                              std::span<const ControlDefinition> controls) {
    if (window_font.face.empty() || !complete(window_font)) {
        return false;
    }
    for (const ControlDefinition& control : controls) {
        if (!complete(control.font)) {
            return false;
        }
    }
    return true;
}

}  // namespace quillet
