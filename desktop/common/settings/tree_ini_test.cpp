#include "desktop/common/settings/tree_ini.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "desktop/common/files/file_tools.h"
#include "desktop/common/files/test_files.h"
#include "platform/files/files.h"
#include "platform/files/test_folder.h"
#include "platform/threads/test_processor_time.h"

namespace {

using platform::files::TestFolder;

const char kSample[] = "preamble\r\n[A]\r\nx=1\r\n [B]\r\n z=2\r\n";

TEST(TreeIni, ReadsNestedSectionsAndWritesThemBack) {
    TestFolder dir("treeini");
    WriteTestFile(dir.path() + "/s.ini", kSample);
    TTreeIni tree(dir.path() + "/S.INI");  // names are found without regard to case
    EXPECT_FALSE(tree.Modified);
    EXPECT_EQ(tree.ReadString("\\A\\B", "z", ""), "2");
    TTreeIniItem* a = tree.FindPath("A");
    TTreeIniItem* b = tree.FindPath("A\\B");
    EXPECT_EQ(a->Level, 1);
    EXPECT_EQ(b->Level, 2);
    EXPECT_EQ(b->Parent, a);
    EXPECT_EQ(b->GetPath(), "\\A\\B");
    EXPECT_EQ(a->Lines.GetText(), "x=1\r\n");
    EXPECT_EQ(tree.Lines.Strings(0), "preamble");

    // A change marks the tree; the text is regenerated after the preamble.
    tree.GetSection("A")->Add("y=2");
    EXPECT_TRUE(tree.Modified);
    tree.SaveToFile(dir.path() + "/out.ini", 0);
    EXPECT_EQ(ReadTestFile(dir.path() + "/out.ini"),
              "preamble\r\n[A]\r\nx=1\r\ny=2\r\n\r\n [B]\r\n z=2\r\n\r\n");
    EXPECT_TRUE(tree.Modified);  // written elsewhere than to its own file
    tree.SaveToFile("", 0);
    EXPECT_FALSE(tree.Modified);
    EXPECT_EQ(ReadTestFile(dir.path() + "/s.ini"), ReadTestFile(dir.path() + "/out.ini"));
}

TEST(TreeIni, PathsFoldSeparatorsAndIgnoreCase) {
    TTreeIni tree;
    TTreeIniItem* node = tree.FindPath("A\\B");
    for (const char* path : {"\\A\\B", "\\A\\\\B", "\\A\\B\\", "\\\\A\\B", "a\\b"})
        EXPECT_EQ(tree.FindPath(path), node) << path;
    EXPECT_EQ(node->Name, "b");  // as last spelled
    EXPECT_EQ(tree.FindPath(""), &tree);
    EXPECT_EQ(tree.GetCount(), 1);
    EXPECT_FALSE(tree.Modified);  // looking up never marks
}

TEST(TreeIni, TypedReads) {
    TTreeIni tree;
    TExtStringList& lines = tree.FindPath("S")->Lines;
    for (const char* line : {"t=true", "cap=True", "e=", "n=12", "bad=12a", "eq=a=b", " sp = x "})
        lines.Add(line);
    struct BoolCase {
        const char* name;
        bool def;
        bool expected;
    };
    const BoolCase bools[] = {{"t", true, false},
                              {"CAP", false, true},
                              {"e", true, true},
                              {"missing", true, true},
                              {"n", true, false}};
    for (const BoolCase& c : bools)
        EXPECT_EQ(tree.ReadBool("S", c.name, c.def), c.expected) << c.name;
    EXPECT_EQ(tree.ReadInteger("S", "N", 0), 12);
    EXPECT_EQ(tree.ReadInteger("S", "bad", -1), -1);
    EXPECT_EQ(tree.ReadInteger("S", "e", -1), -1);
    EXPECT_EQ(tree.ReadString("S", "e", "def"), "");
    EXPECT_EQ(tree.ReadString("S", "missing", "def"), "def");
    EXPECT_EQ(tree.ReadString("S", "eq", ""), "a=b");
    EXPECT_EQ(tree.ReadString("S", " sp ", ""), " x ");
    EXPECT_EQ(GetStringsValueSafe(nullptr, "t"), "");
}

TEST(TreeIni, HeadersAndSections) {
    TestFolder dir("treeini");
    // [A\B] makes both in one step; a repeated section replaces the lines of the first;
    // "[‐" ends with a trail byte 0x5D, not with "]", and is a line of text.
    WriteTestFile(dir.path() + "/h.ini",
                  "[A\\B]\r\nk=1\r\n[C]\r\nold=1\r\n[‐\r\n[C]\r\nnew=2\r\n\r\n[\\D]\r\n q=1\r\n");
    TTreeIni tree(dir.path() + "/h.ini");
    EXPECT_EQ(tree.FindPath("A\\B")->Level, 2);
    EXPECT_EQ(tree.ReadString("A\\B", "k", ""), "1");
    EXPECT_EQ(tree.GetSection("C")->GetText(), "new=2\r\n");
    // A header whose name starts with a separator names a node one level down, and it
    // stays there through saving and loading.
    EXPECT_EQ(tree.FindPath("D")->Level, 1);
    EXPECT_EQ(tree.ReadString("D", "q", ""), "1");
    tree.GetSection("D")->Add("r=2");
    tree.SaveToFile(dir.path() + "/h2.ini", 0);
    TTreeIni again(dir.path() + "/h2.ini");
    EXPECT_EQ(again.ReadString("D", "q", ""), "1");
    EXPECT_EQ(again.FindPath("D")->Level, 1);
    EXPECT_EQ(again.ReadString("A\\B", "k", ""), "1");

    // A header that names no node ("[]", "[\]") leads back to the root: the text read so
    // far stays, and the sections after it are read as usual.
    WriteTestFile(dir.path() + "/e.ini",
                  "pre\r\n[A]\r\nx=1\r\n[]\r\n[B]\r\ny=2\r\n[\\]\r\n[C]\r\n");
    TTreeIni empty(dir.path() + "/e.ini");
    EXPECT_EQ(empty.Lines.GetCount(), 8);
    EXPECT_EQ(empty.ReadString("B", "y", ""), "2");
    EXPECT_EQ(empty.FindPath("B")->Level, 1);
    empty.GetSection("C")->Add("z=3");
    EXPECT_EQ(empty.GetSection("")->GetText(),
              "pre\r\n[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n\r\n[C]\r\nz=3\r\n\r\n");
}

TEST(TreeIni, ThePreambleSurvivesWhateverTheFirstHeaderLooksLike) {
    TestFolder dir("treeini");
    struct Case {
        const char* file;
        const char* written;
    };
    const Case cases[] = {
        {"pre\r\n", "pre\r\n[Q]\r\nk=v\r\n\r\n"},  // no section yet
        {"pre\r\n[A\\B]\r\nk=1\r\n", "pre\r\n[A]\r\n\r\n [B]\r\n k=1\r\n\r\n[Q]\r\nk=v\r\n\r\n"},
        {"pre\r\n [A]\r\nk=1\r\n", "pre\r\n[A]\r\nk=1\r\n\r\n[Q]\r\nk=v\r\n\r\n"},
        {"[A]\r\nk=1\r\n", "[A]\r\nk=1\r\n\r\n[Q]\r\nk=v\r\n\r\n"},
    };
    for (const Case& c : cases) {
        WriteTestFile(dir.path() + "/p.ini", c.file);
        TTreeIni tree(dir.path() + "/p.ini");
        tree.GetSection("Q")->Add("k=v");
        EXPECT_EQ(tree.GetSection("")->GetText(), c.written) << c.file;
        EXPECT_EQ(tree.GetSection("")->GetText(), c.written) << c.file;  // and again
    }
}

TEST(TreeIni, LoadModesAndAutomaticSave) {
    TestFolder dir("treeini");
    WriteTestFile(dir.path() + "/a.ini", kSample);

    // Without a file: a mode 2 load adopts the file and leaves the tree unmodified.
    auto tree = std::make_unique<TTreeIni>();
    tree->LoadFromFile(dir.path() + "/missing.ini", 2);
    EXPECT_EQ(tree->GetCount(), 0);
    EXPECT_EQ(tree->FileName, "");
    tree->LoadFromFile(dir.path() + "/a.ini", 2);
    EXPECT_EQ(tree->FileName, dir.path() + "/a.ini");
    EXPECT_FALSE(tree->Modified);
    static_cast<TExtStringList*>(tree->GetSection("A"))->SetValue("x", "9");
    EXPECT_TRUE(tree->Modified);
    tree.reset();  // no Name: nothing is saved
    EXPECT_EQ(ReadTestFile(dir.path() + "/a.ini"), kSample);

    // A mode 2 load into a tree that has its file already leaves it modified.
    TTreeIni other(dir.path() + "/a.ini");
    other.LoadFromFile(dir.path() + "/a.ini", 2);
    EXPECT_TRUE(other.Modified);
    other.LoadFromFile("", 3);
    EXPECT_FALSE(other.Modified);

    // Created with a file: destroyed modified, it saves itself there (the folder is made).
    {
        TTreeIni saved(dir.path() + "/new/b.ini");
        EXPECT_EQ(saved.Name, dir.path() + "/new/b.ini");
        saved.GetSection("Q")->Add("k=v");
    }
    EXPECT_EQ(ReadTestFile(dir.path() + "/new/b.ini"), "[Q]\r\nk=v\r\n\r\n");
}

TEST(TreeIni, RecordFilesAreScrambledLengthPrefixedLines) {
    TestFolder dir("treeini");
    // "[A]" and "x=1", flag 1, each byte rotated left by 3: made apart from the programs.
    const std::string bytes = FromTestHex("010200000004000000da0aea0004000000c3e98900");
    WriteTestFile(dir.path() + "/a.tin", bytes);
    TTreeIni tree(dir.path() + "/a.tin");
    EXPECT_EQ(tree.ReadString("A", "x", ""), "1");
    tree.SaveToFile(dir.path() + "/b.tin", 1);
    EXPECT_EQ(ReadTestFile(dir.path() + "/b.tin"), bytes);  // unmodified: the text as read
    tree.GetSection("A")->Add("y=2");
    tree.SaveToFile(dir.path() + "/c.tin", 0);
    TExtStringList written;
    written.LoadFromRecordFile(dir.path() + "/c.tin");
    EXPECT_EQ(written.GetText(), "[A]\r\nx=1\r\ny=2\r\n\r\n");

    TExtStringList lines;
    lines.Add("stale");
    WriteTestFile(dir.path() + "/empty.tin", std::string("\1\0\0\0\0", 5));
    lines.LoadFromRecordFile(dir.path() + "/empty.tin");
    EXPECT_EQ(lines.GetCount(), 0);
    lines.LoadFromRecordFile(dir.path() + "/missing.tin");
    EXPECT_EQ(lines.GetCount(), 0);

    // Records that end early, or lengths and counts the file cannot hold, raise.
    for (const std::string& bad : {bytes.substr(0, bytes.size() - 1), std::string("\1\3\0\0", 4),
                                   std::string("\0\1\0\0\0\xFF\xFF\xFF\x7F"
                                               "ab",
                                               11),
                                   std::string("\0\xFF\xFF\xFF\x7F\2\0\0\0a\0", 11)}) {
        WriteTestFile(dir.path() + "/bad.tin", bad);
        EXPECT_THROW(lines.LoadFromRecordFile(dir.path() + "/bad.tin"), vcl::EReadError);
    }
    // A plain record file reads too; the text stops at the first zero.
    WriteTestFile(dir.path() + "/plain.tin", std::string("\0\1\0\0\0\5\0\0\0ab\0cd", 14));
    lines.LoadFromRecordFile(dir.path() + "/plain.tin");
    EXPECT_EQ(lines.GetText(), "ab\r\n");
}

TEST(TreeIni, EntriesKeepTheirLineWhenSetEmpty) {
    TExtStringList lines;
    lines.Add("Name=x");
    lines.SetValue("NAME", "");
    EXPECT_EQ(lines.GetText(), "NAME=\r\n");
    lines.SetValue("other", "1");
    EXPECT_EQ(lines.GetText(), "NAME=\r\nother=1\r\n");
}

}  // namespace

namespace {

TEST(TreeIni, ManySectionsLoadAndSaveInLinearTime) {
    // Loading asked the whole tree again at every node and walked over all siblings for
    // each section: 20,000 sections took seconds.
    TestFolder dir("treeini_many");
    std::string text;
    for (int i = 0; i < 20000; ++i) text += "[S" + std::to_string(i) + "]\r\nv=" + std::to_string(i) + "\r\n";
    WriteTestFile(dir.path() + "/many.ini", text);
    const double start = platform::threads::ProcessorSeconds();
    {
        TTreeIni tree(dir.path() + "/many.ini");
        EXPECT_FALSE(tree.Modified);
        EXPECT_EQ(tree.ReadString("S19999", "v", ""), "19999");
        tree.GetSection("S7")->Add("w=1");
        EXPECT_TRUE(tree.Modified);
    }  // saved by the destructor
    EXPECT_LT(platform::threads::ProcessorSeconds() - start, 2.0);
    const std::string saved = ReadTestFile(dir.path() + "/many.ini");
    EXPECT_NE(saved.find("[S7]\r\nv=7\r\nw=1\r\n\r\n[S8]\r\n"), std::string::npos);
    EXPECT_NE(saved.find("[S19999]\r\nv=19999\r\n"), std::string::npos);
}

TEST(TreeIni, AHeaderPathAsDeepAsTheFileMakesItTakesNoStackPerLevel) {
    // One header 200,000 names deep: a change walked up, and freeing walked down, once per
    // level on the stack. (Only read: the written form indents every level.)
    constexpr int kDepth = 200000;
    TestFolder dir("treeini_deep");
    std::string path = "d";
    for (int i = 1; i < kDepth; ++i) path += "\\d";
    WriteTestFile(dir.path() + "/deep.ini", "[" + path + "]\r\nw=1\r\n");
    TTreeIni tree;
    tree.LoadFromFile(dir.path() + "/deep.ini", 2);
    TTreeIniItem* last = tree.FindPath(path);
    EXPECT_EQ(last->Level, kDepth);
    EXPECT_EQ(last->Lines.GetText(), "w=1\r\n");
    tree.SetModified(false);
    last->Lines.Add("x=2");
    EXPECT_TRUE(tree.FindPath("d")->Modified);
    EXPECT_TRUE(tree.Modified);
    tree.SetModified(false);
    EXPECT_FALSE(last->Modified);
}

}  // namespace
