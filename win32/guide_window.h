#pragma once

// The user guide's window on Win32, drawn from its definition (converter/guide_form.h) by
// form_window.h: the text read-only and scrollable; Escape and Enter close it.

#include <windows.h>

#include <string_view>

#include "win32/form_window.h"

namespace quillet::win32 {

class GuideWindow : public FormWindow {
  public:
    GuideWindow();
    ~GuideWindow() override;

    // Shows the text (UTF-8) modally, from its start; returns when the window is closed.
    void show_guide(std::string_view text);

  private:
    LRESULT respond(HWND window, UINT message, WPARAM w, LPARAM l) override;
};

}  // namespace quillet::win32
