#pragma once

// Quillet's windows on Win32: the converter window, the check dialog and the message boxes,
// handed to start-up through the front-end seam.

#include <windows.h>

#include <memory>
#include <string_view>

#include "app/front_end.h"

namespace quillet::win32 {

class Form1Window;
class CheckFormWindow;

// The icon of an icon file's bytes at the given size, from the entry that fits it best.
// Raises an Error when the bytes hold no icon.
HICON icon_from_file(std::string_view icon_file, int size);

class Win32FrontEnd : public FrontEnd {
  public:
    // Installs the error boxes as the program's error presenter.
    Win32FrontEnd();
    ~Win32FrontEnd() override;

    ConverterWindow& create_main_window() override;
    void create_check_dialog() override;
    void set_footer_caption(std::string_view caption) override;
    void set_check_dialog_picture(std::string_view icon_file) override;
    void set_check_dialog_icon(std::string_view icon_file) override;
    void run_event_loop() override;

    Form1Window* main_window() const { return main_window_.get(); }
    CheckFormWindow* check_dialog() const { return check_dialog_.get(); }

  private:
    std::unique_ptr<Form1Window> main_window_;
    std::unique_ptr<CheckFormWindow> check_dialog_;
};

}  // namespace quillet::win32
