// A window of the converter's size with nothing in it: what starting any Qt Widgets program
// costs on this machine, to compare the converter's start-up with.

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle("Bare");
    window.setFixedSize(398, 225);
    window.show();
    return QApplication::exec();
}
