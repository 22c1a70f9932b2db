// A host that loads the photo checker library as the inspection program does (from
// "Vettore/BIN/" of the build's program folder, by its ordinal table) and calls nothing
// but its eleven functions, in the program's order, on copies of photo folders: the
// deliverable's PHOTO folder on its medium and the work folder that holds the copied
// ledger with its DTD. The logs are compared byte for byte with the files of
// testdata/dunmere_host/.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "platform/files/test_folder.h"
#include "platform/files/user_folders.h"
#include "platform/ui/message_sink.h"
#include "platform/vcl/picture_graphics.h"
#include "platform/win/dynlib/dynlib.h"
#include "platform/win/process/own_process_testing.h"
#include "platform/win/registry/test_registry.h"

namespace {

namespace dynlib = platform::win::dynlib;
namespace fs = std::filesystem;

// VT_BINARY_DIR has to expand to a string literal, because the compiler joins it to the rest of
// the path.
const char kLibrary[] = VT_BINARY_DIR "/bin/Vettore/BIN/Dunmere.Dll";
const fs::path kSamples = VT_SAMPLES_DIR;
const fs::path kExpected = fs::path(VT_TESTDATA_DIR) / "dunmere_host";

// The program's table: the library is bound by ordinal.
constexpr dynlib::OrdinalEntry kOrdinals[] = {
    {1, "ClearCheckData"},        {2, "SetPhoStd"},    {3, "AddPicFile"},
    {4, "AddDraFile"},            {5, "SaveToErrLog"}, {6, "SetAplIcon"},
    {7, "SetAplHandle"},          {8, "SetVerifyMode"}, {9, "SaveToVerifyErrLog"},
    {10, "SaveToZuVerifyErrLog"}, {11, "SetMediaCount"},
};

// Reads in binary mode, so line ends and text bytes are compared exactly as they were written. A
// file that cannot be opened gives an empty string, just like an empty file, so a test that needs
// the file to exist must check that separately.
std::string ReadFile(const fs::path& File) {
    std::ifstream in(File, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The log against its expected file; with VT_WRITE_EXPECTED set the expected file is
// written from the log first (for reviewing a deliberate change).
std::string Expected(const std::string& Log, const char* Name) {
    // Only the presence of the variable counts; an empty value switches writing on as well. The
    // copy is made before the read below, so the caller then compares the log with its own copy. A
    // log that does not exist makes copy_file throw.
    if (std::getenv("VT_WRITE_EXPECTED")) {
        fs::create_directories(kExpected);
        fs::copy_file(Log, kExpected / Name, fs::copy_options::overwrite_existing);
    }
    return ReadFile(kExpected / Name);
}

// Holds one load of the library for the length of a scope: the constructor loads and binds, the
// destructor frees. It cannot be copied, because a copy would free the same handle a second time.
// A test that needs fresh checker state makes a new object.
class TDunmere {
public:
    TDunmere() {
        Module = dynlib::LoadLibrary(kLibrary);
        // An ASSERT macro returns from its function and cannot be used in a constructor, so a
        // failed load is only recorded here. Tests that cannot go on without the library check
        // Module themselves.
        EXPECT_NE(Module, nullptr) << dynlib::LastLoadError();
        // The member arrives by reference, so decltype(function) is a reference type; with the
        // reference removed it is the pointer type declared below, and the address is cast to
        // that. Nothing compares this signature with the export, so the declarations below must be
        // kept equal to it by hand.
        auto bind = [this](auto& function, std::uint16_t ordinal) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
                dynlib::GetProcAddress(Module, kOrdinals, ordinal));
            EXPECT_NE(function, nullptr) << ordinal;
        };
        bind(ClearCheckData, 1);
        bind(SetPhoStd, 2);
        bind(AddPicFile, 3);
        bind(AddDraFile, 4);
        bind(SaveToErrLog, 5);
        bind(SetAplIcon, 6);
        bind(SetAplHandle, 7);
        bind(SetVerifyMode, 8);
        bind(SaveToVerifyErrLog, 9);
        bind(SaveToZuVerifyErrLog, 10);
        bind(SetMediaCount, 11);
    }
    ~TDunmere() { dynlib::FreeLibrary(Module); }
    TDunmere(const TDunmere&) = delete;
    TDunmere& operator=(const TDunmere&) = delete;

    dynlib::ModuleHandle Module = nullptr;
    void (*ClearCheckData)() = nullptr;
    void (*SetPhoStd)(const char*) = nullptr;
    std::int32_t (*AddPicFile)(const char*) = nullptr;
    std::int32_t (*AddDraFile)(const char*) = nullptr;
    std::int32_t (*SaveToErrLog)(const char*, const char*) = nullptr;
    void (*SetAplIcon)(void*) = nullptr;
    void (*SetAplHandle)(void*) = nullptr;
    void (*SetVerifyMode)() = nullptr;
    std::int32_t (*SaveToVerifyErrLog)(const char*, const char*) = nullptr;
    // The last parameter belongs to the call's signature and must be passed, although the export
    // leaves it unnamed.
    std::int32_t (*SaveToZuVerifyErrLog)(const char*, const char*, std::int32_t) = nullptr;
    void (*SetMediaCount)(std::int32_t) = nullptr;
};

// A deliverable's photo folder on its "medium" and the work folder with the ledger, its
// DTD and style sheet copied, as the program lays them out.
struct TPhotoCopy {
    // The photo folder, with a sample fault's changes laid over it and its REMOVE list
    // deleted when a fault is named.
    explicit TPhotoCopy(const fs::path& PhotoFolder, const std::string& Fault = {}) {
        // Only the parent is made here; the recursive copy creates the PHOTO folder itself, which
        // it can do only when the parent exists.
        fs::create_directories(Medium.parent_path());
        fs::copy(PhotoFolder, Medium, fs::copy_options::recursive);
        if (!Fault.empty()) {
            const fs::path fault = kSamples / "faults" / Fault;
            // A fault may consist of removals alone, so the changes folder is optional. Without
            // overwrite_existing the copy would throw at the first changed file that already lies
            // on the medium.
            if (fs::exists(fault / "changes" / "PHOTO"))
                fs::copy(fault / "changes" / "PHOTO", Medium,
                         fs::copy_options::recursive | fs::copy_options::overwrite_existing);
            // A fault without a REMOVE list leaves the stream in a failed state, and the loop then
            // does not run.
            std::ifstream remove(fault / "REMOVE");
            for (std::string line; std::getline(remove, line);) {
                // A list with CRLF line ends leaves the carriage return on the name, which would
                // then match no file.
                if (!line.empty() && line.back() == '\r') line.pop_back();
                // The paths are relative to the deliverable, and entries outside PHOTO are passed
                // over. Cutting six characters turns "PHOTO/PIC/a.jpg" into "PIC/a.jpg" below the
                // medium. Removing a path that does not exist is no error.
                if (line.rfind("PHOTO/", 0) == 0) fs::remove_all(Medium / line.substr(6));
            }
        }
        fs::create_directories(Work);
        // Done after the fault is laid over the medium, so a changed or removed ledger shows in
        // the work folder too. Only files directly in PHOTO are copied; the PIC and DRA folders
        // stay on the medium.
        for (const auto& entry : fs::directory_iterator(Medium))
            if (entry.is_regular_file()) fs::copy_file(entry.path(), Work / entry.path().filename());
    }
    std::string Pic() const { return (Medium / "PIC").string(); }
    std::string Dra() const { return (Medium / "DRA").string(); }
    // Ends with a slash, unlike Pic and Dra.
    std::string WorkFolder() const { return Work.string() + "/"; }
    // The name may contain a folder that does not exist, which is how a test gets a log that
    // cannot be written.
    std::string Log(const char* Name) const { return (Work / Name).string(); }

    // Medium and Work are built from Scratch, and members are initialised in the order of
    // declaration, so Scratch must stay first.
    platform::files::TestFolder Scratch{"dunmere-host"};
    fs::path Medium = fs::path(Scratch.path()) / "medium" / "PHOTO";
    fs::path Work = fs::path(Scratch.path()) / "work";
};

// The program's calls up to the file lists.
void StartChecker(TDunmere& Dunmere, const TPhotoCopy& Photos, bool Verify, int Media) {
    // The file lists have to be added after this function, since ClearCheckData empties them. The
    // standard is chosen before the clearing and stays chosen.
    Dunmere.SetAplHandle(nullptr);
    Dunmere.SetAplIcon(nullptr);
    Dunmere.SetPhoStd(Photos.WorkFolder().c_str());
    Dunmere.ClearCheckData();
    if (Verify) Dunmere.SetVerifyMode();
    Dunmere.SetMediaCount(Media);
}

// The folder into which the loaded library writes its settings files. It has to agree with
// DunmereInfoPath, which adds the same "_CORLATTP/" to the temporary folder.
std::string TempWorkPath() {
    return platform::files::PrivateTempFolder() + "_CORLATTP/";
}

// The fixture is made anew for each test, so messages do not carry over from one test to the next.
// Its members outlive the test body, so they are still in place when a TDunmere declared there
// unloads.
class DunmereHost : public ::testing::Test {
protected:
    platform::win::registry::TestRegistry Registry;
    platform::ui::ScriptedMessages Messages;
};

TEST_F(DunmereHost, TheProgramsCallsWriteTheThreeLogs) {
    TDunmere dunmere;
    ASSERT_NE(dunmere.Module, nullptr);
    TPhotoCopy photos(kSamples / "deliverable" / "PHOTO");
    StartChecker(dunmere, photos, true, 1);
    // An ASSERT, because the next lines index the first message.
    ASSERT_EQ(Messages.Shown().size(), 1u);
    EXPECT_EQ(Messages.Shown()[0].text,
              "使用するデジタル写真管理情報基準(案)を 「国土交通省[令和5年3月版]」 に設定します。"
              "\r\n\r\nよろしいですか？");
    EXPECT_EQ(Messages.Shown()[0].type, platform::ui::MessageType::Confirmation);
    // The result is the number of names added: six photos, then one drawing, then none when the
    // photo folder is given again.
    EXPECT_EQ(dunmere.AddPicFile(photos.Pic().c_str()), 6);
    EXPECT_EQ(dunmere.AddDraFile(photos.Dra().c_str()), 1);
    EXPECT_EQ(dunmere.AddPicFile(photos.Pic().c_str()), 0) << "no name is added twice";

    const std::string errLog = photos.Log("FENERROR.LOG");
    const std::string verifyLog = photos.Log("FENERROR_VERIFY.LOG");
    const std::string zuLog = photos.Log("FENERROR_ZUVERIFY.LOG");
    EXPECT_EQ(dunmere.SaveToErrLog(photos.WorkFolder().c_str(), errLog.c_str()), 1);
    EXPECT_EQ(dunmere.SaveToVerifyErrLog(photos.WorkFolder().c_str(), verifyLog.c_str()), 1);
    EXPECT_EQ(dunmere.SaveToZuVerifyErrLog(photos.WorkFolder().c_str(), zuLog.c_str(), 0), 1);
    // Checked before the comparisons, because ReadFile cannot tell a missing log from an empty
    // one.
    for (const std::string& log : {errLog, verifyLog, zuLog}) EXPECT_TRUE(fs::exists(log)) << log;
    EXPECT_EQ(ReadFile(errLog), Expected(errLog, "sample_FENERROR.LOG"));
    EXPECT_EQ(ReadFile(verifyLog), Expected(verifyLog, "sample_FENERROR_VERIFY.LOG"));
    EXPECT_EQ(ReadFile(zuLog), Expected(zuLog, "sample_FENERROR_ZUVERIFY.LOG"));

    // Each call reads the photo data again and rebuilds its rows from scratch; each log
    // holds its own rows whatever was built before it.
    const std::string again = photos.Log("again.log");
    // The three calls share one path, so each must replace the previous log; appended text would
    // make the comparison fail.
    EXPECT_EQ(dunmere.SaveToErrLog(photos.WorkFolder().c_str(), again.c_str()), 1);
    EXPECT_EQ(ReadFile(again), ReadFile(errLog));
    EXPECT_EQ(dunmere.SaveToVerifyErrLog(photos.WorkFolder().c_str(), again.c_str()), 1);
    EXPECT_EQ(ReadFile(again), ReadFile(verifyLog));
    EXPECT_EQ(dunmere.SaveToZuVerifyErrLog(photos.WorkFolder().c_str(), again.c_str(), 7), 1);
    EXPECT_EQ(ReadFile(again), ReadFile(zuLog)) << "the third argument is not read";
}

TEST_F(DunmereHost, ThePhotoFaultsOfTheSamples) {
    const struct {
        const char* fault;
        const char* expected;
    } cases[] = {
        {"misnamed-photo", "misnamed_FENERROR.LOG"},
        {"missing-photo", "missing_FENERROR.LOG"},
    };
    for (const auto& c : cases) {
        // Each fault gets its own load and its own copy, so no file list or changed photo of one
        // case reaches the next.
        TDunmere dunmere;
        TPhotoCopy photos(kSamples / "deliverable" / "PHOTO", c.fault);
        StartChecker(dunmere, photos, false, 1);
        dunmere.AddPicFile(photos.Pic().c_str());
        dunmere.AddDraFile(photos.Dra().c_str());
        const std::string log = photos.Log("FENERROR.LOG");
        EXPECT_EQ(dunmere.SaveToErrLog(photos.WorkFolder().c_str(), log.c_str()), 1);
        EXPECT_EQ(ReadFile(log), Expected(log, c.expected)) << c.fault;
    }
}

// The photo data folders of every form, each given to the library as its photo data
// folder: the ledgers of each DTD generation in Shift-JIS and in UTF-8 (both forms give
// the same rows), a data folder "ORG700" that holds its photos itself, the CSV form and
// the photo product's own export.
TEST_F(DunmereHost, EveryFormOfPhotoData) {
    const fs::path fixtures = fs::path(VT_TESTDATA_DIR) / "photo";
    const struct {
        const char* folder;
        const char* expected;
    } cases[] = {
        {"ledger01_sjis", "ledger01"}, {"ledger01_utf8", "ledger01"},
        {"ledger02_sjis", "ledger02"}, {"ledger02_utf8", "ledger02"},
        {"ledger02n_sjis", "ledger02n"}, {"ledger02n_utf8", "ledger02n"},
        {"ledger03_sjis", "ledger03"}, {"ledger03_utf8", "ledger03"},
        {"ledger04_sjis", "ledger04"}, {"ledger04_utf8", "ledger04"},
        {"ledger05_sjis", "ledger05"}, {"ledger05_utf8", "ledger05"},
        {"org700/ORG700", "org700"},   {"csv", "csv"},
        {"own", "own"},
    };
    for (const auto& c : cases) {
        platform::files::TestFolder scratch("dunmere-form");
        // The copy keeps the last part of the fixture's path as its name, so "org700/ORG700" is
        // still called "ORG700" in the scratch folder.
        const fs::path data = fs::path(scratch.path()) / fs::path(c.folder).filename();
        fs::copy(fixtures / c.folder, data, fs::copy_options::recursive);
        const std::string folder = data.string() + "/";
        TDunmere dunmere;
        // These are the calls of StartChecker, written out because here one folder serves as both
        // medium and work folder.
        dunmere.SetAplHandle(nullptr);
        dunmere.SetAplIcon(nullptr);
        dunmere.SetPhoStd(folder.c_str());
        dunmere.ClearCheckData();
        dunmere.SetVerifyMode();
        dunmere.SetMediaCount(1);
        for (const char* sub : {"PIC", "DRA"}) {
            const fs::path files = data / sub;
            // Not every form has both folders, and one that is absent is simply not added.
            if (!fs::exists(files)) continue;
            if (*sub == 'P')
                dunmere.AddPicFile(files.string().c_str());
            else
                dunmere.AddDraFile(files.string().c_str());
        }
        const std::string name = c.expected;
        // The third writer takes one argument more than the others, so a lambda supplies it and
        // std::function gives all three the same type.
        const std::pair<const char*, std::function<int(const char*, const char*)>> logs[] = {
            {"FENERROR.LOG", dunmere.SaveToErrLog},
            {"FENERROR_VERIFY.LOG", dunmere.SaveToVerifyErrLog},
            {"FENERROR_ZUVERIFY.LOG",
             [&](const char* f, const char* l) { return dunmere.SaveToZuVerifyErrLog(f, l, 0); }},
        };
        for (const auto& [log, save] : logs) {
            const std::string path = folder + log;
            EXPECT_EQ(save(folder.c_str(), path.c_str()), 1) << c.folder << " " << log;
            // The name is put together from form and log: "ledger01" and "FENERROR.LOG" give
            // "ledger01_FENERROR.LOG". The Shift-JIS and UTF-8 cases share that file, so a
            // difference between the two encodings fails one of them.
            EXPECT_EQ(ReadFile(path), Expected(path, (name + "_" + log).c_str())) << c.folder << " " << log;
        }
    }
}

TEST_F(DunmereHost, WithoutVerifyModeTheTamperLogHasNoRows) {
    TDunmere dunmere;
    TPhotoCopy photos(kSamples / "deliverable" / "PHOTO");
    StartChecker(dunmere, photos, false, 0);
    dunmere.AddPicFile(photos.Pic().c_str());
    dunmere.AddDraFile(photos.Dra().c_str());
    const std::string log = photos.Log("FENERROR_VERIFY.LOG");
    // A log without rows still counts as written, so the result is 1.
    EXPECT_EQ(dunmere.SaveToVerifyErrLog(photos.WorkFolder().c_str(), log.c_str()), 1);
    EXPECT_EQ(ReadFile(log), "");
}

TEST_F(DunmereHost, MediaCountsZeroAndOneBothMeanOneMedium) {
    std::string logs[2];
    for (int media : {0, 1}) {
        TDunmere dunmere;
        TPhotoCopy photos(kSamples / "deliverable" / "PHOTO");
        StartChecker(dunmere, photos, true, media);
        dunmere.AddPicFile(photos.Pic().c_str());
        const std::string log = photos.Log("FENERROR_ZUVERIFY.LOG");
        EXPECT_EQ(dunmere.SaveToZuVerifyErrLog(photos.WorkFolder().c_str(), log.c_str(), 0), 1);
        // The media count doubles as the index, so the loop may only use 0 and 1.
        logs[media] = ReadFile(log);
    }
    EXPECT_EQ(logs[0], logs[1]);
    // This is the first test's expected file, although no drawings are added here, so the DRA list
    // makes no difference to this log for the sample. It is read directly and not through
    // Expected, so this test never rewrites it.
    EXPECT_EQ(logs[1], ReadFile(kExpected / "sample_FENERROR_ZUVERIFY.LOG"));
}

TEST_F(DunmereHost, ClearingAfterTheFileListsReportsEveryLedgerFileMissing) {
    TDunmere dunmere;
    TPhotoCopy photos(kSamples / "deliverable" / "PHOTO");
    StartChecker(dunmere, photos, false, 1);
    dunmere.AddPicFile(photos.Pic().c_str());
    dunmere.AddDraFile(photos.Dra().c_str());
    // Clearing drops the names just added but not the chosen photo folder, so the ledger is still
    // read and its files are found in no list.
    dunmere.ClearCheckData();
    const std::string log = photos.Log("FENERROR.LOG");
    EXPECT_EQ(dunmere.SaveToErrLog(photos.WorkFolder().c_str(), log.c_str()), 1);
    EXPECT_EQ(ReadFile(log), Expected(log, "cleared_FENERROR.LOG"));
}

TEST_F(DunmereHost, ALogThatCannotBeWrittenGivesFalse) {
    TDunmere dunmere;
    TPhotoCopy photos(kSamples / "deliverable" / "PHOTO");
    StartChecker(dunmere, photos, false, 1);
    // The folder "missing" is never created, so the log cannot be opened there.
    const std::string log = photos.Log("missing/FENERROR.LOG");
    EXPECT_EQ(dunmere.SaveToErrLog(photos.WorkFolder().c_str(), log.c_str()), 0);
    // The exports turn a null text into an empty string, so this is a failed write and not a
    // crash.
    EXPECT_EQ(dunmere.SaveToVerifyErrLog(nullptr, nullptr), 0);
    EXPECT_FALSE(fs::exists(log));
}

TEST_F(DunmereHost, AFolderWithoutALedgerAsksNothing) {
    TDunmere dunmere;
    platform::files::TestFolder empty("dunmere-empty");
    dunmere.SetPhoStd(empty.path().c_str());
    dunmere.ClearCheckData();
    EXPECT_TRUE(Messages.Shown().empty());
    const std::string log = empty.path() + "/FENERROR.LOG";
    EXPECT_EQ(dunmere.SaveToErrLog(empty.path().c_str(), log.c_str()), 1);
}

TEST_F(DunmereHost, UnloadingLeavesNoSettingsFilesAndALoadWritesThemAfresh) {
    const fs::path info = TempWorkPath() + "DunmereInfo.tin";
    const fs::path standards = TempWorkPath() + "Dunmere/EnTyp.tin";
    std::string fresh;
    {
        // The inner scope ends with the unload, so the checks after it see what the library leaves
        // behind. The folder itself is expected to stay.
        TDunmere dunmere;
        ASSERT_TRUE(fs::exists(info));
        ASSERT_TRUE(fs::exists(standards));
        fresh = ReadFile(info);
    }
    EXPECT_FALSE(fs::exists(info));
    EXPECT_FALSE(fs::exists(standards));
    EXPECT_TRUE(fs::exists(info.parent_path()));
    {
        // The temporary stream is closed at the end of this statement, so the stale text is on
        // disk before the load that must replace it.
        std::ofstream(info, std::ios::binary) << "stale";
        TDunmere dunmere;
        EXPECT_EQ(ReadFile(info), fresh);
        // The state is new as well: the first selection of this load asks again.
        TPhotoCopy photos(kSamples / "deliverable" / "PHOTO");
        StartChecker(dunmere, photos, false, 1);
        // The count covers the whole test. The first load chose no standard and so asked nothing,
        // which leaves this one message to the second load.
        EXPECT_EQ(Messages.Shown().size(), 1u);
    }
    EXPECT_FALSE(fs::exists(info));
}

TEST_F(DunmereHost, TheLoadRegistersTheCheckersPreviewGraphics) {
    // The picture registry belongs to the process, so a load in an earlier test could already have
    // registered these extensions and the first loop would fail.
    platform::win::process::testing::InOwnProcess([this] {
        using platform::vcl::TPicture;
        const char* extensions[] = {"ybw", "rk0", "rk1", "rk2", "kz0", "kz1", "kz2", "svg",
                                    "dxf", "fpx", "pdf", "tif", "tiff", "mp4"};
        for (const char* e : extensions) EXPECT_EQ(TPicture::GraphicClassOfExtension(e), nullptr) << e;
        TDunmere dunmere;
        for (const char* e : extensions) EXPECT_NE(TPicture::GraphicClassOfExtension(e), nullptr) << e;
    });
}

TEST_F(DunmereHost, ALoadThatCannotWriteItsStandardFilesFails) {
    const fs::path blocked = TempWorkPath() + "Dunmere";
    fs::create_directories(blocked.parent_path());
    fs::remove_all(blocked);
    // A plain file now has the name the library needs for a folder. The load throws, the export's
    // guard turns that into 0, and LoadLibrary gives null.
    std::ofstream(blocked) << "a file where the standard files' folder goes";
    EXPECT_EQ(dynlib::LoadLibrary(kLibrary), nullptr);
    EXPECT_NE(dynlib::LastLoadError().find("initialisation"), std::string::npos);
    EXPECT_FALSE(fs::exists(TempWorkPath() + "DunmereInfo.tin"));
    // With the obstacle gone, a new load in the same process must succeed, so the failed one may
    // leave nothing behind that blocks it.
    fs::remove(blocked);
    TDunmere dunmere;
    EXPECT_NE(dunmere.Module, nullptr);
    EXPECT_TRUE(fs::exists(blocked / "EnTyp.tin"));
}

}  // namespace
