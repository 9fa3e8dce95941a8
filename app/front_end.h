#pragma once

// What start-up needs of a window toolkit. Each front-end (Qt on Linux, Win32 on Windows)
// implements it; start-up itself is written once, against this and the converter's window
// seam.

#include <string_view>

namespace quillet {

class ConverterWindow;

class FrontEnd {
  public:
    virtual ~FrontEnd() = default;

    // The main window, created hidden; the converter's logic takes it over.
    virtual ConverterWindow& create_main_window() = 0;

    // The check dialog, created hidden, installed as the presenter of the program's messages.
    virtual void create_check_dialog() = 0;

    // The caption of the main window's footer label.
    virtual void set_footer_caption(std::string_view caption) = 0;

    // The bytes of the program's icon file, as the check dialog's picture and as its window
    // icon. Each raises an Error when the bytes hold no icon.
    virtual void set_check_dialog_picture(std::string_view icon_file) = 0;
    virtual void set_check_dialog_icon(std::string_view icon_file) = 0;

    // Shows the main window, centred on the screen, and runs the event loop until the
    // application ends.
    virtual void run_event_loop() = 0;
};

}  // namespace quillet
