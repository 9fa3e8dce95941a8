#pragma once

// Identifiers of the Win32 windows' controls, and the window classes: what the program
// dispatches on, and what a tool (or a test) finds a control by with GetDlgItem.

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

    // The check dialog; its buttons carry the usual OK and Cancel identifiers (1 and 2).
    id_check_panel1 = 200,
    id_program_icon,
    id_vraag1,
    id_comments,
    id_vraag2,
};

}  // namespace quillet::win32
