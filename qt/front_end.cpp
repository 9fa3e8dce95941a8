#include "qt/front_end.h"

#include <QApplication>
#include <QBuffer>
#include <QImageReader>
#include <QMessageBox>

#include "base/error.h"
#include "base/error_report.h"
#include "checkproc/check_message.h"
#include "qt/check_form.h"
#include "qt/form1_window.h"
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

QPixmap icon_picture(std::string_view icon_file) {
    QByteArray bytes(icon_file.data(), static_cast<qsizetype>(icon_file.size()));
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    QImageReader reader(&device, "ico");
    const QImage icon = reader.read();
    if (icon.isNull()) {
        raise_error("InvalidGraphicError", "Icon image is not valid");
    }
    return QPixmap::fromImage(icon);
}

// Every image of the icon file, so that the window manager, the task bar and the dock each
// take the size they show.
QIcon every_size(std::string_view icon_file) {
    QByteArray bytes(icon_file.data(), static_cast<qsizetype>(icon_file.size()));
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    QImageReader reader(&device, "ico");
    QIcon icon;
    for (int i = 0; i < reader.imageCount(); ++i) {
        if (reader.jumpToImage(i)) {
            const QImage image = reader.read();
            if (!image.isNull()) {
                icon.addPixmap(QPixmap::fromImage(image));
            }
        }
    }
    return icon;
}

}  // namespace

QtFrontEnd::QtFrontEnd() {
    // The program ends through its own handlers, which save the table first; a dialog
    // closing before the main window is shown must not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    set_error_presenter(show_error_box);
}

QtFrontEnd::~QtFrontEnd() {
    set_check_presenter({});
    set_error_presenter({});
}

ConverterWindow& QtFrontEnd::create_main_window() {
    main_window_ = std::make_unique<Form1Window>();
    return *main_window_;
}

void QtFrontEnd::create_check_dialog() {
    check_dialog_ = std::make_unique<CheckFormWindow>();
    set_check_presenter([this](const CheckMessage& message) { present(*check_dialog_, message); });
}

void QtFrontEnd::set_footer_caption(std::string_view caption) {
    main_window_->set_footer(caption);
}

void QtFrontEnd::set_check_dialog_picture(std::string_view icon_file) {
    check_dialog_->set_picture(icon_picture(icon_file));
}

void QtFrontEnd::set_check_dialog_icon(std::string_view icon_file) {
    check_dialog_->setWindowIcon(QIcon(icon_picture(icon_file)));
    // The converter window, and any other without an icon of its own, carries the program's
    // (the window manager reads it from _NET_WM_ICON).
    QApplication::setWindowIcon(every_size(icon_file));
}

void QtFrontEnd::run_event_loop() {
    main_window_->show();
    QApplication::exec();
}

}  // namespace quillet
