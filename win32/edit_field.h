#pragma once

// The edit fields of the windows' definitions on Win32: a line the user types in, or lines
// shown to be read. What the drawing (form_window.h) does to an edit field that it does not do
// to every control is here: how it is made, the length it keeps (field_length.h), the text it
// holds while a window makes its fields when it first shows, and what it answers the dialog
// manager.

#include <windows.h>

#include <string>

#include "base/form_definition.h"

namespace quillet::win32 {

class EditField {
  public:
    explicit EditField(const ControlDefinition& entry) : entry_(&entry) {}

    // Its window class and styles, beyond those of every control.
    static const wchar_t* window_class() { return L"EDIT"; }
    DWORD style() const;
    DWORD extended_style() const;

    // The text its window is made with: none for a text longer than a field holds, which
    // made_with() leaves for written() once the field keeps its length.
    const wchar_t* made_with(const std::wstring& text) const;
    // Once its window is made: the length it keeps.
    void made(HWND window);
    // Once its procedure is in front of the system's (answer()): the text it was made without,
    // written now and refused as any write past its length is.
    void written(const std::wstring& text) const;

    HWND window() const { return window_; }
    // Its text, which it holds itself until its window is made.
    std::wstring text() const;
    // Writes its text. The window shows it and reports the change through its own
    // notification, inside the call; until the window is made, the field holds it, and the
    // answer is whether that changed what it holds.
    bool write(const std::wstring& text);
    // The text it held until its window is made, let go.
    std::wstring take_held();

    // For the procedure put in front of the field's own (subclass): what the field answers
    // otherwise than the system's edit control, in `answer`. False for a message it leaves to
    // the caller.
    bool answer(HWND window, UINT message, WPARAM w, LPARAM l, WNDPROC original,
                LRESULT& answer) const;

  private:
    bool typed_in() const { return !entry_->read_only_lines; }
    bool too_long(const std::wstring& text) const;

    const ControlDefinition* entry_;
    HWND window_ = nullptr;
    std::wstring held_;
};

}  // namespace quillet::win32
