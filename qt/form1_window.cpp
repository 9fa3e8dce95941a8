#include "qt/form1_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

#include <limits>

#include "converter/form1.h"
#include "qt/toolkit.h"

namespace quillet {
namespace {

const QColor gray(128, 128, 128);
const QColor silver(192, 192, 192);
const QColor yellow(255, 255, 0);

QLineEdit* edit_field(QWidget* parent, const char* name, QRect geometry, const QColor& color,
                      const QFont& font, const char* accessible_name) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setGeometry(geometry);
    field->setFont(font);
    field->setAccessibleName(accessible_name);
    // Qt's default cap of 32767 characters would silently cut a long paste.
    field->setMaxLength(std::numeric_limits<int>::max());
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, color);
    palette.setColor(QPalette::Text, QApplication::palette().color(QPalette::WindowText));
    field->setPalette(palette);
    return field;
}

QLabel* label(QWidget* parent, const char* name, const char* caption, QRect geometry,
              const QFont& font, Qt::Alignment alignment) {
    auto* result = new QLabel(caption, parent);
    result->setObjectName(name);
    result->setGeometry(geometry);
    result->setFont(font);
    result->setAlignment(alignment);
    return result;
}

}  // namespace

Form1Window::Form1Window(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName("Form1");
    setWindowTitle("Quillet");
    setFixedSize(398, 225);
    set_background(this, gray);
    setFont(designed_font("MS Sans Serif", 11));

    const QFont name_font = designed_font("MS Sans Serif", 16, true);
    const QFont number_font = designed_font("System", 11, true);

    const QFont footer_font = designed_font("Small Fonts", 7);
    L_copyright = label(this, "L_copyright", "runtime", QRect(360, 216, 26, 8), footer_font,
                        Qt::AlignRight | Qt::AlignTop);
    Label3 = label(this, "Label3", "1998/ rev. 1.0", QRect(0, 217, 44, 8), footer_font,
                   Qt::AlignLeft | Qt::AlignTop);

    Panel3 = new Panel(this, Panel::Bevel::raised, Panel::Bevel::none,
                       QApplication::palette().color(QPalette::Button));
    Panel3->setObjectName("Panel3");
    Panel3->setGeometry(20, 16, 369, 133);

    Panel1 = new Panel(Panel3, Panel::Bevel::none, Panel::Bevel::none, gray);
    Panel1->setObjectName("Panel1");
    Panel1->setGeometry(8, 8, 113, 113);
    E_left_currency_text = edit_field(Panel1, "E_left_currency_text", QRect(4, 16, 101, 28), silver,
                                      name_font, "Left currency");
    E_left_currency_value = edit_field(Panel1, "E_left_currency_value", QRect(4, 72, 101, 24),
                                       silver, number_font, "Left amount");

    Panel2 = new Panel(Panel3, Panel::Bevel::none, Panel::Bevel::none, gray);
    Panel2->setObjectName("Panel2");
    Panel2->setGeometry(236, 8, 121, 113);
    E_right_currency_text = edit_field(Panel2, "E_right_currency_text", QRect(8, 16, 105, 28),
                                       silver, name_font, "Right currency");
    E_right_currency_value = edit_field(Panel2, "E_right_currency_value", QRect(8, 72, 105, 24),
                                        silver, number_font, "Right amount");

    Label1 = label(Panel3, "Label1", "  x", QRect(128, 80, 57, 25), name_font,
                   Qt::AlignLeft | Qt::AlignVCenter);
    Label2 = label(Panel3, "Label2", "   ------>", QRect(168, 80, 63, 25), name_font,
                   Qt::AlignRight | Qt::AlignVCenter);
    set_background(Label1, yellow);
    set_background(Label2, yellow);
    Label2->setWordWrap(true);
    // The factor field lies on the yellow band where the two labels meet.
    E_conversie_factor = edit_field(Panel3, "E_conversie_factor", QRect(152, 85, 57, 20), yellow,
                                    number_font, "Conversion factor");
    E_conversie_factor->setFrame(false);
    E_conversie_factor->raise();
    Label1->setBuddy(E_conversie_factor);

    Panel4 = new Panel(this, Panel::Bevel::none, Panel::Bevel::none, gray);
    Panel4->setObjectName("Panel4");
    Panel4->setGeometry(20, 168, 357, 37);
    CB_currencies = new QComboBox(Panel4);
    CB_currencies->setObjectName("CB_currencies");
    CB_currencies->setGeometry(56, 8, 241, 21);
    CB_currencies->setEditable(true);
    // Typed text is never added to the list.
    CB_currencies->setInsertPolicy(QComboBox::NoInsert);
    CB_currencies->setDuplicatesEnabled(true);
    CB_currencies->setFont(designed_font("Courier", 11));
    // Typing in the text part keeps the pair on show: nothing is completed from the list, so
    // Enter there has nothing to pick.
    CB_currencies->setCompleter(nullptr);
    CB_currencies->setAccessibleName("Currency pairs");
    {
        QPalette palette = CB_currencies->palette();
        palette.setColor(QPalette::Base, silver);
        palette.setColor(QPalette::Button, silver);
        CB_currencies->setPalette(palette);
    }

    setTabOrder(E_left_currency_value, E_left_currency_text);
    setTabOrder(E_left_currency_text, E_right_currency_text);
    setTabOrder(E_right_currency_text, E_right_currency_value);
    setTabOrder(E_right_currency_value, E_conversie_factor);
    setTabOrder(E_conversie_factor, CB_currencies);

    // Change events: a text set by the program runs them too, inside the setting call.
    for (QLineEdit* edit : {E_left_currency_text, E_right_currency_text, E_conversie_factor,
                            E_left_currency_value, E_right_currency_value}) {
        const Control control = control_of(edit);
        connect(edit, &QLineEdit::textChanged, this, [this, control] {
            report({.kind = WindowEvent::Kind::changed, .control = control});
        });
    }
    // The list's change event comes from the user only: a pick, or an edit of its text.
    connect(CB_currencies, &QComboBox::activated, this, [this](int index) {
        report({.kind = WindowEvent::Kind::picked, .index = index});
    });
    connect(CB_currencies->lineEdit(), &QLineEdit::textEdited, this,
            [this] { report({.kind = WindowEvent::Kind::list_text_edited}); });

    for (QLineEdit* name : {E_left_currency_text, E_right_currency_text}) {
        auto* validator = new TableTextValidator(name);
        connect(validator, &TableTextValidator::characterRefused, this,
                [] { QApplication::beep(); });
        name->setValidator(validator);
    }

    // Key preview, and the name fields' exits: the window sees every event before the control
    // it is for. One filter on the application sees them all, once.
    qApp->installEventFilter(this);

    E_left_currency_value->setFocus();
}

Form1Window::~Form1Window() {
    if (qApp != nullptr) {
        qApp->removeEventFilter(this);
    }
}

QLineEdit* Form1Window::field(Control control) const {
    switch (control) {
        case Control::E_left_currency_text:
            return E_left_currency_text;
        case Control::E_left_currency_value:
            return E_left_currency_value;
        case Control::E_right_currency_text:
            return E_right_currency_text;
        case Control::E_right_currency_value:
            return E_right_currency_value;
        case Control::E_conversie_factor:
            return E_conversie_factor;
        default:
            return nullptr;
    }
}

Control Form1Window::control_of(const QWidget* widget) const {
    if (widget == nullptr) {
        return Control::none;
    }
    for (const Control control : {Control::E_left_currency_text, Control::E_left_currency_value,
                                  Control::E_right_currency_text, Control::E_right_currency_value,
                                  Control::E_conversie_factor}) {
        if (widget == field(control)) {
            return control;
        }
    }
    if (widget == CB_currencies || widget == CB_currencies->lineEdit()) {
        return Control::CB_currencies;
    }
    return Control::other;
}

std::string Form1Window::text(Control control) const {
    return to_bytes(field(control)->text());
}

void Form1Window::set_text(Control control, std::string_view text) {
    QLineEdit* edit = field(control);
    edit->setText(to_qstring(text));
    // A text wider than its field shows its start, so the leading digits of a large amount
    // are never out of sight.
    edit->setCursorPosition(0);
}

void Form1Window::set_typed_text(Control control, std::string_view text) {
    field(control)->setText(to_qstring(text));
}

Control Form1Window::active_control() const {
    return control_of(focusWidget());
}

void Form1Window::clear_list() {
    CB_currencies->clear();
}

void Form1Window::add_list_entry(std::string_view line) {
    CB_currencies->addItem(to_qstring(line));
}

void Form1Window::select_list_entry(int index) {
    CB_currencies->setCurrentIndex(index);
}

void Form1Window::set_list_text(std::string_view text) {
    CB_currencies->setEditText(to_qstring(text));
}

void Form1Window::warn(std::string_view message) {
    QMessageBox box(QMessageBox::Warning, "Quillet", QString::fromUtf8(message), QMessageBox::Ok,
                    this);
    box.setObjectName("warning");
    show_modal(box);
}

void Form1Window::quit() {
    QCoreApplication::quit();
}

void Form1Window::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The field that has the focus when the window opens has its whole text selected, so that
    // typing replaces it.
    if (auto* edit = qobject_cast<QLineEdit*>(focusWidget())) {
        edit->selectAll();
    }
}

void Form1Window::closeEvent(QCloseEvent* event) {
    if (!report({.kind = WindowEvent::Kind::close})) {
        event->ignore();
    }
}

bool Form1Window::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut &&
        (watched == E_left_currency_text || watched == E_right_currency_text)) {
        // An exit is the focus moving to another control of this window; the window itself
        // losing the activation, or a popup menu opening, is none.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        const QWidget* receiving = focusWidget();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
            receiving != nullptr && receiving != watched) {
            report({.kind = WindowEvent::Kind::exited,
                    .control = control_of(static_cast<QWidget*>(watched))});
        }
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // The key travels up the parents when a control ignores it; take it once, where it
        // was first delivered.
        QWidget* first = focusWidget() != nullptr ? focusWidget() : this;
        if (widget != nullptr && widget == first && widget->window() == this) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Letters and digits have their virtual-key codes in Qt's key codes.
            const bool letter_or_digit = (key->key() >= Qt::Key_0 && key->key() <= Qt::Key_9) ||
                                         (key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z);
            const auto virtual_key = static_cast<std::uint16_t>(letter_or_digit ? key->key() : 0);
            const Qt::KeyboardModifiers held = key->modifiers();
            return report({.kind = WindowEvent::Kind::key_down,
                           .key = virtual_key,
                           .shift = {held.testFlag(Qt::ShiftModifier),
                                     held.testFlag(Qt::AltModifier),
                                     held.testFlag(Qt::ControlModifier)}});
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace quillet
