#pragma once

// The check dialog on Qt Widgets, drawn from its form definition. It only draws and runs the
// modal loop: the steps each message takes through it are the check dialog's own, in
// checkproc. Its controls carry the definition's names, by which others find them.

#include <QDialog>
#include <QPixmap>

#include <vector>

#include "checkproc/check_form.h"

namespace quillet {

class CheckFormWindow : public QDialog, public CheckWindow {
    Q_OBJECT
  public:
    explicit CheckFormWindow(QWidget* parent = nullptr);

    // The picture left of the texts.
    void set_picture(const QPixmap& picture);

    // CheckWindow
    void set_caption(std::string_view text) override;
    void set_text(CheckControl control, std::string_view text) override;
    using QDialog::hide;
    using QDialog::show;
    void hide(CheckControl control) override;
    void show(CheckControl control) override;
    void make_active(CheckControl control) override;
    int show_modal() override;

  protected:
    void showEvent(QShowEvent* event) override;
    // Escape presses the cancel button while it is visible, and does nothing otherwise.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QWidget* control(CheckControl control) const;

    // In the definition's order.
    std::vector<QWidget*> controls_;
    bool placed_ = false;
};

}  // namespace quillet
