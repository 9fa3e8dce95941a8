#pragma once

// Identifiers of the Win32 windows' controls, and the window classes: what the program
// dispatches on, and what a tool (or a test) finds a control by with GetDlgItem.

namespace quillet::win32 {

inline constexpr wchar_t main_window_class[] = L"TForm1";
inline constexpr wchar_t check_dialog_class[] = L"Tcheck_form";

enum ControlId : int {
    id_panel3 = 100,
    id_panel1,
    id_left_currency_text,
    id_left_currency_value,
    id_panel2,
    id_right_currency_text,
    id_right_currency_value,
    id_conversie_factor,
    id_label1,
    id_label2,
    id_panel4,
    id_currencies,
    id_label3,
    id_copyright,

    // The check dialog; its buttons carry the usual OK and Cancel identifiers (1 and 2).
    id_check_panel1 = 200,
    id_program_icon,
    id_vraag1,
    id_comments,
    id_vraag2,
};

}  // namespace quillet::win32
