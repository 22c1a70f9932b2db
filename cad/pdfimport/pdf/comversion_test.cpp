/*
 * Checks the library's own version record, the module paths and the trace log against the running
 * test program and small files in the test folder. The library is found through the address of one
 * of its functions, so the tests need no path to it. The trace log is shared by the process, so
 * its test detaches the stream before it ends.
 */
#include "cad/pdfimport/pdf/comversion.h"

#include <gtest/gtest.h>

#include <string>

#include "cad/pdfimport/common/file_testing.h"
#include "cad/pdfimport/pdf/wlog.h"

namespace {

// Any function that lives in the library would do; its address tells which loaded module holds it.
Ccommodule BrennickModule() {
    return platform::win::resources::ModuleOfAddress(reinterpret_cast<const void*>(&GetModuleFolder));
}

TEST(VersionRecord, TheLibrarysOwnRecordWithThePlatformAppendedByKind) {
    Cwstring path;
    ASSERT_GT(GetModuleFilePath(&path, BrennickModule(), 1), 0);
    // The expected texts are those of a 64-bit build: kinds 1, 3 and 4 append, 2 does not, and the
    // unknown kind 9 acts like 0.
    struct {
        int kind;
        const char* description;
    } cases[] = {{0, "Brennick"}, {1, "Brennick 64Bit"}, {2, "Brennick"}, {3, "Brennick 64Bit"}, {4, "Brennick 64Bit"}, {9, "Brennick"}};
    for (const auto& c : cases) {
        Ccomversion version;
        ASSERT_EQ(version.Read(path.GetStr(), c.kind), 0) << c.kind;
        EXPECT_STREQ(version.GetValue(Ccomversion::kFileDescription), c.description) << c.kind;
        const std::string product = version.GetValue(Ccomversion::kProductName);
        EXPECT_FALSE(product.empty());
        // " 64Bit" has 6 characters and "Brennick" 8, so a description longer than 8 means that
        // the product name must end in the suffix too.
        EXPECT_EQ(product.size() > 6 && product.substr(product.size() - 6) == " 64Bit", std::string(c.description).size() > 8)
            << c.kind;
        EXPECT_STREQ(version.GetValue(Ccomversion::kSpecialBuild), "");
        EXPECT_STRNE(version.m_langname, "");
    }
}

TEST(VersionRecord, AFileWithoutARecordGivesMinus31AndEmptyTexts) {
    const std::string file = TestFile("plain.txt", "no version here");
    Ccomversion version;
    // Kind 4 would append the platform, but the read fails before that step, so even those two
    // texts stay empty.
    EXPECT_EQ(version.Read(file.c_str(), 4), -31);
    for (int i = 0; i < Ccomversion::kValueCount; ++i) EXPECT_STREQ(version.GetValue(i), "");
}

TEST(ModulePaths, ProgramAndLibraryFolders) {
    Cwstring program;
    const int length = GetModuleFilePath(&program, nullptr, 1);
    ASSERT_GT(length, 0);
    EXPECT_EQ(length, program.GetLength());
    char folder[1028];
    const int folderLength = GetProgramFolder(folder);
    ASSERT_GT(folderLength, 0);
    EXPECT_EQ(std::string(program.GetStr()).substr(0, static_cast<std::size_t>(folderLength)), folder);
    // The folder stops just before the separator, which is therefore the next character of the
    // full path.
    EXPECT_EQ(program.GetStr()[folderLength], '/');

    Cwstring libraryFolder;
    ASSERT_EQ(GetModuleFolderPath(&libraryFolder, BrennickModule()), 0);
    EXPECT_EQ(std::string(libraryFolder.GetStr()), std::string(VT_BINARY_DIR) + "/bin");

    char small[4];
    EXPECT_EQ(GetModulePathCopy(nullptr, small, sizeof small), -9999);
    Cwstring kept;
    // With the fallback the path comes back unchanged, and 13 is its length.
    EXPECT_EQ(GetLongPath("/no/such/file", &kept, 1), 13);
    EXPECT_STREQ(kept.GetStr(), "/no/such/file");
    EXPECT_EQ(GetLongPath("/no/such/file", &kept, 0), -31);
}

TEST(TraceLog, DisabledLogsWriteNothing) {
    const std::string path = TestFolderPath() + "/trace.txt";
    FILE* f = std::fopen(path.c_str(), "w+");
    ASSERT_NE(f, nullptr);
    Cwlog* log = GetTraceLog();
    EXPECT_EQ(log, GetTraceLog());
    EXPECT_NE(log, GetFileTraceLog());
    EXPECT_EQ(log->IsEnabled(), 0);
    log->AttachStream(f, 0);
    if (log->IsEnabled()) log->Print("never %d\n", 1);
    log->AttachStream(f, 1);
    if (log->IsEnabled()) log->PrintFlush("line %d\n", 2);
    // Close leaves the stream open, as the rewind and the fclose below rely on.
    log->Close();
    std::rewind(f);
    char line[64] = {};
    ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "line 2\n");
    std::fclose(f);
    // The log outlives this test, so it must not keep a pointer to the closed stream.
    log->AttachStream(nullptr, 0);
}

}  // namespace
