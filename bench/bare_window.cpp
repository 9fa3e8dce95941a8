// A window of the converter's size with nothing in it: what starting any Qt Widgets program
// costs on this machine, to compare the converter's start-up with. With --text it shows one
// line of text as well, which is what initialising fonts adds to that.

#include <QApplication>
#include <QLineEdit>
#include <QWidget>

#include <cstring>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle("Bare");
    window.setFixedSize(398, 225);
    if (argc > 1 && std::strcmp(argv[1], "--text") == 0) {
        auto* line = new QLineEdit("    0.000", &window);
        line->setGeometry(32, 96, 101, 24);
    }
    window.show();
    return QApplication::exec();
}
