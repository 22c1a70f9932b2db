#include "cad/convkernel/base/install_folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cad/convkernel/base/corvath_module.h"
#include "cad/kernel/util/debug_output.h"
#include "platform/files/test_folder.h"
#include "platform/mfc/win_app.h"
#include "platform/text/text.h"
#include "platform/ui/message_sink.h"
#include "platform/win/process/process.h"
#include "platform/win/system/user_session.h"

namespace {

// Collects what reaches the debugger output while it lives.
class DebugCapture {
public:
    DebugCapture() : previous_(cad::util::SetDebugSink([this](std::string_view t) { text += t; })) {}
    ~DebugCapture() { cad::util::SetDebugSink(previous_); }
    std::string text;

private:
    cad::util::DebugSink previous_;
};

TEST(InstallFolders, TheLibraryFolderAndItsParent) {
    struct Case {
        const char* file;
        const char* folder;
        const char* parent;
    } cases[] = {
        {"C:\\A\\B\\lib.dll", "C:\\A\\B\\", "C:\\A\\"},
        {"/opt/corlatt/bin/libCorvath.so", "/opt/corlatt/bin/", "/opt/corlatt/"},
        {"C:\\表\\ソ\\lib.dll", "C:\\表\\ソ\\", "C:\\表\\"},  // trail bytes 0x5C
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(ZuCvFolderOfFile(c.file), c.folder) << c.file;
        EXPECT_STREQ(ZuCvParentFolder(c.folder), c.parent) << c.file;
    }
}

TEST(InstallFolders, FoldersOfTheRunningLibraryAndProgram) {
    const std::string library = VT_CORVATH_LIBRARY;
    const std::string folder = library.substr(0, library.rfind('/') + 1);
    EXPECT_EQ(GetZuCvCADPath().str(), platform::text::Utf8ToCp932(folder));
    const std::string parent = folder.substr(0, folder.rfind('/', folder.size() - 2) + 1);
    EXPECT_EQ(GetCorlattPath().str(), platform::text::Utf8ToCp932(parent));
    EXPECT_EQ(GetAppFullPath().str(), platform::win::process::ExecutablePath());

    platform::files::TestFolder home("documents");
    std::filesystem::create_directories(home.path() + "/Docs");
    platform::files::ScopedEnv documents("XDG_DOCUMENTS_DIR", (home.path() + "/Docs/").c_str());
    EXPECT_EQ(GetMyDocumentFolder().str(), home.path() + "/Docs");
}

TEST(InstallFolders, OnlyAnOleControlModuleIsAnOleHost) {
    EXPECT_EQ(IsOLEApplication(), 0);
    {
        CWinApp program("QuaskOCX");
        EXPECT_EQ(IsOLEApplication(), 0);
        EXPECT_EQ(IsOLECorlattApplication(), 0);  // an ordinary program, whatever its name
    }
    {
        COleControlModule control("quaskocx");
        EXPECT_EQ(IsOLEApplication(), 1);
        EXPECT_EQ(IsOLECorlattApplication(), 1);
    }
    COleControlModule other("OtherOCX");
    EXPECT_EQ(IsOLEApplication(), 1);
    EXPECT_EQ(IsOLECorlattApplication(), 0);
}

TEST(InstallFolders, BuildMachinesAreKnownByNameAndTheNameIsTraced) {
    DebugCapture capture;
    platform::win::PinComputerNameForTesting("harvik-build02");
    EXPECT_EQ(IsHarvikPC(), 1);
    platform::win::PinComputerNameForTesting("HARVIK-BUILD04");
    EXPECT_EQ(IsHarvikPC(), 0);
    platform::win::PinComputerNameForTesting(nullptr);
    EXPECT_EQ(capture.text, "harvik-build02\nHARVIK-BUILD04\n");
}

TEST(InstallFolders, DebugAssertOnlyReachesTheDebuggerOutput) {
    DebugCapture capture;
    platform::ui::ScriptedMessages messages;
    DebugAssert(1, "held");
    DebugAssert(0, "外れた条件");
    DebugAssert(0, nullptr);
    EXPECT_EQ(capture.text, "外れた条件\n\n");
    EXPECT_TRUE(messages.Shown().empty());
}

}  // namespace
