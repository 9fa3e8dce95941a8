#pragma once

// A converter window on a real table file in a temporary directory, set up the way start-up
// does it, with the check dialog, the error reports and message boxes recorded instead of
// shown.

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "base/error_report.h"
#include "base/locations.h"
#include "converter/display.h"
#include "converter/form1.h"
#include "qt/form1_window.h"
#include "qt/form_walk.h"
#include "qt/toolkit.h"
#include "table/currency_table.h"
#include "test_support.h"

namespace quillet::test {

class Window {
  public:
    explicit Window(const std::string& table) {
        reset_shared_state();
        config_file_name = dir.filePath("quillet.cfg").toStdString();
        std::ofstream(config_file_name, std::ios::binary) << table;
        previous_hook = set_modal_hook([this](QDialog& dialog) {
            shown_dialogs << dialog.objectName();
            return 1;
        });
        previous_presenter =
            set_error_presenter([this](const ErrorReport&) { shown_dialogs << "error_report"; });
        form = std::make_unique<Form1Window>();
        logic = std::make_unique<TForm1>(*form);
        show_currency_table();
    }

    ~Window() {
        logic.reset();
        form.reset();
        set_error_presenter(previous_presenter);
        set_modal_hook(previous_hook);
        reset_shared_state();
    }

    // Shows the window and waits until it has the keyboard focus, as after start-up.
    bool show() {
        form->show();
        return QTest::qWaitForWindowActive(form.get());
    }

    QLineEdit* field(std::string_view name) const { return control<QLineEdit>(*form, name); }
    QComboBox* list() const { return control<QComboBox>(*form, "CB_currencies"); }

    std::string table() const {
        std::ifstream in(config_file_name, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    void write_table(const std::string& bytes) const {
        std::ofstream(config_file_name, std::ios::binary) << bytes;
    }

    QTemporaryDir dir;
    CheckRecorder check_dialog;
    QStringList shown_dialogs;
    std::unique_ptr<Form1Window> form;
    std::unique_ptr<TForm1> logic;

  private:
    ModalHook previous_hook;
    ErrorPresenter previous_presenter;
};

}  // namespace quillet::test
