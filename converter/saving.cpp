#include "converter/saving.h"

#include <cstddef>
#include <cstdint>
#include <utility>

#include "base/error.h"
#include "base/error_report.h"
#include "checkproc/check_message.h"
#include "checkproc/guarded_open.h"
#include "converter/form1.h"
#include "table/currency_table.h"

namespace quillet {

void save_and_quit(TForm1& form) {
    if (form.ending()) {
        return;
    }
    save_pair_on_show(form);
    form.set_ending();
    // Ending the event loop closes the window, whose close handler comes back here: the flag
    // above keeps the table from being saved twice.
    form.window().quit();
}

void save_pair_on_show(TForm1& form) {
    const bool edited = form.pair_edited();
    SavedTable saved = save_currency_table(form.table(), form.table_place());
    const std::int32_t place = saved.place;
    form.take_table(std::move(saved.table), place);
    // A pair that another program removed, while nothing of it was changed here, leaves its
    // place: the window shows what stands there now, or the last pair.
    if (place > 0) {
        current_record = place;
    }
    // Left alone here, the pair on show is the table's own, another program's edit of it
    // included: it is what the window shows at its next redisplay, and what a later save
    // compares with.
    if (!edited && place > 0 && place <= form.table().count()) {
        const CurrencyRecord& record = form.table().records[static_cast<std::size_t>(place - 1)];
        left_currency_text = record.left_name;
        right_currency_text = record.right_name;
        conversie_factor = record.factor;
    }
}

bool save_before_ending() {
    if (Form1 == nullptr || Form1->ending() || halting()) {
        return true;
    }
    set_check_presenter({});
    set_error_presenter({});
    try {
        save_pair_on_show(*Form1);
    } catch (const Error& error) {
        report_handler_error(error);
        return false;
    }
    Form1->set_ending();
    return true;
}

}  // namespace quillet
