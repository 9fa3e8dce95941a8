#include "qt/toolkit.h"

#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QPainter>
#include <QPalette>

#include <utility>

#include "base/cp1252.h"

namespace quillet {
namespace {

ModalHook& modal_hook() {
    static ModalHook hook;
    return hook;
}

}  // namespace

QString to_qstring(std::string_view bytes) {
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (const char byte : bytes) {
        text += QChar(static_cast<char16_t>(cp1252_to_unicode(static_cast<unsigned char>(byte))));
    }
    return text;
}

std::string to_bytes(const QString& text, std::size_t limit) {
    std::string bytes;
    for (const char32_t character : text.toStdU32String()) {
        if (bytes.size() >= limit) {
            break;
        }
        bytes += unicode_to_cp1252(character);
    }
    return bytes;
}

QValidator::State TableTextValidator::validate(QString& input, int& position) const {
    const QString composed = input.normalized(QString::NormalizationForm_C);
    // The caret stays behind what stood before it.
    const qsizetype caret = input.left(position).normalized(QString::NormalizationForm_C).size();
    QString kept;
    kept.reserve(composed.size());
    qsizetype kept_caret = 0;
    bool refused = false;
    for (qsizetype i = 0; i < composed.size();) {
        const bool pair = composed.at(i).isHighSurrogate() && i + 1 < composed.size() &&
                          composed.at(i + 1).isLowSurrogate();
        const char32_t character = pair ? QChar::surrogateToUcs4(composed.at(i), composed.at(i + 1))
                                        : composed.at(i).unicode();
        const qsizetype units = pair ? 2 : 1;
        if (has_cp1252_byte(character)) {
            kept.append(composed.mid(i, units));
        } else {
            refused = true;
        }
        i += units;
        if (i <= caret) {
            kept_caret = kept.size();
        }
    }
    if (refused) {
        emit characterRefused();
    }
    if (kept != input) {
        input = kept;
        position = static_cast<int>(kept_caret);
    }
    return Acceptable;
}

ModalHook set_modal_hook(ModalHook hook) {
    return std::exchange(modal_hook(), std::move(hook));
}

int show_modal(QDialog& dialog) {
    if (modal_hook()) {
        return modal_hook()(dialog);
    }
    return dialog.exec();
}

void install_font_substitutes() {
    // Debian's Liberation fonts (a dependency of the package) share the metrics of the fonts
    // the windows are laid out for. Without them the font matcher still finds a like font
    // through the style hint.
    QFont::insertSubstitution("MS Sans Serif", "Liberation Sans");
    QFont::insertSubstitution("System", "Liberation Sans");
    QFont::insertSubstitution("Courier", "Liberation Mono");
    QFont::insertSubstitution("Small Fonts", "Liberation Sans Narrow");
}

QFont designed_font(const QString& family, int pixel_height, bool bold) {
    // Asking for the substitute by name spares the font matcher a failed search for the
    // missing family on every font, a good part of the program's start-up.
    const QStringList substitutes = QFont::substitutes(family);
    QFont font(substitutes.isEmpty() ? family : substitutes.first());
    font.setPixelSize(pixel_height);
    font.setBold(bold);
    if (family == "Courier") {
        font.setStyleHint(QFont::TypeWriter);
        font.setFixedPitch(true);
    } else {
        font.setStyleHint(QFont::SansSerif);
    }
    return font;
}

void set_background(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    palette.setColor(QPalette::Base, color);
    palette.setColor(QPalette::Button, color);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

Panel::Panel(QWidget* parent, Bevel outer, Bevel inner, const QColor& color)
    : QFrame(parent), outer_(outer), inner_(inner) {
    set_background(this, color);
    setFocusPolicy(Qt::NoFocus);
}

void Panel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QRect edge = rect().adjusted(0, 0, -1, -1);
    const auto draw = [&](Bevel bevel) {
        if (bevel == Bevel::none) {
            return;
        }
        const QColor light = Qt::white;
        const QColor shadow(128, 128, 128);
        painter.setPen(bevel == Bevel::raised ? light : shadow);
        painter.drawLine(edge.topLeft(), edge.topRight());
        painter.drawLine(edge.topLeft(), edge.bottomLeft());
        painter.setPen(bevel == Bevel::raised ? shadow : light);
        painter.drawLine(edge.bottomLeft(), edge.bottomRight());
        painter.drawLine(edge.topRight(), edge.bottomRight());
        edge.adjust(1, 1, -1, -1);
    };
    draw(outer_);
    draw(inner_);
}

}  // namespace quillet
