#pragma once

// The converter window on Qt with its logic on a real table file (the session every suite
// shares, test_support/session.h), the warning boxes recorded instead of shown.

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QtTest>

#include <string>

#include "qt/form1_window.h"
#include "qt/form_walk.h"
#include "qt/toolkit.h"
#include "session.h"

namespace quillet::test {

class Window : public Session<Form1Window> {
  public:
    explicit Window(const std::string& table) : Session(table) {
        previous_hook_ = set_modal_hook([this](QDialog& dialog) {
            shown_dialogs << dialog.objectName();
            return 1;
        });
        while_error_report = [this] { shown_dialogs << "error_report"; };
        start();
    }
    ~Window() override { set_modal_hook(previous_hook_); }

    // Shows the window and waits until it has the keyboard focus, as after start-up.
    bool show() {
        window.show();
        return QTest::qWaitForWindowActive(&window);
    }

    QLineEdit* field(std::string_view name) const { return control<QLineEdit>(window, name); }
    QComboBox* list() const { return control<QComboBox>(window, "CB_currencies"); }

    // The boxes the user saw, by object name: "warning", "error_report".
    QStringList shown_dialogs;

  private:
    ModalHook previous_hook_;
};

}  // namespace quillet::test
