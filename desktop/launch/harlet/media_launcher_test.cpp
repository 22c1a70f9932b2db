#include "desktop/launch/harlet/media_launcher.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <cstring>
#include <filesystem>

#include "desktop/common/files/file_tools.h"
#include "desktop/launch/common/launch_checks.h"
#include "desktop/launch/common/work_folders.h"
#include "desktop/launch/harlet/state_view.h"
#include "desktop/launch/pack/pack_files.h"
#include "desktop/launch/pack/pack_testing.h"
#include "desktop/launch/testing/launch_testing.h"
#include "platform/ui/message_sink.h"
#include "platform/vcl/comctrls.h"
#include "platform/vcl/stdctrls.h"
#include "platform/win/process/process.h"
#include "platform/win/process/window_titles.h"
#include "platform/win/sync/named_mutex.h"

namespace {

namespace fs = std::filesystem;
namespace ui = platform::ui;
using launchtest::LaunchEnvironment;
using launchtest::WriteFile;

// A medium made by the test: the launcher, the pack library and a pack of an installation
// with the stand-in inspection program, the starter and the runtime folders. The folders
// are spelt as this installation spells them ("Launcher"), not as the launcher names them.
struct Medium {
    explicit Medium(const LaunchEnvironment& env) : install(env.root + "install/"), folder(env.root + "medium/") {
        launchtest::CopyProgram(VT_STUB_PROGRAM_FILE, install + "vettore");
        launchtest::CopyProgram(VT_PELLORY_FILE, install + "Vettore/Launcher/Pellory");
        WriteFile(install + "Vettore/BIN/ImageKit/libImageKit.so", "imaging");
        WriteFile(install + "Vettore/BIN/VC_Runtime/msvcr120.dll", "runtime");
        WriteFile(install + "Vettore/BIN/data.bin", packtest::Noise(300000));
        std::string list;
        for (const std::string name : {"vettore", "Vettore/Launcher/Pellory", "Vettore/BIN/ImageKit/libImageKit.so",
                                       "Vettore/BIN/VC_Runtime/msvcr120.dll", "Vettore/BIN/data.bin"})
            list += install + name + "\r\n";
        WriteFile(env.root + "INSP.TXT", list);
        fs::create_directories(folder);
        const std::string listFile = env.root + "INSP.TXT";
        const std::string pack = folder + kMediaPackName;
        TPackParams params{};
        std::strcpy(params.Name, "[VETTORE]");
        params.SourceFile = listFile.c_str();
        params.Folder = install.c_str();
        params.TargetFile = pack.c_str();
        EXPECT_EQ(PackFiles(params, nullptr, 0), kPackOk);
        launchtest::CopyProgram(VT_GASTRELL_FILE, folder + "libGastrell.so");
    }
    const std::string install;
    const std::string folder;
};

std::vector<std::string> Texts(const ui::ScriptedMessages& messages) {
    std::vector<std::string> texts;
    for (const ui::Message& m : messages.Shown()) texts.push_back(m.text);
    return texts;
}

TEST(MediaLauncher, WindowsVersionCodesAndTheSystemsRefused) {
    const struct {
        platform::win::DWORD os, major, minor;
        platform::win::BYTE product;
        const char* servicePack;
        bool r2;
        int code;
        bool refused;
    } cases[] = {
        {1, 4, 0, 1, "", false, 0, true},
        {1, 4, 10, 1, " A", false, 2, true},
        {1, 4, 10, 1, " B", false, 1, true},
        {1, 4, 90, 1, "", false, 3, true},
        {2, 4, 0, 1, "", false, 4, true},
        {2, 5, 0, 1, "Service Pack 4", false, 5, true},
        {2, 5, 1, 1, "Service Pack 1", false, 6, true},
        {2, 5, 1, 1, "Service Pack 2", false, 6, false},
        {2, 5, 2, 3, "", false, 7, false},
        {2, 5, 2, 3, "", true, 12, false},
        {2, 6, 0, 1, "", false, 8, false},
        {2, 6, 0, 3, "", false, 10, false},
        {2, 6, 1, 1, "Service Pack 1", false, 9, false},
        {2, 6, 1, 2, "", false, 11, false},
        {2, 6, 2, 1, "", false, 13, false},
        {2, 6, 2, 3, "", false, 14, false},
        {2, 6, 3, 1, "", false, 15, false},
        {2, 6, 3, 3, "", false, 16, false},
        {2, 6, 4, 1, "", false, -1, true},
        {2, 10, 0, 1, "", false, -1, true},
        {3, 6, 1, 1, "", false, -1, true},
    };
    for (const auto& c : cases) {
        platform::win::OSVERSIONINFOEXA info{};
        info.dwPlatformId = c.os;
        info.dwMajorVersion = c.major;
        info.dwMinorVersion = c.minor;
        info.wProductType = c.product;
        std::strcpy(info.szCSDVersion, c.servicePack);
        const int code = GetWindowsVersionCode(info, c.r2);
        EXPECT_EQ(code, c.code) << c.major << "." << c.minor << " " << c.servicePack;
        EXPECT_EQ(IsOsUnsupported(code, GetServicePackNumber(info.szCSDVersion)), c.refused)
            << c.major << "." << c.minor << " " << c.servicePack;
    }
    for (const auto& [text, number] : std::vector<std::pair<const char*, int>>{
             {"Service Pack 2", 2}, {"Service Pack 12 ", 12}, {"Service Pack", 0}, {"", 0}, {"Service Pack x", 0}})
        EXPECT_EQ(GetServicePackNumber(text), number) << text;
    // The running system (the fixed version of the platform) may start.
    EXPECT_FALSE(IsOsUnsupported());
}

TEST(MediaLauncher, ProgressWindowShowsWholePercents) {
    TfrmInspStateView view(nullptr);
    EXPECT_EQ(view.ClientWidth(), 316);
    EXPECT_EQ(view.ClientHeight(), 55);
    EXPECT_EQ(view.TitleText(), "");  // cleared when created
    view.SetTitle("アルヴェン 起動準備中...");
    EXPECT_EQ(view.lblTitle->Caption(), "アルヴェン 起動準備中...");
    const struct {
        std::int32_t done, total;
        int position;
        const char* shown;
    } cases[] = {{0, 100, 0, "  0 %"}, {102400, 409600, 25, " 25 %"}, {2, 3, 66, " 66 %"},
                 {2000000000, 2000000000, 100, "100 %"}, {5, 0, 0, "  0 %"}};
    for (const auto& c : cases) {
        EXPECT_EQ(view.ShowProgress(c.done, c.total), 1);
        EXPECT_EQ(view.Progress->Position(), c.position) << c.done << "/" << c.total;
        EXPECT_EQ(view.lblPer->Caption(), c.shown);
    }
}

TEST(MediaLauncher, UnpacksAndMovesTheRuntimeFilesToTheTop) {
    LaunchEnvironment env("extract");
    Medium medium(env);
    ui::ScriptedMessages messages;
    UNGastrell_DLL::TGastrellBinding binding;
    CopyPackToWorkFolder(medium.folder, TemporaryBase());
    ASSERT_TRUE(fs::exists(WorkFolder() + kMediaPackName));
    ExtractInspector(medium.folder, WorkFolder(), {}, binding);

    EXPECT_TRUE(messages.Shown().empty());
    const std::string x = UnpackFolder();
    EXPECT_EQ(launchtest::TreeOf(x),
              (std::vector<std::string>{"Pellory", "Vettore", "Vettore/BIN", "Vettore/BIN/data.bin", "libImageKit.so",
                                        "msvcr120.dll", "vettore"}));
    EXPECT_EQ(launchtest::ReadFile(x + "Vettore/BIN/data.bin"), packtest::Noise(300000));
    EXPECT_EQ(launchtest::ReadFile(x + "Pellory"), launchtest::ReadFile(VT_PELLORY_FILE));
    EXPECT_FALSE(fs::exists(WorkFolder() + kMediaPackName));  // the copied pack is gone
}

TEST(MediaLauncher, FailuresBeforeAndDuringTheUnpacking) {
    LaunchEnvironment env("extract-failures");
    Medium medium(env);
    const std::string pack = WorkFolder() + kMediaPackName;
    const std::int64_t needed = 300000 + 7 + 7 + static_cast<std::int64_t>(fs::file_size(VT_STUB_PROGRAM_FILE)) +
                                static_cast<std::int64_t>(fs::file_size(VT_PELLORY_FILE));

    {   // Free space equal to the unpacked size is too little.
        ui::ScriptedMessages messages;
        UNGastrell_DLL::TGastrellBinding binding;
        CopyPackToWorkFolder(medium.folder, TemporaryBase());
        std::string asked;
        ExtractInspector(
            medium.folder, WorkFolder(),
            [&](const std::string& path) {
                asked = path;
                return needed;
            },
            binding);
        EXPECT_EQ(asked, WorkFolder());
        ASSERT_EQ(messages.Shown().size(), 1u);
        EXPECT_EQ(messages.Shown()[0].type, ui::MessageType::Warning);
        EXPECT_EQ(messages.Shown()[0].text,
                  ExtractDriveRoot(WorkFolder()) + " ドライブ内に " + FormatByteSize(static_cast<double>(needed)) +
                      " 以上の空き領域が無いため、「アルヴェン」が起動できません。\r\r"
                      "空き領域を確保した後に、再度実行してください。");
        EXPECT_TRUE(fs::exists(pack));  // stays until the next run
        EXPECT_FALSE(fs::exists(UnpackFolder()));
    }
    {   // No pack library on the medium.
        fs::remove(medium.folder + "libGastrell.so");
        ui::ScriptedMessages messages;
        UNGastrell_DLL::TGastrellBinding binding;
        ExtractInspector(medium.folder, WorkFolder(), {}, binding);
        EXPECT_EQ(Texts(messages), std::vector<std::string>{"Gastrell.DLL が見つかりません。"});
        EXPECT_EQ(messages.Shown()[0].type, ui::MessageType::Error);
        EXPECT_FALSE(fs::exists(UnpackFolder()));
        launchtest::CopyProgram(VT_GASTRELL_FILE, medium.folder + "libGastrell.so");
    }
    {   // A pack cut short: the pack library's result in the box, the copy deleted.
        ui::ScriptedMessages messages;
        UNGastrell_DLL::TGastrellBinding binding;
        fs::resize_file(pack, fs::file_size(pack) - 10);
        ExtractInspector(medium.folder, WorkFolder(), {}, binding);
        EXPECT_EQ(Texts(messages), std::vector<std::string>{"アルヴェン 起動準備中にエラーが発生しました。(6)"});
        EXPECT_FALSE(fs::exists(pack));
    }
}

TEST(MediaLauncher, EndsSilentlyBesideAnotherLauncherOrARunningInspector) {
    LaunchEnvironment env("launch-refused");
    Medium medium(env);
    UNGastrell_DLL::TGastrellBinding binding;
    {
        platform::win::sync::MutexHandle other = platform::win::sync::CreateMutexA(kLauncherMutexName);
        ui::ScriptedMessages messages;
        LaunchFromMedia(medium.folder, {}, binding);
        EXPECT_TRUE(messages.Shown().empty());
        platform::win::sync::CloseHandle(other);
    }
    {
        platform::win::process::ListedWindowTitle inspector("アルヴェン");
        ui::ScriptedMessages messages;
        LaunchFromMedia(medium.folder, {}, binding);
        EXPECT_TRUE(messages.Shown().empty());
    }
    {   // The user says No.
        ui::ScriptedMessages messages;
        messages.Answer(ui::kResultNo);
        LaunchFromMedia(medium.folder, {}, binding);
        EXPECT_EQ(Texts(messages), std::vector<std::string>{"「アルヴェン」を起動します。\r\rよろしいですか？"});
        EXPECT_EQ(messages.Shown()[0].buttons, ui::kYes | ui::kNo);
    }
    EXPECT_FALSE(fs::exists(WorkFolder()));
}

TEST(MediaLauncher, StartsTheInspectorFromTheMediumAndLeavesNoCopy) {
    LaunchEnvironment env("launch-run");
    Medium medium(env);
    launchtest::CopyProgram(VT_HARLET_FILE, medium.folder + "Harlet");
    // A previous run's work folder goes before the new copy is made.
    WriteFile(WorkFolder() + "Execute/old.txt", "old");

    const auto runHarlet = [&] {
        auto started = platform::win::process::CreateProcessWithArguments({medium.folder + "Harlet"});
        ASSERT_EQ(started.error, 0u);
        ASSERT_EQ(started.process.Wait(60000), platform::win::process::Process::WaitResult::Exited);
        EXPECT_EQ(started.process.ExitCode(), 0u);
    };
    // Another process holds the launcher's mutex, or shows an inspection program's window:
    // the launcher ends at once and touches nothing.
    {
        platform::win::sync::MutexHandle other = platform::win::sync::CreateMutexA(kLauncherMutexName);
        runHarlet();
        platform::win::sync::CloseHandle(other);
        platform::win::process::ListedWindowTitle inspector("アルヴェン");
        runHarlet();
        EXPECT_EQ(launchtest::ReadFile(WorkFolder() + "Execute/old.txt"), "old");
    }
    runHarlet();
    // The starter runs on: the inspection program once, then the unpack folder empties.
    ASSERT_TRUE(launchtest::WaitFor([&] { return env.StubRuns().size() == 1; }));
    ASSERT_TRUE(launchtest::WaitFor([&] { return launchtest::TreeOf(UnpackFolder()).empty(); }))
        << ::testing::PrintToString(launchtest::TreeOf(UnpackFolder()));
    const launchtest::StubRun run = env.StubRuns()[0];
    EXPECT_EQ(run.arguments, std::vector<std::string>{medium.folder});
    EXPECT_EQ(run.folder + "/", WorkFolder());  // the work folder is the current one
    EXPECT_EQ(run.program.rfind(UnpackFolder(), 0), 0u) << run.program;
    EXPECT_FALSE(fs::exists(WorkFolder() + kMediaPackName));
}

}  // namespace
