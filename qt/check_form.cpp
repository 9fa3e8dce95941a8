#include "qt/check_form.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "qt/form_drawing.h"
#include "qt/toolkit.h"

namespace quillet {

namespace {

// The picture the dialog carries until start-up loads the program's icon: an information sign,
// drawn rather than taken from the icon theme, whose lookup would cost more than the rest of
// the dialog together.
QPixmap information_picture() {
    QPixmap picture(32, 32);
    // A new pixmap's content is undefined, so the corners outside the disc need this fill.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 128));
    painter.drawEllipse(1, 1, 30, 30);
    painter.setBrush(Qt::white);
    // Dot and stem start at x 13 and are 6 wide, so both centre on 16, the middle of the picture.
    painter.drawEllipse(13, 6, 6, 6);
    painter.drawRect(13, 14, 6, 12);
    return picture;
}

}  // namespace

CheckFormWindow::CheckFormWindow(QWidget* parent)
    : QDialog(parent, window_flags(check_form_definition, Qt::Dialog)) {
    controls_ = draw_form(*this, check_form_definition);
    setModal(true);

    const QPixmap stored_picture = information_picture();
    setWindowIcon(QIcon(stored_picture));
    static_cast<QLabel*>(control(CheckControl::ProgramIcon))->setPixmap(stored_picture);

    for (std::size_t i = 0; i < controls_.size(); ++i) {
        const ControlDefinition& entry = check_form_definition.controls[i];
        if (entry.kind == ControlKind::button) {
            // The result is captured by value, so each button keeps its own after the loop ends.
            connect(static_cast<QPushButton*>(controls_[i]), &QPushButton::clicked, this,
                    [this, result = entry.modal_result] { done(result); });
        }
    }
}

void CheckFormWindow::set_picture(const QPixmap& picture) {
    static_cast<QLabel*>(control(CheckControl::ProgramIcon))->setPixmap(picture);
}

QWidget* CheckFormWindow::control(CheckControl which) const {
    return controls_[static_cast<std::size_t>(which)];
}

void CheckFormWindow::set_caption(std::string_view text) {
    setWindowTitle(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void CheckFormWindow::set_text(CheckControl which, std::string_view text) {
    const QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    // A control that is neither label nor button fails both casts and stays unchanged.
    if (auto* label = qobject_cast<QLabel*>(control(which))) {
        label->setText(shown);
    } else if (auto* button = qobject_cast<QPushButton*>(control(which))) {
        button->setText(shown);
    }
}

void CheckFormWindow::hide(CheckControl which) {
    control(which)->hide();
}

void CheckFormWindow::show(CheckControl which) {
    control(which)->show();
}

void CheckFormWindow::make_active(CheckControl which) {
    control(which)->setFocus();
}

int CheckFormWindow::show_modal() {
    // The texts as they stand now: the dialog grows for a long one.
    arrange_form(*this, check_form_definition, controls_);
    // Qualified, as the plain name would find this member, which takes no argument.
    return quillet::show_modal(*this);
}

void CheckFormWindow::showEvent(QShowEvent* event) {
    // Spontaneous show events come from the window system, such as on restoring a minimized
    // window, and must not move the dialog.
    if (!event->spontaneous()) {
        place_on_screen(*this, check_form_definition, placed_);
    }
    QDialog::showEvent(event);
}

void CheckFormWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        for (std::size_t i = 0; i < controls_.size(); ++i) {
            if (check_form_definition.controls[i].cancel_button &&
                controls_[i]->isVisibleTo(this)) {
                static_cast<QPushButton*>(controls_[i])->click();
                break;
            }
        }
        // Accepted even when no button was clicked, since QDialog's own handling of Escape would
        // reject the dialog.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace quillet
