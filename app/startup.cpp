#include "app/startup.h"

#include <QApplication>
#include <QBuffer>
#include <QImageReader>
#include <QLabel>
#include <QScreen>

#include <memory>
#include <string>
#include <vector>

#include "app/error.h"
#include "app/error_report.h"
#include "app/exit_codes.h"
#include "app/locations.h"
#include "app/scrambled.h"
#include "app/toolkit.h"
#include "checkproc/check_form.h"
#include "checkproc/check_message.h"
#include "checkproc/companion_document.h"
#include "companion_digest.h"
#include "converter/display.h"
#include "converter/form1.h"
#include "platform/command_line.h"
#include "platform/platform.h"
#include "table/currency_table.h"

namespace quillet {
namespace {

constexpr auto stored_footer_caption = scramble(
    "\xA9"
    "1998",
    5);

QImage read_icon(const std::string& path) {
    platform::InputFile file;
    if (file.open(path) != 0) {
        raise_error("FileOpenError", "Cannot open file " + path);
    }
    QByteArray bytes;
    char buffer[4096];
    for (std::ptrdiff_t count; (count = file.read(buffer, sizeof buffer)) > 0;) {
        bytes.append(buffer, static_cast<qsizetype>(count));
    }
    if (file.error() != 0) {
        raise_error("FileOpenError", "Cannot open file " + path);
    }
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    QImageReader reader(&device, "ico");
    QImage icon = reader.read();
    if (icon.isNull()) {
        raise_error("InvalidGraphicError", "Icon image is not valid");
    }
    return icon;
}

void center_on_screen(QWidget* window) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        window->move(screen->availableGeometry().center() - window->rect().center());
    }
}

}  // namespace

void set_footer_caption() {
    Form1->L_copyright->setText(to_qstring(stored_footer_caption.plain()));
}

void load_program_icon() {
    const std::string picture_path = join_path(program_dir, program_icon_name, icon_path_limit);
    check_form->ProgramIcon->setPixmap(QPixmap::fromImage(read_icon(picture_path)));
    const std::string icon_path = join_path(program_dir, program_icon_name, icon_path_limit);
    check_form->setWindowIcon(QIcon(QPixmap::fromImage(read_icon(icon_path))));
}

int run_program(int argc, char** argv) {
    QApplication application(argc, argv);
    // The program ends through its own handlers, which save the table first; a dialog
    // closing before the main window is shown must not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    install_font_substitutes();

    auto form = std::make_unique<TForm1>();
    Form1 = form.get();
    auto dialog = std::make_unique<Tcheck_form>();
    check_form = dialog.get();
    set_check_presenter([](const CheckMessage& message) { check_form->present(message); });

    try {
        init_locations();
        set_footer_caption();
        check_companion_document(companion_document_name, companion_byte_count, companion_byte_sum);
        config_file_name = join_path(start_dir, default_table_name);
        // Qt has taken its own options out of argv by now.
        const std::string argument = first_argument(platform::command_line_arguments(argc, argv));
        if (!argument.empty()) {
            config_file_name = argument;
        }
        left_currency_value = 0;
        right_currency_value = 0;
        load_currency_table();
        fill_currency_list();
        select_currency_record(1);
        load_program_icon();
    } catch (const Error& error) {
        show_application_error(error);
        return exit_error_report;
    }

    center_on_screen(Form1);
    Form1->show();
    QApplication::exec();

    set_check_presenter({});
    check_form = nullptr;
    Form1 = nullptr;
    return exit_normal;
}

}  // namespace quillet
