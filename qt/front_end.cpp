#include "qt/front_end.h"

#include <QApplication>
#include <QMessageBox>
#include <QSocketNotifier>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "base/error_report.h"
#include "base/exit_codes.h"
#include "checkproc/check_message.h"
#include "converter/display.h"
#include "converter/saving.h"
#include "platform/platform.h"
#include "qt/check_form.h"
#include "qt/form1_window.h"
#include "qt/icon_file.h"
#include "qt/toolkit.h"

namespace quillet {
namespace {

void show_error_box(const ErrorReport& report) {
    QMessageBox box(QMessageBox::Critical, QString::fromUtf8(report.title),
                    QString::fromUtf8(report.text), QMessageBox::Ok);
    box.setObjectName("error_report");
    box.setWindowModality(Qt::ApplicationModal);
    show_modal(box);
}

std::atomic<bool> in_event_loop{false};

// Qt ends the process with exit() when its display goes (the X server ends, as at the end of
// the session): the typed edits are saved on the way out, and the exit code says whether they
// could be.
extern "C" void save_on_lost_display() {
    if (!in_event_loop || platform::exit_process_called()) {
        return;
    }
    platform::ending_inside_exit();
    const bool saved = save_before_ending();
    std::fflush(nullptr);
    std::_Exit(saved ? exit_normal : exit_file_failure);
}

// The window's own icon: the images of the icon file up to 48 pixels, for the title bar and
// the task bar to take the size they show. Docks and switchers that show an application large
// take its icon from the menu entry's icon theme, which the package installs up to 256 pixels;
// the file's own 256-pixel image, a PNG for Windows' large views, would cost the start more
// than a millisecond to decode.
constexpr int largest_window_icon = 48;

}  // namespace

QtFrontEnd::QtFrontEnd() {
    // The program ends through its own handlers, which save the table first; a dialog
    // closing before the main window is shown must not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    set_error_presenter(show_error_box);
}

QtFrontEnd::~QtFrontEnd() {
    set_check_presenter({});
    set_check_asker({});
    set_error_presenter({});
}

ConverterWindow& QtFrontEnd::create_main_window() {
    main_window_ = std::make_unique<Form1Window>();
    // Asked to end from outside (a signal), the program ends as closing its window would, on
    // this thread, between two events.
    if (const int channel = platform::end_request_channel(); channel >= 0) {
        auto* notifier = new QSocketNotifier(channel, QSocketNotifier::Read, main_window_.get());
        QObject::connect(notifier, &QSocketNotifier::activated, main_window_.get(), [this] {
            if (platform::take_end_requests()) {
                main_window_->end_from_outside();
            }
        });
    }
    return *main_window_;
}

void QtFrontEnd::create_check_dialog() {
    set_check_presenter([this](const CheckMessage& message) { present(check_dialog(), message); });
    set_check_asker([this](const CheckMessage& message) { return ask(check_dialog(), message); });
}

CheckFormWindow& QtFrontEnd::check_dialog() {
    // Its widgets are made when a message first needs them: most runs show none, and making
    // them took half a millisecond of the start.
    if (check_dialog_ == nullptr) {
        check_dialog_ = std::make_unique<CheckFormWindow>();
        if (!picture_.isNull()) {
            check_dialog_->set_picture(picture_);
        }
        if (!dialog_icon_.isNull()) {
            check_dialog_->setWindowIcon(dialog_icon_);
        }
    }
    return *check_dialog_;
}

void QtFrontEnd::set_footer_caption(std::string_view caption) {
    main_window_->set_footer(caption);
}

void QtFrontEnd::set_check_dialog_picture(std::string_view icon_file) {
    picture_ = icon_picture(icon_file);
    if (check_dialog_ != nullptr) {
        check_dialog_->set_picture(picture_);
    }
}

void QtFrontEnd::set_check_dialog_icon(std::string_view icon_file) {
    dialog_icon_ = QIcon(icon_picture(icon_file));
    if (check_dialog_ != nullptr) {
        check_dialog_->setWindowIcon(dialog_icon_);
    }
    // The converter window, and any other without an icon of its own, carries the program's
    // (the window manager reads it from _NET_WM_ICON).
    QApplication::setWindowIcon(window_icon(icon_file, largest_window_icon));
}

void QtFrontEnd::run_event_loop() {
    static const bool registered = std::atexit(save_on_lost_display) == 0;
    (void)registered;
    main_window_->show();
    in_event_loop = true;
    QApplication::exec();
    in_event_loop = false;
}

}  // namespace quillet
