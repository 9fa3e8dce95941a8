#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "app/shell_options.h"
#include "app/startup.h"
#include "platform/command_line.h"
#include "qt/front_end.h"

namespace {

// Prints an answer to an option and ends: 0, or 1 when it could not be written (a closed or
// full standard output), so that a script can tell.
int print_and_end(const std::string& text) {
    const bool written = std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
    return written ? 0 : 1;
}

// What the toolkit said while the application was being made, held back until it is made.
struct HeldMessage {
    QtMsgType type;
    std::string category;
    QString text;
};

// The toolkit's own threads may speak while the application is being made.
std::mutex held_messages_lock;

std::vector<HeldMessage>& held_messages() {
    static std::vector<HeldMessage> held;
    return held;
}

// Without a display the toolkit can only give up: it names its plugins and aborts, which
// leaves a core dump and a signal where a script expects an exit code. The user is told
// instead, in one sentence, how to run the program, and it ends with code 1.
void hold_message(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        const char* display = std::getenv("DISPLAY");
        const std::string why = display == nullptr || *display == '\0'
                                    ? "DISPLAY is not set"
                                    : std::string("DISPLAY=") + display + " cannot be opened";
        std::fprintf(stderr,
                     "quillet: no display to show the window on (%s); without one, run it "
                     "under a virtual X server: xvfb-run -a quillet [TABLE-FILE]\n",
                     why.c_str());
        std::fflush(stderr);
        std::_Exit(1);
    }
    const std::lock_guard lock(held_messages_lock);
    held_messages().push_back({type, context.category != nullptr ? context.category : "", text});
}

void pass_on_held_messages(QtMessageHandler handler) {
    const std::lock_guard lock(held_messages_lock);
    for (const HeldMessage& message : held_messages()) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.c_str());
        handler(message.type, context, message.text);
    }
    held_messages().clear();
}

}  // namespace

int main(int argc, char** argv) {
    // The command line is the program's alone: its first argument names the table, whatever
    // it looks like, so Qt is given none of it to take its own options from. The two options
    // a shell user expects are answered before anything else: no display is needed for them
    // and no file is touched.
    const auto command_line =
        quillet::read_shell_command_line(quillet::platform::command_line_arguments(argc, argv));
    switch (command_line.request) {
        case quillet::ShellRequest::help:
            return print_and_end(quillet::help_text(argc > 0 ? argv[0] : ""));
        case quillet::ShellRequest::version:
            return print_and_end(quillet::version_text());
        case quillet::ShellRequest::run:
            break;
    }
    int toolkit_argc = 1;
    const QtMessageHandler toolkit_handler = qInstallMessageHandler(hold_message);
    QApplication application(toolkit_argc, argv);
    qInstallMessageHandler(toolkit_handler);
    // The desktop matches the windows to the menu entry org.quillet.Quillet.desktop: by this
    // name, and on X11 by the class of WM_CLASS, which the entry names as StartupWMClass and
    // which is the application's name, whatever the program's file is called.
    QCoreApplication::setApplicationName(QStringLiteral("quillet"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.quillet.Quillet"));
    if (toolkit_handler != nullptr) {
        pass_on_held_messages(toolkit_handler);
    }
    quillet::QtFrontEnd front_end;
    return quillet::run_program(front_end, command_line.arguments);
}
