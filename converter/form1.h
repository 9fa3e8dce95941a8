#pragma once

// The converter window's logic: the ten event handlers and the state they share, with no
// window toolkit. A front-end builds the real window from the definition (form1_definition.h)
// and hands it over as a ConverterWindow, which reports each event to handle().

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "converter/window.h"
#include "table/currency_table.h"

namespace quillet {

class TForm1 {
  public:
    explicit TForm1(ConverterWindow& window);
    ~TForm1();
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    ConverterWindow& window() const { return window_; }

    // Runs the handler of an event the window reports (ConverterWindow::report), and answers
    // for it: for a key, whether it was used; for a close, whether the window may close. An
    // error the handler raises is reported and stops that handler only. While one of the
    // program's modal boxes is up, the user's own events are left alone (a field's change,
    // which only the program's writes can raise then, still runs): no handler runs inside
    // another one's box.
    bool handle(const WindowEvent& event);

    // ---- The handlers; each is given the control that raised the event.
    void FormClose(Control sender, bool& may_close);
    void E_left_currency_textChange(Control sender);
    void E_right_currency_textChange(Control sender);
    void E_conversie_factorChange(Control sender);
    void E_left_currency_valueChange(Control sender);
    void E_right_currency_valueChange(Control sender);
    void CB_currenciesChange(Control sender);
    void E_right_currency_textExit(Control sender);
    void E_left_currency_textExit(Control sender);
    void FormKeyDown(Control sender, std::uint16_t& key, ShiftState shift, bool& used);

    // Writes a field's text as the program's own redisplay: the amount and factor handlers
    // leave such texts alone, whichever field has the focus.
    void write_field(Control field, std::string_view text);
    // The same for an amount or the factor, with the value the text stands for: whenever the
    // field's text is again exactly that text (an undo, a character typed and taken back, the
    // same text pasted), the handlers take that value, every digit of it, not the number the
    // rounded text spells.
    void write_number(Control field, std::string_view text, double value);

    // The table as this window last took it in, of which it shows record table_place(): a
    // save writes over that record only what the user has changed since
    // (save_currency_table).
    const TableReading& table() const { return table_; }
    std::int32_t table_place() const { return table_place_; }
    void take_table(TableReading table, std::int32_t table_place);
    // The table as the list shows it, a line per record.
    const TableReading& listed() const { return listed_; }
    void set_listed(TableReading table) { listed_ = std::move(table); }
    // Whether the user has changed the pair on show since the window took it in.
    bool pair_edited() const;

    // The window's menu, each entry enabled as the table on show allows, and what its entries
    // and their shortcuts do.
    std::vector<MenuEntry> menu() const;
    void run_command(WindowCommand command);

    // Whether save_and_quit has saved the table and asked the application to end.
    bool ending() const { return ending_; }
    void set_ending() { ending_ = true; }

  private:
    void changed(Control field);
    void exited(Control field);
    void picked(int index);
    void list_text_edited();
    bool key_down(std::uint16_t virtual_key, ShiftState shift);
    bool close_requested();
    void table_may_have_changed();
    void end_requested();
    void open_menu();
    // Saves the pair on show and carries the command out in the same save, then shows the
    // pair the command leaves current, in a list filled anew.
    void pair_command(PairCommand command);
    void remove_pair();
    void show_user_guide();
    bool enabled(WindowCommand command) const;

    // The amount and factor handlers work only on what the user typed into their own field.
    bool acts_on(Control field) const;
    // The number in an amount or factor field; see handlers.cpp.
    std::optional<double> read_number(Control field, double& variable);
    // The left amount or the factor was typed into `field`: it becomes `variable`, and the
    // right amount follows as their product. A number or product beyond a double changes
    // nothing.
    void convert_to_the_right(Control field, double& variable);
    enum class TooLarge { typed, result, pair_switch };
    void refuse_too_large(TooLarge what);
    void name_field_left();

    ConverterWindow& window_;
    int program_writes_ = 0;
    // What the program last wrote into an amount or the factor field, and the value it stood
    // for.
    struct Written {
        Control field;
        std::string text;
        double value;
    };
    std::vector<Written> written_;
    bool ending_ = false;
    // The entry the user picked from the list; none while the change is an edit of its text.
    std::optional<int> picked_entry_;
    TableReading table_;
    std::int32_t table_place_ = 0;
    TableReading listed_;
};

// The one converter window, while it exists.
extern TForm1* Form1;

}  // namespace quillet
