// Filling the list of pairs from one reading of the table: the same entries, and the same last
// record on show, as reading the table record by record gives, whatever the table's line ends,
// blank lines and size.

#include "converter/display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "converter/fake_window.h"
#include "converter/form1.h"
#include "table/currency_table.h"
#include "table/table_file_fixture.h"
#include "test_support.h"

namespace quillet {
namespace {

using test::record;
using test::table_of;

// An entry of the list as the user sees it, worked out here on its own: a blank, the left name
// in a column of eight, the arrow, the right name, blanks up to the 28th character, and no more
// than 250 characters in all.
std::string list_entry(const std::string& left, const std::string& right) {
    std::string entry = " " + left;
    entry.resize(std::max<std::size_t>(entry.size(), 9), ' ');
    entry += " <--> " + right;
    entry.resize(std::max<std::size_t>(entry.size(), 28), ' ');
    return entry.substr(0, 250);
}

class FillCurrencyListTest : public test::TableFileTest {
  protected:
    // The list's entries and the pair last shown, read record by record.
    struct Expected {
        std::vector<std::string> entries;
        std::string last_left;
        std::string last_right;
        double last_factor = 0;
    };

    Expected record_by_record() {
        Expected expected;
        for (std::int32_t i = 1; i <= record_count; ++i) {
            read_currency_record(i);
            expected.entries.push_back(list_entry(left_currency_text, right_currency_text));
        }
        expected.last_left = left_currency_text;
        expected.last_right = right_currency_text;
        expected.last_factor = conversie_factor;
        return expected;
    }

    test::FakeWindow window;
};

TEST_F(FillCurrencyListTest, ListIsWhatReadingRecordByRecordGives) {
    std::string lf = table_of(3);
    std::erase(lf, '\r');
    std::string cr = table_of(3);
    std::erase(cr, '\n');
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"CR LF", table_of(8)},
        {"LF alone", lf},
        {"CR alone", cr},
        {"mixed, last line without its end", "a\r\nDEM\nEUR\r0.5\n\rGBP\r\nJPY\n3"},
        {"byte 26 in the middle", table_of(2) + "\x1A" + table_of(4)},
        {"byte 26 after the first line's end", table_of(3) + "\x1A" + "\r\n"},
        // Two blank lines are the first line and the left name of the third record.
        {"blank lines in a record and after the last",
         table_of(2) + "\r\n  \r\nX\r\n5\r\n" + "\r\n \r\n\r\n"},
        {"empty file", ""},
        {"names of 300 characters",
         record(std::string(300, 'l'), std::string(300, 'r'), "1") + table_of(1)},
        {"100 records", table_of(100)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        use_table(c.bytes);
        load_currency_table();
        const Expected expected = record_by_record();
        left_currency_text = "before";
        TForm1 form(window);
        fill_currency_list(form);
        EXPECT_EQ(window.list, expected.entries);
        EXPECT_EQ(window.list_shown, "Click to choose currencies");
        EXPECT_EQ(current_record, 1);
        // The window shows the last record, as the last of the readings one by one left it.
        EXPECT_EQ(left_currency_text, expected.last_left);
        EXPECT_EQ(right_currency_text, expected.last_right);
        EXPECT_EQ(conversie_factor, expected.last_factor);
        EXPECT_EQ(window.text(Control::E_left_currency_text), expected.last_left);
        EXPECT_EQ(form.table_place(), record_count);
        // Nothing was written.
        EXPECT_EQ(table(), c.bytes);
    }
}

TEST_F(FillCurrencyListTest, EveryFillReadsTheFileAgain) {
    use_table(table_of(3));
    load_currency_table();
    TForm1 form(window);
    fill_currency_list(form);
    use_table(record("DEM", "EUR", "0.5") + table_of(3).substr(table_of(1).size()));
    fill_currency_list(form);
    EXPECT_EQ(window.list.front(), " DEM      <--> EUR          ");
    EXPECT_EQ(window.list.size(), 3u);
}

}  // namespace
}  // namespace quillet
