#include "table/currency_table.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <filesystem>
#include <fstream>

#include "base/error.h"
#include "base/locations.h"
#include "checkproc/guarded_open.h"
#include "platform/system_calls.h"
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
        // Blank lines after the last record are no record; before another one, they are its
        // first lines.
        {"trailing empty line", three + "\r\n", 3, "L3", 3},
        {"trailing blank lines", three + "\r\n  \r\n\r\n  ", 3, "L3", 3},
        {"trailing blanks before a byte 26", three + "  \r\n\x1A" + "x", 3, "L3", 3},
        {"blank lines before a record", table_of(2) + "\r\n  \r\nX\r\n5\r\n", 3, "  ", 5},
        {"long blank stretch before a record",
         table_of(1) + std::string(5000, ' ') + "\r\n" + std::string(300, ' ') +
             "\r\n\r\n\r\n\n\r" + std::string(5000, ' ') + "7\r\n",
         2, std::string(250, ' '), 7},
        // Blank lines with no record after them are no record: the file reads as an empty one.
        {"only blank lines", "\r\n \r\n", 1, "", 0},
        {"blank lines, then a factor", "\r\n \r\n\r\n  \r\n7\r\n", 1, " ", 7},
        {"byte 26 ends the data", table_of(2) + "\x1A" + table_of(5), 2, "L2", 2},
        {"lines ending in LF alone", three_lf, 3, "L3", 3},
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
    // A blank line after them counts neither for the list nor for the limit.
    use_table(table_of(100) + "\r\n");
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

// A table with record 2 as given: the first pair is the user's rate of the report.
std::string with_second_record(const std::string& record) {
    return "-\r\nDEM\r\nEUR\r\n0.5112918811962\r\n" + record + table_of(1);
}

// A UTF-16 text, as an editor's "Unicode" saves it: little-endian with its byte-order mark.
std::string utf16_of(std::string_view text) {
    std::string wide = "\xFF\xFE";
    for (const char c : text) {
        wide.push_back(c);
        wide.push_back('\0');
    }
    return wide;
}

TEST_F(CurrencyTableTest, RecordThatCannotBeTakenAsItStandsIsReportedAtLoad) {
    struct Case {
        std::string bytes;
        std::string problem;
    };
    const std::string shipped_document = read_file(QUILLET_DOC_PATH);
    const Case cases[] = {
        {with_second_record("-\r\nA\r\nB\r\nabc\r\n"),
         "Factor \"abc\" of record 2 is not a number"},
        {with_second_record("-\r\nA\r\nB\r\n0,5112918811962\r\n"),
         "Factor \"0,5112918811962\" of record 2 is not a number"},
        {with_second_record("-\r\nA\r\nB\r\nNan\r\n"),
         "Factor \"Nan\" of record 2 is not a number"},
        {with_second_record("-\r\nA\r\nB\r\n+Inf\r\n"),
         "Factor \"\\+Inf\" of record 2 is not a number"},
        {with_second_record("-\r\nA\r\nB\r\n0x10\r\n"),
         "Factor \"0x10\" of record 2 is not a number"},
        {with_second_record("-\r\nA\r\nB\r\n-\r\n"), "Factor \"-\" of record 2 is not a number"},
        {with_second_record("-\r\nA\r\nB\r\n1.5.3\r\n"),
         "Factor \"1\\.5\\.3\" of record 2 is not a number"},
        // Shown as the characters they are in the table's code page.
        {with_second_record("-\r\nA\r\nB\r\n\x80\xE9\r\n"),
         "Factor \"\xE2\x82\xAC\xC3\xA9\" of record 2 is not a number"},
        {with_second_record("-\r\nA\r\nB\r\n1e999\r\n"),
         "Factor \"1e999\" of record 2 is out of range"},
        {with_second_record("-\r\nA\r\nB\r\n-1e-400\r\n"),
         "Factor \"-1e-400\" of record 2 is out of range"},
        {with_second_record(std::string("-\r\nA\0\r\nB\r\n1\r\n", 13)),
         "Record 2 holds a zero byte: not text"},
        // A record that the end of the data cuts short would be completed with empty names
        // and a factor of 0, which the next save would write.
        {table_of(3) + "partial\r\nPARTNAME\r\n",
         "Record 4 is cut short: the file ends before its factor"},
        {table_of(2) + "-\r\nL3\r\nR3", "Record 3 is cut short: the file ends before its factor"},
        {table_of(2) + "-\r\nL3\r\nR3\r\n  \r\n\r\n",
         "Record 3 is cut short: the file ends before its factor"},
        {table_of(2) + "-\r\nL3\r\n\x1A" + "R3\r\n3\r\n",
         "Record 3 is cut short: the file ends before its factor"},
        {"-\r\n", "Record 1 is cut short: the file ends before its factor"},
        // Files that are no table: the user guide, the program's icon, a UTF-16 table.
        {shipped_document, "Factor \"Quillet\" of record 1 is not a number"},
        {read_file(QUILLET_ICO_PATH), "Record 1 holds a zero byte: not text"},
        {utf16_of("------------\r\nDEM\r\nEUR\r\n0.5\r\n"), "Record 1 holds a zero byte: not text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        use_table(c.bytes);
        // (On Windows the death test's child makes a directory of its own.)
        EXPECT_EXIT(load_currency_table(), testing::ExitedWithCode(3),
                    "^  Check while file read procedure\n" + c.problem + "\n.*quillet\\.cfg\n$");
        EXPECT_EQ(table(), c.bytes);
    }
}

TEST_F(CurrencyTableTest, FactorTextsThatAreNumbersLoad) {
    // A blank and more text after the number, an exponent, a value that only just fits.
    const std::string bytes =
        with_second_record("-\r\nA\r\nB\r\n  2.5 EUR per DEM\r\n") + "-\r\nC\r\nD\r\n1e-320\r\n";
    use_table(bytes);
    load_currency_table();
    EXPECT_EQ(record_count, 4);
    EXPECT_EQ(conversie_factor, 1e-320);
    read_currency_record(2);
    EXPECT_EQ(conversie_factor, 2.5);
}

TEST_F(CurrencyTableTest, RecordBrokenWhileRunningStopsReadingAndSaving) {
    // Another program broke the table after start-up: neither reading nor saving goes on with
    // it, and the table keeps its bytes.
    const std::pair<std::string, std::string> cases[] = {
        {"abc", "Factor \"abc\" of record 2 is not a number"},
        {"1e999", "Factor \"1e999\" of record 2 is out of range"},
        {std::string("1\0", 2), "Record 2 holds a zero byte: not text"},
    };
    for (const auto& [broken, problem] : cases) {
        SCOPED_TRACE(problem);
        const std::string bytes = with_second_record("-\r\nA\r\nB\r\n" + broken + "\r\n");
        use_table(bytes);
        record_count = 3;
        try {
            read_currency_record(3);
            FAIL() << "no error raised";
        } catch (const RecordError& error) {
            EXPECT_EQ(error.problem(), problem);
            EXPECT_EQ(error.file_name(), config_file_name);
            EXPECT_EQ(std::string(error.what()), problem + " in file " + config_file_name);
        }
        EXPECT_THROW(save_currency_table({}, 0), RecordError);
        // An edit of the pair on show is not saved over it either.
        const TableReading shown{{CurrencyRecord{{"DEM", "EUR", 0.5112918811962}, "-"}}};
        left_currency_text = "edited";
        EXPECT_THROW(save_currency_table(shown, 1), RecordError);
        EXPECT_EQ(table(), bytes);
    }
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

    // Past the end of the data, blank lines included: empty names, factor 0.
    for (const std::string& bytes : {table_of(3), table_of(3) + "\r\n  \r\n"}) {
        use_table(bytes);
        read_currency_record(4);
        EXPECT_EQ(left_currency_text, "");
        EXPECT_EQ(right_currency_text, "");
        EXPECT_EQ(conversie_factor, 0);
    }
}

TEST_F(CurrencyTableTest, ReadRecordOfARemovedTableEndsWithCode3) {
    record_count = 8;
    EXPECT_EXIT(read_currency_record(1), testing::ExitedWithCode(3),
                "  Check while file open procedure\nError 2: ");
}

TEST_F(CurrencyTableTest, SamePairComparesWhatASaveWrites) {
    const CurrencyPair dem{"DEM", "EUR", 0.511291881196218};
    EXPECT_TRUE(same_pair(dem, dem));
    // Digits a save does not write make no other factor.
    EXPECT_TRUE(same_pair(dem, {"DEM", "EUR", 0.5112918811962181}));
    EXPECT_FALSE(same_pair(dem, {"DEM", "EUR", 0.51129188119622}));
    EXPECT_FALSE(same_pair(dem, {"DEM ", "EUR", dem.factor}));
    EXPECT_FALSE(same_pair(dem, {"DEM", "Euro", dem.factor}));
    EXPECT_FALSE(same_pair({"A", "B", 0.0}, {"A", "B", -0.0}));
    // A line end in a name is written as a blank.
    EXPECT_TRUE(same_pair({"A\rB", "C", 1}, {"A B", "C", 1}));
}

TEST_F(CurrencyTableTest, SaveReplacesOnlyTheCurrentRecord) {
    const std::string before = table_of(5);
    use_table(before);
    const TableReading shown = read_currency_table();
    left_currency_text = "DEM";
    right_currency_text = "EUR";
    conversie_factor = 1.0 / 3.0;
    const SavedTable saved = save_currency_table(shown, 3);
    EXPECT_EQ(saved.place, 3);
    EXPECT_EQ(record_count, 5);
    // The table the window holds afterwards is what a reading would find.
    const TableReading read_back = read_currency_table();
    EXPECT_TRUE(same_table(saved.table, read_back));
    EXPECT_EQ(saved.table.records[2].factor, 0.333333333333333);

    std::string expected = before;
    const std::string old_record = "L3\r\nR3\r\n 3.00000000000000E+0000\r\n";
    expected.replace(expected.find(old_record), old_record.size(),
                     "DEM\r\nEUR\r\n 3.33333333333333E-0001\r\n");
    EXPECT_EQ(table(), expected);
}

TEST_F(CurrencyTableTest, SaveOfAnEditBringsTheFileIntoTheWrittenForm) {
    const std::string long_name(300, 'n');
    const std::string bytes = "first\nA\n" + long_name + "\n1.5\n-\nB\n  \n2\n\n  \n";
    use_table(bytes);
    load_currency_table();
    ASSERT_EQ(record_count, 2);
    const TableReading shown = read_currency_table();
    read_currency_record(2);
    // Nothing edited: nothing written, in whatever form the file is.
    save_currency_table(shown, 2);
    EXPECT_EQ(table(), bytes);

    conversie_factor = 2.5;
    save_currency_table(shown, 2);
    // The blank lines after the last record are gone.
    EXPECT_EQ(table(),
              "first\r\nA\r\n" + long_name.substr(0, 250) +
                  "\r\n 1.50000000000000E+0000\r\n-\r\nB\r\n  \r\n 2.50000000000000E+0000\r\n");
}

TEST_F(CurrencyTableTest, SaveWritesTheUsersEditOverThePairShownWhereverItIsNow) {
    // Pair 2 of three was shown; another program has changed the table since.
    use_table(table_of(3));
    const TableReading shown = read_currency_table();
    const std::string edited = "------------\r\nDEM\r\nEUR\r\n 5.00000000000000E-0001\r\n";
    const std::string added = "-\r\nNEW\r\nPAIR\r\n4\r\n";
    const std::string added_saved = "-\r\nNEW\r\nPAIR\r\n 4.00000000000000E+0000\r\n";
    const std::string first = table_of(1);
    const std::string second = table_of(2).substr(first.size());
    const std::string third = table_of(3).substr(table_of(2).size());
    struct Case {
        const char* name;
        std::string now;  // what another program left in the table
        bool user_edited;
        std::string written;  // the table afterwards
        std::int32_t place;   // of the pair on show afterwards
        std::int32_t count;
    };
    const Case cases[] = {
        {"a pair added after it", table_of(3) + added, true, first + edited + third + added_saved,
         2, 4},
        {"a pair inserted before it", first + added + second + third, true,
         first + added_saved + edited + third, 3, 4},
        {"the pair before it removed", second + third, true, edited + third, 1, 2},
        {"its place now last", first + third + second, true, first + third + edited, 3, 3},
        {"moved to the front", second + first + third, true, edited + first + third, 1, 3},
        // A copy of another pair added: it is not taken for the pair on show.
        {"a copy of the first pair added before it", first + first + second + third, true,
         first + first + edited + third, 3, 4},
        // Copies of the pairs after it put in front: the alignment keeps the three as they
        // were, after them.
        {"copies put in front", second + third + table_of(3), true,
         second + third + first + edited + third, 4, 5},
        // Nothing typed: nothing written, the other program's changes standing as it wrote
        // them, the pair on show's own included.
        {"nothing typed, the pair's factor changed", first + "-\r\nL2\r\nR2\r\n2.5\r\n" + third,
         false, first + "-\r\nL2\r\nR2\r\n2.5\r\n" + third, 2, 3},
        {"nothing typed, the pair removed", first + third, false, first + third, 2, 2},
        {"nothing typed, the pair inserted before", first + added + second + third, false,
         first + added + second + third, 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        use_table(c.now);
        record_count = 3;
        left_currency_text = c.user_edited ? "DEM" : "L2";
        right_currency_text = c.user_edited ? "EUR" : "R2";
        conversie_factor = c.user_edited ? 0.5 : 2;
        const SavedTable saved = save_currency_table(shown, 2);
        EXPECT_EQ(table(), c.written);
        EXPECT_EQ(saved.place, c.place);
        EXPECT_EQ(record_count, c.count);
        EXPECT_TRUE(same_table(saved.table, read_currency_table()));
    }
}

TEST_F(CurrencyTableTest, SaveLeavesATableWhoseShownPairChangedOrBeyondTheLimit) {
    // Writing the user's pair over another one, or inventing the records before its place, or
    // cutting records off would each lose or falsify data: the table stays as it is, and the
    // program ends.
    use_table(table_of(3));
    const TableReading shown = read_currency_table();
    const std::string changed =
        "Pair 3 \\(L3 <--> R3, factor 3\\) has changed in the file since it was shown: "
        "DEM <--> R3, factor 3 was not saved";
    const std::pair<std::string, std::string> cases[] = {
        {table_of(2), changed},
        {"", changed},
        {table_of(2) + "-\r\nL3\r\nR3\r\n3.5\r\n", changed},
        // Its first line changed: the record is another one.
        {table_of(2) + "Britain\r\nL3\r\nR3\r\n3\r\n", changed},
        {table_of(101), "  To many currencies in configfile"},
    };
    for (const auto& [now, message] : cases) {
        SCOPED_TRACE(now.size());
        use_table(now);
        left_currency_text = "DEM";
        right_currency_text = "R3";
        conversie_factor = 3;
        EXPECT_EXIT(save_currency_table(shown, 3), testing::ExitedWithCode(3),
                    "^  Check while file write procedure\n" + message + "\n.*quillet\\.cfg\n$");
        EXPECT_EQ(table(), now);
    }
    // Nothing edited: nothing to write, and so nothing refused.
    use_table(table_of(101));
    left_currency_text = "L3";
    const SavedTable saved = save_currency_table(shown, 3);
    EXPECT_EQ(saved.place, 3);
    EXPECT_EQ(table(), table_of(101));
}

// The cases of a pair held twice: the user's edit never lands on the copy.
TEST_F(CurrencyTableTest, ACopyOfThePairIsNeverTakenForIt) {
    const std::string eur_usd = test::record("EUR", "USD", "1.1");
    const std::string gbp_jpy = test::record("GBP", "JPY", "180");
    use_table(eur_usd + eur_usd + gbp_jpy);
    const TableReading shown = read_currency_table();
    // Another window saves its edit of pair 1 first.
    left_currency_text = "EUR";
    right_currency_text = "USD";
    conversie_factor = 1.2;
    save_currency_table(shown, 1);
    const std::string after_first = table();
    EXPECT_EQ(after_first, test::record("EUR", "USD", " 1.20000000000000E+0000") +
                               test::record("EUR", "USD", " 1.10000000000000E+0000") +
                               test::record("GBP", "JPY", " 1.80000000000000E+0002"));
    // This window edits pair 1 too: which of the two now equal to what it read is its pair
    // cannot be told, and the copy, pair 2, which nobody touched, is not written over.
    conversie_factor = 1.3;
    EXPECT_EXIT(save_currency_table(shown, 1), testing::ExitedWithCode(3),
                "has changed in the file since it was shown");
    EXPECT_EQ(table(), after_first);

    // Nor is the second copy when the first changed: which of the two the other program
    // changed cannot be told either.
    use_table(eur_usd + eur_usd + gbp_jpy);
    const TableReading again = read_currency_table();
    const std::string theirs = test::record("EUR", "USD", "1.25") + eur_usd + gbp_jpy;
    use_table(theirs);
    EXPECT_EXIT(save_currency_table(again, 2), testing::ExitedWithCode(3),
                "has changed in the file since it was shown");
    EXPECT_EQ(table(), theirs);

    // The table under Wine: pair 1 changed by another program, the same pair typed
    // here; pair 3, alike, is never shown and is not written over.
    const std::string dem_eur = test::record("DEM", "EUR", "0.5");
    const std::string usd_jpy = test::record("USD", "JPY", "150");
    use_table(dem_eur + usd_jpy + dem_eur);
    const TableReading shown_dem = read_currency_table();
    const std::string changed_elsewhere = test::record("DEM", "EUR", "0.7") + usd_jpy + dem_eur;
    use_table(changed_elsewhere);
    left_currency_text = "DEM";
    right_currency_text = "EUR";
    conversie_factor = 0.6;
    EXPECT_EXIT(save_currency_table(shown_dem, 1), testing::ExitedWithCode(3),
                "has changed in the file since it was shown");
    EXPECT_EQ(table(), changed_elsewhere);
}

// Another program writing the table while the save flushes its copy to disk: where the
// system lets it (POSIX), the save finds the table changed, reads and merges it again; on
// Windows the save holds the table, and nobody may write it meanwhile.
bool write_if_allowed(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary);
    return file.is_open() && (file << bytes) && (file.close(), !file.fail());
}

TEST_F(CurrencyTableTest, WriteOfAnotherProgramDuringTheSaveIsNeverOverwritten) {
    use_table(table_of(3));
    const TableReading shown = read_currency_table();
    left_currency_text = "L1";
    right_currency_text = "R1";
    conversie_factor = 1.5;
    const std::string theirs = table_of(2) + test::record("L3", "R3", "9");
    int syncs = 0;
    bool written = false;
    const auto previous = platform::set_failure_injector([&](platform::SystemCall call) {
        if (call == platform::SystemCall::sync && ++syncs == 1) {
            written = write_if_allowed(config_file_name, theirs);
        }
        return 0;
    });
    const SavedTable saved = save_currency_table(shown, 1);
    platform::set_failure_injector(previous);
    EXPECT_EQ(saved.place, 1);
#ifdef _WIN32
    EXPECT_FALSE(written);
    EXPECT_EQ(syncs, 1);
    EXPECT_EQ(table(), test::record("L1", "R1", " 1.50000000000000E+0000") +
                           table_of(3).substr(table_of(1).size()));
#else
    EXPECT_TRUE(written);
    EXPECT_EQ(syncs, 2);  // read and merged again, once
    EXPECT_EQ(table(), test::record("L1", "R1", " 1.50000000000000E+0000") +
                           test::record("L2", "R2", " 2.00000000000000E+0000") +
                           test::record("L3", "R3", " 9.00000000000000E+0000"));
#endif
    EXPECT_EQ(test::files_in(dir), 1u);
}

#ifndef _WIN32
TEST_F(CurrencyTableTest, TableThatKeepsChangingDuringTheSaveIsLeftToTheOtherProgram) {
    use_table(table_of(3));
    const TableReading shown = read_currency_table();
    left_currency_text = "L1";
    right_currency_text = "R1";
    conversie_factor = 1.5;
    EXPECT_EXIT(
        {
            int syncs = 0;
            platform::set_failure_injector([&](platform::SystemCall call) {
                if (call == platform::SystemCall::sync) {
                    use_table(table_of(2) + test::record("L3", "R3", std::to_string(++syncs)));
                }
                return 0;
            });
            save_currency_table(shown, 1);
        },
        testing::ExitedWithCode(3),
        "^  Check while file write procedure\nAnother program kept changing the file while it "
        "was saved: L1 <--> R1, factor 1.5 was not saved\n.*quillet\\.cfg\n$");
    EXPECT_EQ(test::files_in(dir), 1u);
}
#endif

TEST_F(CurrencyTableTest, FirstSaveOfAnEditedPlaceholderGivesTheWrittenForm) {
    load_currency_table();
    const TableReading shown = read_currency_table();
    read_currency_record(1);
    conversie_factor = 0.5;
    save_currency_table(shown, 1);
    EXPECT_EQ(table().size(), 392u);
    EXPECT_EQ(table().substr(0, 98),
              "------------\r\n ??\r\n ??\r\n 5.00000000000000E-0001\r\n"
              "------------\r\n ??\r\n ??\r\n 0.00000000000000E+0000\r\n");
}

TEST_F(CurrencyTableTest, SaveWithNothingEditedWritesNothing) {
    const std::string written = table_of(3);
    struct Case {
        const char* name;
        std::string bytes;
        std::int32_t place;
        bool edited;  // record 2 on show with another factor
    };
    const Case cases[] = {
        {"pair switched, nothing edited", written, 2, false},
        {"no pair on show", written, 0, false},
        {"factor edited", written, 2, true},
        {"not in the written form",
         "-\r\nL1\r\nR1\r\n1\r\n-\r\nL2\r\nR2\r\n2\r\n-\r\nL3\r\nR3\r\n3\n", 2, false},
        {"blank lines after the records", written + "\r\n  \r\n", 2, false},
        {"data after a byte 26", written + "\x1A" + "x", 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        use_table(c.bytes);
        const TableReading shown = read_currency_table();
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
        save_currency_table(shown, c.place);
        platform::set_failure_injector(previous);
        EXPECT_EQ(asked, c.edited);
        if (!c.edited) {
            EXPECT_EQ(table(), c.bytes);
        }
    }
}

TEST_F(CurrencyTableTest, SaveOfARemovedTableWritesNothing) {
    record_count = 8;
    EXPECT_EXIT(save_currency_table({}, 0), testing::ExitedWithCode(3),
                "  Check while file open procedure\n");
    EXPECT_FALSE(std::filesystem::exists(config_file_name));
}

}  // namespace
}  // namespace quillet
