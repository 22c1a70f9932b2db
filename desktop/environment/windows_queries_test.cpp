#include "desktop/environment/windows_queries.h"

#include <gtest/gtest.h>

#include "desktop/environment/environment_testing.h"
#include "platform/ui/message_sink.h"

namespace ashwick {
namespace {

using testing::VirtualWindows;

TEST(WindowsQueries, OsCodeAndNameFollowVersionAndProductType) {
    struct Case {
        int major, minor, type, serverR2;
        int code;
        const char* name;
    };
    const Case cases[] = {
        {4, 0, 1, 0, 4, "Windows NT"},          {5, 1, 1, 0, 6, "Windows XP"},
        {5, 2, 3, 0, 7, "Windows Server 2003"}, {5, 2, 3, 1, 12, "Windows Server 2003 R2"},
        {6, 0, 1, 0, 8, "Windows Vista"},       {6, 0, 3, 0, 10, "Windows Server 2008"},
        {6, 1, 1, 0, 9, "Windows 7"},           {6, 1, 2, 0, 11, "Windows Server 2008 R2"},
        {6, 3, 1, 0, 15, "Windows 8.1"},        {10, 0, 1, 0, 17, "Windows 10"},
        {10, 0, 3, 0, 18, "Windows Server 2016"}, {6, 4, 1, 0, -1, ""},
    };
    VirtualWindows windows(testing::kWindows10);
    for (const Case& c : cases) {
        windows.Use("[System]\nMajor=" + std::to_string(c.major) + "\nMinor=" + std::to_string(c.minor) +
                    "\nProductType=" + std::to_string(c.type) + "\nServerR2=" + std::to_string(c.serverR2) + "\n");
        EXPECT_EQ(GetOsCode(), c.code) << c.major << "." << c.minor << " type " << c.type;
        EXPECT_EQ(GetOsName(), c.name) << c.major << "." << c.minor;
        const bool server = c.code == 7 || c.code == 12 || c.code == 10 || c.code == 11 || c.code == 18;
        EXPECT_EQ(IsServerOs(), server) << c.code;
    }
}

TEST(WindowsQueries, VersionTestsCompareTypeVersionAndBuild) {
    VirtualWindows windows(testing::kWindows7);
    EXPECT_TRUE(IsWorkstation7OrLater());
    EXPECT_FALSE(IsWorkstation8OrLater());
    EXPECT_TRUE(IsOsVersionAtLeast(6, 1, 7601, true));
    EXPECT_FALSE(IsOsVersionAtLeast(6, 1, 7602, true));
    EXPECT_FALSE(IsOsVersionAtLeast(6, 0, 0, false));  // a workstation is no server
    EXPECT_TRUE(IsOsVersionAtLeast(5, 9, 0, true));   // a newer major beats any minor
    EXPECT_TRUE(IsNtXpOrLater());
    EXPECT_FALSE(Is64BitWindows());
    EXPECT_EQ(GetServicePackMajor(), 1);
    windows.Use(testing::kWindows10);
    EXPECT_TRUE(IsWorkstation10OrLater());
    EXPECT_TRUE(Is64BitWindows());
    EXPECT_EQ(GetOsEditionName(), "Pro");
}

TEST(WindowsQueries, EditionNamesDependOnTheWindowsGeneration) {
    EXPECT_EQ(EditionName(4, 10, 0), "Enterprise");
    EXPECT_EQ(EditionName(4, 6, 1), "Enterprise Edition");
    EXPECT_EQ(EditionName(1, 6, 1), "Ultimate Edition");
    EXPECT_EQ(EditionName(1, 6, 3), "");
    EXPECT_EQ(EditionName(101, 10, 0), "Home");
    EXPECT_EQ(EditionName(6, 6, 2), "");
    EXPECT_EQ(EditionName(999, 10, 0), "");
}

TEST(WindowsQueries, AFailedVersionQueryIsShownAndAnswersFalse) {
    VirtualWindows windows(testing::kWindows10);
    SetWindowsProfile(std::nullopt);
    platform::ui::ScriptedMessages messages;
    EXPECT_FALSE(IsWorkstationVistaOrLater());
    EXPECT_EQ(GetOsCode(), -1);  // silently
    EXPECT_EQ(GetServicePackMajor(), 0);
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text, "Windowsバージョンの取得に失敗しました。\r\nErrCode:2");
}

TEST(WindowsQueries, DottedVersionsCompareNumberByNumber) {
    struct Case {
        const char *a, *b;
        int result;
    };
    const Case cases[] = {
        {"10.0.40303", "10.0.40303.0", 1}, {"10.0.40303", "10.1", 2}, {"10.1", "10.0.99999", 0},
        {".5", "0.5", 1},                  {"x.1", "1.1", -1},        {"4.8.04084", "4.8.4084", 1},
        {"10.0.60917", "10.0.40303", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(CompareDottedVersion(c.a, c.b), c.result) << c.a << " vs " << c.b;
}

TEST(WindowsQueries, SplitVersionAndSplitList) {
    EXPECT_EQ(SplitVersion("14.15.26706", 3), (std::vector<std::string>{"14", "15", "26706", ""}));
    EXPECT_EQ(SplitVersion(" 01 . 002", 1), (std::vector<std::string>{"01", "002"}));
    vcl::TStringList list;
    list.Add("old");
    SplitList(list, "a;;b;", true);
    EXPECT_EQ(list.GetText(), "a\r\n\r\nb\r\n");
    SplitList(list, "  ", false);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(FilterCodesInOrder("BAHFGIJKLM", "MAxAB"), "BAM");
}

TEST(WindowsQueries, FileVersionsComeFromTheProfile) {
    VirtualWindows windows(testing::kWindows10);
    windows.Add("[Files]\nWindows\\system32\\a.dll=10.0.40219.1\nWindows\\system32\\plain.dll=\n");
    const std::string a = windows.MakeFile("Windows/system32/a.dll");
    const std::string plain = windows.MakeFile("Windows/system32/plain.dll");
    EXPECT_EQ(CompareFileVersion(a, 10, 0, 40219, 1), 1);
    EXPECT_EQ(CompareFileVersion(a, 10, 0, 40219, 2), 0);
    EXPECT_EQ(CompareFileVersion(a, 10, 0, 30319, 9), 2);
    // Windows paths with "\" reach the same file.
    EXPECT_EQ(CompareFileVersion(windows.Drive() + "\\Windows\\System32\\A.DLL", 10, 0, 40219, 1), 1);
    EXPECT_EQ(CompareFileVersion(windows.Drive() + "/Windows/system32/missing.dll", 1, 0, 0, 0), -1);
    TFileVersion v;
    EXPECT_TRUE(GetFileVersion(plain, v));  // a file without version
    EXPECT_EQ(v.Major, 0u);
    EXPECT_FALSE(GetFileVersion(windows.Drive() + "/none.dll", v));
}

TEST(WindowsQueries, RegistryKeysOpenRelativeOrAbsoluteInEitherView) {
    VirtualWindows windows(testing::kWindows10);
    windows.Add(
        "[HKLM\\SOFTWARE\\Vendor]\nName=sz:native\nCount=dword:3\n"
        "[HKLM\\SOFTWARE\\Vendor\\Sub]\nName=sz:sub\n"
        "[HKLM\\SOFTWARE\\WOW6432Node\\Vendor]\nName=sz:wow\n");
    TRegistryEx reg(RegistryRoot::LocalMachine);
    ASSERT_TRUE(reg.OpenKeyView("SOFTWARE\\Vendor", true));
    EXPECT_EQ(reg.ReadString("Name"), "native");
    EXPECT_EQ(reg.ReadInteger("Count"), 3);
    EXPECT_THROW(reg.ReadString("Count"), ERegistryException);
    ASSERT_TRUE(reg.OpenKeyView("Sub", true));  // relative to the open key
    EXPECT_EQ(reg.CurrentPath(), "SOFTWARE\\Vendor\\Sub");
    EXPECT_EQ(reg.ReadString("Name"), "sub");
    ASSERT_TRUE(reg.OpenKeyView("\\SOFTWARE\\Vendor", false));
    EXPECT_EQ(reg.ReadString("Name"), "wow");
    EXPECT_FALSE(reg.OpenKeyView("\\SOFTWARE\\Nothing", true));
    EXPECT_EQ(ReadRegString(RegistryRoot::LocalMachine, "SOFTWARE\\Vendor", "Name"), "wow");
    EXPECT_FALSE(ReadRegString(RegistryRoot::LocalMachine, "SOFTWARE\\Vendor", "Count"));
    EXPECT_FALSE(ReadRegInteger(RegistryRoot::LocalMachine, "SOFTWARE\\Vendor", "Count"));
    EXPECT_EQ(ReadRegInteger(RegistryRoot::LocalMachine, "\\SOFTWARE\\WOW6432Node\\Vendor", "Name"), std::nullopt);
}

}  // namespace
}  // namespace ashwick
