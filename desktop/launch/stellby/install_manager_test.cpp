/*
 * Runs the auto-start on a made-up medium and installation below a LaunchEnvironment, with a stub
 * program in the place of both the inspection program and the installer. AutoStartFixture lays out
 * the files and the registry value. A ScriptedMessages has to be alive while RunAutoStart asks,
 * since it answers and records the question. The stub's recorded runs then tell which program was
 * started and with which arguments, while further tests call single steps such as UpdateViewer
 * directly.
 */
#include "desktop/launch/stellby/install_manager.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "desktop/common/files/file_tools.h"
#include "desktop/common/settings/ext_string_list.h"
#include "desktop/launch/common/launch_checks.h"
#include "desktop/launch/common/work_folders.h"
#include "desktop/launch/testing/launch_testing.h"
#include "platform/ui/message_sink.h"
#include "platform/win/process/process.h"
#include "platform/win/process/window_titles.h"
#include "platform/win/registry/registry.h"
#include "platform/win/resources/elf_image_testing.h"

namespace {

namespace fs = std::filesystem;
namespace ui = platform::ui;
namespace registry = platform::win::registry;
using launchtest::LaunchEnvironment;
using launchtest::WriteFile;

// A program file whose version record says FileVersion.
std::string ViewerImage(const std::string& fileVersion) {
    // An empty fileVersion still gives a FileVersion entry, but with empty text, which
    // UpdateViewer treats as no version. Equal texts must give equal bytes, because the tests
    // compare whole files with this image.
    platform::win::resources::VersionRecord record;
    record.fixed.dwSignature = platform::win::resources::kFixedFileInfoSignature;
    record.values = {{"FileVersion", fileVersion}};
    namespace rt = platform::win::resources::testing;
    return rt::ElfImage(rt::VersionNoteDescriptor(record));
}

// A medium with the installer, the viewer and the binder file, and an installation of
// the inspection program whose display version is Version (none: not installed).
struct AutoStartFixture {
    // A null version stops once the medium is set up: no program and no registry value, so
    // GetInstalledProgramPath returns empty text.
    AutoStartFixture(const LaunchEnvironment& env, const char* version)
        : medium(env.root + "medium/"), install(env.root + "install/") {
        launchtest::CopyProgram(VT_STUB_PROGRAM_FILE, medium + "CARVEL.EXE");
        WriteFile(medium + "BINDER.XML", "<BINDER/>");
        WriteFile(medium + "FENVIEW.EXE", ViewerImage("2.1.0.0"));
        fs::create_directories(TemporaryBase());
        if (!version) return;
        // Lower case and without an extension, while GetInstalledProgramPath ends in
        // "Vettore.exe"; FindProgram has to bring the two together.
        launchtest::CopyProgram(VT_STUB_PROGRAM_FILE, install + "vettore");
        fs::create_directories(install + "Menu/Res/Dat");
        // This record is the one thing that differs between a sufficient and a too old
        // installation; the program file is the same stub.
        TExtStringList lines;
        lines.SetText(std::string("[Version]\r\nVersion=") + version + "\r\n");
        lines.SaveToRecordFile(install + "Menu/Res/Dat/Vettore.tin", true);
        registry::WriteString(registry::Hive::CurrentUser, "Software\\Corlatt\\Vettore", "LastInsFolder", install);
    }
    const std::string medium;
    const std::string install;
};

TEST(AutoStart, VersionsCompareByWholeNumberParts) {
    // Parts are numbers, not text: 10 beats 9, and "5.5" is older than "5.50" because 5 is less
    // than 50. "5.50.1" equals "5.50" because the comparison stops once one text is used up, and
    // the "x" of "5.x" counts as 0.
    const struct {
        const char* a;
        const char* b;
        int result;
    } cases[] = {
        {"5.50", "5.50.00.00", 0},      {"5.50.00.00", "5.50.00.00", 0}, {"5.49.99.99", "5.50.00.00", -1},
        {"5.51", "5.50.00.00", 1},      {"6", "5.50.00.00", 1},          {"5.5", "5.50", -1},
        {"10.0", "9.99", 1},            {"5.50.1", "5.50", 0},           {"5.x", "5.0", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(CompareVersions(c.a, c.b), c.result) << c.a << " : " << c.b;
    std::string rest = "5.50.00";
    EXPECT_EQ(TakeVersionPart(rest), 5);
    EXPECT_EQ(rest, "50.00");
    rest = "07";
    EXPECT_EQ(TakeVersionPart(rest), 7);
    EXPECT_EQ(rest, "");
}

TEST(AutoStart, ASufficientInstallationStartsWithTheMedium) {
    for (const char* version : {"5.50.00.00", "5.50"}) {
        LaunchEnvironment env("autostart-run");
        AutoStartFixture f(env, version);
        WriteFile(TemporaryBase() + "BINDER.XML", "old");
        ui::ScriptedMessages messages;
        TInstallManager manager(f.medium);
        EXPECT_EQ(manager.GetInstalledProgramPath(), f.install + "Vettore.exe");
        EXPECT_TRUE(manager.IsInstalledVersionSufficient()) << version;
        manager.RunAutoStart(kInstallerName);
        // The program is started without waiting for it, so its record may turn up only after
        // RunAutoStart has returned.
        ASSERT_TRUE(launchtest::WaitFor([&] { return env.StubRuns().size() == 1; })) << version;
        EXPECT_EQ(env.StubRuns()[0].arguments, std::vector<std::string>{f.medium});
        ASSERT_EQ(messages.Shown().size(), 1u);
        EXPECT_EQ(messages.Shown()[0].text, "「アルヴェン」を起動します。\r\rよろしいですか？");
        EXPECT_EQ(launchtest::ReadFile(TemporaryBase() + "BINDER.XML"), "<BINDER/>");
        // The inspection program takes it from there by its upper-case spelling.
        EXPECT_TRUE(FileExistsEx(GetTempDir() + "_CORLATTP/BINDER.XML"));
        // No viewer was installed: the medium's is put beside the program.
        EXPECT_EQ(launchtest::ReadFile(f.install + "FENVIEW.EXE"), ViewerImage("2.1.0.0"));
    }
}

TEST(AutoStart, AnOlderOrMissingInstallationOpensTheMediumsInstaller) {
    // The cast gives both entries the type const char*; with a bare nullptr the list's element
    // type could not be deduced.
    for (const char* version : {"5.49.99.99", static_cast<const char*>(nullptr)}) {
        LaunchEnvironment env("autostart-install");
        AutoStartFixture f(env, version);
        // Another installer in the current folder must not be the one opened.
        const fs::path before = fs::current_path();
        fs::create_directories(env.root + "cwd");
        launchtest::CopyProgram(VT_STUB_PROGRAM_FILE, env.root + "cwd/CARVEL.EXE");
        fs::current_path(env.root + "cwd");
        ui::ScriptedMessages messages;
        TInstallManager manager(f.medium);
        EXPECT_FALSE(manager.IsInstalledVersionSufficient());
        manager.RunAutoStart(kInstallerName);
        // Put back before the ASSERT lines, since a failing one leaves the test at once and later
        // tests would run in the wrong folder.
        fs::current_path(before);
        ASSERT_TRUE(launchtest::WaitFor([&] { return env.StubRuns().size() == 1; }));
        const launchtest::StubRun run = env.StubRuns()[0];
        EXPECT_EQ(run.program, f.medium + "CARVEL.EXE");
        // The quotes of kInstallerParameters drop out when it is split like a command line, which
        // leaves one argument.
        EXPECT_EQ(run.arguments, std::vector<std::string>{"bm=4"});
        ASSERT_EQ(messages.Shown().size(), 1u);
        EXPECT_EQ(messages.Shown()[0].text, "「アルヴェン」をインストールします。\r\rよろしいですか？");
        EXPECT_EQ(registry::ReadString(registry::Hive::CurrentUser, "Software\\Corlatt\\Vettore\\Install", "MediaPath"),
                  f.medium);
        EXPECT_EQ(launchtest::ReadFile(TemporaryBase() + "BINDER.XML"), "<BINDER/>");
    }
}

TEST(AutoStart, EndsSilentlyWhileTheInspectorRunsOrOnNo) {
    LaunchEnvironment env("autostart-refused");
    AutoStartFixture f(env, "5.50");
    {
        // The listed title lasts until the end of this block, so the second block runs without an
        // inspector window and gets as far as the question.
        platform::win::process::ListedWindowTitle inspector("アルヴェン - 工事");
        ui::ScriptedMessages messages;
        TInstallManager(f.medium).RunAutoStart(kInstallerName);
        EXPECT_TRUE(messages.Shown().empty());
    }
    {
        ui::ScriptedMessages messages;
        messages.Answer(ui::kResultNo);
        TInstallManager(f.medium).RunAutoStart(kInstallerName);
        EXPECT_EQ(messages.Shown().size(), 1u);
    }
    // Covers both blocks: neither the run stopped by the window nor the one answered with No
    // reaches CopyMediaBinder or a program start.
    EXPECT_TRUE(env.StubRuns().empty());
    EXPECT_FALSE(fs::exists(TemporaryBase() + "BINDER.XML"));
}

TEST(AutoStart, TheViewerIsCopiedOnlyOverAnOlderOne) {
    LaunchEnvironment env("autostart-viewer");
    AutoStartFixture f(env, "5.50");
    const std::string viewerFolder = env.root + "viewer/";
    // Stored without a closing separator, so the copy lands in the right folder only if
    // UpdateViewer adds one.
    registry::WriteString(registry::Hive::CurrentUser, "Software\\Corlatt\\FenXMLViewer", "LastInsFolder",
                          env.root + "viewer");
    const struct {
        const char* installed;
        bool replaced;
    } cases[] = {{"2.1.0.0", false}, {"2.1", false}, {"3.0.0.0", false}, {"2.0.9.9", true}, {"", true}};
    for (const auto& c : cases) {
        WriteFile(viewerFolder + "FENVIEW.EXE", ViewerImage(c.installed));
        TInstallManager(f.medium).UpdateViewer();
        EXPECT_EQ(launchtest::ReadFile(viewerFolder + "FENVIEW.EXE"), ViewerImage(c.replaced ? "2.1.0.0" : c.installed))
            << c.installed;
    }
    EXPECT_FALSE(fs::exists(f.install + "FENVIEW.EXE"));  // the viewer's own folder was used
}

TEST(AutoStart, AnEarlierBinderGoesEvenWithoutOneOnTheMedium) {
    LaunchEnvironment env("autostart-binder");
    // No installation is needed, as CopyMediaBinder looks at the medium and the work base alone.
    AutoStartFixture f(env, nullptr);
    fs::remove(f.medium + "BINDER.XML");
    WriteFile(TemporaryBase() + "BINDER.XML", "old");
    TInstallManager(f.medium).CopyMediaBinder();
    EXPECT_FALSE(fs::exists(TemporaryBase() + "BINDER.XML"));
}

TEST(AutoStart, TheInstallStepRegistersTheProgramFolder) {
    LaunchEnvironment env("autostart-register");
    TInstallManager manager(env.root + "medium/");
    // Empty at first, so the path found at the end must come from the program run in between.
    EXPECT_EQ(manager.GetInstalledProgramPath(), "");
    auto run = platform::win::process::CreateProcessWithArguments({VT_REGISTER_INSTALL_FILE});
    ASSERT_EQ(run.error, 0u);
    // The registry value and the exit code can be relied on only once the program has ended, so
    // the test stops here if it has not.
    ASSERT_EQ(run.process.Wait(30000), platform::win::process::Process::WaitResult::Exited);
    EXPECT_EQ(run.process.ExitCode(), 0u);
    EXPECT_EQ(manager.GetInstalledProgramPath(),
              fs::path(VT_REGISTER_INSTALL_FILE).parent_path().string() + "/Vettore.exe");
}

}  // namespace
