#pragma once

// Identifiers of the Win32 windows' controls, and the window classes: what the program
// dispatches on, and what a tool (or a test) finds a control by with GetDlgItem.

#include <span>
#include <string_view>

namespace quillet::win32 {

inline constexpr wchar_t main_window_class[] = L"TForm1";
inline constexpr wchar_t check_dialog_class[] = L"Tcheck_form";

enum ControlId : int {
    // The converter window's controls. Its panels and the two labels of the amounts' row are
    // painted by the window itself and have no identifier.
    id_left_currency_text = 102,
    id_left_currency_value = 103,
    id_right_currency_text = 105,
    id_right_currency_value = 106,
    id_conversie_factor = 107,
    id_currencies = 111,
    id_label3 = 112,
    id_copyright = 113,

    // The check dialog; its buttons carry the usual OK and Cancel identifiers (1 and 2), the
    // numbers the dialog ends with.
    id_check_panel1 = 200,
    id_program_icon,
    id_vraag1,
    id_comments,
    id_vraag2,
};

namespace control_ids {
struct Named {
    std::string_view name;
    int id;
};
inline constexpr Named converter[] = {
    {"E_left_currency_text", id_left_currency_text},
    {"E_left_currency_value", id_left_currency_value},
    {"E_right_currency_text", id_right_currency_text},
    {"E_right_currency_value", id_right_currency_value},
    {"E_conversie_factor", id_conversie_factor},
    {"CB_currencies", id_currencies},
    {"Label3", id_label3},
    {"L_copyright", id_copyright},
};
inline constexpr Named check[] = {
    {"Panel1", id_check_panel1}, {"ProgramIcon", id_program_icon}, {"L_vraag1", id_vraag1},
    {"Comments", id_comments},   {"L_vraag2", id_vraag2},
};
constexpr int find(std::span<const Named> ids, std::string_view name) {
    for (const Named& known : ids) {
        if (known.name == name) {
            return known.id;
        }
    }
    return 0;
}
}  // namespace control_ids

// The identifier of a control by its name in its window's definition; 0 for a control the
// window paints itself. The check dialog's buttons take the number they end the dialog with.
constexpr int converter_control_id(std::string_view name) {
    return control_ids::find(control_ids::converter, name);
}
constexpr int check_control_id(std::string_view name) {
    return control_ids::find(control_ids::check, name);
}

}  // namespace quillet::win32
