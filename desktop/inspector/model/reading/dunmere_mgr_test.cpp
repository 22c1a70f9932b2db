#include "desktop/inspector/model/reading/dunmere_mgr.h"

#include <gtest/gtest.h>

#include <string>

#include "desktop/common/files/test_files.h"
#include "platform/files/files.h"
#include "platform/files/test_folder.h"

namespace {

namespace dynlib = platform::win::dynlib;

// The stand-in's record of the calls it received.
std::string TakeCallLog() {
    dynlib::ModuleHandle module = dynlib::LoadLibrary(GetDunmereLibraryPath());
    auto log = reinterpret_cast<const char* (*)()>(dynlib::GetProcAddress(module, "VtStandinCallLog"));
    auto clear = reinterpret_cast<void (*)()>(dynlib::GetProcAddress(module, "VtStandinClearCallLog"));
    // The text is copied into a string before the record is cleared and the library released,
    // because the pointer belongs to the library.
    std::string calls = log ? log() : "(no stand-in)";
    if (clear) clear();
    dynlib::FreeLibrary(module);
    return calls;
}

TEST(TDunmereMgr, BindsTheElevenOrdinalsInOrdinalOrder) {
    const auto ordinals = TDunmereMgr::Ordinals();
    ASSERT_EQ(ordinals.size(), 11u);
    // Ordinals start at 1 and indexes at 0, so index 4 below must hold ordinal 5.
    for (size_t i = 0; i < ordinals.size(); ++i) EXPECT_EQ(ordinals[i].ordinal, i + 1);
    EXPECT_STREQ(ordinals[4].name, "SaveToErrLog");
    EXPECT_STREQ(ordinals[10].name, "SetMediaCount");
}

// The call order of one deliverable, with every argument passed through unchanged.
TEST(TDunmereMgr, PassesEveryCallToTheLibrary) {
    platform::files::TestFolder work("dunmere");
    const std::string photo = work.path() + "/PHOTO";
    platform::files::CreateFolders(photo + "/PIC");
    WriteTestFile(photo + "/PIC/P0000001.JPG");
    WriteTestFile(photo + "/PIC/P0000002.JPG");
    // Drops whatever earlier calls left in the record, so that the comparison below sees this
    // test's calls alone.
    TakeCallLog();
    {
        // The block ends the checker's life before the record is read; the record therefore has to
        // outlast that release.
        TDunmereMgr checker(GetDunmereLibraryPath());
        ASSERT_TRUE(checker.IsLoaded());
        // Only the addresses of these two matter. The expected record shows each as 1, not as an
        // address, which would change from run to run.
        int window = 0, icon = 0;
        checker.SetAplHandle(&window);
        checker.SetAplIcon(&icon);
        checker.SetPhoStd(work.path());
        checker.ClearCheckData();
        checker.SetVerifyMode();
        checker.SetMediaCount(2);
        EXPECT_EQ(checker.AddPicFile(photo + "/PIC"), 2);
        // The DRA folder was never created, so 0 files are expected, while PIC holds the two files
        // written above.
        EXPECT_EQ(checker.AddDraFile(photo + "/DRA"), 0);
        EXPECT_TRUE(checker.SaveToErrLog(work.path(), work.path() + "/FENERROR.LOG"));
        EXPECT_TRUE(checker.SaveToVerifyErrLog(work.path(), work.path() + "/FENERROR_VERIFY.LOG"));
        EXPECT_TRUE(
            checker.SaveToZuVerifyErrLog(work.path(), work.path() + "/FENERROR_ZUVERIFY.LOG", 0));
        // NoFolder does not exist, so the log cannot be written and the result is false; the call
        // still appears as the last line of the record.
        EXPECT_FALSE(checker.SaveToErrLog(work.path(), work.path() + "/NoFolder/FENERROR.LOG"));
    }
    const std::string w = work.path();
    EXPECT_EQ(TakeCallLog(), "SetAplHandle 1\nSetAplIcon 1\nSetPhoStd " + w +
                                 "\nClearCheckData\nSetVerifyMode\nSetMediaCount 2\n"
                                 "AddPicFile " + photo + "/PIC\nAddDraFile " + photo + "/DRA\n"
                                 "SaveToErrLog " + w + " " + w + "/FENERROR.LOG\n"
                                 "SaveToVerifyErrLog " + w + " " + w + "/FENERROR_VERIFY.LOG\n"
                                 "SaveToZuVerifyErrLog " + w + " " + w + "/FENERROR_ZUVERIFY.LOG 0\n"
                                 "SaveToErrLog " + w + " " + w + "/NoFolder/FENERROR.LOG\n");
    EXPECT_TRUE(platform::files::FileExists(w + "/FENERROR_ZUVERIFY.LOG"));
}

// Without the library every operation does nothing and writes no log.
TEST(TDunmereMgr, WithoutTheLibraryNothingHappens) {
    platform::files::TestFolder work("dunmere");
    // The test folder is new and has no BIN folder in it, so loading fails.
    TDunmereMgr checker(work.path() + "/BIN/Dunmere.Dll");
    EXPECT_FALSE(checker.IsLoaded());
    checker.SetAplHandle(nullptr);
    checker.SetPhoStd(work.path());
    checker.ClearCheckData();
    checker.SetMediaCount(1);
    EXPECT_EQ(checker.AddPicFile(work.path()), 0);
    EXPECT_FALSE(checker.SaveToErrLog(work.path(), work.path() + "/FENERROR.LOG"));
    EXPECT_FALSE(checker.SaveToVerifyErrLog(work.path(), work.path() + "/V.LOG"));
    EXPECT_FALSE(checker.SaveToZuVerifyErrLog(work.path(), work.path() + "/Z.LOG", 0));
    EXPECT_FALSE(platform::files::FileExists(work.path() + "/FENERROR.LOG"));
}

}  // namespace
