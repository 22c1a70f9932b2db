/*
 * Checks the values reported, the two accepted record sizes and the refusal of others.
 */
#include "platform/win/system/os_version.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace platform::win {
namespace {

TEST(OsVersion, TheWideRecordTellsNt61ServicePack1) {
    RTL_OSVERSIONINFOEXW info{};
    info.dwOSVersionInfoSize = sizeof info;
    ASSERT_EQ(RtlGetVersion(&info), 0);
    EXPECT_EQ(info.dwMajorVersion, 6u);
    EXPECT_EQ(info.dwMinorVersion, 1u);
    EXPECT_EQ(info.dwBuildNumber, 7601u);
    EXPECT_EQ(info.dwPlatformId, kVersionPlatformNt);
    // Building the string stops at the first zero character, so this also proves that the text is
    // terminated.
    EXPECT_EQ(std::u16string(info.szCSDVersion), u"Service Pack 1");
    EXPECT_EQ(info.wServicePackMajor, 1);
    EXPECT_EQ(info.wProductType, VER_NT_WORKSTATION);
}

TEST(OsVersion, ASizeOfNeitherFormIsRefusedAndLeavesTheRecord) {
    RTL_OSVERSIONINFOEXW wide{};
    // 156 is the size of the narrow record, which the wide call must not accept.
    wide.dwOSVersionInfoSize = 156;
    EXPECT_EQ(static_cast<DWORD>(RtlGetVersion(&wide)), 0xC000000Du);
    EXPECT_EQ(wide.dwMajorVersion, 0u);

    OSVERSIONINFOEXA narrow{};
    narrow.dwOSVersionInfoSize = 148;  // the short form: no service-pack numbers
    // A marker: it must still be 9 afterwards, as the short form leaves the fields past byte 148
    // unwritten.
    narrow.wServicePackMajor = 9;
    ASSERT_EQ(GetVersionExA(&narrow), 1);
    EXPECT_STREQ(narrow.szCSDVersion, "Service Pack 1");
    EXPECT_EQ(narrow.wServicePackMajor, 9);
    narrow.dwOSVersionInfoSize = 284;
    EXPECT_EQ(GetVersionExA(&narrow), 0);
}

}  // namespace
}  // namespace platform::win
