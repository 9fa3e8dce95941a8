#pragma once

// The little the program needs from a window toolkit, in the terms the program thinks in:
// 8-bit texts, bevelled panels, fonts by their old names, the window's active control and a
// modal showing that tests can take over.

#include <QFrame>
#include <QString>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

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

// The control of a window that has, or is receiving, the keyboard focus.
QWidget* active_control(const QWidget* window);

// The fonts the windows were designed with, or a like substitute where they are missing.
void install_font_substitutes();
QFont designed_font(const QString& family, int pixel_height, bool bold = false);

// Fills a widget's background with a colour of its own.
void set_background(QWidget* widget, const QColor& color);

// A panel with an outer and an inner bevel, each raised, lowered or absent.
class Panel : public QFrame {
    Q_OBJECT
  public:
    enum class Bevel { none, raised, lowered };

    Panel(QWidget* parent, Bevel outer, Bevel inner, const QColor& color);

    Bevel outer_bevel() const { return outer_; }
    Bevel inner_bevel() const { return inner_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Bevel outer_;
    Bevel inner_;
};

}  // namespace quillet
