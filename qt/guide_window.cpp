/*
 * Draws the guide's dialog from its definition once, in the constructor, and can then show it
 * repeatedly. show_guide fills the text control before show_modal blocks until the dialog closes,
 * and showEvent places the window on the way.
 */
#include "qt/guide_window.h"

#include <QKeyEvent>
#include <QPlainTextEdit>

#include "converter/guide_form.h"
#include "qt/form_drawing.h"
#include "qt/toolkit.h"

namespace quillet {

GuideWindow::GuideWindow(QWidget* parent)
    : QDialog(parent, window_flags(guide_form_definition, Qt::Dialog)) {
    controls_ = draw_form(*this, guide_form_definition);
    setModal(true);
    // Enter closes the window too, though the text has the focus.
    controls_[guide_form_definition.index_of(guide_form_definition.control(guide_text))]
        ->installEventFilter(this);
}

void GuideWindow::show_guide(std::string_view text) {
    auto* shown = static_cast<QPlainTextEdit*>(
        controls_[guide_form_definition.index_of(guide_form_definition.control(guide_text))]);
    shown->setPlainText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    shown->moveCursor(QTextCursor::Start);
    shown->setFocus();
    quillet::show_modal(*this);
}

// Sees the text control's events before the control does; returning true keeps the Enter press
// from it.
bool GuideWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void GuideWindow::showEvent(QShowEvent* event) {
    // A spontaneous show comes from the window system, as when a minimised window is restored, and
    // must not move it.
    if (!event->spontaneous()) {
        place_on_screen(*this, guide_form_definition, placed_);
    }
    QDialog::showEvent(event);
}

}  // namespace quillet
