#pragma once

// The little the Qt windows need beyond Qt itself and their drawing (form_drawing.h), in the
// terms the program thinks in: 8-bit texts, what a name field keeps, and a modal showing that
// tests can take over.

#include <QComboBox>
#include <QString>
#include <QValidator>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

class QAction;
class QDialog;
class QMenu;
class QPoint;

namespace quillet {

// Windows-1252 bytes to text and back; a character without a byte becomes "?".
QString to_qstring(std::string_view bytes);
std::string to_bytes(const QString& text, std::size_t limit = std::string::npos);
// The text's UTF-16, as the core takes it; valid while the text is unchanged.
std::u16string_view utf16_of(const QString& text);

// Shows a dialog modally and returns its result. A test installs a hook to answer it instead
// (or to drive the real dialog); the hook returned is the one replaced.
using ModalHook = std::function<int(QDialog&)>;
ModalHook set_modal_hook(ModalHook hook);
int show_modal(QDialog& dialog);

// Pops a menu up at a place of the screen and returns the action chosen, or null. A test
// installs a hook to choose instead (or to drive the real menu); the hook returned is the one
// replaced.
using MenuHook = std::function<QAction*(QMenu&)>;
MenuHook set_menu_hook(MenuHook hook);
QAction* show_menu(QMenu& menu, const QPoint& at);

// Keeps a name field to what the table file can hold (converter/name_field.h), so that what
// the user sees is what is saved, however the text comes in: typed, pasted or dropped.
class TableTextValidator : public QValidator {
    Q_OBJECT
  public:
    using QValidator::QValidator;
    State validate(QString& input, int& position) const override;

  signals:
    // Characters were left out; the field beeps.
    void characterRefused() const;
};

// The windows' drop-down list. It says when it is about to open or to step to another entry
// (a key, the wheel), before it does, so that its owner can first bring its entries up to date.
class DropDownList : public QComboBox {
    Q_OBJECT
  public:
    using QComboBox::QComboBox;
    void showPopup() override;

  signals:
    void aboutToBeUsed();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
};

}  // namespace quillet
