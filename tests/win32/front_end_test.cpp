// The Win32 front-end's reading of the program's icon file: the image that fits a size, or
// the error the program reports for a file that holds no icon.

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "base/error.h"
#include "test_support.h"
#include "win32/front_end.h"

namespace quillet::win32 {
namespace {

using quillet::test::read_file;

TEST(IconFileTest, IconsAreReadFromTheFileOrRefused) {
    const std::string icon = read_file(QUILLET_ICO_PATH);
    const HICON picture = icon_from_file(icon, 32);
    ASSERT_NE(picture, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(::GetIconInfo(picture, &info));
    BITMAP bitmap{};
    ::GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
    EXPECT_EQ(bitmap.bmWidth, 32);
    ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
    ::DestroyIcon(picture);

    const std::string broken[] = {"", "not an icon", icon.substr(0, 40),
                                  std::string("\0\0\2\0\1\0", 6) + icon.substr(6)};
    for (const std::string& bytes : broken) {
        SCOPED_TRACE(bytes.size());
        try {
            icon_from_file(bytes, 32);
            ADD_FAILURE() << "no error";
        } catch (const Error& error) {
            EXPECT_STREQ(error.what(), "Icon image is not valid");
        }
    }
}

}  // namespace
}  // namespace quillet::win32
