#include "qt/form_drawing.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>

#include "base/label_lines.h"
#include "qt/toolkit.h"

#include <algorithm>
#include <climits>
#include <limits>

namespace quillet {
namespace {

QString qt_text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QRect qt_rect(const Place& place) {
    return {place.left, place.top, place.width, place.height};
}

// Fills a widget's background with a colour of its own.
void set_background(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    palette.setColor(QPalette::Base, color);
    palette.setColor(QPalette::Button, color);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// A control's colours: the text's, and a colour of its own where it has one, which fills a
// panel or a label whole and is the field of an edit field or a list (whose frames stay the
// style's); without one the control shows its parent through.
void set_colours(QWidget* widget, const ControlDefinition& entry) {
    if (entry.colour != parent_colour &&
        (entry.kind == ControlKind::panel || entry.kind == ControlKind::label)) {
        set_background(widget, qt_colour(entry.colour));
    }
    QPalette palette = widget->palette();
    if (entry.colour != parent_colour && entry.kind == ControlKind::edit) {
        palette.setColor(QPalette::Base, qt_colour(entry.colour));
    }
    if (entry.colour != parent_colour && entry.kind == ControlKind::combo_box) {
        palette.setColor(QPalette::Base, qt_colour(entry.colour));
        palette.setColor(QPalette::Button, qt_colour(entry.colour));
    }
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(role, qt_colour(entry.text_colour));
    }
    widget->setPalette(palette);
}

// A panel with an outer and an inner bevel, each raised, lowered or absent.
class Panel : public QFrame {
  public:
    Panel(QWidget* parent, const ControlDefinition& entry) : QFrame(parent), entry_(entry) {
        setFocusPolicy(Qt::NoFocus);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // Each bevel a line of pixels at the edge, the inner one inside the outer.
        QRect edge = rect();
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
        draw(entry_.bevel_outer);
        draw(entry_.bevel_inner);
    }

  private:
    const ControlDefinition& entry_;
};

// A label that paints its text as its definition says (base/label_lines.h), in lines as
// wide as the label, cut with "…" where its window could not grow as far as the text needs.
class FormLabel : public QLabel {
  public:
    FormLabel(QWidget* parent, const ControlDefinition& entry)
        : QLabel(qt_text(entry.caption), parent), entry_(entry) {}

    // What it shows of the text in a box of the width: every line, or the first `most`.
    std::vector<LabelLine> lines(const QString& text, int width,
                                 std::size_t most = static_cast<std::size_t>(-1)) const {
        const QFontMetrics metrics(font());
        const auto measure = [&](std::size_t from, std::size_t to, bool cut) {
            return metrics.horizontalAdvance(drawn(text, {from, to, cut}));
        };
        return label_lines(utf16_of(text), entry_, width, measure, most);
    }

    // A line as it is drawn.
    static QString drawn(const QString& text, const LabelLine& line) {
        QString shown = text.mid(static_cast<qsizetype>(line.from),
                                 static_cast<qsizetype>(line.to - line.from));
        if (line.cut) {
            shown += QChar(0x2026);
        }
        return shown;
    }

    // How many lines it shows; -1 for all.
    void set_shown_lines(int lines) {
        shown_ = lines;
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        const QString all = text();
        const std::vector<LabelLine> shown =
            lines(all, width(),
                  shown_ >= 0 ? static_cast<std::size_t>(shown_) : static_cast<std::size_t>(-1));
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        const QFontMetrics metrics(font());
        const int line_height = metrics.height();
        int top = label_top(entry_, height(), shown.size(), line_height);
        for (const LabelLine& line : shown) {
            painter.drawText(line.left, top + metrics.ascent(), drawn(all, line));
            top += line_height;
        }
    }

  private:
    const ControlDefinition& entry_;
    int shown_ = -1;
};

// An edit field that keeps the whole text from being selected when Tab brings the focus in,
// where the definition says so (Qt selects it).
class Field : public QLineEdit {
  public:
    Field(QWidget* parent, const ControlDefinition& entry) : QLineEdit(parent), entry_(entry) {}

  protected:
    void focusInEvent(QFocusEvent* event) override {
        QLineEdit::focusInEvent(event);
        if (!entry_.select_on_entry) {
            deselect();
        }
    }

  private:
    const ControlDefinition& entry_;
};

QWidget* make_edit(QWidget* parent, const ControlDefinition& entry) {
    if (entry.read_only_lines) {
        auto* text = new QPlainTextEdit(parent);
        text->setReadOnly(true);
        text->setLineWrapMode(QPlainTextEdit::NoWrap);
        text->setFrameShape(entry.border ? QFrame::StyledPanel : QFrame::NoFrame);
        return text;
    }
    auto* field = new Field(parent, entry);
    field->setMaxLength(entry.max_length > 0 ? entry.max_length : std::numeric_limits<int>::max());
    field->setFrame(entry.border);
    return field;
}

// A list's entries as high as the definition makes them, whatever height the style would give.
class EntryHeight : public QStyledItemDelegate {
  public:
    EntryHeight(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
    }

  private:
    int height_;
};

QWidget* make_combo_box(QWidget* parent, const ControlDefinition& entry) {
    auto* list = new DropDownList(parent);
    list->setEditable(true);
    // Typed text is never added to the list.
    list->setInsertPolicy(QComboBox::NoInsert);
    list->setDuplicatesEnabled(true);
    // Typing in the text part keeps the pair on show: nothing is completed from the list, so
    // Enter there has nothing to pick.
    list->setCompleter(nullptr);
    list->setMaxVisibleItems(entry.drop_down_count);
    if (entry.item_height > 0) {
        list->setItemDelegate(new EntryHeight(entry.item_height, list));
    }
    return list;
}

QWidget* make_image(QWidget* parent, const ControlDefinition& entry) {
    auto* image = new QLabel(parent);
    image->setScaledContents(entry.stretch);
    return image;
}

QWidget* make_button(QWidget* parent, const ControlDefinition& entry) {
    auto* button = new QPushButton(qt_text(entry.caption), parent);
    button->setDefault(entry.default_button);
    return button;
}

QWidget* make_control(QWidget* parent, const ControlDefinition& entry) {
    switch (entry.kind) {
        case ControlKind::panel:
            return new Panel(parent, entry);
        case ControlKind::edit:
            return make_edit(parent, entry);
        case ControlKind::label:
            return new FormLabel(parent, entry);
        case ControlKind::combo_box:
            return make_combo_box(parent, entry);
        case ControlKind::image:
            return make_image(parent, entry);
        case ControlKind::button:
            return make_button(parent, entry);
    }
    return nullptr;
}

bool overlap(const Place& a, const Place& b) {
    return qt_rect(a).intersects(qt_rect(b));
}

}  // namespace

QColor qt_colour(const Colour& colour) {
    switch (colour.source) {
        case Colour::Source::rgb:
            return {colour.red, colour.green, colour.blue};
        case Colour::Source::button_face:
            return QApplication::palette().color(QPalette::Button);
        case Colour::Source::window_text:
            return QApplication::palette().color(QPalette::WindowText);
        case Colour::Source::parent:
            break;
    }
    return QApplication::palette().color(QPalette::Window);
}

QFont qt_font(const FontDefinition& font) {
    const bool fixed = font.pitch == Pitch::fixed;
    QFont made(fixed ? "Liberation Mono" : "Liberation Sans");
    made.setPixelSize(font.height);
    made.setBold(font.bold);
    made.setStyleHint(fixed ? QFont::TypeWriter : QFont::SansSerif);
    made.setFixedPitch(fixed);
    return made;
}

Qt::WindowFlags window_flags(const FormDefinition& form, Qt::WindowType type) {
    Qt::WindowFlags flags = type | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (form.system_menu) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    }
    return flags;
}

std::vector<QWidget*> draw_form(QWidget& window, const FormDefinition& form) {
    window.setObjectName(qt_text(form.name));
    window.setWindowTitle(qt_text(form.caption));
    set_background(&window, qt_colour(form.colour));
    window.setFont(qt_font(form.font));

    std::vector<QWidget*> controls;
    controls.reserve(form.controls.size());
    const auto widget_named = [&](std::string_view name) {
        return controls[form.index_of(form.control(name))];
    };
    for (const ControlDefinition& entry : form.controls) {
        QWidget* parent = entry.parent.empty() ? &window : widget_named(entry.parent);
        QWidget* control = make_control(parent, entry);
        control->setObjectName(qt_text(entry.name));
        control->setFont(qt_font(form.font_of(entry)));
        set_colours(control, entry);
        if (!entry.accessible_name.empty()) {
            control->setAccessibleName(qt_text(entry.accessible_name));
        }
        controls.push_back(control);
    }

    // Labels are text painted on their parent, beneath its other controls whatever the order
    // they were declared in; an edit field that lies on a label is what the label names.
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const ControlDefinition& entry = form.controls[i];
        if (entry.kind == ControlKind::label || entry.kind == ControlKind::image) {
            continue;
        }
        controls[i]->raise();
        if (entry.kind != ControlKind::edit) {
            continue;
        }
        for (std::size_t j = 0; j < controls.size(); ++j) {
            const ControlDefinition& other = form.controls[j];
            if (other.kind == ControlKind::label && other.parent == entry.parent &&
                overlap(other.place, entry.place)) {
                static_cast<QLabel*>(controls[j])->setBuddy(controls[i]);
                break;
            }
        }
    }

    const std::vector<const ControlDefinition*> tab_sequence = form.tab_sequence();
    for (std::size_t i = 0; i + 1 < tab_sequence.size(); ++i) {
        QWidget::setTabOrder(widget_named(tab_sequence[i]->name),
                             widget_named(tab_sequence[i + 1]->name));
    }
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (!form.controls[i].tab_stop) {
            controls[i]->setFocusPolicy(
                static_cast<Qt::FocusPolicy>(controls[i]->focusPolicy() & ~Qt::TabFocus));
        }
    }
    if (!form.active_control.empty()) {
        widget_named(form.active_control)->setFocus();
    }
    arrange_form(window, form, controls);
    return controls;
}

void arrange_form(QWidget& window, const FormDefinition& form,
                  const std::vector<QWidget*>& controls) {
    std::vector<TextExtent> texts(controls.size());
    bool grows = false;
    for (std::size_t k = 0; k < controls.size(); ++k) {
        const ControlDefinition& entry = form.controls[k];
        if (entry.kind != ControlKind::label) {
            continue;
        }
        grows = grows || entry.grows;
        const auto* label = static_cast<const FormLabel*>(controls[k]);
        const std::vector<LabelLine> lines = label->lines(label->text(), entry.place.width);
        int widest = 0;
        for (const LabelLine& line : lines) {
            widest = std::max(widest, line.width);
        }
        texts[k] = {widest, static_cast<int>(lines.size()), QFontMetrics(label->font()).height()};
    }
    // Growing labels grow no further than the screen's height allows.
    const QScreen* screen =
        window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
    const QRect area = screen != nullptr ? screen->availableGeometry() : QRect();
    const int frame = window.frameGeometry().height() - window.height();
    const int most = grows && screen != nullptr ? area.height() - frame : INT_MAX;
    const FormLayout layout = form.lay_out(texts, most, [](int length) { return length; });

    for (std::size_t k = 0; k < controls.size(); ++k) {
        const ControlDefinition& entry = form.controls[k];
        const Place& at = layout.places[k];
        const Place origin = entry.parent.empty()
                                 ? Place{}
                                 : layout.places[form.index_of(form.control(entry.parent))];
        controls[k]->setGeometry(at.left - origin.left, at.top - origin.top, at.width, at.height);
        if (entry.kind == ControlKind::label && entry.grows) {
            static_cast<FormLabel*>(controls[k])->set_shown_lines(layout.shown_lines[k]);
        }
    }
    window.setFixedSize(layout.client_width, layout.client_height);
    if (grows && screen != nullptr && window.isVisible()) {
        // A window that grew past the screen's bottom moves up.
        const int top = std::max(
            area.top(), std::min(window.y(), area.bottom() + 1 - (layout.client_height + frame)));
        if (top != window.y()) {
            window.move(window.x(), top);
        }
    }
}

void place_on_screen(QWidget& window, const FormDefinition& form, bool& placed) {
    if (placed && form.position == FormPosition::screen_centre_first) {
        return;
    }
    placed = true;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        window.move(screen->availableGeometry().center() - window.rect().center());
    }
}

}  // namespace quillet
