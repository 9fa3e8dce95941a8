#include "converter/form1_definition.h"

#include <array>

namespace quillet {
namespace {

constexpr FontDefinition name_font{"MS Sans Serif", 16, true};
constexpr FontDefinition number_font{"System", 11, true};
constexpr FontDefinition footer_font{"Small Fonts", 7};

constexpr std::array form1_controls{
    ControlDefinition{.name = "L_copyright", .kind = ControlKind::label,
                      .place = {360, 216, 26, 8}, .font = footer_font,
                      // Start-up puts the footer caption in before the window shows.
                      .caption = "runtime", .alignment = Alignment::right, .auto_size = true},
    ControlDefinition{.name = "Label3", .kind = ControlKind::label, .place = {0, 217, 44, 8},
                      .font = footer_font, .caption = "1998/ rev. 1.0", .auto_size = true},
    ControlDefinition{.name = "Panel3", .kind = ControlKind::panel, .place = {20, 16, 369, 133},
                      .colour = button_face, .bevel_outer = Bevel::raised, .tab_order = 0},
    ControlDefinition{.name = "Panel1", .kind = ControlKind::panel, .parent = "Panel3",
                      .place = {8, 8, 113, 113}, .colour = gray, .tab_order = 0},
    ControlDefinition{.name = "E_left_currency_text", .kind = ControlKind::edit,
                      .parent = "Panel1", .place = {4, 16, 101, 28}, .colour = silver,
                      .font = name_font, .tab_order = 1, .tab_stop = true,
                      .accessible_name = "Left currency"},
    ControlDefinition{.name = "E_left_currency_value", .kind = ControlKind::edit,
                      .parent = "Panel1", .place = {4, 72, 101, 24}, .colour = silver,
                      .font = number_font, .tab_order = 0, .tab_stop = true,
                      .accessible_name = "Left amount"},
    ControlDefinition{.name = "Panel2", .kind = ControlKind::panel, .parent = "Panel3",
                      .place = {236, 8, 121, 113}, .colour = gray, .tab_order = 1},
    ControlDefinition{.name = "E_right_currency_text", .kind = ControlKind::edit,
                      .parent = "Panel2", .place = {8, 16, 105, 28}, .colour = silver,
                      .font = name_font, .tab_order = 0, .tab_stop = true,
                      .accessible_name = "Right currency"},
    ControlDefinition{.name = "E_right_currency_value", .kind = ControlKind::edit,
                      .parent = "Panel2", .place = {8, 72, 105, 24}, .colour = silver,
                      .font = number_font, .tab_order = 1, .tab_stop = true,
                      .accessible_name = "Right amount"},
    // On the yellow band where the two labels meet, without a border of its own.
    ControlDefinition{.name = "E_conversie_factor", .kind = ControlKind::edit,
                      .parent = "Panel3", .place = {152, 85, 57, 20}, .colour = yellow,
                      .font = number_font, .border = false, .tab_order = 2, .tab_stop = true,
                      .accessible_name = "Conversion factor"},
    ControlDefinition{.name = "Label1", .kind = ControlKind::label, .parent = "Panel3",
                      .place = {128, 80, 57, 25}, .colour = yellow, .font = name_font,
                      .caption = "  x", .centred_vertically = true},
    ControlDefinition{.name = "Label2", .kind = ControlKind::label, .parent = "Panel3",
                      .place = {168, 80, 63, 25}, .colour = yellow, .font = name_font,
                      .caption = "   ------>", .alignment = Alignment::right,
                      .centred_vertically = true, .word_wrap = true},
    ControlDefinition{.name = "Panel4", .kind = ControlKind::panel, .place = {20, 168, 357, 37},
                      .colour = gray, .tab_order = 1},
    // Fixed-pitch, so that the padded lines of the list form columns.
    ControlDefinition{.name = "CB_currencies", .kind = ControlKind::combo_box,
                      .parent = "Panel4", .place = {56, 8, 241, 21}, .colour = silver,
                      .font = {"Courier", 11}, .tab_order = 0, .tab_stop = true,
                      .accessible_name = "Currency pairs", .item_height = 13},
};

constexpr std::array<std::pair<Control, std::string_view>, 6> named_controls{{
    {Control::E_left_currency_text, "E_left_currency_text"},
    {Control::E_left_currency_value, "E_left_currency_value"},
    {Control::E_right_currency_text, "E_right_currency_text"},
    {Control::E_right_currency_value, "E_right_currency_value"},
    {Control::E_conversie_factor, "E_conversie_factor"},
    {Control::CB_currencies, "CB_currencies"},
}};

}  // namespace

const FormDefinition form1_definition{
    .name = "Form1",
    .caption = "Quillet",
    .client_width = 398,
    .client_height = 225,
    .colour = gray,
    .font = {"MS Sans Serif", 11},
    .system_menu = true,
    .position = FormPosition::screen_centre,
    .key_preview = true,
    .active_control = "E_left_currency_value",
    .controls = form1_controls,
};

std::optional<Control> control_named(std::string_view name) {
    for (const auto& [control, control_name] : named_controls) {
        if (control_name == name) {
            return control;
        }
    }
    return std::nullopt;
}

std::string_view name_of(Control control) {
    for (const auto& [known, control_name] : named_controls) {
        if (known == control) {
            return control_name;
        }
    }
    return {};
}

}  // namespace quillet
