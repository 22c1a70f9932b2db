/*
 * Checks the path helpers on real files in a test folder and on plain strings, then runs a table
 * of entry names through IsSafeEntryName. The first test builds on itself: f.txt, written early,
 * serves the later size and time checks. Size and time are preset to odd values, which shows that
 * a helper leaves its output alone when the file is missing.
 */
#include "desktop/launch/pack/pack_paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/files/files.h"
#include "platform/files/test_folder.h"

namespace fs = std::filesystem;

namespace {

// The stream is a temporary that closes at the end of the statement, so the bytes are in the file
// before a helper looks.
void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::int64_t MTime(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_mtim.tv_sec : -1;
}

TEST(PackPaths, HelpersOnPathsAndFolders) {
    platform::files::TestFolder folder("pack-paths");
    const std::string base = folder.path() + "/";
    EXPECT_EQ(GetPathKind(""), 0);
    EXPECT_EQ(GetPathKind(base + "none"), 0);
    EXPECT_EQ(GetPathKind(folder.path()), 1);
    WriteAll(base + "f.txt", "x");
    EXPECT_EQ(GetPathKind(base + "f.txt"), 2);
    // Found although the file was written as f.txt: letter case does not count.
    EXPECT_TRUE(IsFile(base + "F.TXT"));
    EXPECT_TRUE(IsFolder(base));
    EXPECT_EQ(GetFolderOfPath("C:\\Vettore\\BIN\\a.dll"), "C:\\Vettore\\BIN\\");
    // In CP932 the second byte of this character is 5C, the code of the backslash; a bytewise
    // search would cut the character in two.
    EXPECT_EQ(GetFolderOfPath("表\\a"), "表\\");
    EXPECT_EQ(GetFolderOfPath("表"), "");
    EXPECT_EQ(RemoveTrailingBackslash("a\\b\\"), "a\\b");
    EXPECT_EQ(RemoveTrailingBackslash("ソ"), "ソ");
    EXPECT_EQ(ChangeExtension("a/b.bmp", ".dat"), "a/b.dat");
    // Folders are made with their parents; a name with a dot is a folder like any other.
    CreateFolderPath(base + "x.y\\z\\w.v\\");
    EXPECT_TRUE(fs::is_directory(base + "x.y/z/w.v"));
    std::uint64_t size = 7;
    GetFileSizeByName(base + "none", size);
    EXPECT_EQ(size, 7u);
    GetFileSizeByName(base + "f.txt", size);
    EXPECT_EQ(size, 1u);
    platform::win::FILETIME time{1, 2};
    GetLastWriteTime(base + "none", time);
    EXPECT_EQ(time.dwLowDateTime, 1u);
    // A whole number of seconds, since MTime compares seconds alone.
    const platform::win::FILETIME when = platform::files::UnixTimeToFileTime(1234567890, 0);
    SetLastWriteTime(base + "f.txt", when);
    EXPECT_EQ(MTime(base + "f.txt"), 1234567890);
    GetLastWriteTime(base + "f.txt", time);
    EXPECT_EQ(time.dwLowDateTime, when.dwLowDateTime);
    EXPECT_EQ(time.dwHighDateTime, when.dwHighDateTime);
}

TEST(PackPaths, SafeEntryNames) {
    // Lengths 255 and 256 are the two sides of the limit, and "a..b" passes because its dots are
    // not a component of their own.
    const struct {
        std::string name;
        bool safe;
    } cases[] = {
        {"Vettore\\BIN\\a.dll", true},
        {"Vettore/BIN/a.dll", true},
        {"表\\ソ.txt", true},  // trail bytes 5C, never separators
        {"a..b", true},
        {"./a", true},
        {std::string(255, 'x'), true},
        {"", false},
        {std::string(256, 'x'), false},
        {"/etc/passwd", false},
        {"\\server\\share", false},
        {"C:\\a", false},
        {"z:a", false},
        {"..", false},
        {"a/..", false},
        {"a\\..\\b", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsSafeEntryName(c.name), c.safe) << c.name;
}

}  // namespace
