/*
 * Checks the path helpers by comparing their results with expected texts: tables of inputs for
 * splitting and joining, direct calls for module files, temporary folders and the search path. The
 * temporary folder and "PATH" belong to the whole process, so TempPathTest clears the folder after
 * each test and the "PATH" tests begin by setting a fixed value. The last test runs several
 * helpers together, since qoLoadLibrary splits the path, attaches its folder, loads the library
 * and detaches the folder again.
 */
#include "cad/kernel/util/path_util.h"

#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cfenv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "cad/kernel/util/local_resource.h"
#include "platform/files/test_folder.h"
#include "platform/files/user_folders.h"
#include "platform/win/process/process.h"

namespace {

using platform::files::ScopedEnv;

namespace resources = platform::win::resources;

// A missing variable gets a text of its own, so a check can tell it from one that is set but
// empty, and no string is built from a null pointer.
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr ? v : "(unset)";
}

// In "/work/a.b/c" the point stands before the last separator, so it starts no extension, and in
// "f.tar.gz" only the last point does. "D:" has no separator, so the name begins right after the
// drive and is empty.
TEST(PathUtilTest, SplitPath) {
    const struct {
        const char* path;
        const char* drive;
        const char* dir;
        const char* fname;
        const char* ext;
    } cases[] = {
        {"C:\\Prog\\#Conv.dll", "C:", "\\Prog\\", "#Conv", ".dll"},
        {"/work/a.b/c", "", "/work/a.b/", "c", ""},
        {"C:\\表.txt", "C:", "\\", "表", ".txt"},  // 95 5C: the 5C is no separator
        {"\\\\srv\\share\\f.tar.gz", "", "\\\\srv\\share\\", "f.tar", ".gz"},
        {"name", "", "", "name", ""},
        {"D:", "D:", "", "", ""},
        {"", "", "", "", ""},
    };
    for (const auto& c : cases) {
        char drive[3], dir[256], fname[256], ext[256];
        EXPECT_EQ(qoSplitPath(c.path, drive, dir, fname, ext), 1) << c.path;
        EXPECT_STREQ(drive, c.drive) << c.path;
        EXPECT_STREQ(dir, c.dir) << c.path;
        EXPECT_STREQ(fname, c.fname) << c.path;
        EXPECT_STREQ(ext, c.ext) << c.path;
    }
    EXPECT_EQ(qoSplitPath(nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    // Null outputs are skipped, so a caller can ask for one part alone.
    char ext[256];
    EXPECT_EQ(qoSplitPath("a/b.c", nullptr, nullptr, nullptr, ext), 1);
    EXPECT_STREQ(ext, ".c");
    // A name longer than its buffer is cut before the character that would not fit.
    std::string longName = "C:\\";
    for (int i = 0; i < 200; ++i) longName += "表";
    char fname[256];
    qoSplitPath(longName.c_str(), nullptr, nullptr, fname, nullptr);
    // The buffer leaves 255 bytes for text and each character takes two, so 127 whole characters
    // fit, which is 254 bytes.
    EXPECT_EQ(std::string(fname).size(), 254u);
}

// Base "C:\x\f" leaves the folder "C:/x/" to work on. The first ".." cuts it to "C:/", and the
// next two find no earlier slash and change nothing. Only a step followed by a separator is
// interpreted, so the closing ".." of "a\.." is appended as plain text.
TEST(PathUtilTest, RelativeToAbsolute) {
    const struct {
        const char* relative;
        const char* base;
        const char* result;
    } cases[] = {
        {"..\\data\\a.txt", "C:\\work\\proj\\f.p21", "C:\\work\\data\\a.txt"},
        {".\\a.txt", "C:\\work\\proj\\f.p21", "C:\\work\\proj\\a.txt"},
        {"..\\..\\..\\a.txt", "C:\\x\\f", "C:\\a.txt"},  // never above the root
        {"D:\\a.txt", "C:\\work\\f", "D:\\a.txt"},
        {"\\a.txt", "C:\\work\\f", "\\a.txt"},
        {"a.txt", "C:\\work\\proj", "C:\\work\\a.txt"},  // the base is the file proj
        {"sub/./b.txt", "C:\\work\\", "C:\\work\\sub\\b.txt"},
        {"..\\b.txt", "\\\\srv\\share\\dir\\f", "\\\\srv\\share\\b.txt"},
        {"..\\a", "C:\\ソ\\x\\f", "C:\\ソ\\a"},  // ソ is 83 5C
        {"a\\..", "C:\\w\\f", "C:\\w\\a\\.."},   // the last component stays as it is
        {"../data/a.txt", "/work/proj/f.p21", "/work/data/a.txt"},  // this platform's form
        {"/abs/a.txt", "/work/f", "/abs/a.txt"},
        {"a.txt", "f", "a.txt"},
    };
    // For a joined path the base alone picks the separator: "sub/./b.txt" on "C:\work\" comes out
    // with backslashes, while a base written with "/" keeps slashes.
    for (const auto& c : cases) {
        char result[kQoMaxPath];
        qoRelPathToAbs(result, c.relative, c.base);
        EXPECT_STREQ(result, c.result) << c.relative << " on " << c.base;
    }
    // The result never grows past its 260 bytes.
    const std::string longRelative = std::string(400, 'a') + ".txt";
    // The eight spare bytes, filled with 'x', show whether anything is written behind the 260 that
    // the function may use.
    char result[kQoMaxPath + 8];
    std::memset(result, 'x', sizeof result);
    qoRelPathToAbs(result, longRelative.c_str(), "C:\\w\\f");
    // The folder "C:\w\" has 5 bytes and the name 404. Of these 409 bytes 259 are kept, and the
    // terminating zero takes index 259, so index 260 is the first that must stay untouched.
    EXPECT_EQ(std::strlen(result), 259u);
    EXPECT_EQ(result[kQoMaxPath], 'x');
}

TEST(PathUtilTest, ModuleFileName) {
    const resources::ModuleHandle kernel = KernelExtensionModule().hModule;
    char buffer[1024];
    const DWORD n = qoGetModuleFileName(kernel, buffer, sizeof buffer);
    ASSERT_GT(n, 0u);
    EXPECT_THAT(std::string(buffer, n), ::testing::EndsWith("/libMorvane.so"));
    char small[4] = "xyz";
    // The needed size counts the terminating zero, hence one more than the length returned on
    // success. A result not below the size passed in therefore means that nothing was copied.
    EXPECT_EQ(qoGetModuleFileName(kernel, small, sizeof small), n + 1);  // the size it needs
    EXPECT_STREQ(small, "xyz");
    EXPECT_EQ(qoGetModuleFileName(nullptr, buffer, sizeof buffer),
              platform::win::process::ExecutablePath().size());
    EXPECT_EQ(std::string(buffer), platform::win::process::ExecutablePath());
    EXPECT_EQ(qoGetModuleFileName(kernel, nullptr, 10), 0u);
}

class TempPathTest : public ::testing::Test {
protected:
    // The setting outlives the fixture unless it is cleared, and the next test would start with
    // this test's folder. The destructor's body runs before folder_ is destroyed.
    ~TempPathTest() override { qoSetTempPath(nullptr); }
    platform::files::TestFolder folder_{"path_util_test"};
};

TEST_F(TempPathTest, TemporaryFolder) {
    const std::string privateFolder = platform::files::PrivateTempFolder();
    ASSERT_FALSE(privateFolder.empty());
    char buffer[kQoMaxPath];

    // A folder that does not exist is accepted here and passed over only when the path is asked
    // for, because existence is checked on each call.
    qoSetTempPath((folder_.path() + "/missing").c_str());
    EXPECT_EQ(qoGetTempPath(sizeof buffer, buffer), privateFolder.size());
    EXPECT_EQ(std::string(buffer), privateFolder);  // with its closing separator

    qoSetTempPath(folder_.path().c_str());  // exists, without a closing separator
    EXPECT_EQ(qoGetTempPath().str(), folder_.path() + "/");
    qoSetTempPath((folder_.path() + "/").c_str());
    EXPECT_EQ(qoGetTempPath().str(), folder_.path() + "/");

    char small[5];
    // Five bytes hold four characters and the zero. The folder is too long for a closing separator
    // to be added, so the result is simply its first four bytes.
    EXPECT_EQ(qoGetTempPath(sizeof small, small), 4u);
    EXPECT_EQ(std::string(small), folder_.path().substr(0, 4));
    EXPECT_EQ(qoGetTempPath(0, small), 0u);

    qoSetTempPath(nullptr);
    EXPECT_EQ(qoGetTempPath().str(), privateFolder);
}

TEST_F(TempPathTest, TemporaryFiles) {
    qoSetTempPath(folder_.path().c_str());
    const struct {
        const char* prefix;
        const char* start;
    } cases[] = {{nullptr, "Tem"}, {"abcdef", "abc"}, {"ab", "ab"}};
    for (const auto& c : cases) {
        const CString name = qoGetTempFileName(c.prefix);
        ASSERT_FALSE(name.IsEmpty());
        const std::filesystem::path path(name.str());
        // The folder part of the name ends in a separator, which parent_path() leaves out, so it
        // compares equal to the path without one.
        EXPECT_EQ(path.parent_path().string(), folder_.path());
        EXPECT_THAT(path.filename().string(), ::testing::StartsWith(c.start));
        EXPECT_EQ(path.extension().string(), ".tmp");
        // Four hexadecimal digits and the four characters of ".tmp" make the 8; "abcdef" counts as
        // "abc", giving 11.
        EXPECT_EQ(path.filename().string().size(), std::string(c.start).size() + 8);
        ASSERT_TRUE(std::filesystem::is_regular_file(path));
        EXPECT_EQ(std::filesystem::file_size(path), 0u);
    }
    // The first call has already created its file, so the second must find another name.
    EXPECT_NE(qoGetTempFileName("x"), qoGetTempFileName("x"));
}

TEST(PathUtilTest, SearchPathAttachAndDetach) {
    ScopedEnv path("PATH", "/usr/bin:/bin");
    EXPECT_EQ(qoAttachEnvPath("/opt/conv/"), "/usr/bin:/bin");
    EXPECT_EQ(Env("PATH"), "/opt/conv/:/usr/bin:/bin");
    // Detaching also returns the value before the change, so the folder still stands in the result
    // although "PATH" no longer holds it.
    EXPECT_EQ(qoDetachEnvPath("/opt/conv/"), "/opt/conv/:/usr/bin:/bin");
    EXPECT_EQ(Env("PATH"), "/usr/bin:/bin");

    EXPECT_EQ(qoDetachEnvPath("/not/there/"), "/usr/bin:/bin");  // nothing to take out
    EXPECT_EQ(Env("PATH"), "/usr/bin:/bin");
    EXPECT_EQ(qoAttachEnvPath(""), "/usr/bin:/bin");  // an empty folder adds nothing
    EXPECT_EQ(Env("PATH"), "/usr/bin:/bin");

    // Only a whole entry is taken out: "/a/" is the end of "/usr/a/" but not an entry.
    setenv("PATH", "/usr/a/:/a/:/bin", 1);
    // The search text is "/a/:". It is found first at index 4, inside "/usr/a/:", where the
    // character before it is 'r' and not ":". The match at index 8 follows a ":" and is cut out.
    qoDetachEnvPath("/a/");
    EXPECT_EQ(Env("PATH"), "/usr/a/:/bin");
    // A folder at the very end, without a following separator, stays.
    qoDetachEnvPath("/bin");
    EXPECT_EQ(Env("PATH"), "/usr/a/:/bin");

    unsetenv("PATH");
    // Without an old value the folder becomes the whole "PATH", with no ":" after it, and the
    // empty result stands for the missing value.
    EXPECT_EQ(qoAttachEnvPath("/opt/conv/"), "");
    EXPECT_EQ(Env("PATH"), "/opt/conv/");
    unsetenv("PATH");
    EXPECT_EQ(qoDetachEnvPath("/opt/conv/"), "");
    // Detaching from a missing "PATH" must not create an empty one.
    EXPECT_EQ(Env("PATH"), "(unset)");
}

// The test plug-in sees its folder in front of the search path while it loads, and the
// rounding mode it sets while it loads does not reach the caller.
TEST(PathUtilTest, LoadLibraryByPath) {
    ScopedEnv path("PATH", "/usr/bin:/bin");
    const std::string plugIn = VT_UTIL_PROBE;
    // The closing "/" is needed for the comparison below, because qoSplitPath keeps it in the
    // folder that qoLoadLibrary attaches.
    const std::string folder = std::filesystem::path(plugIn).parent_path().string() + "/";
    // The later check of the rounding mode says something only if the test starts in this mode.
    ASSERT_EQ(std::fegetround(), FE_TONEAREST);
    const resources::ModuleHandle module = qoLoadLibrary(plugIn.c_str());
    ASSERT_NE(module, nullptr) << resources::LastLoadError();
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
    EXPECT_EQ(Env("PATH"), "/usr/bin:/bin");
    // The symbol's address is used directly as the text, so the plug-in must export a character
    // array and not a pointer to one.
    const auto* seen = static_cast<const char*>(
        dlsym(resources::NativeHandle(module), "vt_probe_path_during_load"));
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(std::string(seen), folder + ":/usr/bin:/bin");
    EXPECT_EQ(resources::ModuleName(module), "VtUtilProbe");
    EXPECT_EQ(qoLoadLibrary(plugIn.c_str()), module);  // loaded once

    EXPECT_EQ(qoLoadLibrary((folder + "libNoSuchPlugIn.so").c_str()), nullptr);
    EXPECT_NE(resources::LastLoadError(), "");
    // The folder is detached after a failed load too.
    EXPECT_EQ(Env("PATH"), "/usr/bin:/bin");
    EXPECT_EQ(qoLoadLibrary(nullptr), nullptr);
}

}  // namespace
