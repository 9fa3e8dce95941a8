/*
 * Both reports end in one application-modal box with a single OK button, shown through show_modal
 * so that an installed hook can answer it. A start-up error gets the text with class, module and
 * offset; a handler error shows only its message.
 */
#include "app/error_report.h"

#include <QMessageBox>

#include "app/error.h"
#include "app/toolkit.h"
#include "platform/platform.h"

namespace quillet {
namespace {

void show_box(const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok);
    box.setObjectName("error_report");
    box.setWindowModality(Qt::ApplicationModal);
    show_modal(box);
}

std::string module_name() {
    std::string path = platform::executable_path();
    // k ends one past the last separator: "/opt/quillet" leaves "quillet".
    for (std::size_t k = path.size(); k > 0; --k) {
        if (platform::ends_directory(path[k - 1])) {
            return path.substr(k);
        }
    }
    return path;
}

}  // namespace

void show_application_error(const Error& error) {
    show_box("Application Error", to_qstring(application_error_text(error, module_name())));
}

void show_handler_error(const Error& error) {
    show_box("Quillet", to_qstring(error.what()));
}

}  // namespace quillet
