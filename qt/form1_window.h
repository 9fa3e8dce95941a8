#pragma once

// The converter window on Qt Widgets, drawn from the converter's form definition: one currency
// pair, read left to right like a sentence, and below it the list of pairs. It turns Qt's
// signals and events into the converter's events, and the converter's writes into widget
// calls. Its controls carry the definition's names, by which others find them.

#include <QWidget>

#include <optional>
#include <string>
#include <vector>

#include "converter/window.h"

class QComboBox;
class QFileSystemWatcher;
class QPoint;
class QLineEdit;

namespace quillet {

class Form1Window : public QWidget, public ConverterWindow {
    Q_OBJECT
  public:
    explicit Form1Window(QWidget* parent = nullptr);
    ~Form1Window() override;

    // The footer caption, as Windows-1252 bytes.
    void set_footer(std::string_view caption);

    // ConverterWindow
    std::string text(Control field) const override;
    void set_text(Control field, std::string_view text) override;
    void set_typed_text(Control field, std::string_view text) override;
    Control active_control() const override;
    void set_list_entries(const std::vector<std::string>& lines) override;
    void select_list_entry(int index) override;
    void set_list_text(std::string_view text) override;
    int list_entry() const override;
    std::string list_text() const override;
    void watch_table_file(const std::string& path) override;
    void warn(std::string_view message) override;
    void quit() override;
    std::optional<WindowCommand> choose_from_menu(const std::vector<MenuEntry>& entries) override;
    void focus_and_select(Control field) override;
    void show_guide(std::string_view text) override;

    // The program is asked to end from outside (a signal): the boxes that are up close as if
    // dismissed, and once their handlers are through, the window saves and ends as closing
    // does.
    void end_from_outside();

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QLineEdit* field(Control control) const;
    Control control_of(const QWidget* widget) const;
    void table_file_changed();

    // In the definition's order.
    std::vector<QWidget*> controls_;
    QComboBox* list_ = nullptr;
    bool placed_ = false;
    QFileSystemWatcher* watcher_ = nullptr;
    std::string watched_;
    // A right click asks for the menu where the pointer is; a key, beside the focus.
    bool menu_at_pointer_ = false;
    class GuideWindow* guide_ = nullptr;
};

}  // namespace quillet
