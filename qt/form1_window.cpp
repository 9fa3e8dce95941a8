#include "qt/form1_window.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>

#include "converter/form1_definition.h"
#include "converter/keys.h"
#include "qt/form_drawing.h"
#include "qt/guide_window.h"
#include "qt/toolkit.h"

namespace quillet {
namespace {

// The window's virtual-key code of a key the logic knows: letters and digits have theirs in
// Qt's codes; the others the commands use by name. 0 for any other.
std::uint16_t virtual_key_of(int key) {
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)) {
        return static_cast<std::uint16_t>(key);
    }
    switch (key) {
        case Qt::Key_Delete:
            return keys::delete_key;
        case Qt::Key_Up:
            return keys::arrow_up;
        case Qt::Key_Down:
            return keys::arrow_down;
        case Qt::Key_F1:
            return keys::f1;
        case Qt::Key_F10:
            return keys::f10;
        // (The Menu key comes as a context-menu event first: see eventFilter.)
        default:
            return 0;
    }
}

}  // namespace

Form1Window::Form1Window(QWidget* parent)
    : QWidget(parent, window_flags(form1_definition, Qt::Window)) {
    controls_ = draw_form(*this, form1_definition);
    list_ = findChild<QComboBox*>(to_qstring(name_of(Control::CB_currencies)));

    // Change events: a text set by the program runs them too, inside the setting call.
    for (const Control control : {Control::E_left_currency_text, Control::E_right_currency_text,
                                  Control::E_conversie_factor, Control::E_left_currency_value,
                                  Control::E_right_currency_value}) {
        connect(field(control), &QLineEdit::textChanged, this, [this, control] {
            report({.kind = WindowEvent::Kind::changed, .control = control});
        });
    }
    // The list's change event comes from the user only: a pick, or an edit of its text.
    connect(list_, &QComboBox::activated, this,
            [this](int index) { report({.kind = WindowEvent::Kind::picked, .index = index}); });
    connect(list_->lineEdit(), &QLineEdit::textEdited, this,
            [this] { report({.kind = WindowEvent::Kind::list_text_edited}); });
    // The menu of pair commands, on a right click on the list or the window's background.
    // (The fields keep their own menus of Cut, Copy and Paste.)
    for (QWidget* asks : {static_cast<QWidget*>(this), static_cast<QWidget*>(list_),
                          static_cast<QWidget*>(list_->lineEdit())}) {
        asks->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(asks, &QWidget::customContextMenuRequested, this, [this] {
            menu_at_pointer_ = true;
            report({.kind = WindowEvent::Kind::context_menu});
            menu_at_pointer_ = false;
        });
    }
    // Before the list opens or steps to another entry, it shows the table as it is now.
    connect(static_cast<DropDownList*>(list_), &DropDownList::aboutToBeUsed, this,
            [this] { report({.kind = WindowEvent::Kind::list_opening}); });

    for (const Control name : {Control::E_left_currency_text, Control::E_right_currency_text}) {
        auto* validator = new TableTextValidator(field(name));
        connect(validator, &TableTextValidator::characterRefused, this,
                [] { QApplication::beep(); });
        field(name)->setValidator(validator);
    }

    // Key preview (where the definition asks for it), and the name fields' exits: the window
    // sees every event before the control it is for. One filter on the application sees them
    // all, once.
    qApp->installEventFilter(this);
}

void Form1Window::set_footer(std::string_view caption) {
    findChild<QLabel*>(to_qstring(footer_label))->setText(to_qstring(caption));
    arrange_form(*this, form1_definition, controls_);
}

Form1Window::~Form1Window() {
    if (qApp != nullptr) {
        qApp->removeEventFilter(this);
    }
}

QLineEdit* Form1Window::field(Control control) const {
    const std::string_view name = name_of(control);
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        if (form1_definition.controls[i].name == name) {
            return qobject_cast<QLineEdit*>(controls_[i]);
        }
    }
    return nullptr;
}

Control Form1Window::control_of(const QWidget* widget) const {
    if (widget == nullptr) {
        return Control::none;
    }
    if (widget == list_->lineEdit()) {
        return Control::CB_currencies;
    }
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        if (controls_[i] == widget) {
            return control_named(form1_definition.controls[i].name).value_or(Control::other);
        }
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

void Form1Window::set_list_entries(const std::vector<std::string>& lines) {
    list_->clear();
    for (const std::string& line : lines) {
        list_->addItem(to_qstring(line));
    }
}

void Form1Window::select_list_entry(int index) {
    list_->setCurrentIndex(index);
}

void Form1Window::set_list_text(std::string_view text) {
    list_->setEditText(to_qstring(text));
}

int Form1Window::list_entry() const {
    return list_->currentIndex();
}

std::string Form1Window::list_text() const {
    return to_bytes(list_->lineEdit()->text());
}

void Form1Window::watch_table_file(const std::string& path) {
    // The file, for changes in place, and its directory, for a file written anew and renamed
    // over it (as most editors and this program save), which ends the watch on the old file.
    watched_ = path;
    watcher_ = new QFileSystemWatcher(this);
    const QString file = QString::fromStdString(path);
    watcher_->addPath(QFileInfo(file).absolutePath());
    watcher_->addPath(file);
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, [this] { table_file_changed(); });
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this,
            [this] { table_file_changed(); });
}

void Form1Window::table_file_changed() {
    const QString file = QString::fromStdString(watched_);
    if (!watcher_->files().contains(file) && QFileInfo::exists(file)) {
        watcher_->addPath(file);
    }
    report({.kind = WindowEvent::Kind::table_file_changed});
}

void Form1Window::end_from_outside() {
    // A box's handler goes on once its box is closed; the end waits for it.
    while (QWidget* box = QApplication::activeModalWidget()) {
        if (!box->close()) {
            break;
        }
    }
    if (QWidget* open = QApplication::activePopupWidget()) {
        open->close();
    }
    QTimer::singleShot(0, this, [this] {
        if (QApplication::activeModalWidget() != nullptr) {
            end_from_outside();
            return;
        }
        report({.kind = WindowEvent::Kind::end});
    });
}

std::optional<WindowCommand> Form1Window::choose_from_menu(const std::vector<MenuEntry>& entries) {
    QMenu menu(this);
    menu.setObjectName("pair_commands");
    std::vector<std::pair<QAction*, WindowCommand>> actions;
    for (const MenuEntry& entry : entries) {
        if (entry.separated) {
            menu.addSeparator();
        }
        QAction* action = menu.addAction(to_qstring(entry.label));
        action->setShortcut(QKeySequence(to_qstring(entry.shortcut)));
        action->setShortcutVisibleInContextMenu(true);
        action->setEnabled(entry.enabled);
        actions.emplace_back(action, entry.command);
    }
    QPoint at = QCursor::pos();
    if (!menu_at_pointer_) {
        const QWidget* near = focusWidget() != nullptr ? focusWidget() : this;
        at = near->mapToGlobal(QPoint(0, near->height()));
    }
    const QAction* chosen = show_menu(menu, at);
    for (const auto& [action, command] : actions) {
        if (action == chosen) {
            return command;
        }
    }
    return std::nullopt;
}

void Form1Window::focus_and_select(Control control) {
    QLineEdit* edit = field(control);
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
}

void Form1Window::show_guide(std::string_view text) {
    if (guide_ == nullptr) {
        guide_ = new GuideWindow(this);
    }
    guide_->show_guide(text);
}

void Form1Window::warn(std::string_view message) {
    QMessageBox box(QMessageBox::Warning,
                    QString::fromUtf8(form1_definition.caption.data(),
                                      static_cast<qsizetype>(form1_definition.caption.size())),
                    QString::fromUtf8(message), QMessageBox::Ok, this);
    box.setObjectName("warning");
    show_modal(box);
}

void Form1Window::quit() {
    list_->hidePopup();
    QCoreApplication::quit();
}

void Form1Window::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) {
        place_on_screen(*this, form1_definition, placed_);
    }
    QWidget::showEvent(event);
    // The field that has the focus when the window opens has its whole text selected where
    // the definition says so, so that typing replaces it.
    auto* edit = qobject_cast<QLineEdit*>(focusWidget());
    const std::optional<Control> active = control_named(form1_definition.active_control);
    if (edit != nullptr && active && edit == field(*active) &&
        form1_definition.control(form1_definition.active_control).select_on_entry) {
        edit->selectAll();
    }
}

void Form1Window::closeEvent(QCloseEvent* event) {
    if (!report({.kind = WindowEvent::Kind::close})) {
        event->ignore();
    }
}

bool Form1Window::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && (watched == field(Control::E_left_currency_text) ||
                                              watched == field(Control::E_right_currency_text))) {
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
    // The Menu key, which the system turns into a context-menu event before its key press
    // comes, asks for the window's menu wherever the focus is, a field included (a right click
    // on a field opens the field's own menu of Cut, Copy and Paste).
    if (event->type() == QEvent::ContextMenu &&
        static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget != nullptr && widget->window() == this && widget == focusWidget()) {
            report({.kind = WindowEvent::Kind::context_menu});
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress && form1_definition.key_preview) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // The key travels up the parents when a control ignores it; take it once, where it
        // was first delivered: the control with the focus, or the open list's entries, which
        // have it while the list is open.
        QWidget* first = focusWidget() != nullptr ? focusWidget() : this;
        const bool list_open = list_->view()->isVisible();
        if (widget != nullptr && ((widget == first && widget->window() == this) ||
                                  (list_open && widget == list_->view()))) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const std::uint16_t virtual_key = virtual_key_of(key->key());
            const Qt::KeyboardModifiers held = key->modifiers();
            return report(
                {.kind = WindowEvent::Kind::key_down,
                 .key = virtual_key,
                 .shift = {held.testFlag(Qt::ShiftModifier), held.testFlag(Qt::AltModifier),
                           held.testFlag(Qt::ControlModifier)}});
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace quillet
