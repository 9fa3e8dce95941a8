#include "base/error.h"

#include <gtest/gtest.h>

#include <regex>

namespace quillet {
namespace {

Error raised(const std::string& class_name, const std::string& message) {
    try {
        raise_error(class_name, message);
    } catch (const Error& error) {
        return error;
    }
    ADD_FAILURE() << "raise_error returned";
    return Error("", "", nullptr);
}

TEST(ErrorTest, ApplicationErrorText) {
    const std::regex layout(
        "Exception FileOpenError in module quillet at [0-9A-F]{8}\\.\n"
        "Cannot open file /opt/quillet/quillet\\.ico\\.");
    EXPECT_TRUE(std::regex_match(
        application_error_text(raised("FileOpenError", "Cannot open file /opt/quillet/quillet.ico"),
                               "quillet"),
        layout));

    // A message that ends in a full stop gets no second one; an empty one gets none.
    const std::string stopped = application_error_text(raised("E", "Done."), "m");
    EXPECT_EQ(stopped.substr(stopped.find('\n')), "\nDone.");
    const std::string empty = application_error_text(raised("E", ""), "m");
    EXPECT_EQ(empty.back(), '\n');
}

TEST(ErrorTest, AddressPointsIntoTheProgram) {
    const Error error = raised("E", "m");
    ASSERT_NE(error.address(), nullptr);
    // The address of the raising code lies in our own image, not in a library.
    const std::string text = application_error_text(error, "m");
    const auto offset = std::stoul(text.substr(text.find(" at ") + 4, 8), nullptr, 16);
    EXPECT_GT(offset, 0u);
    EXPECT_LT(offset, 64u * 1024 * 1024);
}

}  // namespace
}  // namespace quillet
