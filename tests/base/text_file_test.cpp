#include "base/text_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace quillet {
namespace {

using test::read_file;
using test::TempDir;

std::vector<std::string> lines_of(std::string_view bytes, int count) {
    TempDir dir;
    TextReader reader;
    EXPECT_EQ(reader.open(dir.write("t", bytes)), 0);
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) {
        lines.push_back(reader.read_line());
    }
    return lines;
}

using Lines = std::vector<std::string>;

TEST(TextReaderTest, LineEnds) {
    EXPECT_EQ(lines_of("a\r\nb\r\nc", 3), (Lines{"a", "b", "c"}));
    EXPECT_EQ(lines_of("a\rb\rc", 3), (Lines{"a", "b", "c"}));
    // A lone LF ends a line too, so a table saved by a Linux editor keeps its records.
    EXPECT_EQ(lines_of("a\nb\nc\n", 3), (Lines{"a", "b", "c"}));
    // LF CR is two line ends; CR LF is one.
    EXPECT_EQ(lines_of("a\n\rb", 3), (Lines{"a", "", "b"}));
    EXPECT_EQ(lines_of("\r\n\r\nx", 3), (Lines{"", "", "x"}));
    // Blanks belong to the text.
    EXPECT_EQ(lines_of(" ??  \r\n", 1), (Lines{" ??  "}));
}

TEST(TextReaderTest, ByteTwentySixEndsTheData) {
    EXPECT_EQ(lines_of("ab\x1A"
                       "cd\r\nef",
                       3),
              (Lines{"ab", "", ""}));
    EXPECT_EQ(lines_of("a\r\n\x1A\r\nb", 3), (Lines{"a", "", ""}));
    EXPECT_EQ(lines_of("", 2), (Lines{"", ""}));
}

TEST(TextReaderTest, LongLineKeepsItsFirst250Characters) {
    const std::string long_line = std::string(249, 'a') + "bcdef";
    EXPECT_EQ(lines_of(long_line + "\r\nnext", 2), (Lines{std::string(249, 'a') + "b", "next"}));
}

TEST(TextReaderTest, EndOfDataTest) {
    TempDir dir;
    TextReader reader;
    ASSERT_EQ(reader.open(dir.write("t", "x\r\n")), 0);
    EXPECT_FALSE(reader.eof());
    reader.read_line();
    EXPECT_TRUE(reader.eof());

    // Blank lines are still data. (A second file: the reader still holds the first, and on
    // Windows nobody may write a file while it is read.)
    ASSERT_EQ(reader.open(dir.write("u", "x\r\n\r\n")), 0);
    reader.read_line();
    EXPECT_FALSE(reader.eof());
}

std::vector<std::string> numbers_of(std::string_view bytes, int count) {
    TempDir dir;
    TextReader reader;
    EXPECT_EQ(reader.open(dir.write("t", bytes)), 0);
    std::vector<std::string> numbers;
    for (int i = 0; i < count; ++i) {
        numbers.push_back(reader.read_number_text());
    }
    return numbers;
}

TEST(TextReaderTest, NumberText) {
    EXPECT_EQ(numbers_of("1.5\r\n2\r\n", 2), (Lines{"1.5", "2"}));
    // Blanks, tabs and whole empty lines before the number are skipped.
    EXPECT_EQ(numbers_of(" \t 1.5\r\n", 1), (Lines{"1.5"}));
    EXPECT_EQ(numbers_of("\r\n\r\n  7\r\nnext", 2), (Lines{"7", "next"}));
    // The rest of the number's line is skipped.
    EXPECT_EQ(numbers_of("1.5 EUR per DEM\r\n9", 2), (Lines{"1.5", "9"}));
    EXPECT_EQ(numbers_of("1,5\r\n", 1), (Lines{"1,5"}));
    // At most 64 characters; the rest of the run goes with the rest of the line.
    EXPECT_EQ(numbers_of(std::string(70, '1') + "\r\n2", 2), (Lines{std::string(64, '1'), "2"}));
    // Nothing but blanks up to the end of the data: no number, and that is no failure.
    EXPECT_EQ(numbers_of("  \r\n \x1A 5", 2), (Lines{"", ""}));
    EXPECT_EQ(numbers_of("3\x1A"
                         "4",
                         2),
              (Lines{"3", ""}));
    // Bytes above 127 are part of the run.
    EXPECT_EQ(numbers_of("1\xE9x y", 1), (Lines{"1\xE9x"}));
}

TEST(TextReaderTest, RawBytes) {
    TempDir dir;
    TextReader reader;
    ASSERT_EQ(reader.open(dir.write("t",
                                    "\xFF\r\x1A"
                                    "z")),
              0);
    EXPECT_EQ(reader.read_byte(), 0xFF);
    EXPECT_EQ(reader.read_byte(), '\r');
    // At the end of the data the read yields 26 and consumes nothing.
    EXPECT_EQ(reader.read_byte(), 26);
    EXPECT_EQ(reader.read_byte(), 26);
    EXPECT_TRUE(reader.eof());
}

TEST(TextReaderTest, HoldsExactlyComparesTheWholeFile) {
    const std::string big(10000, 'x');  // more than one buffer's worth
    struct Case {
        const char* name;
        std::string file;
        std::string content;
        std::size_t limit;
        bool holds;
    };
    const Case cases[] = {
        {"same bytes", "a\r\nb\r\n", "a\r\nb\r\n", 100, true},
        {"same bytes, several reads", big, big, big.size(), true},
        {"file longer", "a\r\nb\r\n!", "a\r\nb\r\n", 100, false},
        {"file shorter", "a\r\nb\r", "a\r\nb\r\n", 100, false},
        {"one byte differs", big + "y", big + "z", big.size() + 1, false},
        {"both empty", "", "", 0, true},
        // A file longer than the limit is not held, so it never matches.
        {"longer than the limit", big, big, big.size() - 1, false},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextReader reader;
        ASSERT_EQ(reader.open(dir.write("t", c.file)), 0);
        reader.keep_bytes(c.limit);
        reader.read_line();  // what was parsed first makes no difference
        EXPECT_EQ(reader.holds_exactly(c.content), c.holds);
        EXPECT_EQ(reader.error(), 0);
    }
}

TEST(TextWriterTest, WritesCrLfAndKeepsTheStructure) {
    TempDir dir;
    TextWriter writer;
    ASSERT_EQ(writer.open(dir.path("t")), 0);
    writer.write_line(" ??");
    writer.write_line("");
    // A name holding a line end or byte 26 would split its record when read back.
    writer.write_line(
        "a\rb\nc\x1A"
        "d");
    ASSERT_EQ(writer.commit(), 0);
    EXPECT_EQ(read_file(dir.path("t")), " ??\r\n\r\na b c d\r\n");
}

TEST(TextWriterTest, OldContentStaysUntilCommit) {
    TempDir dir;
    const std::string file = dir.write("t", "old\r\n");
    TextWriter writer;
    ASSERT_EQ(writer.open(file), 0);
    writer.write_line("new");
    EXPECT_EQ(read_file(file), "old\r\n");
    writer.discard();
    EXPECT_EQ(read_file(file), "old\r\n");
}

}  // namespace
}  // namespace quillet
