#pragma once

// The converter window: one currency pair, read left to right like a sentence, and below it
// the list of pairs.

#include <QWidget>

#include <cstdint>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;

namespace quillet {

class Panel;

class TForm1 : public QWidget {
    Q_OBJECT
  public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    QLabel* L_copyright;
    QLabel* Label3;
    Panel* Panel3;
    Panel* Panel1;
    QLineEdit* E_left_currency_text;
    QLineEdit* E_left_currency_value;
    Panel* Panel2;
    QLineEdit* E_right_currency_text;
    QLineEdit* E_right_currency_value;
    QLineEdit* E_conversie_factor;
    QLabel* Label1;
    QLabel* Label2;
    Panel* Panel4;
    QComboBox* CB_currencies;

    // Event handlers; each is given the control that raised the event.
    void FormClose(QObject* sender, QCloseEvent* event);
    void E_left_currency_textChange(QObject* sender);
    void E_right_currency_textChange(QObject* sender);
    void E_conversie_factorChange(QObject* sender);
    void E_left_currency_valueChange(QObject* sender);
    void E_right_currency_valueChange(QObject* sender);
    void CB_currenciesChange(QObject* sender);
    void E_right_currency_textExit(QObject* sender);
    void E_left_currency_textExit(QObject* sender);
    // True when the key was used here and should go no further.
    bool FormKeyDown(QObject* sender, int virtual_key, Qt::KeyboardModifiers shift);

    // Sets a field's text as the program's own redisplay: the amount and factor handlers
    // leave such texts alone, whichever field has the focus.
    void set_field_text(QLineEdit* field, const QString& text);

    // Whether save_and_quit has saved the table and asked the application to end.
    bool ending() const { return ending_; }
    void set_ending() { ending_ = true; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The amount and factor handlers work only on what the user typed into their own field.
    bool acts_on(const QLineEdit* field) const;
    void name_field_left();

    int program_writes_ = 0;
    bool ending_ = false;
    // The entry the user picked from the list; none while the change is an edit of its text.
    std::optional<int> picked_entry_;
};

extern TForm1* Form1;

}  // namespace quillet
