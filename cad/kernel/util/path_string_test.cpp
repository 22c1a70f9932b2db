#include "cad/kernel/util/path_string.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files/files.h"
#include "platform/files/test_folder.h"
#include "platform/mfc/exceptions.h"

namespace {

std::string S(const CString& s) {
    return s.str();
}

TEST(CQoPathString, SplitsIntoTheRunTimesParts) {
    struct Case {
        const char* path;
        const char* drive;
        const char* dir;
        const char* fname;
        const char* fnameExt;
        const char* ext;
    };
    const Case cases[] = {
        {"C:\\dir\\a.txt", "C:", "\\dir\\", "a", "a.txt", ".txt"},
        {"C:\\dir\\a|b.txt", "C:", "\\dir\\", "b", "b.txt", ".txt"},
        {"\\\\srv\\share\\f", "", "\\\\srv\\share\\", "f", "f", ""},
        {"a.b.c", "", "", "a.b", "a.b.c", ".c"},
        {"/tmp/x/.profile", "", "/tmp/x/", "", ".profile", ".profile"},
        {"表\\表.txt", "", "表\\", "表", "表.txt", ".txt"},  // 95 5C is one character
        {"C:file", "C:", "", "file", "file", ""},
        {"C:\\ポ.txt", "C:", "\\", "ポ", "ポ.txt", ".txt"},  // 83 7C: no vertical bar
        {"dir/sub\\x.y", "", "dir/sub\\", "x", "x.y", ".y"},
        {"dir.d\\name", "", "dir.d\\", "name", "name", ""},
        {"", "", "", "", "", ""},
    };
    for (const Case& c : cases) {
        const CQoPathString p(c.path);
        EXPECT_EQ(S(p.GetDrive()), c.drive) << c.path;
        EXPECT_EQ(S(p.GetDir(0)), c.dir) << c.path;
        EXPECT_EQ(S(p.GetFolder(1)), std::string(c.drive) + c.dir) << c.path;
        EXPECT_EQ(S(p.GetFname(0)), c.fname) << c.path;
        EXPECT_EQ(S(p.GetFname(1)), c.fnameExt) << c.path;
        EXPECT_EQ(S(p.GetExt()), c.ext) << c.path;
        EXPECT_EQ(p.IsDriveEmpty(), *c.drive == 0) << c.path;
        EXPECT_EQ(p.IsDirEmpty(), *c.dir == 0) << c.path;
        EXPECT_EQ(p.IsExtEmpty(), *c.ext == 0) << c.path;
    }
    EXPECT_EQ(CQoPathString("C:\\dir\\.txt").IsFnameEmpty(), 1);
}

TEST(CQoPathString, SettersRebuildThePath) {
    const auto edited = [](const char* path, auto edit) {
        CQoPathString p(path);
        edit(p);
        return p.str();
    };
    const char* file = "C:\\dir\\a.txt";
    EXPECT_EQ(edited(file, [](auto& p) { p.SetDrive("D"); }), "D:\\dir\\a.txt");
    EXPECT_EQ(edited(file, [](auto& p) { p.SetDrive(nullptr); }), "\\dir\\a.txt");
    EXPECT_EQ(edited(file, [](auto& p) { p.SetDir("\\other", 0); }), "C:\\other\\a.txt");
    EXPECT_EQ(edited(file, [](auto& p) { p.SetFolder("E:\\x\\", 1); }), "E:\\x\\a.txt");
    EXPECT_EQ(edited(file, [](auto& p) { p.SetFname("b", 0); }), "C:\\dir\\b.txt");
    EXPECT_EQ(edited(file, [](auto& p) { p.SetFname("b", 1); }), "C:\\dir\\b");
    EXPECT_EQ(edited("C:\\dir\\", [](auto& p) { p.SetFname("*.*", 1); }), "C:\\dir\\*.*");
    EXPECT_EQ(edited(file, [](auto& p) { p.SetExt("dat"); }), "C:\\dir\\a.dat");
    EXPECT_EQ(edited(file, [](auto& p) { p.SetExt(""); }), "C:\\dir\\a");
    EXPECT_EQ(edited("", [](auto& p) { p.MakePath("C", "/tmp/x", "f", ".e"); }), "C:/tmp/x/f.e");
    EXPECT_EQ(edited("", [](auto& p) { p.MakePath(nullptr, "sub", "a", "txt"); }), "sub\\a.txt");
    EXPECT_EQ(edited("", [](auto& p) { p.MakePath("C:", "表", nullptr, nullptr); }), "C:表\\");
    // A path longer than 523 bytes is not made.
    const std::string longName(520, 'n');
    EXPECT_EQ(edited(file, [&](auto& p) { p.SetFname(longName.c_str(), 0); }), file);
    EXPECT_EQ(edited(file, [&](auto& p) { p.SetFname(longName.substr(0, 512).c_str(), 1); }),
              "C:\\dir\\" + longName.substr(0, 512));
}

TEST(CQoPathString, FolderAndFileStrings) {
    struct Case {
        const char* path;
        const char* folder;  // FolderString
        const char* file;    // FileString
        int isFolder;
    };
    const Case cases[] = {
        {"abc", "abc", "abc", 0},
        {"C:", "C:", "C:", 0},
        {"C:\\dir", "C:\\dir\\", "C:\\dir", 0},
        {"C:\\", "C:\\", "C:", 1},
        {"C:\\dir\\", "C:\\dir\\", "C:\\dir", 1},
        {"/tmp/x", "/tmp/x/", "/tmp/x", 0},
        {"表", "表", "表", 0},  // its trail byte 0x5C is no separator
        {"a\\表", "a\\表\\", "a\\表", 0},
        {"", "", "", 0},
    };
    for (const Case& c : cases) {
        CQoPathString folder(c.path);
        folder.FolderString();
        EXPECT_EQ(folder.str(), c.folder) << c.path;
        CQoPathString file(c.path);
        file.FileString();
        EXPECT_EQ(file.str(), c.file) << c.path;
        EXPECT_EQ(CQoPathString(c.path).IsFolderString(), c.isFolder) << c.path;
    }
}

TEST(CQoPathString, RootFolders) {
    struct Case {
        const char* path;
        int root;
    };
    const Case cases[] = {
        {"C:\\", 1},
        {"C:\\abc", 1},
        {"C:\\abc\\", 0},
        {"C:\\表", 1},
        {"\\\\srv\\share\\", 1},
        {"\\\\srv\\share", 0},
        {"\\\\srv", 0},
        {"\\\\srv\\share\\x\\", 0},
        {"::{20D04FE0}\\", 1},
        {"::{20D04FE0}\\a\\", 0},
        {"::{20D04FE0}", 0},
        {"/", 1},
        {"/tmp", 1},
        {"/tmp/", 0},
        {"abc", 0},
        {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(CQoPathString(c.path).IsRootFolder(), c.root) << c.path;
}

TEST(CQoPathString, FindsDisabledCharacters) {
    EXPECT_STREQ(CQoPathString::GetDisableChar(), "\\\"*?/:<>|");
    struct Case {
        const char* text;
        int name;  // offset by FindDisableChar, -1 none
        int path;  // offset by FindDisableCharPath
    };
    const Case cases[] = {
        {"a*b", 1, 1},
        {"ポ", -1, -1},  // 83 7C: the trail byte is no vertical bar
        {"ポ|", 2, 2},
        {"表", -1, -1},
        {"C:\\a:b\\c*d.e?", 1, 4},  // a colon inside the folder part counts
        {"C:\\dir\\na?e.txt", 1, 9},
        {"C:\\dir\\name.t*t", 1, 13},
        {"/tmp/x/ok.txt", 0, -1},  // separators in the folder are what they are
        {"", -1, -1},
    };
    for (const Case& c : cases) {
        const char* n = CQoPathString::FindDisableChar(c.text);
        EXPECT_EQ(n == nullptr ? -1 : static_cast<int>(n - c.text), c.name) << c.text;
        const char* p = CQoPathString::FindDisableCharPath(c.text);
        EXPECT_EQ(p == nullptr ? -1 : static_cast<int>(p - c.text), c.path) << c.text;
    }
    EXPECT_EQ(CQoPathString::FindDisableChar(nullptr), nullptr);
}

TEST(CQoPathString, RelativePaths) {
    struct Inc {
        const char* path;
        int relative;
    };
    const Inc inc[] = {{"a.txt", 1},   {"sub\\a.txt", 1}, {"\\a.txt", 0}, {"\\\\srv\\s\\a", 0},
                       {"C:a.txt", 0}, {"C:\\a", 0},      {"/tmp/a", 0},  {"", 1}};
    for (const Inc& c : inc) {
        EXPECT_EQ(CQoPathString::IncPath(c.path), c.relative) << c.path;
        EXPECT_EQ(CQoPathString(c.path).IsIncPath(), c.relative) << c.path;
    }

    CString out = "untouched";
    EXPECT_EQ(CQoPathString::GetIncPath("C:\\Data\\sub\\f.dat", "c:\\data", &out), 1);
    EXPECT_EQ(S(out), "sub\\f.dat");
    EXPECT_EQ(CQoPathString::GetIncPath("C:\\Other\\f", "C:\\Data\\", &out), 0);
    EXPECT_EQ(S(out), "C:\\Other\\f");
    out = "untouched";
    EXPECT_EQ(CQoPathString::GetIncPath("C:\\x", "", &out), 0);
    EXPECT_EQ(S(out), "untouched");
    // Letter case folds in single-byte characters only: ア (83 41) and ヂ (83 61) differ in
    // a trail byte that a byte-wise folding would take for "A" and "a".
    EXPECT_EQ(CQoPathString::GetIncPath("C:\\ヂ\\f", "C:\\ア", &out), 0);
    EXPECT_EQ(S(out), "C:\\ヂ\\f");
    EXPECT_EQ(S(CQoPathString("C:\\表\\a").GetIncPath("C:\\表")), "a");
    EXPECT_EQ(S(CQoPathString("/tmp/a/b").GetIncPath("/tmp")), "a/b");
}

TEST(CQoPathString, AbsolutePaths) {
    struct Case {
        const char* relative;
        const char* base;
        const char* full;  // null: fails
    };
    const Case cases[] = {
        {"..\\..\\x.dat", "C:\\a\\b\\c", "C:\\a\\x.dat"},
        {".\\y", "C:\\a\\", "C:\\a\\y"},
        {"..\\..\\..\\x", "C:\\a\\b\\c", "C:\\x"},
        {"..\\..\\..\\..\\x", "C:\\a\\b\\c", nullptr},  // above the drive
        {"sub\\..\\z", "C:\\a", "C:\\a\\sub\\..\\z"},   // only leading steps
        {"..\\x", "C:\\表", "C:\\x"},
        {"../x", "/tmp/a/b", "/tmp/a/x"},
        {"..\\x", "\\", nullptr},
        {"x", "", nullptr},
    };
    for (const Case& c : cases) {
        CString out = "untouched";
        const int ok = CQoPathString::GetFullPath(c.relative, c.base, &out);
        EXPECT_EQ(ok, c.full != nullptr ? 1 : 0) << c.relative << " " << c.base;
        EXPECT_EQ(S(out), c.full != nullptr ? c.full : "untouched") << c.relative;
    }

    CQoPathString rel("a.txt");
    EXPECT_EQ(rel.CnvFullPath("C:\\w"), 1);
    EXPECT_EQ(rel.str(), "C:\\w\\a.txt");
    CQoPathString abs("D:\\abs");
    EXPECT_EQ(abs.CnvFullPath("C:\\w"), 1);
    EXPECT_EQ(abs.str(), "D:\\abs");
    CQoPathString high("..\\..\\x");
    EXPECT_EQ(high.CnvFullPath("C:\\"), 0);
    EXPECT_EQ(high.str(), "..\\..\\x");
}

TEST(CQoPathString, ConstructsAndComparesWithoutCase) {
    EXPECT_TRUE(CQoPathString("C:\\Dir") == "c:\\dIR");
    EXPECT_TRUE(CQoPathString("C:\\Dir") == CString("C:\\DIR"));
    EXPECT_FALSE(CQoPathString("ab") == "abc");
    EXPECT_FALSE(CQoPathString("ａ") == "Ａ");  // only single-byte letters fold
    EXPECT_TRUE(CString("AB") == CQoPathString("ab"));
    EXPECT_EQ(CQoPathString(u"C:\\表").str(), "C:\\表");
    EXPECT_EQ(CQoPathString(L"表").str(), "表");
    EXPECT_EQ(CQoPathString('x', 3).str(), "xxx");
    EXPECT_EQ(CQoPathString("abcdef", 3).str(), "abc");
    const unsigned char bytes[] = {0x95, 0x5C, 0};
    EXPECT_EQ(CQoPathString(bytes).str(), "表");
    CQoPathString p;
    const CString copy = (p = "x.txt");
    EXPECT_EQ(copy, CString("x.txt"));
}

// ---- On disk ----

class CQoPathStringDisk : public ::testing::Test {
protected:
    // root/ f1.txt f2.dat .hidden.txt sub1/ g.txt deep/ h.txt sub2/
    void SetUp() override {
        for (const char* d : {"sub1/deep", "sub2"}) std::filesystem::create_directories(root() + d);
        for (const char* f : {"f1.txt", "f2.dat", ".hidden.txt", "sub1/g.txt", "sub1/deep/h.txt"}) {
            std::ofstream(root() + f) << f;
        }
    }
    std::string root() const { return folder_.path() + "/"; }
    CQoPathString At(const std::string& relative) const { return CQoPathString(root() + relative); }

    platform::files::TestFolder folder_{"pathstring"};
};

TEST_F(CQoPathStringDisk, TellsFilesFromFolders) {
    EXPECT_EQ(At("f1.txt").IsFileExist(), 1);
    EXPECT_EQ(At("f1.txt").IsFolderExist(), 0);
    EXPECT_EQ(At("sub1").IsFolderExist(), 1);
    EXPECT_EQ(At("sub1/").IsExist(), 1);
    EXPECT_EQ(At("none").IsExist(), 0);
    EXPECT_EQ(CQoPathString("").IsExist(), 0);
    // A drive letter names its drive: C: is the root.
    std::string windows = "C:" + root() + "sub1\\g.txt";
    for (char& c : windows) c = c == '/' ? '\\' : c;
    EXPECT_EQ(CQoPathString(windows.c_str()).IsFileExist(), 1);
    EXPECT_EQ(CQoPathString(windows.c_str()).IsRemovable(), 0);
    EXPECT_EQ(CQoPathString("Z:\\x").IsExist(), 0);
}

TEST_F(CQoPathStringDisk, ReadOnly) {
    chmod((root() + "f2.dat").c_str(), 0444);
    EXPECT_EQ(At("f2.dat").IsReadOnly(), 1);
    EXPECT_EQ(At("f1.txt").IsReadOnly(), 0);
    EXPECT_EQ(At("sub1").IsReadOnly(), 1);  // a folder cannot be opened for writing
    EXPECT_EQ(At("none").IsReadOnly(), 0);
    EXPECT_EQ(CQoPathString("").IsReadOnly(), 0);
}

TEST_F(CQoPathStringDisk, CreatesFoldersWithTheirParents) {
    EXPECT_EQ(At("new/a/b/").CreateDirectoryExA(nullptr, 0), 0);  // parent missing
    EXPECT_EQ(At("new/a/b/").CreateDirectoryExA(nullptr, 1), 1);
    EXPECT_TRUE(platform::files::FolderExists(root() + "new/a/b"));
    EXPECT_EQ(At("new/a/b").CreateDirectoryA(nullptr), 0);  // exists already
    EXPECT_EQ(At("one/").CreateDirectoryA(nullptr), 1);
    EXPECT_TRUE(platform::files::FolderExists(root() + "one"));
    // Short strings and roots create nothing.
    EXPECT_EQ(CQoPathString("C:\\abc").CreateDirectoryExA(nullptr, 1), 0);
    EXPECT_EQ(CQoPathString("/zz").CreateDirectoryExA(nullptr, 1), 0);
    EXPECT_FALSE(platform::files::FolderExists("/zz"));
}

TEST_F(CQoPathStringDisk, CountsAndDeletesByPattern) {
    EXPECT_EQ(At("*.txt").FileExistCount(0), 2);  // hidden files count too
    EXPECT_EQ(At("*.txt").FileExistCount(1), 4);
    EXPECT_EQ(At("*.*").FileExistCount(0), 3);  // folders are not files
    EXPECT_EQ(At("none*").FileExistCount(1), 0);
    EXPECT_EQ(At("").SubFolderExistCount(), 2);
    EXPECT_EQ(At("sub1").SubFolderExistCount(), 1);
    EXPECT_EQ(CQoPathString("Z:\\x\\*.*").FileExistCount(1), -1);  // no such drive is ready

    EXPECT_EQ(At("*.txt").FileDelete(1), 4);
    EXPECT_TRUE(platform::files::FileExists(root() + "f2.dat"));
    EXPECT_FALSE(platform::files::FileExists(root() + "sub1/deep/h.txt"));

    std::ofstream(root() + "sub1/deep/again.bin") << "x";
    EXPECT_EQ(At("sub1/").FolderDelete(1), 2);  // deep, then sub1
    EXPECT_FALSE(platform::files::FolderExists(root() + "sub1"));
    EXPECT_TRUE(platform::files::FolderExists(root() + "sub2"));
    EXPECT_EQ(At("sub*").FolderDelete(0), 1);
    EXPECT_FALSE(platform::files::FolderExists(root() + "sub2"));
}

int CountAndStopAt(CFileFind& find, long data) {
    auto* seen = reinterpret_cast<std::vector<std::string>*>(data);
    seen->push_back(find.GetFileName().str());
    return find.GetFileName() == "stop" ? 77 : 0;
}

TEST_F(CQoPathStringDisk, FindsFilesAndFolders) {
    std::vector<std::string> seen;
    EXPECT_EQ(CQoPathString::FindFile((root() + "*").c_str(), 1, CountAndStopAt,
                                      reinterpret_cast<long>(&seen)),
              0);
    EXPECT_EQ(seen, (std::vector<std::string>{"sub1", "sub2"}));  // never . and ..
    std::filesystem::create_directories(root() + "stop");
    seen.clear();
    EXPECT_EQ(CQoPathString::FindFile((root() + "s*").c_str(), 1, CountAndStopAt,
                                      reinterpret_cast<long>(&seen)),
              77);

    chmod((root() + "f2.dat").c_str(), 0444);
    CStringArray names;
    names.Add("stale");
    EXPECT_EQ(At("x.y").FindFile("*", 0, &names, 1, 1, 1), 3);
    EXPECT_EQ(At("x.y").FindFile("*", 0, &names, 0, 1, 1), 2);  // f2.dat is read-only
    EXPECT_EQ(At("x.y").FindFile("*", 0, &names, 1, 0, 1), 2);  // .hidden.txt is hidden
    ASSERT_EQ(names.GetSize(), 2);
    EXPECT_EQ(names[0], CString("f1.txt"));
    EXPECT_EQ(At("sub1/any.txt").FindFile("*", 1, &names, 1, 1, 1), 1);
    EXPECT_EQ(names[0], CString("deep"));
}

TEST_F(CQoPathStringDisk, StatusAndTimes) {
    CFileStatus status;
    ASSERT_EQ(At("f1.txt").GetStatus(status), 1);
    EXPECT_EQ(status.m_size, 6u);
    EXPECT_EQ(status.m_attribute, platform::files::kAttrArchive);
    EXPECT_EQ(status.m_szFullName.str(), root() + "f1.txt");
    EXPECT_EQ(At("none").GetStatus(status), 0);
    EXPECT_THROW(At("sub1").GetStatus(status), CFileException);

    // 2020-01-02 03:04:05.678 UTC.
    const std::uint64_t ticks = (1577934245ULL + 11644473600ULL) * 10000000ULL + 6780000ULL;
    const platform::win::FILETIME t{static_cast<platform::win::DWORD>(ticks),
                                    static_cast<platform::win::DWORD>(ticks >> 32)};
    ASSERT_EQ(platform::files::SetFileTimes(root() + "f1.txt", nullptr, &t),
              platform::files::FileError::Ok);
    platform::win::SYSTEMTIME st{};
    const platform::files::ScopedTimeZone tokyo("Asia/Tokyo");
    ASSERT_EQ(At("f1.txt").GetSystemTime(1, &st, 0), 1);
    EXPECT_EQ(st.wYear, 2020);
    EXPECT_EQ(st.wMonth, 1);
    EXPECT_EQ(st.wDay, 2);
    EXPECT_EQ(st.wDayOfWeek, 4);  // a Thursday
    EXPECT_EQ(st.wHour, 3);
    EXPECT_EQ(st.wMinute, 4);
    EXPECT_EQ(st.wSecond, 5);
    EXPECT_EQ(st.wMilliseconds, 678);
    ASSERT_EQ(At("f1.txt").GetSystemTime(1, &st, 1), 1);
    EXPECT_EQ(st.wHour, 12);  // Japan is nine hours ahead
    EXPECT_EQ(At("f1.txt").GetSystemTime(3, &st, 0), 0);
    EXPECT_EQ(st.wYear, 0);  // zeroed first
    EXPECT_EQ(At("none").GetSystemTime(1, &st, 0), 0);
    EXPECT_EQ(At("f1.txt").GetSystemTime(1, nullptr, 0), 0);
}

TEST_F(CQoPathStringDisk, VersionInformation) {
    platform::win::resources::VS_FIXEDFILEINFO info{};
    EXPECT_EQ(At("f1.txt").GetVersionInfo(&info), 0);
    const CQoPathString kernel(std::string(VT_BINARY_DIR) + "/bin/libMorvane.so");
    EXPECT_EQ(kernel.GetVersionInfo(nullptr), 0);
    ASSERT_EQ(kernel.GetVersionInfo(&info), 1);
    EXPECT_EQ(info.dwSignature, platform::win::resources::kFixedFileInfoSignature);
}

}  // namespace
