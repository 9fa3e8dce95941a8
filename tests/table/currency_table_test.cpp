#include "table/currency_table.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <filesystem>

#include "base/error.h"
#include "base/locations.h"
#include "checkproc/guarded_open.h"
#include "platform/system_calls.h"
#include "table/factor_text.h"
#include "table/table_file_fixture.h"
#include "test_support.h"

namespace quillet {
namespace {

using test::read_file;
using test::table_of;
using test::TempDir;

using CurrencyTableTest = test::TableFileTest;

TEST_F(CurrencyTableTest, MissingTableIsCreatedWithPlaceholders) {
    left_currency_text = "kept";
    load_currency_table();
    EXPECT_EQ(record_count, 8);
    EXPECT_EQ(table(), default_table_content);
    EXPECT_EQ(table().size(), 216u);
    EXPECT_EQ(left_currency_text, "kept");
}

struct Counting {
    const char* name;
    std::string bytes;
    std::int32_t records;
    std::string last_left;
    double last_factor;
};

TEST_F(CurrencyTableTest, CountsRecordsAndKeepsTheLast) {
    const std::string three = table_of(3);
    std::string three_lf = three;
    std::erase(three_lf, '\r');
    const Counting cases[] = {
        {"empty file", "", 1, "", 0},
        {"three records", three, 3, "L3", 3},
        {"no line end after the last factor", three.substr(0, three.size() - 2), 3, "L3", 3},
        {"trailing empty line", three + "\r\n", 4, "", 0},
        {"trailing blank lines", three + "\r\n  \r\n\r\n", 4, "  ", 0},
        {"partial last record", table_of(2) + "----\r\nL3\r\n", 3, "L3", 0},
        {"byte 26 ends the data", table_of(2) + "\x1A" + table_of(5), 2, "L2", 2},
        {"lines ending in LF alone", three_lf, 3, "L3", 3},
        {"decimal comma reads up to the comma", "-\r\nA\r\nB\r\n1,5\r\n", 1, "A", 1},
        {"text after the factor", "-\r\nA\r\nB\r\n  2.5 per unit\r\n", 1, "A", 2.5},
    };
    for (const Counting& c : cases) {
        SCOPED_TRACE(c.name);
        use_table(c.bytes);
        load_currency_table();
        EXPECT_EQ(record_count, c.records);
        EXPECT_EQ(left_currency_text, c.last_left);
        EXPECT_EQ(conversie_factor, c.last_factor);
        // Loading never writes.
        EXPECT_EQ(table(), c.bytes);
    }
}

TEST_F(CurrencyTableTest, HundredRecordsLoad) {
    use_table(table_of(100));
    load_currency_table();
    EXPECT_EQ(record_count, 100);
}

TEST_F(CurrencyTableTest, MoreThanHundredRecordsAreRefused) {
    const std::string bytes = table_of(101);
    use_table(bytes);
    EXPECT_EXIT(load_currency_table(), testing::ExitedWithCode(2),
                "    Message\n  To many currencies in configfile\n\n");
    EXPECT_EQ(table(), bytes);
}

TEST_F(CurrencyTableTest, UnreadableTableIsReportedNotReplaced) {
    std::filesystem::create_directory(config_file_name);
#ifdef _WIN32
    // Windows refuses to open a directory as a file with access denied.
    const std::string refusal = test::regex_quoted(io_error_text(ERROR_ACCESS_DENIED));
#else
    const std::string refusal = "Error 21: Is a directory";
#endif
    EXPECT_EXIT(load_currency_table(), testing::ExitedWithCode(3),
                "  Check while file open procedure\n" + refusal + "\n");
    EXPECT_TRUE(std::filesystem::is_directory(config_file_name));
}

TEST_F(CurrencyTableTest, FactorBeyondDoubleIsAnError) {
    const std::string bytes = table_of(2) + "-\r\nA\r\nB\r\n1e999\r\n";
    use_table(bytes);
    try {
        load_currency_table();
        FAIL() << "no error raised";
    } catch (const Error& error) {
        EXPECT_EQ(error.class_name(), "FactorRangeError");
        EXPECT_NE(std::string(error.what()).find(config_file_name), std::string::npos);
    }

    record_count = 3;
    EXPECT_THROW(save_currency_table(1), Error);
    EXPECT_EQ(table(), bytes);
}

TEST_F(CurrencyTableTest, ReadRecord) {
    use_table(table_of(3));
    record_count = 3;
    read_currency_record(2);
    EXPECT_EQ(left_currency_text, "L2");
    EXPECT_EQ(right_currency_text, "R2");
    EXPECT_EQ(conversie_factor, 2);

    read_currency_record(0);
    EXPECT_EQ(left_currency_text, "L2");

    // Past the end of the data: empty names, factor 0.
    read_currency_record(4);
    EXPECT_EQ(left_currency_text, "");
    EXPECT_EQ(right_currency_text, "");
    EXPECT_EQ(conversie_factor, 0);
}

TEST_F(CurrencyTableTest, ReadRecordOfARemovedTableEndsWithCode3) {
    record_count = 8;
    EXPECT_EXIT(read_currency_record(1), testing::ExitedWithCode(3),
                "  Check while file open procedure\nError 2: ");
}

TEST_F(CurrencyTableTest, SaveReplacesOnlyTheCurrentRecord) {
    const std::string before = table_of(5);
    use_table(before);
    record_count = 5;
    left_currency_text = "DEM";
    right_currency_text = "EUR";
    conversie_factor = 1.0 / 3.0;
    save_currency_table(3);

    std::string expected = before;
    const std::string old_record = "L3\r\nR3\r\n" + factor_text(3) + "\r\n";
    expected.replace(expected.find(old_record), old_record.size(),
                     "DEM\r\nEUR\r\n 3.33333333333333E-0001\r\n");
    EXPECT_EQ(table(), expected);

    read_currency_record(3);
    EXPECT_EQ(conversie_factor, 0.333333333333333);
}

TEST_F(CurrencyTableTest, SaveBringsTheFileIntoTheWrittenForm) {
    const std::string long_name(300, 'n');
    use_table("first\nA\n" + long_name + "\n1.5\n  \n\n");
    load_currency_table();
    ASSERT_EQ(record_count, 2);
    save_currency_table(0);
    EXPECT_EQ(table(), "first\r\nA\r\n" + long_name.substr(0, 250) + "\r\n" + factor_text(1.5) +
                           "\r\n  \r\n\r\n\r\n" + factor_text(0) + "\r\n");

    // A table that lost records meanwhile is written out in full, with empty records.
    use_table(table_of(1));
    record_count = 3;
    save_currency_table(5);
    EXPECT_EQ(table(), table_of(1) + "\r\n\r\n\r\n" + factor_text(0) + "\r\n\r\n\r\n\r\n" +
                           factor_text(0) + "\r\n");
}

TEST_F(CurrencyTableTest, FirstSaveOfPlaceholdersGivesTheWrittenForm) {
    load_currency_table();
    read_currency_record(1);
    save_currency_table(1);
    EXPECT_EQ(table().size(), 392u);
    EXPECT_EQ(table().substr(0, 49), "------------\r\n ??\r\n ??\r\n 0.00000000000000E+0000\r\n");
}

TEST_F(CurrencyTableTest, SaveThatWouldWriteTheSameBytesWritesNothing) {
    const std::string written = table_of(3);
    struct Case {
        const char* name;
        std::string bytes;
        std::int32_t index;
        bool edited;  // record 2 on show with another factor
        bool writes;
    };
    const Case cases[] = {
        {"pair switched, nothing edited", written, 2, false, false},
        {"no current record", written, 0, false, false},
        {"factor edited", written, 2, true, true},
        {"not yet in the written form",
         "-\r\nL1\r\nR1\r\n1\r\n-\r\nL2\r\nR2\r\n2\r\n-\r\nL3\r\nR3\r\n3\r\n", 2, false, true},
        {"more after the records", written + "-\r\n", 2, false, true},
        {"data after a byte 26", written + "\x1A" + "x", 2, false, true},
        {"one byte short", written.substr(0, written.size() - 1), 2, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        use_table(c.bytes);
        record_count = 3;
        read_currency_record(2);
        if (c.edited) {
            conversie_factor = 2.5;
        }
        // Any call of a replacement asked for means the table was written (or tried to be).
        bool asked = false;
        const auto previous = platform::set_failure_injector([&](platform::SystemCall) {
            asked = true;
            return 0;
        });
        save_currency_table(c.index);
        platform::set_failure_injector(previous);
        EXPECT_EQ(asked, c.writes);
        if (!c.writes) {
            EXPECT_EQ(table(), c.bytes);
        }
    }
}

TEST_F(CurrencyTableTest, SaveOfARemovedTableWritesNothing) {
    record_count = 8;
    EXPECT_EXIT(save_currency_table(1), testing::ExitedWithCode(3),
                "  Check while file open procedure\n");
    EXPECT_FALSE(std::filesystem::exists(config_file_name));
}

}  // namespace
}  // namespace quillet
