// What a save leaves behind when the process dies at any moment: the old table or the new
// one, whole, never anything in between.

#include <gtest/gtest.h>
#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <random>
#include <string>

#include "base/locations.h"
#include "table/currency_table.h"
#include "table/factor_text.h"
#include "table/table_file_fixture.h"
#include "test_support.h"

namespace quillet {
namespace {

using test::read_file;
using test::table_of;

using SaveDurabilityTest = test::TableFileTest;

// Killing a saving child is done the POSIX way here; the Windows build does without it.
#ifndef _WIN32
TEST_F(SaveDurabilityTest, KilledWhileSavingLeavesAWholeTable) {
    const std::string old_table = table_of(100);
    // The child writes these two versions of record 1 by turns.
    std::string version_a = old_table;
    std::string version_b = old_table;
    const std::string record_1 = "L1\r\nR1\r\n" + factor_text(1) + "\r\n";
    version_a.replace(version_a.find(record_1), record_1.size(),
                      "AAAA\r\nBBBB\r\n" + factor_text(2.5) + "\r\n");
    version_b.replace(version_b.find(record_1), record_1.size(),
                      "CC\r\nDD\r\n" + factor_text(0.125) + "\r\n");

    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delay_us(0, 15000);
    int saw_new = 0;
    for (int round = 0; round < 300; ++round) {
        use_table(old_table);
        record_count = 100;
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (bool a = true;; a = !a) {
                left_currency_text = a ? "AAAA" : "CC";
                right_currency_text = a ? "BBBB" : "DD";
                conversie_factor = a ? 2.5 : 0.125;
                save_currency_table(1);
            }
        }
        usleep(static_cast<useconds_t>(delay_us(random)));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended by itself, status " << status;

        const std::string table = read_file(config_file_name);
        ASSERT_TRUE(table == old_table || table == version_a || table == version_b)
            << "round " << round << ": " << table.size() << " bytes";
        saw_new += table != old_table;
    }
    // The kills must also have hit after some saves, or the test proved nothing.
    EXPECT_GT(saw_new, 30);
}
#endif

}  // namespace
}  // namespace quillet
