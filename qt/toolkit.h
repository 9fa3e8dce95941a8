#pragma once

// The little the Qt windows need beyond Qt itself, in the terms the program thinks in: 8-bit
// texts, bevelled panels, the fonts the windows are laid out for, and a modal showing that
// tests can take over.

#include <QFrame>
#include <QString>
#include <QValidator>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "base/form_definition.h"

class QDialog;
class QWidget;

namespace quillet {

// Windows-1252 bytes to text and back; a character without a byte becomes "?".
QString to_qstring(std::string_view bytes);
std::string to_bytes(const QString& text, std::size_t limit = std::string::npos);

// Shows a dialog modally and returns its result. A test installs a hook to answer it instead
// (or to drive the real dialog); the hook returned is the one replaced.
using ModalHook = std::function<int(QDialog&)>;
ModalHook set_modal_hook(ModalHook hook);
int show_modal(QDialog& dialog);

// The fonts the windows are laid out for, or a like substitute where they are missing.
void install_font_substitutes();
QFont designed_font(const QString& family, int pixel_height, bool bold = false);

// Fills a widget's background with a colour of its own.
void set_background(QWidget* widget, const QColor& color);

// Keeps a field to what the table file can hold, so that what the user sees is what is saved:
// the text is composed (NFC) first, then every character without a Windows-1252 byte is
// refused where it is entered, typed or pasted; the rest goes in.
class TableTextValidator : public QValidator {
    Q_OBJECT
  public:
    using QValidator::QValidator;
    State validate(QString& input, int& position) const override;

  signals:
    // Characters were left out; the field beeps.
    void characterRefused() const;
};

// A panel with an outer and an inner bevel, each raised, lowered or absent.
class Panel : public QFrame {
    Q_OBJECT
  public:
    Panel(QWidget* parent, Bevel outer, Bevel inner, const QColor& color);

    Bevel outer() const { return outer_; }
    Bevel inner() const { return inner_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Bevel outer_;
    Bevel inner_;
};

}  // namespace quillet
