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
    EXPECT_EQ(JoinPath("a", "/abs"), "/abs");
    EXPECT_EQ(NormalizeSeparators("表\\ソ\\x"), "表/ソ/x");
}

TEST(ToAbsolutePath, ResolvesDotsByTextAndKeepsNetworkNames) {
    struct Case {
        const char* path;
        const char* base;
        const char* absolute;
    };
    const Case cases[] = {
        {"x\\..\\y", "/base", "/base/y"},      {"..\\..\\..", "/a", "/"},
        {"/a/./b//c/", "/ignored", "/a/b/c/"}, {"表\\.\\ソ", "/m", "/m/表/ソ"},
        {"sub", "\\top\\x\\..", "/top/sub"},   {"\\\\srv\\share\\d", "/ignored", "//srv/share/d"},
    };
    for (const Case& c : cases) EXPECT_EQ(ToAbsolutePath(c.path, c.base), c.absolute) << c.path;

    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(ToAbsolutePath("x/y"), ToAbsolutePath("x/y", cwd));
    EXPECT_TRUE(IsAbsolutePath(ToAbsolutePath("x")));
}

}  // namespace
}  // namespace platform::files
