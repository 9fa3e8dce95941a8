/*
 * Converts between Qt's text and Windows-1252 bytes, corrects names as they are entered, and
 * announces the use of a drop-down list before it happens. Dialogs and menus pass through
 * show_modal and show_menu, which hand over to a hook when one is set. The hooks are shared by the
 * whole process.
 */
#include "qt/toolkit.h"

#include <QDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QWheelEvent>

#include <algorithm>
#include <utility>

#include "base/cp1252.h"
#include "converter/name_field.h"

namespace quillet {
namespace {

ModalHook& modal_hook() {
    static ModalHook hook;
    return hook;
}

MenuHook& menu_hook() {
    static MenuHook hook;
    return hook;
}

}  // namespace

QString to_qstring(std::string_view bytes) {
    const std::u16string text = cp1252_to_utf16(bytes);
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// The limit counts bytes, so with a limit of 3 "abcde" gives "abc".
std::string to_bytes(const QString& text, std::size_t limit) {
    // One byte for each character.
    std::string bytes = utf16_to_cp1252(utf16_of(text));
    if (bytes.size() > limit) {
        bytes.resize(limit);
    }
    return bytes;
}

std::u16string_view utf16_of(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

// Corrects the input in place instead of rejecting it, so the answer is Acceptable even after a
// refusal. The callback lends storable_name Qt's composition: a letter followed by a combining
// accent becomes one character where Unicode has one.
QValidator::State TableTextValidator::validate(QString& input, int& position) const {
    const auto utf16 = [](const QString& text) { return std::u16string(utf16_of(text)); };
    const NameFieldText kept = storable_name(
        utf16(input), static_cast<std::size_t>(std::max(position, 0)),
        [&](std::u16string_view text) {
            return utf16(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()))
                             .normalized(QString::NormalizationForm_C));
        });
    if (kept.refused) {
        emit characterRefused();
    }
    const QString shown =
        QString::fromUtf16(kept.text.data(), static_cast<qsizetype>(kept.text.size()));
    // Text that needs no correction keeps its caret too.
    if (shown != input) {
        input = shown;
        position = static_cast<int>(kept.caret);
    }
    return Acceptable;
}

void DropDownList::showPopup() {
    emit aboutToBeUsed();
    QComboBox::showPopup();
}

void DropDownList::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            // Alt+Down and F4 open the list, and come through showPopup.
            if (!event->modifiers().testFlag(Qt::AltModifier)) {
                // With Alt held, a signal here would announce the same opening twice.
                emit aboutToBeUsed();
            }
            break;
        default:
            break;
    }
    QComboBox::keyPressEvent(event);
}

void DropDownList::wheelEvent(QWheelEvent* event) {
    emit aboutToBeUsed();
    QComboBox::wheelEvent(event);
}

ModalHook set_modal_hook(ModalHook hook) {
    // The old hook goes back to the caller, who can restore it later; an empty hook brings back
    // the real dialog.
    return std::exchange(modal_hook(), std::move(hook));
}

MenuHook set_menu_hook(MenuHook hook) {
    return std::exchange(menu_hook(), std::move(hook));
}

QAction* show_menu(QMenu& menu, const QPoint& at) {
    if (menu_hook()) {
        return menu_hook()(menu);
    }
    return menu.exec(at);
}

int show_modal(QDialog& dialog) {
    if (modal_hook()) {
        return modal_hook()(dialog);
    }
    return dialog.exec();
}

}  // namespace quillet
