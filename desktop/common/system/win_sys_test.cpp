/*
 * Exercises the helpers of win_sys.h with real child processes, temporary folders and environment
 * variables set for the length of a scope. Where a message box is expected, a ScriptedMessages
 * object is created before the call and its list is read afterwards. The version tests look first
 * at the fixed system version, then at hand-made records that reach branches the fixed one cannot.
 */
#include "desktop/common/system/win_sys.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "desktop/common/system/form_utils.h"
#include "platform/files/files.h"
#include "platform/files/test_folder.h"
#include "platform/ui/message_sink.h"
#include "platform/vcl/rtl/exceptions.h"

namespace {

using platform::files::ScopedEnv;

TEST(WinSys, CommandLinesQuoteEveryArgument) {
    struct Case {
        std::vector<std::string> args;
        std::string line;
    };
    const Case cases[] = {
        {{"C:\\Tools\\viewer.exe", "C:\\My Data\\a.xml"},
         "\"C:\\Tools\\viewer.exe\" \"C:\\My Data\\a.xml\""},
        {{"prog", "say \"hi\""}, "\"prog\" \"say \"\"hi\"\"\""},
        {{"\"already quoted\"", "x"}, "\"already quoted\" \"x\""},
        {{"prog", ""}, "\"prog\" \"\""},
    };
    for (const Case& c : cases) EXPECT_EQ(BuildCommandLine(c.args), c.line);
    // "p" takes 3 bytes with its quotes, the space 1 and the second argument 1017 + 2, together
    // 1023: the longest line accepted. One more letter gives an empty line.
    EXPECT_EQ(BuildCommandLine({"p", std::string(1017, 'a')}).size(), 1023u);
    EXPECT_EQ(BuildCommandLine({"p", std::string(1018, 'a')}), "");  // over 1023 bytes
}

TEST(WinSys, RunProgramStartsAndWaits) {
    platform::files::TestFolder dir("winsys");
    const std::string marker = dir.path() + "/done";
    // The shell sleeps before it writes the marker, so a call that returned without waiting would
    // find no file. The 0.2 seconds also span more than one 100 ms step of the wait.
    EXPECT_TRUE(RunProgram({"sh", "-c", "sleep 0.2; echo x > " + marker}, true, true));
    EXPECT_TRUE(platform::files::FileExists(marker));  // it had ended when the call returned
    // The minimised wait must have taken its hook off again, and the wait cursor must be gone once
    // RunProgram has returned.
    EXPECT_FALSE(GetApplicationEx().IsHooked());
    EXPECT_EQ(platform::ui::WaitCursorDepth(), 0);

    EXPECT_FALSE(RunProgram({dir.path() + "/no-such-program"}, false, false));
    // The 1100 letters exceed the command-line limit, so this fails before any process is created,
    // unlike the missing program above.
    EXPECT_FALSE(RunProgram({"sh", std::string(1100, 'a')}, false, false));
}

TEST(WinSys, ShellOpenFileWarnsAboutWhatItCannotOpen) {
    ScopedEnv display("DISPLAY", ":99");
    platform::ui::ScriptedMessages messages;
    EXPECT_FALSE(ShellOpenFile("/no/such/file.pdf", false, false));
    const std::vector<platform::ui::Message> shown = messages.Shown();
    // ASSERT rather than EXPECT: with an empty list the test must stop here, before shown[0] is
    // read.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].type, platform::ui::MessageType::Warning);
    EXPECT_EQ(shown[0].text, "指定されたファイルが見つかりません。 ( 2 )");
}

// Headless, an existing file counts as shown; a missing one is still reported.
TEST(WinSys, ShellOpenFileHeadlessOpensOnlyWhatExists) {
    // Both variables are removed, so that neither an X11 nor a Wayland display is announced.
    ScopedEnv display("DISPLAY", nullptr);
    ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    platform::files::TestFolder dir("winsys");
    const std::string document = dir.path() + "/needed.pdf";
    ASSERT_EQ(platform::files::WriteFileAtomic(document, "%PDF"), platform::files::FileError::Ok);
    platform::ui::ScriptedMessages messages;
    EXPECT_TRUE(ShellOpenFile(document, true, false));
    EXPECT_TRUE(messages.Shown().empty());

    EXPECT_FALSE(ShellOpenFile(dir.path() + "/missing.pdf", true, false));
    const std::vector<platform::ui::Message> shown = messages.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "指定されたファイルが見つかりません。 ( 2 )");
}

TEST(WinSys, FoldersAndSearchPath) {
    {
        // The environment holds UTF-8, hence the u8 literal; the cast is needed because its
        // characters are char8_t. The plain literal below is CP932, the encoding UserFolder
        // converts to.
        ScopedEnv docs("XDG_DOCUMENTS_DIR", reinterpret_cast<const char*>(u8"/home/u/文書"));
        EXPECT_EQ(GetPersonalFolder(), "/home/u/文書/");
    }
    {
        ScopedEnv docs("XDG_DOCUMENTS_DIR", nullptr);
        ScopedEnv home("HOME", "/home/u");
        EXPECT_EQ(GetPersonalFolder(), "/home/u/Documents/");
    }
    EXPECT_EQ(GetNetHoodFolder(), "");
    EXPECT_EQ(GetSpecialFolder(0x7777), "");

    // A check of the last byte alone would take the trail byte for a separator and add nothing.
    EXPECT_EQ(IncludeTrailingDelimiter("C:\\表"), "C:\\表\\");  // 表 ends in the byte 0x5C
    EXPECT_EQ(IncludeTrailingDelimiter("/tmp/表"), "/tmp/表/");
    EXPECT_EQ(IncludeTrailingDelimiter("a\\"), "a\\");
    EXPECT_EQ(IncludeTrailingDelimiter("a/"), "a/");
    EXPECT_EQ(IncludeTrailingDelimiter(""), "/");

    const std::string old(300, 'p');
    ScopedEnv path("PATH", old.c_str());
    EXPECT_TRUE(AddToPathEnv("/opt/tools"));
    const std::string now = std::getenv("PATH");
    // 301 is the 300 letters of the old value plus the colon. The program folder in the middle
    // depends on where the test runs, so only both ends are checked.
    EXPECT_EQ(now.substr(0, 301), old + ":");  // the whole old value stays in front
    EXPECT_TRUE(now.ends_with(":/opt/tools"));
}

TEST(WinSys, VersionTests) {
    TOSVersionInfoEx info;
    ASSERT_TRUE(GetOSVersionInfo(info));
    EXPECT_EQ(info.dwOSVersionInfoSize, 284u);
    EXPECT_TRUE(IsWindowsVistaOrLater());
    EXPECT_TRUE(IsWindows7OrLater());
    EXPECT_TRUE(IsWindows8OrLater());
    EXPECT_FALSE(IsWin9x());
    EXPECT_FALSE(IsWinNT4());
    EXPECT_TRUE(Is64BitWindows());
    EXPECT_THROW(GetFreeSystemResources(0), vcl::Exception);

    // The fields are size, major, minor, build, platform and product type; the closing 3 makes
    // this record a server.
    const TOSVersionInfoEx server8{284, 6, 2, 9200, 2, 3};
    const TOSVersionInfoEx workstation7{284, 6, 1, 7601, 2, kNtWorkstation};
    EXPECT_FALSE(VersionIsAtLeast(server8, 6, 2, 0, true));  // a server is no workstation
    EXPECT_TRUE(VersionIsAtLeast(server8, 6, 2, 0, false));
    EXPECT_FALSE(VersionIsAtLeast(workstation7, 6, 2, 0, true));
    // Major 6 is above 5 and decides alone; minor 1 against 9 is not compared.
    EXPECT_TRUE(VersionIsAtLeast(workstation7, 5, 9, 0, true));
    // Build 7601 passes for 7600 and fails for 7602 on the next line, with major and minor equal
    // in both.
    EXPECT_TRUE(VersionIsAtLeast(workstation7, 6, 1, 7600, true));
    EXPECT_FALSE(VersionIsAtLeast(workstation7, 6, 1, 7602, true));
    // The build is a test of its own, also under a newer major.minor.
    const TOSVersionInfoEx workstation10{284, 10, 0, 19041, 2, kNtWorkstation};
    EXPECT_TRUE(VersionIsAtLeast(workstation10, 6, 3, 9600, true));
    // 10.0 is newer than 6.3, yet build 19041 is below 22000, so the answer is false.
    EXPECT_FALSE(VersionIsAtLeast(workstation10, 6, 3, 22000, true));
}

}  // namespace
