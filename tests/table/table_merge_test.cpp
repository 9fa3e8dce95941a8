// Following a record from one reading of the table to a later one: kept where every longest
// alignment keeps it, moved when it is the only one of its kind, changed where it and its
// neighbours were replaced one for one, and otherwise gone, a copy never taken for it.

#include "table/table_merge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillet {
namespace {

// A reading from letters, one record a letter: "A" is the pair A/A with factor 1, "a" a
// changed version of it (the same names, factor 2).
std::vector<CurrencyRecord> reading(std::string_view letters) {
    std::vector<CurrencyRecord> records;
    for (const char letter : letters) {
        const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
        CurrencyRecord record;
        record.first_line = "------------";
        record.left_name = std::string(1, upper);
        record.right_name = std::string(1, upper);
        record.factor = letter == upper ? 1 : 2;
        records.push_back(record);
    }
    return records;
}

struct Case {
    const char* name;
    const char* before;
    const char* after;
    std::int32_t place;  // in before
    Followed::How how;
    std::int32_t now;  // in after
};

constexpr auto same = Followed::How::same;
constexpr auto changed = Followed::How::changed;
constexpr auto gone = Followed::How::gone;

constexpr Case cases[] = {
    {"nothing changed", "ABC", "ABC", 2, same, 2},
    {"a record inserted before it", "ABC", "AXBC", 2, same, 3},
    {"a record removed before it", "ABC", "BC", 2, same, 1},
    {"records added after it", "ABC", "ABCXY", 3, same, 3},
    {"moved to the end", "ABC", "BCA", 1, same, 3},
    {"two records changing places", "AB", "BA", 1, same, 2},
    {"changed where it stood", "ABC", "AbC", 2, changed, 2},
    {"changed with its neighbour", "ABCD", "AbcD", 3, changed, 3},
    {"changed, the one before it removed", "ABC", "bC", 2, gone, 0},
    {"removed", "ABC", "AC", 2, gone, 0},
    {"moved and changed", "ABC", "BCa", 1, gone, 0},
    // Copies: a record of which the table holds two.
    {"the first of two, nothing changed", "AAG", "AAG", 1, same, 1},
    {"the second of two, nothing changed", "AAG", "AAG", 2, same, 2},
    {"the first of two, changed elsewhere", "AAG", "aAG", 1, gone, 0},
    // Which of the two was changed cannot be told: an alignment of the same length keeps the
    // first where the second stood.
    {"the second of two, the first changed elsewhere", "AAG", "aAG", 2, gone, 0},
    {"the first of two, the other removed", "AAG", "AG", 1, gone, 0},
    {"a copy of the record added after it", "AB", "ABA", 1, same, 1},
    {"a copy of it added before it", "AB", "AAB", 1, gone, 0},
    {"the first and third alike, the first changed elsewhere", "DUD", "dUD", 1, changed, 1},
    {"the first and third alike, the third changed elsewhere", "DUD", "DUd", 1, same, 1},
    {"beyond the reading", "AB", "AB", 3, gone, 0},
    {"no record", "AB", "AB", 0, gone, 0},
    {"the table emptied of records", "AB", "", 1, gone, 0},
};

TEST(TableAlignmentTest, FollowsARecordOnlyWhereEveryAlignmentAgrees) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Followed followed =
            TableAlignment(reading(c.before), reading(c.after)).follow(c.place);
        EXPECT_EQ(followed.how, c.how);
        EXPECT_EQ(followed.place, c.now);
    }
}

TEST(TableAlignmentTest, RecordsCompareAsASaveWritesThem) {
    std::vector<CurrencyRecord> before = reading("AB");
    std::vector<CurrencyRecord> after = before;
    // Digits a save does not write make no other record; a first line does.
    after[0].factor = 1.0000000000000002;
    EXPECT_EQ(TableAlignment(before, after).follow(1).how, same);
    after[0].first_line = "Euro zone";
    EXPECT_EQ(TableAlignment(before, after).follow(1).how, changed);
}

}  // namespace
}  // namespace quillet
