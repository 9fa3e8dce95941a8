#pragma once

// Quillet's windows on Qt Widgets: the converter window, the check dialog and the error
// boxes, handed to start-up through the front-end seam.

#include <QIcon>
#include <QPixmap>

#include <memory>
#include <string_view>

#include "app/front_end.h"

namespace quillet {

class Form1Window;
class CheckFormWindow;

class QtFrontEnd : public FrontEnd {
  public:
    // Needs the QApplication. Installs the error boxes as the program's error presenter.
    QtFrontEnd();
    ~QtFrontEnd() override;

    ConverterWindow& create_main_window() override;
    void create_check_dialog() override;
    void set_footer_caption(std::string_view caption) override;
    void set_check_dialog_picture(std::string_view icon_file) override;
    void set_check_dialog_icon(std::string_view icon_file) override;
    void run_event_loop() override;

    Form1Window* main_window() const { return main_window_.get(); }
    // The check dialog, made the first time it is asked for.
    CheckFormWindow& check_dialog();

  private:
    std::unique_ptr<Form1Window> main_window_;
    std::unique_ptr<CheckFormWindow> check_dialog_;
    // The program's icon as the dialog takes it, given to it when it is made.
    QPixmap picture_;
    QIcon dialog_icon_;
};

}  // namespace quillet
