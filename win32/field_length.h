#pragma once

// How long a field's text may grow. The system's edit control lays out and measures its whole
// line on every change, and under Wine that takes time growing with the square of the line's
// length for a run of digits: 30,000 digits hold the window for seconds, a pasted megabyte for
// hours. So each field of the converter window holds at most field_length_limit characters,
// more than any number or currency name needs, and an insertion that would go past it (typed,
// pasted by any key or menu, from an input method, or another program's write) is refused as
// a whole, with the system's beep: the field keeps its text and selection, and the converter
// never sees the longer text.

#include <windows.h>

namespace quillet::win32 {

// The most characters a field holds. A double written out in full takes at most 1,077
// (its smallest values have 1,074 decimals); a currency name is stored with at most 250.
inline constexpr int field_length_limit = 2048;

// Sets the limit on an edit field, or on the text part of a combo box. The control itself is
// let grow one character past it, so that an insertion that goes too far is seen and undone
// rather than cut short.
void limit_length(HWND edit);
void limit_list_length(HWND combo_box);

// For the procedure put in front of an edit field's own (subclass): passes on a message that
// may change the field's text, and puts the text back when it went past the limit. False for
// any other message, which the caller passes on itself; answer holds the reply otherwise.
bool keep_within_limit(HWND edit, UINT message, WPARAM w, LPARAM l, WNDPROC original,
                       LRESULT& answer);

// Whether a change notification of the field must not reach the converter: its text went past
// the limit and is about to be put back, or is being put back.
bool change_passed_over(HWND edit);

}  // namespace quillet::win32
