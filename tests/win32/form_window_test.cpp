// Both Win32 windows against their definitions, as the drawing layer (win32/form_window.h)
// makes them, at 96 dpi and scaled to 144: the window's size, caption and frame; each entry a
// control in its place (a label that takes the size of its text fitted to it), in a font of
// the definition's pitch, weight and cell, in its colour as the window shows it, with its text
// and the name a screen reader reads; or painted by the window in its place and colour, with
// its bevels, or its text where the alignment puts it; and the Tab key's walk.

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/startup.h"
#include "checkproc/check_form.h"
#include "converter/form1_definition.h"
#include "win32/check_form.h"
#include "win32/form1_window.h"
#include "window_test_support.h"

namespace quillet::win32 {
namespace {

using test::Drawing;
using test::expect_fits_its_text;
using test::expect_font;
using test::expect_place;
using test::place_in_client;
using test::scaled_place;
using test::system_colour;

// A painted label: its colour down to its bottom edge, and its text in its text colour, one
// line centred in its height where the definition says so, on the side its alignment says.
void expect_painted_label(const Drawing& painting, const FormDefinition& form,
                          const ControlDefinition& entry, RECT wanted, COLORREF around) {
    const COLORREF colour = system_colour(form.colour_of(entry));
    const COLORREF text = system_colour(entry.text_colour);
    EXPECT_EQ(painting.at(wanted.left, wanted.top), colour);
    EXPECT_EQ(painting.at(wanted.right - 1, wanted.bottom - 1), colour);
    EXPECT_EQ(painting.at(wanted.left, wanted.bottom), around);
    int first = -1;
    int last = -1;
    for (int y = wanted.top; y < wanted.bottom; ++y) {
        if (painting.shows({wanted.left, y, wanted.right, y + 1}, text)) {
            first = first < 0 ? y : first;
            last = y;
        }
    }
    ASSERT_GE(first, 0) << "no text";
    if (entry.centred_vertically) {
        EXPECT_NEAR((first + last + 1) / 2.0, (wanted.top + wanted.bottom) / 2.0, 3.0);
    }
    int leftmost = wanted.right;
    int rightmost = wanted.left;
    for (int x = wanted.left; x < wanted.right; ++x) {
        if (painting.shows({x, wanted.top, x + 1, wanted.bottom}, text)) {
            leftmost = std::min(leftmost, x);
            rightmost = x;
        }
    }
    const int middle = (wanted.left + wanted.right) / 2;
    if (entry.alignment == Alignment::right) {
        EXPECT_GT((leftmost + rightmost) / 2, middle);
        EXPECT_GE(rightmost, wanted.right - 4) << "ends at the right edge";
    } else if (entry.alignment == Alignment::left) {
        EXPECT_LT((leftmost + rightmost) / 2, middle);
    }
}

// A painted panel: its colour inside its bevels, the outer bevel light above and dark below
// when raised and the other way round when lowered, and nothing past its place.
void expect_painted_panel(const Drawing& painting, const FormDefinition& form,
                          const ControlDefinition& entry, RECT wanted, COLORREF around) {
    const COLORREF colour = system_colour(form.colour_of(entry));
    const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    const Bevel outer = entry.bevel_outer;
    EXPECT_EQ(painting.at(wanted.left, wanted.top), outer == Bevel::none     ? colour
                                                    : outer == Bevel::raised ? light
                                                                             : shadow);
    EXPECT_EQ(painting.at(wanted.right - 1, wanted.bottom - 1), outer == Bevel::none     ? colour
                                                                : outer == Bevel::raised ? shadow
                                                                                         : light);
    EXPECT_EQ(painting.at(wanted.left + 2, wanted.top + 2), colour);
    EXPECT_EQ(painting.at(wanted.right, wanted.bottom), around) << "the panel ends at its place";
}

// A control of its own: where it stands, its font, its colour as shown where no text covers
// it (the far end of a field or a list, a label's first row of pixels, above its letters),
// its text and accessible name, and whether Tab stops at it.
void expect_control(const FormWindow& drawn, const Drawing& shown, const ControlDefinition& entry,
                    HWND control, RECT wanted, UINT dpi) {
    const FormDefinition& form = drawn.form();
    const HWND window = drawn.window();
    const RECT place = place_in_client(window, control);
    if (entry.auto_size) {
        expect_fits_its_text(window, control);
        EXPECT_EQ(place.bottom, wanted.bottom);
        if (entry.alignment == Alignment::right) {
            EXPECT_EQ(place.right, wanted.right);
        } else {
            EXPECT_EQ(place.left, wanted.left);
        }
    } else {
        expect_place(place, wanted);
    }
    if (entry.kind != ControlKind::image) {
        expect_font(control, form.font_of(entry), dpi);
    }
    if (entry.kind != ControlKind::image && !entry.grows) {
        // (The texts of the labels that grow are every message's own.)
        EXPECT_EQ(window_text(control), from_utf8(entry.caption));
    }
    const COLORREF colour = system_colour(form.colour_of(entry));
    const int middle = (place.top + place.bottom) / 2;
    switch (entry.kind) {
        case ControlKind::edit:
            EXPECT_EQ(shown.at(place.right - 4, middle), colour);
            // A field without a border shows its colour up to its edge.
            EXPECT_EQ(shown.at(place.left, middle) == colour, !entry.border);
            break;
        case ControlKind::combo_box:
            EXPECT_EQ(shown.at(place.right - 24, (wanted.top + wanted.bottom) / 2), colour);
            break;
        case ControlKind::label:
            if (place.right > place.left) {
                EXPECT_EQ(shown.at(place.left, place.top), colour);
            }
            break;
        default:
            break;
    }
    if (!entry.accessible_name.empty()) {
        EXPECT_EQ(test::accessible_name_of(control), from_utf8(entry.accessible_name));
    }
    EXPECT_EQ((::GetWindowLongPtrW(control, GWL_STYLE) & WS_TABSTOP) != 0, entry.tab_stop);
    if (entry.kind == ControlKind::button) {
        EXPECT_EQ(::GetWindowLongPtrW(control, GWL_STYLE) & BS_DEFPUSHBUTTON,
                  entry.default_button ? BS_DEFPUSHBUTTON : 0);
    }
}

// The window, shown, against its definition at the DPI it is laid out for.
void expect_drawn_as_defined(const FormWindow& drawn, UINT dpi) {
    const FormDefinition& form = drawn.form();
    const HWND window = drawn.window();
    ASSERT_NE(window, nullptr);
    if (dpi == system_dpi()) {
        // (At another DPI the frame stays the system's at its real DPI, under Wine: only the
        // layout inside it is the program's.)
        RECT client;
        ::GetClientRect(window, &client);
        EXPECT_EQ(client.right, scaled(form.client_width, dpi));
        EXPECT_EQ(client.bottom, scaled(form.client_height, dpi));
    }
    EXPECT_EQ(::GetWindowLongPtrW(window, GWL_STYLE) &
                  (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_SYSMENU),
              form.system_menu ? WS_SYSMENU : 0);
    EXPECT_EQ(window_text(window), from_utf8(form.caption));

    const Drawing painting(window, Drawing::Of::window_alone);
    const Drawing shown(window, Drawing::Of::window_and_controls);
    EXPECT_EQ(shown.at(0, 0), system_colour(form.colour));
    for (const ControlDefinition& entry : form.controls) {
        SCOPED_TRACE(std::string(entry.name));
        const RECT wanted = scaled_place(form.place_in_window(entry), dpi);
        const HWND control = drawn.control(entry);
        if (control != nullptr) {
            expect_control(drawn, shown, entry, control, wanted, dpi);
            continue;
        }
        // Painted: the panels and the labels of a fixed size.
        const COLORREF around = system_colour(
            entry.parent.empty() ? form.colour : form.colour_of(form.control(entry.parent)));
        if (entry.kind == ControlKind::panel) {
            expect_painted_panel(painting, form, entry, wanted, around);
        } else {
            EXPECT_EQ(entry.kind, ControlKind::label);
            EXPECT_FALSE(entry.auto_size || entry.grows);
            expect_painted_label(painting, form, entry, wanted, around);
        }
    }

    // Tab walks the controls in the definition's order, and back to the start.
    const std::vector<const ControlDefinition*> sequence = form.tab_sequence();
    ASSERT_FALSE(sequence.empty());
    HWND at = drawn.control(*sequence.front());
    for (std::size_t step = 0; step <= sequence.size(); ++step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(at, drawn.control(*sequence[step % sequence.size()]));
        at = ::GetNextDlgTabItem(window, at, FALSE);
    }
}

void change_dpi(HWND window, UINT dpi) {
    RECT suggested;
    ::GetWindowRect(window, &suggested);
    ::SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                   reinterpret_cast<LPARAM>(&suggested));
}

class FormWindowTest : public ::testing::TestWithParam<UINT> {};

TEST_P(FormWindowTest, TheConverterWindowIsDrawnAsDefined) {
    Form1Window drawn;
    drawn.show();
    if (GetParam() != USER_DEFAULT_SCREEN_DPI) {
        change_dpi(drawn.window(), GetParam());
    }
    expect_drawn_as_defined(drawn, GetParam());
    // With start-up's footer caption, which the footer's label fits.
    drawn.set_footer(footer_caption());
    expect_fits_its_text(drawn.window(), drawn.control("L_copyright"));
    // The list's text part answers a screen reader with the list's name.
    const HWND text_part = ::GetWindow(drawn.control(Control::CB_currencies), GW_CHILD);
    ASSERT_NE(text_part, nullptr);
    EXPECT_EQ(test::accessible_name_of(text_part),
              from_utf8(form1_definition.control("CB_currencies").accessible_name));
}

TEST_P(FormWindowTest, TheCheckDialogIsDrawnAsDefined) {
    CheckFormWindow drawn;
    drawn.set_caption(check_form_definition.caption);
    // Texts of a message, which fit the labels: the placeholders of the definition are longer
    // than two lines in the scalable face that stands in at other DPIs, and would grow them.
    drawn.set_text(CheckControl::L_vraag1, "Error 2: File not found.");
    drawn.set_text(CheckControl::L_vraag2, "C:\\rates.cfg");
    ::ShowWindow(drawn.window(), SW_SHOWNA);
    if (GetParam() != USER_DEFAULT_SCREEN_DPI) {
        change_dpi(drawn.window(), GetParam());
    }
    expect_drawn_as_defined(drawn, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Dpi, FormWindowTest, ::testing::Values(96u, 144u));

TEST(FormWindowFontTest, AFaceWithoutTheSizeIsTheScalableFaceOfLikeLookAtTheCellScaled) {
    // Wine's bitmap "MS Sans Serif" has no bold face 24 pixels high: the scalable face of like
    // look is asked for the 96-dpi cell, scaled.
    Form1Window drawn;
    drawn.show();
    change_dpi(drawn.window(), 144);
    LOGFONTW font{};
    ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(
                     drawn.control(Control::E_left_currency_text), WM_GETFONT, 0, 0)),
                 sizeof font, &font);
    EXPECT_EQ(font.lfHeight, 30);
    EXPECT_EQ(std::wstring(font.lfFaceName), L"Microsoft Sans Serif");
}

TEST(FormWindowNameTest, ControlsAreFoundByTheirNamesThroughTheirIdentifiers) {
    Form1Window drawn;
    // The fields are made when the window first shows.
    drawn.show();
    for (const ControlDefinition& entry : form1_definition.controls) {
        SCOPED_TRACE(std::string(entry.name));
        EXPECT_EQ(::GetDlgItem(drawn.window(), control_id(form1_definition, entry.name)),
                  drawn.control(entry));
    }
    EXPECT_EQ(window_class_name(form1_definition), L"TForm1");
}

}  // namespace
}  // namespace quillet::win32
