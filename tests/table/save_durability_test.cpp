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
    const std::string record_1 = "L1\r\nR1\r\n 1.00000000000000E+0000\r\n";
    version_a.replace(version_a.find(record_1), record_1.size(),
                      "AAAA\r\nBBBB\r\n 2.50000000000000E+0000\r\n");
    version_b.replace(version_b.find(record_1), record_1.size(),
                      "CC\r\nDD\r\n 1.25000000000000E-0001\r\n");

    // Each round lets the child finish 0, 1 or 2 saves, then kills it at a random moment of the
    // next one, however fast or slow this machine (or a sanitizer build) saves.
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delay_us(0, 3000);
    constexpr int rounds = 300;
    int saw_new = 0;
    int after_a_save = 0;
    for (int round = 0; round < rounds; ++round) {
        use_table(old_table);
        record_count = 100;
        int progress[2];
        ASSERT_EQ(pipe(progress), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(progress[0]);
            SavedTable shown{read_currency_table(), 1};
            for (bool a = true;; a = !a) {
                left_currency_text = a ? "AAAA" : "CC";
                right_currency_text = a ? "BBBB" : "DD";
                conversie_factor = a ? 2.5 : 0.125;
                shown = save_currency_table(shown.table, shown.place);
                if (write(progress[1], "s", 1) != 1) {
                    _exit(1);
                }
            }
        }
        close(progress[1]);
        const int saves_to_wait = round % 3;
        for (int done = 0; done < saves_to_wait; ++done) {
            char saved = 0;
            ASSERT_EQ(read(progress[0], &saved, 1), 1) << "round " << round;
        }
        usleep(static_cast<useconds_t>(delay_us(random)));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        close(progress[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended by itself, status " << status;

        const std::string table = read_file(config_file_name);
        ASSERT_TRUE(table == old_table || table == version_a || table == version_b)
            << "round " << round << ": " << table.size() << " bytes";
        saw_new += table != old_table;
        after_a_save += saves_to_wait > 0;
    }
    // A kill after a finished save must find that save's table: nothing undoes a save.
    EXPECT_GE(saw_new, after_a_save);
}
#endif

}  // namespace
}  // namespace quillet
