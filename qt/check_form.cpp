#include "qt/check_form.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include "checkproc/check_message.h"
#include "qt/toolkit.h"

namespace quillet {

namespace {

const QString placeholder = QStringLiteral("in te vullen tijdens runtime ");

QLabel* text_label(QWidget* parent, const char* name, int top, int length) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(76, top, 517, 32);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setFont(designed_font("MS Sans Serif", 13));
    label->setText(placeholder.repeated(8).left(length));
    return label;
}

// The picture the dialog carries until start-up loads the program's icon: an information sign,
// drawn rather than taken from the icon theme, whose lookup would cost more than the rest of
// the dialog together.
QPixmap information_picture() {
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 128));
    painter.drawEllipse(1, 1, 30, 30);
    painter.setBrush(Qt::white);
    painter.drawEllipse(13, 6, 6, 6);
    painter.drawRect(13, 14, 6, 12);
    return picture;
}

QPushButton* button(QWidget* parent, const char* name, const char* caption, QRect geometry) {
    auto* result = new QPushButton(caption, parent);
    result->setObjectName(name);
    result->setGeometry(geometry);
    result->setFont(designed_font("MS Sans Serif", 13));
    return result;
}

}  // namespace

Tcheck_form::Tcheck_form(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName("check_form");
    setWindowTitle("   Check");
    setFixedSize(614, 142);
    setFont(designed_font("MS Sans Serif", 13));
    setModal(true);

    const QPixmap stored_picture = information_picture();
    setWindowIcon(QIcon(stored_picture));

    Panel1 = new Panel(this, Panel::Bevel::lowered, Panel::Bevel::raised,
                       palette().color(QPalette::Window));
    Panel1->setObjectName("Panel1");
    Panel1->setGeometry(4, 6, 605, 127);

    ProgramIcon = new QLabel(Panel1);
    ProgramIcon->setObjectName("ProgramIcon");
    ProgramIcon->setGeometry(20, 22, 37, 37);
    ProgramIcon->setScaledContents(true);
    ProgramIcon->setPixmap(stored_picture);

    L_vraag1 = text_label(Panel1, "L_vraag1", 22, 181);
    L_vraag2 = text_label(Panel1, "L_vraag2", 54, 183);

    Comments = new QLabel(Panel1);
    Comments->setObjectName("Comments");
    Comments->setGeometry(8, 104, 5, 13);
    Comments->setFont(designed_font("MS Sans Serif", 11, true));
    Comments->setWordWrap(true);

    OKButton = button(this, "OKButton", "exit", QRect(213, 96, 82, 25));
    OKButton->setDefault(true);
    Cbutton = button(this, "Cbutton", "Cancel", QRect(336, 96, 77, 25));
    connect(OKButton, &QPushButton::clicked, this, [this] { done(1); });
    connect(Cbutton, &QPushButton::clicked, this, [this] { done(2); });

    setTabOrder(OKButton, Cbutton);
    Cbutton->setFocus();
}

void Tcheck_form::present(const CheckMessage& message) {
    setWindowTitle(QString::fromUtf8(message.caption));
    L_vraag1->setText(QString::fromUtf8(message.message));
    L_vraag2->setText(QString::fromUtf8(message.detail));
    OKButton->setText("OK");
    Cbutton->setText("Cancel");
    Cbutton->hide();
    // Hiding the cancel button leaves the dialog without an active control; the first
    // control in tab order that can take the focus, the OK button, gets it whether or not
    // the caller asked for it.
    if (message.focus_ok || focusWidget() == nullptr || !focusWidget()->isVisibleTo(this)) {
        OKButton->setFocus();
    }
    if (!placed_) {
        // Centred on the screen at its first showing; later showings keep the position.
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            move(screen->availableGeometry().center() - rect().center());
        }
        placed_ = true;
    }
    show_modal(*this);
}

void Tcheck_form::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (Cbutton->isVisibleTo(this)) {
            Cbutton->click();
        }
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace quillet
