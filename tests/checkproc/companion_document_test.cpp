/*
 * Checks the byte count and byte sum taken of a document, and what the start-up check does with
 * them: nothing visible on a match, dialogs and exit code 2 otherwise. The digest tests write
 * their bytes to a temporary file and read them back through TextReader. The tests of the whole
 * check point the shared program_dir at their own directory before they call it.
 */
#include "checkproc/companion_document.h"

#include <gtest/gtest.h>

#include <utility>

#include "base/locations.h"
#include "companion_digest.h"
#include "test_support.h"

namespace quillet {
namespace {

using test::read_file;
using test::TempDir;

DocumentDigest digest_of(std::string_view bytes) {
    TempDir dir;
    TextReader file;
    EXPECT_EQ(file.open(dir.write("doc", bytes)), 0);
    return document_digest(file);
}

bool passes(std::string_view bytes) {
    const DocumentDigest digest = digest_of(bytes);
    return digest.count == companion_byte_count && digest.sum == companion_byte_sum;
}

class CompanionDocumentTest : public testing::Test {
  protected:
    const std::string shipped = read_file(QUILLET_DOC_PATH);
};

TEST_F(CompanionDocumentTest, Variants) {
    // Stops the test before the fixed positions 10, 50 and 60 could lie outside the text.
    ASSERT_GT(shipped.size(), 100u);
    std::string changed = shipped;
    // The count stays the same here, so the sum alone has to give the change away.
    changed[50] = static_cast<char>(changed[50] + 1);
    std::string removed = shipped;
    removed.erase(50, 1);
    std::string inserted = shipped;
    inserted.insert(50, "x");
    std::string swapped = shipped;
    std::swap(swapped[10], swapped[60]);
    std::string lf_only = shipped;
    std::erase(lf_only, '\r');

    EXPECT_TRUE(passes(shipped));
    EXPECT_FALSE(passes(changed));
    EXPECT_FALSE(passes(removed));
    EXPECT_FALSE(passes(inserted));
    EXPECT_TRUE(passes(swapped));  // a rearrangement keeps length and sum
    EXPECT_FALSE(passes(lf_only));
    EXPECT_TRUE(passes(shipped + "\x1A"));
    EXPECT_TRUE(passes(shipped + "\x1A"
                                 "anything after it"));
    // Data ends at the inserted byte 26, so just the first 50 bytes are counted.
    EXPECT_FALSE(passes(shipped.substr(0, 50) + "\x1A" + shipped.substr(50)));
}

// Empty data still counts as one byte of value 26, which is what read_byte yields at the end.
// After real data the end adds nothing: "A" gives 1 and 65, not 2 and 91. Bytes count as unsigned,
// so two 0xFF make 510.
TEST_F(CompanionDocumentTest, CountAndSum) {
    const std::pair<std::string, std::pair<int, int>> cases[] = {
        {"", {1, 26}},
        {"\x1A", {1, 26}},
        {"\x1A"
         "abc",
         {1, 26}},
        {"A", {1, 65}},
        {"AB\r\n", {4, 65 + 66 + 13 + 10}},
        {"\xFF\xFF", {2, 510}},
    };
    for (const auto& [bytes, expected] : cases) {
        const DocumentDigest digest = digest_of(bytes);
        EXPECT_EQ(digest.count, expected.first) << bytes;
        EXPECT_EQ(digest.sum, expected.second) << bytes;
    }
}

TEST_F(CompanionDocumentTest, ShippedDocumentPassesTheCheck) {
    TempDir dir;
    dir.write("quillet.doc", shipped);
    program_dir = dir.path();
    test::CheckRecorder dialog;
    check_companion_document("quillet.doc", companion_byte_count, companion_byte_sum);
    EXPECT_TRUE(dialog.messages.empty());
}

TEST_F(CompanionDocumentTest, MissingDocumentShowsTwoDialogsAndRefuses) {
    TempDir dir("missing-document");
    program_dir = dir.path();
    // The check ends the process, so EXPECT_EXIT runs it in a child and matches the dialog texts
    // against the child's standard error.
    EXPECT_EXIT(check_companion_document("quillet.doc", companion_byte_count, companion_byte_sum),
                testing::ExitedWithCode(2),
                "  Check while file open procedure\n" +
                    test::regex_quoted(test::missing_file_message()) + "\n" +
                    test::regex_quoted(dir.path("quillet.doc")) +
                    "\n  Check\nquillet.doc lost/altered\n  \n");
}

TEST_F(CompanionDocumentTest, AlteredDocumentShowsOneDialogAndRefuses) {
    TempDir dir;
    // One blank more raises the count by 1 and the sum by 32.
    dir.write("quillet.doc", shipped + " ");
    program_dir = dir.path();
    // The anchors make sure that no other dialog comes before or after this one.
    EXPECT_EXIT(check_companion_document("quillet.doc", companion_byte_count, companion_byte_sum),
                testing::ExitedWithCode(2), "^  Check\nquillet.doc lost/altered\n  \n$");
}

}  // namespace
}  // namespace quillet
