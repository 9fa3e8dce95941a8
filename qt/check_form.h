#pragma once

// The program's one message dialog. It has no behaviour of its own: each caller fills in its
// texts, it is shown modally, and the caller decides what follows.

#include <QDialog>

class QLabel;
class QPushButton;

namespace quillet {

struct CheckMessage;
class Panel;

class Tcheck_form : public QDialog {
    Q_OBJECT
  public:
    explicit Tcheck_form(QWidget* parent = nullptr);

    // Fills in the dialog as every caller does, shows it modally and returns when the user
    // has closed it: one visible button, "OK", which has the focus.
    void present(const CheckMessage& message);

    Panel* Panel1;
    QPushButton* OKButton;
    QLabel* ProgramIcon;
    QLabel* L_vraag1;
    QLabel* Comments;
    QPushButton* Cbutton;
    QLabel* L_vraag2;

  protected:
    // Escape presses the cancel button while it is visible, and does nothing otherwise.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    bool placed_ = false;
};

}  // namespace quillet
