// Paths, files, temporary files and the text, path and clock helpers.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/comfile.h"
#include "cad/pdfimport/common/file_testing.h"
#include "cad/pdfimport/common/locale_testing.h"
#include "cad/pdfimport/common/textutil.h"
#include "cad/pdfimport/pdf/syswrap.h"

namespace {

std::vector<std::string> Components(const Ccomdirname& d) {
    std::vector<std::string> out;
    for (int i = 0; i < d.GetCount(); ++i) out.emplace_back(d.GetString(i));
    return out;
}

TEST(Paths, NamesExtensionsAndComponents) {
    LoadJapaneseLocale();
    EXPECT_STREQ(com_getfilename("a\\b/c.txt"), "c.txt");
    EXPECT_STREQ(com_getextension("a\\b/c.txt", 1), ".txt");
    EXPECT_STREQ(com_getextension("a\\b/c.txt", 0), "txt");
    EXPECT_EQ(com_getextension("dir.d/file", 1), nullptr);
    EXPECT_EQ(com_getextension("dir/", 1), nullptr);
    // "表" and "ソ" end in 0x5C: they are never separators.
    EXPECT_STREQ(com_getfilename("d\\表ソ.txt"), "表ソ.txt");

    Ccomfilename name;
    ASSERT_EQ(name.Parse("C:\\dir\\\\sub\\file.tar.gz"), 0);
    EXPECT_STREQ(name.GetRoot(), "C:");
    EXPECT_EQ(name.IsAbsolute(), 1);
    EXPECT_EQ(Components(name), (std::vector<std::string>{"dir", "sub", "file.tar.gz"}));
    EXPECT_STREQ(name.GetBaseNameText(), "file.tar");
    ASSERT_EQ(name.Parse("rel/x"), 0);
    EXPECT_STREQ(name.GetRoot(), "");
    EXPECT_EQ(name.IsAbsolute(), 0);
    EXPECT_EQ(Components(name), (std::vector<std::string>{"rel", "x"}));
    ASSERT_EQ(name.Parse("\\\\server\\share\\表"), 0);
    EXPECT_EQ(name.IsUnc(), 1);
    EXPECT_STREQ(name.GetRoot(), "server");
    int share = 0;
    EXPECT_STREQ(name.GetComponent(0, &share), "share");
    EXPECT_EQ(share, 1);
    EXPECT_STREQ(name.GetFileName(), "表");
    EXPECT_EQ(name.Parse(""), -200);
}

TEST(Paths, DirAndFileParts) {
    LoadJapaneseLocale();
    struct Case {
        const char* path;
        const char* dir;
    } cases[] = {{"a/b/c", "a/b"}, {"a//b", "a"}, {"a/b/", "a/b"}, {"C:\\name", "C:"}, {"/name", ""},
                 {"name", "."},    {"", "."},     {nullptr, "."},  {"表\\ソ", "表"}};
    for (const Case& c : cases) {
        Cwstring out;
        EXPECT_STREQ(com_getdirpart(c.path, &out), c.dir) << (c.path ? c.path : "null");
    }
    const char* path = "folder/File.txt";
    EXPECT_EQ(com_getfilepart(path), path + 7);
    const char* folder = "folder/";
    EXPECT_STREQ(com_getfilepart(folder), "");
    EXPECT_EQ(com_getfilepart(nullptr), nullptr);
}

TEST(Files, DeleteMoveAttributesAndSize) {
    const std::string file = TestFile("ro.txt", "12345");
    EXPECT_EQ(com_getfilesize(file.c_str()), 5);
    EXPECT_EQ(com_isfile(file.c_str(), 0), 1);
    EXPECT_EQ(com_isdir(file.c_str(), 0), 0);
    std::int64_t attributes = 0;
    EXPECT_EQ(IsReadOnlyFile(file.c_str(), &attributes), 0);
    EXPECT_EQ(ClearReadOnly(file.c_str()), 0);
    chmod(file.c_str(), 0444);
    EXPECT_EQ(IsReadOnlyFile(file.c_str(), &attributes), 1);
    EXPECT_EQ(attributes & 1, 1);
    EXPECT_EQ(com_deletefile(file.c_str()), 0);
    EXPECT_EQ(com_isexist(file.c_str(), 0), 0);

    const std::string missing = file + ".missing";
    EXPECT_EQ(com_deletefile(missing.c_str()), -31);
    EXPECT_EQ(GetFileAttr(missing.c_str()), -20);
    EXPECT_EQ(com_getfilesize(missing.c_str()), -31);
    EXPECT_EQ(com_deletefile(""), -200);

    const std::string from = TestFile("from.txt", "x");
    const std::string to = from + ".moved";
    EXPECT_EQ(com_movefile(from.c_str(), to.c_str()), 0);
    EXPECT_EQ(com_isfile(to.c_str(), 0), 1);
    EXPECT_EQ(com_movefile(from.c_str(), to.c_str()), -31);

    Cwstring full, dir, part;
    EXPECT_EQ(GetFullPathParts("/a/b/../c.txt", &full, &dir, &part), 0);
    EXPECT_STREQ(full.GetStr(), "/a/c.txt");
    EXPECT_STREQ(dir.GetStr(), "/a");
    EXPECT_STREQ(part.GetStr(), "c.txt");
}

// A temporary name is made exclusively and kept for its holder: it exists as an empty
// file of this user only, and it goes with the holder.
TEST(Files, TemporaryNamesAreTakenAtOnce) {
    std::string name;
    {
        Ccomlocaltmp holder;
        int status = 0;
        const char* made = holder.Create("", "brk", ".pdf", 0, &status);
        ASSERT_NE(made, nullptr) << status;
        name = made;
        EXPECT_EQ(name.substr(name.size() - 8), ".tmp.pdf");
        struct stat info {};
        ASSERT_EQ(stat(name.c_str(), &info), 0);
        EXPECT_EQ(info.st_size, 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        Cwstring second;
        ASSERT_NE(com_tempfilename("", "brk", ".pdf", 0, &second, &status), nullptr);
        EXPECT_NE(name, second.GetStr());
        com_deletefile(second.GetStr());
    }
    EXPECT_EQ(com_isexist(name.c_str(), 0), 0);
    char folder[512];
    EXPECT_GT(com_gettemppath(folder, sizeof folder), 0);
    EXPECT_EQ(com_gettemppath(folder, 2), -31);
}

TEST(TextHelpers, ExpandRefsInOnePass) {
    setenv("BRK_HOME", "C:\\data\\", 1);
    setenv("BRK_SELF", "%BRK_SELF%", 1);
    unsetenv("BRK_UNSET");
    Cstrtbl table;
    for (const char* s : {"VRD", "", "dir", "out"}) table.AddString(s);
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"%BRK_HOME%\\x", "C:\\data\\x"},
        {"%BRK_UNSET%/f", "./f"},
        {"a<vrd>b", "ab"},
        {"<Dir>/<none>", "out/"},
        {"50% off", "50% off"},
        {"%%<>", ""},
        // A variable whose value names itself is expanded once, not without end.
        {"%BRK_SELF%", "%BRK_SELF%"},
    };
    for (const Case& c : cases) {
        Cwstring out;
        EXPECT_EQ(com_expandrefs(c.text, &table, &out), 0);
        EXPECT_STREQ(out.GetStr(), c.expected) << c.text;
    }
    // No fixed buffers: a text far over 2 KB expands whole.
    const std::string longText(10000, 'x');
    Cwstring out;
    com_expandrefs((longText + "<dir>").c_str(), &table, &out);
    EXPECT_EQ(out.GetLength(), 10003);
}

TEST(TextHelpers, TimeByKind) {
    Ccomtm t;
    t.year = 2017;
    t.mon = 3;
    t.mday = 5;
    t.hour = 9;
    t.min = 7;
    t.sec = 3;
    t.wday = 0;
    char out[64];
    EXPECT_EQ(com_timebykind(8, &t, nullptr), 29);
    EXPECT_EQ(com_timebykind(12, &t, nullptr), 29);
    EXPECT_EQ(com_timebykind(9, &t, nullptr), 117);
    EXPECT_EQ(com_timebykind(19, &t, out), -1);
    EXPECT_EQ(com_timebykind(18, &t, out), 0);
    EXPECT_STREQ(out, "2017/03/05 09:07:03");
    EXPECT_EQ(com_timebykind(0, &t, out), 0);
    EXPECT_STREQ(out, "Sun Mar  5 09:07:03 2017");
    EXPECT_EQ(com_nowtime(1, nullptr) >= 2024, true);
    char cwd[4096];
    EXPECT_NE(com_getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(com_getcwd(cwd, 1), nullptr);
    EXPECT_STREQ(cwd, "");
}

}  // namespace
