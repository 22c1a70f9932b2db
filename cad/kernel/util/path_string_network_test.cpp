#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "cad/kernel/util/local_resource.h"
#include "cad/kernel/util/path_string.h"
#include "cad/kernel/util/unc.h"
#include "platform/files/test_folder.h"
#include "platform/win/resources/elf_image_testing.h"
#include "platform/win/resources/version.h"

namespace {

namespace resources = platform::win::resources;

std::string KernelFile() {
    return resources::ModuleFilePath(KernelExtensionModule().hModule);
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(LibraryCheckTest, OurLibrariesAndOthers) {
    Dl_info libc{};
    ASSERT_NE(dladdr(reinterpret_cast<const void*>(&std::strlen), &libc), 0);
    platform::files::TestFolder folder("library_check_test");
    WriteBytes(folder.path() + "/readme.txt", "not a library\n");
    const struct {
        std::string path;
        int result;
    } cases[] = {
        {KernelFile(), 0},
        {VT_UTIL_PROBE, 0},
        {resources::ModuleFilePath(resources::ModuleOfAddress(
             reinterpret_cast<const void*>(&resources::InspectLibraryFile))),
         0},
        {libc.dli_fname, 28},  // a library without a record of ours
        {folder.path() + "/readme.txt", 1},
        {folder.path() + "/missing.so", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CQoPathString::CheckMFCEnviron(c.path.c_str()), c.result) << c.path;
    EXPECT_EQ(CQoPathString::CheckMFCEnviron(nullptr), 1);
}

// Libraries built otherwise than the kernel: each difference has its bit.
TEST(LibraryCheckTest, WhatDiffersFromTheKernel) {
    const resources::LibraryFile kernel = resources::InspectLibraryFile(KernelFile());
    ASSERT_TRUE(kernel.record.has_value());
    auto with = [&](const char* key, const char* value) {
        resources::VersionRecord r = *kernel.record;
        for (auto& [k, v] : r.values)
            if (k == key) v = value;
        return r;
    };
    resources::VersionRecord debug = *kernel.record;
    debug.fixed.dwFileFlags ^= resources::VS_FF_DEBUG;
    resources::VersionRecord utf8 = with("NarrowText", "\xE8\xA1\xA8");  // "表" as UTF-8
    resources::VersionRecord otherAbi = with("AbiTag", "gcc9-cxx17-x86_64");
    resources::VersionRecord both = otherAbi;
    both.fixed.dwFileFlags ^= resources::VS_FF_DEBUG;
    platform::files::TestFolder folder("library_check_test");
    const struct {
        const char* name;
        std::string image;
        int result;
    } cases[] = {
        {"same.so",
         resources::testing::ElfImage(resources::testing::VersionNoteDescriptor(*kernel.record)),
         0},
        {"debug.so", resources::testing::ElfImage(resources::testing::VersionNoteDescriptor(debug)),
         8},
        {"utf8.so", resources::testing::ElfImage(resources::testing::VersionNoteDescriptor(utf8)),
         4},
        {"abi.so",
         resources::testing::ElfImage(resources::testing::VersionNoteDescriptor(otherAbi)), 16},
        {"abidebug.so",
         resources::testing::ElfImage(resources::testing::VersionNoteDescriptor(both)), 24},
        {"arm.so",
         resources::testing::ElfImage(resources::testing::VersionNoteDescriptor(*kernel.record),
                                      183),
         30},
    };
    for (const auto& c : cases) {
        const std::string path = folder.path() + "/" + c.name;
        WriteBytes(path, c.image);
        EXPECT_EQ(CQoPathString::CheckMFCEnviron(path.c_str()), c.result) << c.name;
    }
}

TEST(NetworkPathTest, SnapshotOfConnections) {
    std::vector<CQoUNC::Connection> connections = {{"Z:", "\\\\srv\\share"},
                                                   {"", "\\\\x\\y"},
                                                   {"Y:", ""},
                                                   {"W:", std::string(300, 'w')},
                                                   {"X:", "\\\\other\\disk"}};
    const CQoUNC unc(connections);
    ASSERT_EQ(unc.GetCount(), 2);  // pairs without a name, or with a too long one, are skipped
    EXPECT_STREQ(unc.GetLocalName(1), "X:");
    EXPECT_STREQ(unc.GetRemoteName(0), "\\\\srv\\share");
    EXPECT_EQ(unc.GetLocalName(2), nullptr);
    EXPECT_EQ(unc.GetRemoteName(-1), nullptr);

    CString out("old");
    EXPECT_EQ(unc.ToUnc("z:\\dir\\a.txt", out), 1);
    EXPECT_EQ(out, "\\\\srv\\share\\dir\\a.txt");
    EXPECT_EQ(unc.ToLocal("\\\\SRV\\Share\\b.txt", out), 1);
    EXPECT_EQ(out, "Z:\\b.txt");
    out = "old";
    EXPECT_EQ(unc.ToUnc("C:\\a.txt", out), 0);
    EXPECT_EQ(unc.ToLocal("\\\\nowhere\\x", out), 0);
    EXPECT_EQ(out, "old");

    std::vector<CQoUNC::Connection> many;
    for (int i = 0; i < 70; ++i)
        many.push_back({"L" + std::to_string(i) + ":", "\\\\s\\" + std::to_string(i)});
    EXPECT_EQ(CQoUNC(many).GetCount(), 64);
}

// This platform connects no network drives, so only paths that are already in the form
// asked for convert.
TEST(NetworkPathTest, PathStringsWithoutConnectedDrives) {
    EXPECT_EQ(CQoUNC().GetCount(), 0);
    CQoPathString p("unchanged");
    EXPECT_EQ(p.SetUncPath("\\\\srv\\share\\a.txt"), 1);
    EXPECT_EQ(p, "\\\\srv\\share\\a.txt");
    EXPECT_EQ(p.IsUncPath(), 1);
    EXPECT_EQ(p.SetUncPath("Z:\\a.txt"), 0);
    EXPECT_EQ(p, "\\\\srv\\share\\a.txt");
    EXPECT_EQ(p.SetLocalPath("\\\\srv\\share\\a.txt"), 0);  // a share that is not connected
    EXPECT_EQ(p.SetLocalPath("C:\\a.txt"), 1);
    EXPECT_EQ(p, "C:\\a.txt");
    EXPECT_EQ(p.IsUncPath(), 0);
    EXPECT_EQ(CQoPathString::CompareUNC("Z:\\a.txt", "\\\\srv\\share\\a.txt"), 0);
    EXPECT_EQ(CQoPathString::CompareUNC("C:\\Dir\\A.txt", "c:\\dir\\a.TXT"), 1);
    EXPECT_EQ(CQoPathString::CompareUNC("\\\\srv\\a", "\\\\SRV\\A"), 1);
}

}  // namespace
