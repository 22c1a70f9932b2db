#include "platform/win/system/user_session.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <string>

namespace platform::win {
namespace {

TEST(UserSession, UserNameIsTheLoginNameCutToTheBuffer) {
    const passwd* pw = getpwuid(geteuid());
    ASSERT_NE(pw, nullptr);
    const std::string login = pw->pw_name;
    char name[64] = "x";
    DWORD size = sizeof name;
    ASSERT_EQ(GetUserNameA(name, &size), 1);
    EXPECT_EQ(name, login);
    EXPECT_EQ(size, login.size() + 1);

    char small[3] = {1, 1, 1};
    size = sizeof small;
    ASSERT_EQ(GetUserNameA(small, &size), 1);
    EXPECT_EQ(std::string(small), login.substr(0, 2));
    EXPECT_EQ(GetUserNameA(nullptr, &size), 0);
    size = 0;
    EXPECT_EQ(GetUserNameA(name, &size), 0);
}

TEST(UserSession, LocalTimeFollowsTheClockAndZone) {
    SYSTEMTIME st{};
    const time_t before = time(nullptr);
    GetLocalTime(&st);
    std::tm local{};
    localtime_r(&before, &local);
    EXPECT_EQ(st.wYear, local.tm_year + 1900);
    EXPECT_EQ(st.wMonth, local.tm_mon + 1);
    EXPECT_EQ(st.wDay, local.tm_mday);
    EXPECT_EQ(st.wDayOfWeek, local.tm_wday);
    EXPECT_LT(st.wMilliseconds, 1000);
}

TEST(UserSession, ComputerNameIsTheHostNameCutAtACharacter) {
    char host[256] = {};
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    char name[256] = "x";
    DWORD size = sizeof name;
    ASSERT_EQ(GetComputerNameA(name, &size), 1);
    EXPECT_EQ(std::string(name), host);

    // A double-byte character that does not fit whole is left out.
    PinComputerNameForTesting(reinterpret_cast<const char*>(u8"A表"));
    char small[3] = {1, 1, 1};
    size = sizeof small;
    ASSERT_EQ(GetComputerNameA(small, &size), 1);
    EXPECT_STREQ(small, "A");
    EXPECT_EQ(size, 2u);
    PinComputerNameForTesting(nullptr);
    EXPECT_EQ(GetComputerNameA(nullptr, &size), 0);
}

TEST(UserSession, TickCountRunsInMillisecondsAndCanBePinned) {
    const DWORD first = GetTickCount();
    usleep(20000);
    const DWORD later = GetTickCount();
    EXPECT_GE(static_cast<DWORD>(later - first), 15u);
    EXPECT_LT(static_cast<DWORD>(later - first), 5000u);
    const DWORD pinned = 0xFFFFFFF0;
    PinTickCountForTesting(&pinned);
    EXPECT_EQ(GetTickCount(), pinned);
    PinTickCountForTesting(nullptr);
    EXPECT_NE(GetTickCount(), pinned);
}

}  // namespace
}  // namespace platform::win
