/*
 * Describes the converter window as constant data for a front-end to build: fonts, an array of
 * controls nested by parent name, and the window's own settings. Checks run while compiling tie
 * the array to the names that the handlers and start-up use, so a control of theirs that is
 * renamed, dropped or put out of order stops the build instead of failing in a running window. At
 * run time the same names lead back from a drawn control to the value the handlers work with.
 */
#include "converter/form1_definition.h"

#include <array>

namespace quillet {
namespace {

constexpr FontDefinition window_font{"MS Sans Serif", 11, false, 13};
constexpr FontDefinition name_font{"MS Sans Serif", 16, true, 20};
constexpr FontDefinition number_font{"System", 11, true, 16};
constexpr FontDefinition footer_font{"Small Fonts", 7, false, 11};
// Fixed-pitch, so that the padded lines of the list form columns.
constexpr FontDefinition list_font{"Courier", 11, false, 13, Pitch::fixed};

// A place is left, top, width, height, counted from the parent's corner: E_left_currency_value at
// 4, 72 in Panel1 at 8, 8 in Panel3 at 20, 16 starts at 32, 96 in the window, bevels aside. A
// tab_order counts among the controls of one parent, so it starts again at 0 in each panel and
// need not follow the array: Panel1 lists the name before the amount, but the amount comes first
// by Tab. The array takes its length from its entries; the fields of an entry must keep the order
// in which ControlDefinition declares them.
constexpr std::array form1_controls{
    ControlDefinition{.name = "L_copyright",
                      .kind = ControlKind::label,
                      .place = {360, 216, 26, 8},
                      .font = footer_font,
                      // Start-up puts the footer caption in before the window shows.
                      .caption = "runtime",
                      .alignment = Alignment::right,
                      .auto_size = true},
    ControlDefinition{.name = "Label3",
                      .kind = ControlKind::label,
                      .place = {0, 217, 44, 8},
                      .font = footer_font,
                      .caption = "1998/ rev. 1.0",
                      .auto_size = true},
    ControlDefinition{.name = "Panel3",
                      .kind = ControlKind::panel,
                      .place = {20, 16, 369, 133},
                      .colour = button_face,
                      .bevel_outer = Bevel::raised,
                      .tab_order = 0},
    ControlDefinition{.name = "Panel1",
                      .kind = ControlKind::panel,
                      .parent = "Panel3",
                      .place = {8, 8, 113, 113},
                      .colour = gray,
                      .tab_order = 0},
    ControlDefinition{.name = "E_left_currency_text",
                      .kind = ControlKind::edit,
                      .parent = "Panel1",
                      .place = {4, 16, 101, 28},
                      .colour = silver,
                      .font = name_font,
                      .select_on_entry = true,
                      .tab_order = 1,
                      .tab_stop = true,
                      .accessible_name = "Left currency"},
    ControlDefinition{.name = "E_left_currency_value",
                      .kind = ControlKind::edit,
                      .parent = "Panel1",
                      .place = {4, 72, 101, 24},
                      .colour = silver,
                      .font = number_font,
                      .select_on_entry = true,
                      .tab_order = 0,
                      .tab_stop = true,
                      .accessible_name = "Left amount"},
    ControlDefinition{.name = "Panel2",
                      .kind = ControlKind::panel,
                      .parent = "Panel3",
                      .place = {236, 8, 121, 113},
                      .colour = gray,
                      .tab_order = 1},
    ControlDefinition{.name = "E_right_currency_text",
                      .kind = ControlKind::edit,
                      .parent = "Panel2",
                      .place = {8, 16, 105, 28},
                      .colour = silver,
                      .font = name_font,
                      .select_on_entry = true,
                      .tab_order = 0,
                      .tab_stop = true,
                      .accessible_name = "Right currency"},
    ControlDefinition{.name = "E_right_currency_value",
                      .kind = ControlKind::edit,
                      .parent = "Panel2",
                      .place = {8, 72, 105, 24},
                      .colour = silver,
                      .font = number_font,
                      .select_on_entry = true,
                      .tab_order = 1,
                      .tab_stop = true,
                      .accessible_name = "Right amount"},
    // On the yellow band where the two labels meet, without a border of its own.
    ControlDefinition{.name = "E_conversie_factor",
                      .kind = ControlKind::edit,
                      .parent = "Panel3",
                      .place = {152, 85, 57, 20},
                      .colour = yellow,
                      .font = number_font,
                      .border = false,
                      .select_on_entry = true,
                      .tab_order = 2,
                      .tab_stop = true,
                      .accessible_name = "Conversion factor"},
    ControlDefinition{.name = "Label1",
                      .kind = ControlKind::label,
                      .parent = "Panel3",
                      .place = {128, 80, 57, 25},
                      .colour = yellow,
                      .font = name_font,
                      .caption = "  x",
                      .centred_vertically = true},
    ControlDefinition{.name = "Label2",
                      .kind = ControlKind::label,
                      .parent = "Panel3",
                      .place = {168, 80, 63, 25},
                      .colour = yellow,
                      .font = name_font,
                      .caption = "   ------>",
                      .alignment = Alignment::right,
                      .centred_vertically = true,
                      .wrap = LineBreaks::words},
    ControlDefinition{.name = "Panel4",
                      .kind = ControlKind::panel,
                      .place = {20, 168, 357, 37},
                      .colour = gray,
                      .tab_order = 1},
    ControlDefinition{.name = "CB_currencies",
                      .kind = ControlKind::combo_box,
                      .parent = "Panel4",
                      .place = {56, 8, 241, 21},
                      .colour = silver,
                      .font = list_font,
                      .tab_order = 0,
                      .tab_stop = true,
                      .accessible_name = "Currency pairs",
                      .item_height = 13,
                      .drop_down_count = 10},
};

// The panels name no font of their own, so the check is given the window's font along with the
// controls.
static_assert(fonts_complete(window_font, form1_controls));

// Every control the handlers know is a control of the window, in the window's order.
constexpr bool handlers_controls_declared() {
    // Position of the last control found; the next one may not stand before it.
    std::size_t after = 0;
    // This counts on none and other enclosing the known controls, with consecutive values between
    // them. A control added there without a case in name_of gets an empty name, matches no entry
    // and fails the check.
    for (auto k = static_cast<int>(Control::none) + 1; k < static_cast<int>(Control::other); ++k) {
        const std::string_view name = name_of(static_cast<Control>(k));
        std::size_t found = 0;
        // The bound is tested before the entry is read; a name that is not in the array leaves
        // found equal to the array's size.
        while (found < form1_controls.size() && form1_controls[found].name != name) {
            ++found;
        }
        // E_left_currency_text is found at 4 and E_left_currency_value at 5. With those two
        // entries swapped, the text would be found at 5 and the value at 4, below after, and the
        // check would fail.
        if (found == form1_controls.size() || found < after) {
            return false;
        }
        after = found;
    }
    return true;
}
static_assert(handlers_controls_declared());

// Start-up finds the footer by name, so footer_label and the array must agree. The first control
// of that name decides: it has to be a label, and a name found nowhere fails as well.
constexpr bool footer_declared() {
    for (const ControlDefinition& control : form1_controls) {
        if (control.name == footer_label) {
            return control.kind == ControlKind::label;
        }
    }
    return false;
}
static_assert(footer_declared());

}  // namespace

// The extern declaration in the header gives this constant external linkage; a const at namespace
// scope would otherwise be private to this file. key_preview lets the window see keys before the
// field with the focus does, which the handlers' shortcuts, such as F1 and Ctrl+N, depend on while
// the user is typing in a field.
const FormDefinition form1_definition{
    .name = "Form1",
    .caption = "Quillet",
    .client_width = 398,
    .client_height = 225,
    .colour = gray,
    .font = window_font,
    .system_menu = true,
    .position = FormPosition::screen_centre,
    .key_preview = true,
    .active_control = "E_left_currency_value",
    .controls = form1_controls,
};

// Tries the known controls in turn and compares exact names: "CB_currencies" gives
// Control::CB_currencies, while "Panel1", which has no handler value, gives nullopt. So does an
// empty name, because none and other, whose names are empty, lie outside the loop.
std::optional<Control> control_named(std::string_view name) {
    for (auto k = static_cast<int>(Control::none) + 1; k < static_cast<int>(Control::other); ++k) {
        if (name_of(static_cast<Control>(k)) == name) {
            return static_cast<Control>(k);
        }
    }
    return std::nullopt;
}

}  // namespace quillet
