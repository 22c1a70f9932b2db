/*
 * Checks defaults, key lookup and narrowing of the print settings against files in a temporary
 * folder, then the dialog routine against scripted answers and counted beeps. The host folder,
 * LibraryMode and the beep handler are process-wide, so the tests put them back at their end;
 * otherwise a later test would start from altered state.
 */
#include "cad/wexformat/model/wex_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/win/process/process.h"
#include "platform/win/system/message_beep.h"

namespace tallis {
namespace {

// A host folder of the test's own, with the settings file given (none when empty).
std::string HostWith(const std::string& name, const std::string& ini) {
    const std::string folder = ::testing::TempDir() + name + "/";
    std::filesystem::create_directories(folder);
    // The temporary folder may survive an earlier run, so an old file is removed to make the
    // no-file case real.
    std::filesystem::remove(folder + "Tallis.ini");
    // The unnamed stream closes at the end of the statement, so the file is complete before it is
    // read; binary mode keeps the line ends as given.
    if (!ini.empty()) std::ofstream(folder + "Tallis.ini", std::ios::binary) << ini;
    SetHostFolder(folder);
    return folder;
}

TEST(WexSettings, PrintSettingsDefaultWithoutAFile) {
    HostWith("no_settings", "");
    PrintSettings s;
    ReadPrintSettings(1, s);
    EXPECT_EQ(s.LineWidths, (std::array<std::uint8_t, 7>{1, 2, 3, 4, 5, 2, 2}));
    EXPECT_EQ(s.RandomSize, 3);
    EXPECT_EQ(s.DotPitch, (std::array<std::int16_t, 2>{8, 8}));
    EXPECT_EQ(s.DashPitch, (std::array<std::int16_t, 2>{20, 8}));
    EXPECT_EQ(s.DashPitch2, (std::array<std::int16_t, 2>{8, 12}));
    EXPECT_EQ(s.DashDotPitch, (std::array<std::int16_t, 3>{15, 8, 8}));
    EXPECT_EQ(s.DashDotPitch2, (std::array<std::int16_t, 3>{25, 8, 10}));
    EXPECT_EQ(s.DashDotDotPitch, (std::array<std::int16_t, 3>{15, 8, 8}));
    EXPECT_EQ(s.DashDotDotPitch2, (std::array<std::int16_t, 3>{25, 8, 10}));
    // Clearing the folder also lets the next line check the fallback to the program's folder.
    SetHostFolder("");
    EXPECT_EQ(HostFolder(), platform::win::process::ExecutableFolder());
}

TEST(WexSettings, PartialSettingsFileUnderAJapaneseSectionName) {
    // The section name is code page 932 text, as the program's files hold it.
    HostWith("partial_settings",
             "[other]\r\nLineW1_0=9\r\n"
             "[印刷設定]\r\nLineW1_3=7\r\nDashPich1_1=-3\r\nRandamSize1=300\r\nDotPich2_0=1\r\n");
    std::string name;
    GetIniFileName(name);
    EXPECT_EQ(name, "Tallis.ini");
    PrintSettings s;
    ReadPrintSettings(1, s);
    // The 9 stands under [other] and must be ignored, so width 0 keeps its default 1 while width 3
    // takes 7.
    EXPECT_EQ(s.LineWidths, (std::array<std::uint8_t, 7>{1, 2, 3, 7, 5, 2, 2}));
    EXPECT_EQ(s.DashPitch, (std::array<std::int16_t, 2>{20, -3}));
    // 300 is 0x12C, which leaves 44.
    EXPECT_EQ(s.RandomSize, 300 & 0xFF);  // the low byte
    EXPECT_EQ(s.DotPitch, (std::array<std::int16_t, 2>{8, 8}));  // N = 2's key is not read
    // s still holds the values for N = 1, so the 4 expected below also shows a default overwriting
    // the earlier 7.
    ReadPrintSettings(2, s);
    EXPECT_EQ(s.DotPitch[0], 1);
    EXPECT_EQ(s.LineWidths[3], 4);  // LineW2_3 is missing: the default
    SetHostFolder("");
}

TEST(WexSettings, LibraryModeShowsNothingAndAnswersZero) {
    int beeps = 0;
    const auto previous = platform::win::SetBeepHandler([&](platform::win::UINT) { ++beeps; });
    {
        platform::ui::ScriptedMessages script;
        script.Answer(platform::ui::kResultIgnore);
        EXPECT_EQ(ShowLibMessageDlg("新しい形式です", 0, platform::ui::kCancel | platform::ui::kIgnore),
                  platform::ui::kResultIgnore);
        // ASSERT ends the test on a wrong count, before Shown()[0] is indexed.
        ASSERT_EQ(script.Shown().size(), 1u);
        EXPECT_EQ(script.Shown()[0].text, "新しい形式です");
        EXPECT_EQ(script.Shown()[0].type, platform::ui::MessageType::Warning);
        EXPECT_EQ(script.Shown()[0].buttons, platform::ui::kCancel | platform::ui::kIgnore);
        EXPECT_EQ(beeps, 1);

        LibraryMode = true;
        // This answer must go unused: the call gives 0, and both the shown messages and the beeps
        // stay at 1.
        script.Answer(platform::ui::kResultCancel);
        EXPECT_EQ(ShowLibMessageDlg("新しい形式です", 0, platform::ui::kCancel | platform::ui::kIgnore), 0);
        EXPECT_EQ(script.Shown().size(), 1u);
        EXPECT_EQ(beeps, 1);
        LibraryMode = false;
    }
    platform::win::SetBeepHandler(previous);
}

}  // namespace
}  // namespace tallis
