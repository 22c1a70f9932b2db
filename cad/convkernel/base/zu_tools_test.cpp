/*
 * Runs the surroundings functions against real files, a real child process and registry keys, with
 * scripted answers in place of message boxes. A shell script that pauses, records its arguments
 * and ends with a non-zero code shows what a started program received and whether the call waited
 * for it. Several tests change values that belong to the whole process, such as the computer name,
 * the debug sink, the wait cursor handler or the attached library, and put them back or set them
 * anew, so that the order of tests does not matter. Those that write into the install folders
 * first make sure no settings are there.
 */
#include "cad/convkernel/base/zu_tools.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QWidget>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "cad/convkernel/base/corvath_module.h"
#include "cad/convkernel/base/install_folders.h"
#include "cad/kernel/util/debug_output.h"
#include "platform/files/files.h"
#include "platform/files/test_folder.h"
#include "platform/mfc/win_app.h"
#include "platform/text/text.h"
#include "platform/ui/message_box.h"
#include "platform/ui/message_sink.h"
#include "platform/win/registry/registry.h"
#include "platform/win/registry/test_registry.h"
#include "platform/win/system/user_session.h"

namespace {

namespace fs = std::filesystem;
namespace registry = platform::win::registry;
constexpr auto kUser = registry::Hive::CurrentUser;

// A file that does not exist gives an empty string, so a script that never ran shows up as a text
// mismatch.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The holder lets a call dereference a temporary array, which lives until the whole call
// expression has ended.
std::unique_ptr<CStringArray> Texts(std::initializer_list<std::string> texts) {
    auto array = std::make_unique<CStringArray>();
    for (const std::string& t : texts) array->Add(t.c_str());
    return array;
}

class ZuToolsTest : public ::testing::Test {
protected:
    // A script in the folder that writes its arguments, one a line, after a pause, and
    // ends with the exit code 3.
    std::string Script() {
        const std::string path = folder_.path() + "/tool dir/echo args.sh";
        fs::create_directories(folder_.path() + "/tool dir");
        // The 0.3 second pause separates a call that waited from one that did not: only the first
        // finds the output on return. The blanks in the script's path test that the program name
        // stays in one piece.
        std::ofstream(path) << "#!/bin/sh\nsleep 0.3\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/out\"\nexit 3\n";
        fs::permissions(path, fs::perms(0755));
        return path;
    }
    std::string Out() const { return ReadAll(folder_.path() + "/tool dir/out"); }

    platform::files::TestFolder folder_{"zu_tools"};
    registry::TestRegistry store_;
};

TEST_F(ZuToolsTest, AProgramGetsItsArgumentsAsTheyStandAndIsWaitedFor) {
    const std::string script = Script();
    // Covers inner quotes, an empty text, a closing backslash and a character whose CP932 form
    // contains the backslash byte. The empty text must vanish, so the script prints three lines.
    const auto texts = Texts({script, "a \"quoted\" word", "", "C:\\A B\\", "表示"});
    // The script ends with 3, yet the result is 1: it tells of the start, not of the program's
    // success.
    EXPECT_EQ(ExecuteApplication(*texts, 0, 1), 1);
    // The program had ended when the call returned.
    EXPECT_EQ(Out(), "a \"quoted\" word\nC:\\A B\\\n" + platform::text::ToUtf8("表示") + "\n");

    // Without waiting the call returns at once.
    fs::remove(folder_.path() + "/tool dir/out");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ExecuteApplication(*Texts({script, "x"}), 0), 1);
    // The limit lies below the script's pause of 300 milliseconds, so a call that waited could not
    // pass.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
    EXPECT_FALSE(fs::exists(folder_.path() + "/tool dir/out"));
    // A program that cannot be started gives 0, here with hiding and waiting asked for.
    EXPECT_EQ(ExecuteApplication(*Texts({folder_.path() + "/missing"}), 1), 0);
}

TEST_F(ZuToolsTest, ACommandLineLongerThanWindowsTakesIsRefused) {
    const std::string script = Script();
    // The texts in quotes with one blank between them: 519 bytes pass, 520 do not.
    const std::size_t fixed = script.size() + 2 + 1 + 2;
    // `fixed` counts the script's path, its two quotes, the blank and the two quotes of the second
    // text. Filling up with 519 - fixed letters makes exactly 519 bytes.
    EXPECT_EQ(ExecuteApplication(*Texts({script, std::string(519 - fixed, 'y')}), 1, 1), 1);
    EXPECT_EQ(Out(), std::string(519 - fixed, 'y') + "\n");
    fs::remove(folder_.path() + "/tool dir/out");
    EXPECT_EQ(ExecuteApplication(*Texts({script, std::string(520 - fixed, 'y')}), 1, 1), 0);
    // Longer than the script's pause, so a program started against the rule would have written its
    // output by now.
    usleep(400000);
    EXPECT_FALSE(fs::exists(folder_.path() + "/tool dir/out"));
}

TEST_F(ZuToolsTest, TheMainWindowWaitsHiddenWhileTheProgramRuns) {
    QWidget window;
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    // ExecuteApplication finds its window through the active window, so without one there would be
    // nothing to hide.
    if (QApplication::activeWindow() != &window) GTEST_SKIP() << "no active window on this platform";
    int busy = 0, changes = 0;
    // The handler writes to local variables and therefore has to be removed before they go out of
    // scope.
    platform::ui::SetWaitCursorHandler([&](bool b) {
        busy = b;
        ++changes;
    });
    const std::string script = Script();
    EXPECT_EQ(ExecuteApplication(*Texts({script}), 1, 1), 1);
    platform::ui::SetWaitCursorHandler(nullptr);
    // One change for the start of waiting and one for its end; a third would mean an unpaired
    // call.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(busy, 0);
    EXPECT_TRUE(window.isVisible());
}

TEST_F(ZuToolsTest, MessageBoxesTakeTheScriptedAnswer) {
    platform::ui::ScriptedMessages messages;
    messages.Answer(platform::ui::kResultCancel);
    // The queued answer comes back unchanged: 2 is IDCANCEL.
    EXPECT_EQ(ZuMessageBox("上書きしますか？", platform::ui::MB_OKCANCEL | platform::ui::MB_ICONWARNING, 0), 2);
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text, "上書きしますか？");
    EXPECT_EQ(messages.Shown()[0].type, platform::ui::MessageType::Warning);
    // A build machine alone shows the box as well.
    platform::win::PinComputerNameForTesting("HARVIK-BUILD01");
    messages.Answer(platform::ui::kResultOk);
    // The environment variable is not set here, so the build machine's name alone must not
    // suppress the box.
    EXPECT_EQ(ZuMessageBox("x", platform::ui::MB_OK, 0), 1);
    EXPECT_EQ(messages.Shown().size(), 2u);
    platform::win::PinComputerNameForTesting(nullptr);
}

TEST_F(ZuToolsTest, OnlyAnUnattendedBuildAnswersIgnoreUnasked) {
    platform::ui::ScriptedMessages messages;
    std::string traced;
    // The sink keeps a reference to `traced`, so the previous one is put back before the test
    // ends.
    const cad::util::DebugSink previous = cad::util::SetDebugSink([&](std::string_view t) { traced += t; });
    platform::files::ScopedEnv unattended("ZUCV_UNATTENDED", "1");
    platform::win::PinComputerNameForTesting("HARVIK-BUILD03");
    // 5 is IDIGNORE, although a yes/no box has no such button: callers must be ready for an answer
    // outside the buttons they asked for.
    EXPECT_EQ(ZuMessageBox("止まらない", platform::ui::MB_YESNO, 0), 5);
    EXPECT_TRUE(messages.Shown().empty());
    EXPECT_NE(traced.find("止まらない\n"), std::string::npos);
    // On another computer the variable changes nothing.
    platform::win::PinComputerNameForTesting("desk01");
    // No answer was queued, so 6 (IDYES) is what the scripted messages give by themselves.
    EXPECT_EQ(ZuMessageBox("x", platform::ui::MB_YESNO, 0), 6);
    EXPECT_EQ(messages.Shown().size(), 1u);
    platform::win::PinComputerNameForTesting(nullptr);
    cad::util::SetDebugSink(previous);
}

TEST_F(ZuToolsTest, TheDatabaseFolderIsWrittenOncePerLoad) {
    const char* key = "SoftWare\\Corlatt\\Quennet\\Paradox";
    // Detaching clears the once-flag, which an earlier test in this process may have set; without
    // that the first call could return 0.
    VtProcessDetach();
    ASSERT_EQ(VtProcessAttach(), 1);
    EXPECT_EQ(SetNetFileDirManager(), 1);
    EXPECT_EQ(registry::ReadString(kUser, key, "NetDir"), GetCorlattPath().str());
    // A marker value: had the second call written again, the install root would have replaced it.
    registry::WriteString(kUser, key, "NetDir", "changed");
    EXPECT_EQ(SetNetFileDirManager(), 0);
    EXPECT_EQ(registry::ReadString(kUser, key, "NetDir"), "changed");
    // The engine's settings file in the install root names another folder, however long.
    const std::string ini = GetCorlattPath().str() + "BDESetting.ini";
    // The test creates and later deletes this file, so it must not run over settings that are
    // already there.
    ASSERT_FALSE(platform::files::FileExists(ini)) << "the install root holds settings of its own";
    std::string netDir = "//srv/共有";
    while (netDir.size() < 300) netDir += "/表示フォルダ";
    std::ofstream(platform::files::NativePath(ini), std::ios::binary) << "[Paradox]\r\nNetDir=" << netDir << "\r\n";
    // A new detach and attach makes the next call the first one again, and only then is the
    // settings file read.
    VtProcessDetach();
    ASSERT_EQ(VtProcessAttach(), 1);
    EXPECT_EQ(SetNetFileDirManager(), 1);
    // Deleted before the comparison, so the install root is left as it was even when the value is
    // wrong.
    platform::files::DeleteFile(ini);
    EXPECT_EQ(registry::ReadString(kUser, key, "NetDir"), netDir);
}

TEST_F(ZuToolsTest, TheCloudFolderIsComparedByWholeFolders) {
    const std::string cloud = folder_.path() + "/OneDrive";
    for (const char* sub : {"/OneDrive/作業", "/OneDrive2", "/onedrive"})
        platform::files::CreateFolders(folder_.path() + sub);
    // All folders exist by now, so this 0 comes from the missing registry value.
    EXPECT_EQ(IsSKyDriveFolder(cloud.c_str()), 0);  // no cloud folder set
    // Stored with a closing backslash, which must not matter for the comparison.
    registry::WriteString(kUser, "Software\\Microsoft\\Windows\\CurrentVersion\\SkyDrive", "UserFolder", cloud + "\\");
    const std::pair<std::string, int> cases[] = {
        {cloud, 1},
        {cloud + "/作業", 1},
        {cloud + "\\作業\\", 1},
        {folder_.path() + "/OneDrive2", 0},
        {folder_.path() + "/onedrive", 1},  // letter case ignored, as Windows compares
        {folder_.path(), 0},
    };
    // "/onedrive" was created as a folder of its own because IsSKyDriveFolder first asks whether
    // the path exists, and on a file system that heeds letter case it otherwise would not.
    for (const auto& [path, expected] : cases) EXPECT_EQ(IsSKyDriveFolder(path.c_str()), expected) << path;
}

TEST_F(ZuToolsTest, AMissingFolderIsNeverTheCloudFolderAndTouchesNoKey) {
    EXPECT_EQ(IsSKyDriveFolder((folder_.path() + "/none").c_str()), 0);
    EXPECT_EQ(IsSKyDriveFolder(nullptr), 0);
    // The folder test comes before the registry query, so not even the parent key may appear.
    EXPECT_FALSE(registry::KeyExists(kUser, "Software\\Microsoft"));
}

TEST_F(ZuToolsTest, FileSearchesAppendFullPaths) {
    const std::string root = folder_.path() + "/tree";
    fs::create_directories(root + "/sub/deeper");
    std::ofstream(root + "/a.sfc") << "";
    std::ofstream(root + "/b.P21") << "";
    std::ofstream(root + "/sub/c.SFC") << "";
    std::ofstream(root + "/sub/deeper/d.sfc") << "";
    CStringList found;
    // Without recursion only a.sfc fits: b.P21 has another extension and c.SFC lies one folder
    // down.
    EXPECT_EQ(ZuSearchFile(root.c_str(), ".SFC", found, 0), 1);
    EXPECT_STREQ(found.GetHead(), (root + "/a.sfc").c_str());
    // The list still holds a.sfc from the first search; the recursive one adds a.sfc again, c.SFC
    // and d.sfc, making 4.
    EXPECT_EQ(ZuSearchFile(root.c_str(), ".sfc", found, 1), 4);  // appended
    CStringList all;
    EXPECT_EQ(ZuSearchFile(root.c_str(), "", all, 0), 3);  // files and the folder
    CStringList everything;
    // Two files and "sub" at the top, c.SFC and "deeper" below it, and d.sfc at the bottom make 6.
    ASSERT_EQ(ZuSearchFile(root.c_str(), "", everything, 1), 6);
    std::string order;
    for (POSITION pos = everything.GetHeadPosition(); pos != nullptr;)
        order += everything.GetNext(pos).str().substr(root.size()) + " ";
    // A folder's entries come before the folder itself.
    EXPECT_EQ(order, "/a.sfc /b.P21 /sub/c.SFC /sub/deeper/d.sfc /sub/deeper /sub ");
}

TEST_F(ZuToolsTest, TheFaqPageComesFromTheSettingsFile) {
    const std::string setting = GetZuCvCADPath().str() + "Setting";
    const std::string ini = setting + "/FAQURL.ini";
    // The folder is removed with all its content at the end, so the test stops if one is already
    // there.
    ASSERT_FALSE(fs::exists(setting)) << "the library's folder holds settings of its own";
    EXPECT_EQ(ShowFaqUrl("Quennet"), 0);  // no file: nothing opened
    fs::create_directories(setting);
    std::ofstream(ini) << "[Quennet]\r\nURL=https://example.invalid/faq\r\n[Empty]\r\nURL=\r\n";
    // With both display variables gone, the test does not depend on a desktop or open a page on
    // one.
    platform::files::ScopedEnv noDisplay("DISPLAY", nullptr);
    platform::files::ScopedEnv noWayland("WAYLAND_DISPLAY", nullptr);
    EXPECT_EQ(ShowFaqUrl("Empty"), 0);
    // A section that does not exist ends like one with an empty address.
    EXPECT_EQ(ShowFaqUrl("Other"), 0);
    // Section names are matched without letter case: "quennet" finds [Quennet].
    EXPECT_EQ(ShowFaqUrl("quennet"), 1);  // headless: a success without a browser
    fs::remove_all(setting);
}

TEST_F(ZuToolsTest, TheCadProgramAndPluginFolders) {
    EXPECT_STREQ(GetZuCvCADAppFullPath(), GetAppFullPath());
    EXPECT_EQ(GetZuCvCADPluginsPath().str(), GetZuCvCADPath().str() + "ZuPlugins/");
    // While this module object exists the process counts as a control host, so the path switches
    // from the running program to "Quennet.exe". The plain case therefore has to be checked before
    // it.
    COleControlModule control("QuaskOCX");
    EXPECT_EQ(GetZuCvCADAppFullPath().str(), GetZuCvCADPath().str() + "Quennet.exe");
}

}  // namespace
