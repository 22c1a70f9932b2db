/*
 * Runs the system helpers in surroundings the tests control: temporary folders, environment
 * variables, a test registry, a pinned clock and captured messages. The load condition and the
 * first-start flag live as long as the loaded library, so their tests detach and attach it to get
 * a fresh state, and leave it attached for the tests that follow. What shows only across process
 * ends is tested by starting a second program and reading its exit code. The exported function
 * ahead of the tests gives the crash trace a frame with a known name.
 */
#include "cad/convkernel/base/sys_helpers.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cad/convkernel/base/corvath_module.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/util/debug_output.h"
#include "platform/files/share_lock.h"
#include "platform/files/test_folder.h"
#include "platform/ui/message_sink.h"
#include "platform/win/dynlib/dynlib.h"
#include "platform/win/process/process.h"
#include "platform/win/registry/registry.h"
#include "platform/win/registry/test_registry.h"
#include "platform/win/sync/named_mutex.h"
#include "platform/win/system/user_session.h"

// Exported (the test program exports its functions), so that the trace names it.
__attribute__((noinline)) long CrashTraceProbe() {
    const long answer = SWFilter(nullptr);
    // A statement after the call keeps the compiler from turning the call into a tail jump, which
    // would take this function's frame off the stack and its name out of the trace.
    asm volatile("");
    return answer;
}

namespace {

namespace registry = platform::win::registry;
constexpr auto kUser = registry::Hive::CurrentUser;
// The key of the store that holds "FirstStart"; the tests read it directly to see when the flag is
// written, not just what the helper answers.
constexpr char kAppKey[] = "SoftWare\\Corlatt\\Quennet\\ZuCvCad";

TEST(SystemHelpers, NightTimeRunsFrom22To459) {
    // The rows sit on both sides of each limit: 21:59 and 22:00, 4:59 and 5:00. The 0:00 row
    // covers the turn of the day, where the hour is below 22 and it is still night.
    const struct {
        WORD hour, minute;
        int night;
    } table[] = {{21, 59, 0}, {22, 0, 1}, {4, 59, 1}, {5, 0, 0}, {0, 0, 1}, {12, 0, 0}};
    for (const auto& row : table) {
        platform::win::SYSTEMTIME t{2024, 1, 1, 1, row.hour, row.minute, 0, 0};
        platform::win::PinLocalTimeForTesting(&t);
        EXPECT_EQ(IsNightTime(), row.night) << row.hour << ":" << row.minute;
    }
    // The pin outlives the loop, so it is lifted here; otherwise later tests in this process would
    // not run on the real time.
    platform::win::PinLocalTimeForTesting(nullptr);
}

TEST(SystemHelpers, CharacterKeysAndTheInputMethod) {
    // Mostly the ends of the accepted ranges: 0x6F is the last numeric-pad key and 0x70 the first
    // code behind it, 0xBA and 0xE2 close the last range. 0xE5 is the code Windows reports for a
    // key the input method has taken, so it is no character itself.
    const std::pair<unsigned, int> keys[] = {{0x41, 1}, {0x5A, 1}, {0x30, 1}, {0x6F, 1}, {0x20, 1},
                                             {0xBA, 1}, {0xE2, 1}, {0x70, 0}, {0x1B, 0}, {0xE5, 0}};
    for (const auto& [key, expected] : keys) EXPECT_EQ(IsCharVirtualKeyCode(key), expected) << key;
    // Just a non-null handle with no window created for it; the null handle is a case of its own.
    HWND window = reinterpret_cast<HWND>(0x10);
    EXPECT_EQ(IsCharVirtualKey(nullptr), 0);
    // No window has an input context here: nothing is open and nothing changes.
    EXPECT_EQ(GetIMEMode(window), 0);
    EXPECT_EQ(SetIMEMode(window, 1), 0);
    EXPECT_EQ(GetIMEMode(window), 0);
    // The result is the state before the call, not its success: enabled at first gives 1, and the
    // next call finds it disabled and gives 0. That second call also leaves the input method
    // enabled again.
    EXPECT_EQ(SetIMEEnable(window, 0), 1);
    EXPECT_EQ(SetIMEEnable(window, 1), 0);
    EXPECT_EQ(SHGetSpecialFolderIndex(-1, 0), -1);
}

TEST(SystemHelpers, TheTrueVersionFillsOnlyItsFields) {
    platform::win::OSVERSIONINFOEXA info{};
    // 148 is the size of the shorter OSVERSIONINFOA record; the call has to replace it with 156.
    info.dwOSVersionInfoSize = 148;
    // A marker in a field the function does not fill; it must come back unchanged.
    info.wSuiteMask = 0x7777;
    ASSERT_EQ(GetOSVersionEx(info), 1);
    EXPECT_EQ(info.dwOSVersionInfoSize, 156u);
    // 6.1.7601 with Service Pack 1 is Windows 7, the version the platform layer reports.
    EXPECT_EQ(info.dwMajorVersion, 6u);
    EXPECT_EQ(info.dwMinorVersion, 1u);
    EXPECT_EQ(info.dwBuildNumber, 7601u);
    EXPECT_STREQ(info.szCSDVersion, "Service Pack 1");
    EXPECT_EQ(info.wSuiteMask, 0x7777);
}

TEST(SystemHelpers, FontsOfTheScreenAndTheGuiFont) {
    HDC dc = GetDC(nullptr);
    LOGFONTA filter{};
    filter.lfCharSet = SHIFTJIS_CHARSET;
    CStringList faces;
    // The name is in the list before the enumeration meets it, so the checks below show two rules
    // at once: it is not added again (count 1), and new names go behind it (it stays the head).
    faces.AddTail("ＭＳ ゴシック");
    ASSERT_EQ(GetZuCvEnumFonts(dc, &filter, &faces), 1);
    ReleaseDC(nullptr, dc);
    EXPECT_STREQ(faces.GetHead(), "ＭＳ ゴシック");
    int gothic = 0;
    for (POSITION pos = faces.GetHeadPosition(); pos != nullptr;)
        gothic += faces.GetNext(pos) == "ＭＳ ゴシック" ? 1 : 0;
    EXPECT_EQ(gothic, 1);
    // Windows gives the vertical-writing variant of a font the same name with "@" in front. It is
    // a different string, so it gets its own entry.
    EXPECT_NE(faces.Find("@ＭＳ ゴシック"), nullptr);

    LOGFONTA font{};
    GetFontInfo(font, 0);
    EXPECT_STREQ(font.lfFaceName, "MS UI Gothic");
    // A negative height means the height of the characters without the internal leading: 12
    // pixels, which is 9 points at 96 dpi.
    EXPECT_EQ(font.lfHeight, -12);
    EXPECT_NE(font.lfWeight, FW_BOLD);
    // The same record is filled a second time, so the weight must be set by this call and not left
    // from the first.
    GetFontInfo(font, 1);
    EXPECT_EQ(font.lfWeight, FW_BOLD);

    CStringList more;
    // An empty source appends nothing and gives 0; the result tells whether the list grew.
    EXPECT_EQ(ZuCvAppendStringList(&faces, &more), 0);
    more.AddTail("x");
    const INT_PTR before = faces.GetCount();
    EXPECT_EQ(ZuCvAppendStringList(&faces, &more), 1);
    EXPECT_EQ(faces.GetCount(), before + 1);
    EXPECT_STREQ(faces.GetTail(), "x");
}

TEST(SystemHelpers, SingleModeIsAnotherProgramsMutex) {
    platform::files::TestFolder runtime("single");
    // A runtime folder of the test's own, so that a CAD program running on the same machine does
    // not decide the first check.
    platform::files::ScopedEnv env("XDG_RUNTIME_DIR", runtime.path().c_str());
    EXPECT_EQ(IsSingleMode(), 0);
    platform::win::sync::MutexHandle mutex = platform::win::sync::CreateMutexA("Quennet::QuennetSingleLaunch");
    ASSERT_NE(mutex, nullptr);
    EXPECT_EQ(IsSingleMode(), 1);
    platform::win::sync::CloseHandle(mutex);
    // This also shows that the probe keeps no handle: a mutex lives until its last handle is
    // closed, so one left open by the check above would still give 1 here.
    EXPECT_EQ(IsSingleMode(), 0);
}

TEST(SystemHelpers, TheMenuDataTellsTheOemEdition) {
    platform::files::TestFolder folder("menu");
    const std::string file = folder.path() + "/" + kMenuDataFileName;
    std::ofstream(file, std::ios::binary) << "  [Menu]\r\n  ベルモア 土木\r\n";
    EXPECT_EQ(GetOEMVersionFromMenuData(folder.path().c_str()), 0);
    // The folder is accepted with and without a slash at its end.
    EXPECT_EQ(GetOEMVersionFromMenuData((folder.path() + "/").c_str()), 0);
    // The OEM edition's name is in no string table here: without the family's name on a
    // line, no line names the edition either.
    std::ofstream(file, std::ios::binary) << "other\r\n";
    EXPECT_EQ(GetOEMVersionFromMenuData(folder.path().c_str()), 0);
    // With no such folder the search goes on in the install root, and the answer is still 0.
    EXPECT_EQ(GetOEMVersionFromMenuData((folder.path() + "/none").c_str()), 0);
}

TEST(SystemHelpers, AFileLockKeepsWritersOut) {
    platform::files::TestFolder folder("lock");
    const std::string path = folder.path() + "/locked.txt";
    std::ofstream(path) << "x";
    namespace files = platform::files;
    {
        const CZuCvFileLock lock(CQoPathString(path.c_str()));
        EXPECT_TRUE(lock.IsLocked());
        // The asking side shares both reading and writing, so the refusal can come only from the
        // lock's own shareDenyWrite.
        EXPECT_FALSE(files::CanOpenShared(path, files::kAccessWrite, files::kShareRead | files::kShareWrite));
        // Sharing is checked both ways: the lock allows other readers, and this reader must in
        // turn share reading, because the lock holds the file open for it.
        EXPECT_TRUE(files::CanOpenShared(path, files::kAccessRead, files::kShareRead));
    }
    // The same request as inside the block; it succeeds now because the destructor has closed the
    // file.
    EXPECT_TRUE(files::CanOpenShared(path, files::kAccessWrite, files::kShareRead | files::kShareWrite));
    const CZuCvFileLock none(CQoPathString((folder.path() + "/missing").c_str()));
    EXPECT_FALSE(none.IsLocked());
}

TEST(SystemHelpers, TheLoadConditionIsTheHostsOwn) {
    EXPECT_EQ(CZuCvElcStaticInfo::IsLoadApp(), LoadAppCondNone);
    // 2 has no enumerator, but the enum's underlying type is fixed as int, so every int is a valid
    // value of it.
    CZuCvElcStaticInfo::SetLoadAppFlag(static_cast<LoadAppCond>(2));
    EXPECT_EQ(CZuCvElcStaticInfo::IsLoadApp(), 2);
    // The detach drops the host's value and the attach starts again at -1.
    VtProcessDetach();
    ASSERT_EQ(VtProcessAttach(), 1);
    EXPECT_EQ(CZuCvElcStaticInfo::IsLoadApp(), LoadAppCondNone);
}

TEST(SystemHelpers, FirstStartHoldsUntilTheLibraryGoes) {
    // A fresh load, before the registry of this test takes over.
    VtProcessDetach();
    ASSERT_EQ(VtProcessAttach(), 1);
    // The detach above may write "FirstStart" = 1. Were this registry already in place, it would
    // receive that value and the first question would be answered with 0.
    registry::TestRegistry store;
    EXPECT_EQ(IsFirstStart(), 1);
    // The answer is remembered, so asking again does not use up the first start.
    EXPECT_EQ(IsFirstStart(), 1);
    // Nothing is stored while the library is loaded; the write waits for the flag object's
    // destructor.
    EXPECT_FALSE(registry::QueryValue(kUser, kAppKey, "FirstStart"));
    // A program that loads the library as well frees it: its last reference goes.
    platform::win::dynlib::ModuleHandle module = platform::win::dynlib::LoadLibrary(VT_CORVATH_LIBRARY);
    ASSERT_NE(module, nullptr) << platform::win::dynlib::LastLoadError();
    platform::win::dynlib::FreeLibrary(module);
    EXPECT_EQ(registry::ReadInteger(kUser, kAppKey, "FirstStart"), 1);
    // The new load reads the 1 just stored, so this is no longer a first start.
    VtProcessAttach();
    EXPECT_EQ(IsFirstStart(), 0);
}

TEST(SystemHelpers, EachProcessSeesTheFlagItsPredecessorLeftAtItsEnd) {
    registry::TestRegistry store;
    auto run = [] {
        platform::win::process::StartResult started =
            platform::win::process::CreateProcessWithArguments({VT_SETTINGS_PROBE, "first-start"});
        EXPECT_EQ(started.error, 0u);
        // The child writes the flag as it ends, so the wait of up to 30 seconds must be over
        // before the exit code is read or the next child starts.
        started.process.Wait(30000);
        return started.process.ExitCode();
    };
    EXPECT_EQ(run(), 1u);
    EXPECT_EQ(run(), 0u);
}

TEST(SystemHelpers, TheRecordDumpReadsTheDatabaseAndWritesNothing) {
    CQoFig fig{-1, DefaultFigServices()};
    const int no = fig.GetDtbCtrl()->FindName("STANDARD DTB");
    ASSERT_GE(no, 0);
    // One record without text and one with it, so the dump meets both kinds.
    CQoDtbRecord line;
    line.SetEtype(kEtypeLine);
    const DtLine l{{0, 0}, {1, 1}};
    line.SetDtLine(&l);
    ASSERT_GT(fig.GetDtbCtrl()->Write(no, line), 0);
    CQoDtbRecord text;
    text.SetEtype(kEtypeChar);
    text.SetDtCharString("表示");
    ASSERT_GT(fig.GetDtbCtrl()->Write(no, text), 0);
    const long records = fig.GetDtbCtrl()->GetRecordCount(no);
    std::string traced;
    const cad::util::DebugSink previous = cad::util::SetDebugSink([&](std::string_view t) { traced += t; });
    ZuCvDtbDump(&fig, no);
    ZuCvDtbDump(&fig, 99);  // no such database
    ZuCvDtbDump(nullptr, 0);
    // The sink refers to the local `traced`, so the earlier one must be back before this test
    // returns.
    cad::util::SetDebugSink(previous);
    EXPECT_EQ(traced, "");
    EXPECT_EQ(fig.GetDtbCtrl()->GetRecordCount(no), records);  // read only
}

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    // directory_iterator throws on a missing folder; here that simply means no files.
    if (!std::filesystem::exists(folder)) return names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path());
    return names;
}

TEST(SystemHelpers, TheCrashTraceGoesToAFileOfItsOwnWithoutABox) {
    platform::files::TestFolder data("crash");
    platform::files::ScopedEnv env("XDG_DATA_HOME", data.path().c_str());
    platform::ui::ScriptedMessages messages;
    EXPECT_EQ(ZuCvCrashTraceFolder().str(), data.path() + "/corlatt/crash/");
    // One trace is made through the probe and one directly, so there must be two files and exactly
    // one of them may name the probe.
    EXPECT_EQ(CrashTraceProbe(), 1);
    EXPECT_EQ(SWFilter(nullptr), 1);
    const std::vector<std::string> files = FilesIn(data.path() + "/corlatt/crash");
    ASSERT_EQ(files.size(), 2u);  // a new file each time
    int named = 0;
    std::string all;
    for (const std::string& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::string trace{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // rfind with position 0 looks at the start only, so 0 means the trace begins with these
        // lines.
        EXPECT_EQ(trace.rfind("例外発生1。\n例外発生2。\n例外発生3。\n例外発生4。\n", 0), 0u);
        EXPECT_NE(trace.find("GetLastError = "), std::string::npos);
        EXPECT_TRUE(trace.ends_with("例外発生5。\n"));
        named += trace.find("CrashTraceProbe() + 0x") != std::string::npos ? 1 : 0;
        all += trace;
    }
    EXPECT_EQ(named, 1) << all;
    EXPECT_TRUE(messages.Shown().empty());
}

TEST(SystemHelpers, NoTraceFolderMeansNoTraceAndStillTheHandlerAnswer) {
    platform::files::TestFolder data("crash");
    // A plain file with the folder's name stops the folder from being created whatever rights the
    // test runs with, which removed write permission would not do for root.
    std::ofstream(data.path() + "/corlatt") << "a file where the folder would go";
    platform::files::ScopedEnv env("XDG_DATA_HOME", data.path().c_str());
    platform::ui::ScriptedMessages messages;
    EXPECT_EQ(SWFilter(nullptr), 1);
    EXPECT_TRUE(messages.Shown().empty());
}

}  // namespace
