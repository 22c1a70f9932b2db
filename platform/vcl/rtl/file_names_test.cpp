/*
 * Checks the file-name functions on both separators, on drive and root paths, and on double-byte
 * names whose last byte equals a backslash. One table feeds the four extracting functions, and
 * smaller tests cover changing the extension and adding or removing the end delimiter.
 */
#include "platform/vcl/rtl/file_names.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::vcl;

// One path with the result expected from each of the four extracting functions.
struct Case {
    const char* path;
    const char* filePath;
    const char* fileDir;
    const char* fileName;
    const char* fileExt;
};

// "表" ends in 0x5C and "ソ" too: neither may cut the path.
const Case kCases[] = {
    {"C:\\a\\b.txt", "C:\\a\\", "C:\\a", "b.txt", ".txt"},
    {"/work/表/ソ.XML", "/work/表/", "/work/表", "ソ.XML", ".XML"},
    {"表ソ.p21", "", "", "表ソ.p21", ".p21"},
    {"C:\\b", "C:\\", "C:\\", "b", ""},
    {"C:b.x", "C:", "C:", "b.x", ".x"},
    {"\\b", "\\", "\\", "b", ""},
    {"a.b\\c", "a.b\\", "a.b", "c", ""},
    {"dir/.profile", "dir/", "dir", ".profile", ".profile"},
    {"", "", "", "", ""},
};

// The path is printed with a failure, since the checks share one loop.
TEST(FileNames, ExtractParts) {
    for (const Case& c : kCases) {
        EXPECT_EQ(c.filePath, ExtractFilePath(c.path)) << c.path;
        EXPECT_EQ(c.fileDir, ExtractFileDir(c.path)) << c.path;
        EXPECT_EQ(c.fileName, ExtractFileName(c.path)) << c.path;
        EXPECT_EQ(c.fileExt, ExtractFileExt(c.path)) << c.path;
    }
}

TEST(FileNames, ChangeExtension) {
    EXPECT_EQ("a/b.sfc", ChangeFileExt("a/b.p21", ".sfc"));
    // The dot in the folder name is no extension, so the new one is added and nothing is cut.
    EXPECT_EQ("a.b/c.sfc", ChangeFileExt("a.b/c", ".sfc"));
    // An empty extension takes the old one off together with its dot.
    EXPECT_EQ("表", ChangeFileExt("表.txt", ""));
}

TEST(FileNames, TrailingDelimiters) {
    // The added delimiter follows the kind the path already uses.
    EXPECT_EQ("a\\b\\", IncludeTrailingPathDelimiter("a\\b"));
    EXPECT_EQ("a/b/", IncludeTrailingPathDelimiter("a/b"));
    EXPECT_EQ("a/b/", IncludeTrailingPathDelimiter("a/b/"));
    // A path ending in the trail byte 0x5C of "表" gets its delimiter.
    EXPECT_EQ("x/表/", IncludeTrailingPathDelimiter("x/表"));
    // The trail byte at the end must survive, since cutting it would leave half a character.
    EXPECT_EQ("x/表", ExcludeTrailingPathDelimiter("x/表"));
    EXPECT_EQ("x/表", ExcludeTrailingPathDelimiter("x/表/"));
}

}  // namespace
