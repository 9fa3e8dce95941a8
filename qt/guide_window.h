#pragma once

// The user guide's window on Qt Widgets, drawn from its definition (converter/guide_form.h):
// the text read-only and scrollable; Escape and Enter close it.

#include <QDialog>

#include <string_view>
#include <vector>

namespace quillet {

class GuideWindow : public QDialog {
    Q_OBJECT
  public:
    explicit GuideWindow(QWidget* parent = nullptr);

    // Shows the text (UTF-8) modally, from its start; returns when the window is closed.
    void show_guide(std::string_view text);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    std::vector<QWidget*> controls_;
    bool placed_ = false;
};

}  // namespace quillet
