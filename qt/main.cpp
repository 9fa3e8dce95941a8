#include <QApplication>

#include "app/startup.h"
#include "platform/command_line.h"
#include "qt/front_end.h"

int main(int argc, char** argv) {
    // The command line is the program's alone: its first argument names the table, whatever
    // it looks like, so Qt is given none of it to take its own options from.
    const auto arguments = quillet::platform::command_line_arguments(argc, argv);
    int toolkit_argc = 1;
    QApplication application(toolkit_argc, argv);
    quillet::QtFrontEnd front_end;
    return quillet::run_program(front_end, arguments);
}
