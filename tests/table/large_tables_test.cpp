// Tables far beyond what the program accepts: a line of 50 MB and a million records are
// read in bounded memory and time.

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <chrono>
#include <cstdlib>
#include <string>

#include "base/locations.h"
#include "table/currency_table.h"
#include "table/table_file_fixture.h"
#include "test_support.h"

namespace quillet {
namespace {

using test::read_file;

using LargeTablesTest = test::TableFileTest;

// A process's peak memory is read the POSIX way here; the Windows build does without it.
#ifndef _WIN32
long peak_resident_kib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST_F(LargeTablesTest, HugeLineReadsInBoundedMemory) {
    std::string huge(50 * 1024 * 1024, 'x');
    huge += "\r\nLeft\r\nRight\r\n1.5\r\n";
    use_table(huge);
    huge.clear();
    huge.shrink_to_fit();
    // Measured in a child of its own, whose peak is not that of the tests before.
    EXPECT_EXIT(
        {
            const long before = peak_resident_kib();
            load_currency_table();
            // An edit of the pair, so that the save reads, merges and writes the whole table.
            const TableReading shown = read_currency_table();
            conversie_factor = 2.5;
            save_currency_table(shown, 1);
            const long grown = peak_resident_kib() - before;
            std::exit(record_count == 1 && left_currency_text == "Left" && grown < 8 * 1024 ? 0
                                                                                            : 1);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EQ(read_file(config_file_name),
              std::string(250, 'x') + "\r\nLeft\r\nRight\r\n 2.50000000000000E+0000\r\n");
}
#endif

TEST_F(LargeTablesTest, MillionRecordsAreRefusedAtOnce) {
    std::string records;
    records.reserve(27'000'000);
    for (int i = 0; i < 1'000'000; ++i) {
        records += "------------\r\n ??\r\n ??\r\n0\r\n";
    }
    use_table(records);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EXIT(load_currency_table(), testing::ExitedWithCode(2),
                "  To many currencies in configfile");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

}  // namespace
}  // namespace quillet
