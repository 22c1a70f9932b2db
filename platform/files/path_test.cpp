/*
 * Checks the path helpers against tables of literal paths, many with characters whose trail byte
 * equals a backslash. The literals must be compiled as CP932, which the static_assert enforces,
 * since the expected offsets count CP932 bytes. Apart from the working folder read in the last
 * test, no outside state is used.
 */
#include "platform/files/path.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>

namespace platform::files {
namespace {

// "表" is 95 5C and "ソ" is 83 5C: their trail bytes are the backslash's byte.
static_assert(sizeof("表") == 3 && "表"[1] == '\\', "the sources must be built as CP932");

TEST(SplitPath, CutsFolderNameAndExtensionLeadByteAware) {
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
        const char* extension;
    };
    // Folder, name and extension joined give the input with "/" separators. ".." has no extension
    // although it ends in a dot, and "dir/" has neither name nor extension.
    const Case cases[] = {
        {"C:\\data\\表\\a.txt", "C:/data/表/", "a", ".txt"},
        {"表\\a.txt", "表/", "a", ".txt"},
        {"dir\\表", "dir/", "表", ""},
        {"ソフト\\図面.P21", "ソフト/", "図面", ".P21"},
        {"a.b/c", "a.b/", "c", ""},
        {"/x/.profile", "/x/", "", ".profile"},
        {"x\\..", "x/", "..", ""},
        {"archive.tar.gz", "", "archive.tar", ".gz"},
        {"dir/", "dir/", "", ""},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        const PathParts parts = SplitPath(c.path);
        EXPECT_EQ(parts.folder, c.folder) << c.path;
        EXPECT_EQ(parts.name, c.name) << c.path;
        EXPECT_EQ(parts.extension, c.extension) << c.path;
    }
}

TEST(PathText, TrailingSeparatorsAndJoinNeverTakeATrailByte) {
    EXPECT_FALSE(HasTrailingSeparator("表"));
    // The last character starts at byte 4 and its second byte is 5C; a test of the last byte alone
    // would report a separator.
    EXPECT_FALSE(HasTrailingSeparator("dir\\ソ"));
    EXPECT_TRUE(HasTrailingSeparator("表\\"));
    EXPECT_TRUE(HasTrailingSeparator("a/"));
    EXPECT_FALSE(HasTrailingSeparator(""));

    EXPECT_EQ(IncludeTrailingSeparator("表"), "表/");
    EXPECT_EQ(IncludeTrailingSeparator("a\\b\\"), "a/b/");
    EXPECT_EQ(IncludeTrailingSeparator(""), "");
    EXPECT_EQ(ExcludeTrailingSeparator("表"), "表");
    EXPECT_EQ(ExcludeTrailingSeparator("a\\\\"), "a");
    EXPECT_EQ(ExcludeTrailingSeparator("/"), "/");

    EXPECT_EQ(JoinPath("表", "a.txt"), "表/a.txt");
    EXPECT_EQ(JoinPath("a\\", "b\\c"), "a/b/c");
    EXPECT_EQ(JoinPath("", "x"), "x");
    // An absolute name replaces the folder instead of being appended to it.
    EXPECT_EQ(JoinPath("a", "/abs"), "/abs");
    EXPECT_EQ(NormalizeSeparators("表\\ソ\\x"), "表/ソ/x");
}

// Where the drive, the last separator, the name and the extension lie.
TEST(AnalysePath, FindsThePartsLeadByteAware) {
    constexpr size_t none = std::string_view::npos;
    struct Case {
        const char* path;
        size_t driveEnd, lastSeparator, nameStart, extensionStart;
        bool trailing;
    };
    // Offsets are in bytes, so each double-byte character counts two. In the first case the
    // separators are at 2 and 5, "ソ" fills 6 and 7, and the dot is at 8. Without a dot, the
    // extension start is the path's size.
    const Case cases[] = {
        {"C:\\表\\ソ.txt", 2, 5, 6, 8, false},
        {"c:/表", 2, 2, 3, 5, false},
        {"C:ソ能.a.b", 2, none, 2, 8, false},
        {"\\\\srv\\share\\能.x", 11, 11, 12, 14, false},
        {"\\\\srv\\share", 11, 5, 6, 11, false},
        {"表", 0, none, 0, 2, false},  // the trail byte 5C is no separator
        {"dir/表\\", 0, 6, 7, 7, true},
        {".profile", 0, none, 0, 0, false},
        {"", 0, none, 0, 0, false},
    };
    for (const Case& c : cases) {
        const PathAnatomy a = AnalysePath(c.path);
        EXPECT_EQ(a.driveEnd, c.driveEnd) << c.path;
        EXPECT_EQ(a.lastSeparator, c.lastSeparator) << c.path;
        EXPECT_EQ(a.nameStart, c.nameStart) << c.path;
        EXPECT_EQ(a.extensionStart, c.extensionStart) << c.path;
        EXPECT_EQ(a.trailingSeparator, c.trailing) << c.path;
    }
    // The drive letter alone is not enough: a separator must follow the colon, so "C:x" counts as
    // relative.
    EXPECT_TRUE(IsAbsolutePath("C:\\x"));
    EXPECT_TRUE(IsAbsolutePath("c:/"));
    EXPECT_FALSE(IsAbsolutePath("C:x"));
}

TEST(ToAbsolutePath, ResolvesDotsByTextAndKeepsNetworkNames) {
    struct Case {
        const char* path;
        const char* base;
        const char* absolute;
    };
    // A relative base is not covered here; each base is absolute and is itself resolved first, so
    // "\top\x\.." becomes "/top" before "sub" is added. Bases given as "/ignored" must leave no
    // trace in the result, because the path brings its own root.
    const Case cases[] = {
        {"x\\..\\y", "/base", "/base/y"},      {"..\\..\\..", "/a", "/"},
        {"/a/./b//c/", "/ignored", "/a/b/c/"}, {"表\\.\\ソ", "/m", "/m/表/ソ"},
        {"sub", "\\top\\x\\..", "/top/sub"},   {"\\\\srv\\share\\d", "/ignored", "//srv/share/d"},
        // A drive letter is the root of its path and of the paths taken from it.
        {"C:\\a\\..\\..\\b", "/ignored", "C:/b"}, {"c:x\\", "/ignored", "c:/x/"},
        {"x\\表", "D:\\base", "D:/base/x/表"},
    };
    for (const Case& c : cases) EXPECT_EQ(ToAbsolutePath(c.path, c.base), c.absolute) << c.path;

    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // The folder is passed as getcwd gives it, without the conversion to CP932 made for an empty
    // base, so the comparison counts on a working folder with an ASCII name.
    EXPECT_EQ(ToAbsolutePath("x/y"), ToAbsolutePath("x/y", cwd));
    EXPECT_TRUE(IsAbsolutePath(ToAbsolutePath("x")));
}

}  // namespace
}  // namespace platform::files
