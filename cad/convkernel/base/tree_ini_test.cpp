/*
 * Checks the settings tree from the outside: values go in through the Write calls, the tree is
 * saved to a scratch folder, the raw bytes are compared, and a second tree loads the file and must
 * show the same content. Dump flattens a loaded tree into text, so that one comparison covers
 * names, data, nesting and order together. Hand-written files cover input that saving does not
 * produce, such as misfitting lines, a false record count and too deep nesting. The last test
 * leaves files aside and follows ownership and notification through the list classes beneath the
 * tree.
 */
#include "cad/convkernel/base/tree_ini.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "cad/convkernel/base/convkernel_testing.h"
#include "platform/files/test_folder.h"

namespace fs = std::filesystem;

namespace {

using convkernel_testing::ReadBytes;
using convkernel_testing::WriteBytes;

// The tree as lines "level name=data" (headers in brackets), depth first.
std::string Dump(CZuTreeItem* node) {
    std::string out;
    for (POSITION p = node->GetHeadPos(); p != nullptr;) {
        // GetNextPos moves p on, so the position of the current item is kept first and looked up
        // through the node, which hands back a tree item.
        const POSITION here = p;
        node->GetNextPos(p);
        // The cast holds only for trees made up of CZuTreeIniItem nodes, as loading and the Write
        // calls build them; for a child that is not a tree item GetItem gives null and the next
        // line would fail.
        auto* item = static_cast<CZuTreeIniItem*>(node->GetItem(here));
        // The level printed is the one stored in the item, not the recursion depth, so a node hung
        // in the right place with a wrong level still shows up.
        out += std::to_string(item->GetLevel()) + " ";
        out += item->IsHeader() ? "[" + std::string(item->GetName()) + "]" : std::string(item->GetName()) + "=" + item->GetData();
        out += "\n";
        out += Dump(item);
    }
    return out;
}

// GoogleTest builds a new fixture for each test, so folder_ is constructed anew each time and file
// names can repeat between tests.
class TreeIniTest : public ::testing::Test {
protected:
    platform::files::TestFolder folder_{"zutreeini"};
    std::string Path(const char* name) const { return folder_.path() + "/" + name; }
};

TEST_F(TreeIniTest, TheSixLineFileByteForByte) {
    CZuTreeIni tree;
    tree.WriteString("A", "k", "v");
    tree.WriteString("A\\B", "x", "1");
    ASSERT_EQ(tree.SaveToFile(Path("t.ini").c_str()), 1);
    // A header at level n has n-1 leading blanks and a key has n-2: [B] at level 2 and x at level
    // 3 both get one. An empty line closes each section, the last one too.
    EXPECT_EQ(ReadBytes(Path("t.ini")), "[A]\r\nk=v\r\n\r\n [B]\r\n x=1\r\n\r\n");
    EXPECT_STREQ(tree.GetFileName(), Path("t.ini").c_str());
    CZuTreeIni back;
    ASSERT_EQ(back.LoadFromFile(Path("t.ini").c_str()), 1);
    EXPECT_EQ(Dump(&back), "1 [A]\n2 k=v\n2 [B]\n3 x=1\n");
    EXPECT_STREQ(back.ReadString("A\\B", "x", "none"), "1");
}

TEST_F(TreeIniTest, EveryLeadingBlankCountsForTheLevel) {
    CZuTreeIni tree;
    tree.WriteString("a\\b\\c\\d\\e", "x", "");
    ASSERT_EQ(tree.SaveToFile(Path("deep.ini").c_str()), 1);
    const std::string text = ReadBytes(Path("deep.ini"));
    // The line break at the start of the pattern pins the count: without it, five or more blanks
    // would match as well.
    EXPECT_NE(text.find("\r\n    x=\r\n"), std::string::npos) << text;  // level 6: four blanks
    CZuTreeIni back;
    ASSERT_EQ(back.LoadFromFile(Path("deep.ini").c_str()), 1);
    // A key is a node like a section, so its name simply ends the path: five sections put x at
    // level 6.
    CZuTreeItem* x = back.GetPathItem("a\\b\\c\\d\\e\\x");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->GetLevel(), 6);
}

TEST_F(TreeIniTest, TypedValues) {
    CZuTreeIni tree;
    tree.WriteColor("C", "c", 255);
    tree.WriteDouble("N", "two", 2.0);
    tree.WriteDouble("N", "third", 0.1234);
    // Three decimals turn -0.0004 into a negative zero; the expected text is "0", without a sign.
    tree.WriteDouble("N", "tiny", -0.0004);
    tree.WriteInteger("N", "i", -42);
    tree.WriteBoolean("B", "yes", 1);
    tree.WriteString("C", "plain", "FF");
    EXPECT_STREQ(tree.ReadString("C", "c", ""), "$000000FF");
    EXPECT_EQ(tree.ReadColor("C", "c", -1), 255);
    EXPECT_EQ(tree.ReadColor("C", "plain", -1), 255);
    EXPECT_EQ(tree.ReadColor("C", "missing", -1), -1);
    EXPECT_STREQ(tree.ReadString("N", "two", ""), "2");
    EXPECT_DOUBLE_EQ(tree.ReadDouble("N", "two", 0), 2.0);
    EXPECT_STREQ(tree.ReadString("N", "third", ""), "0.123");
    EXPECT_STREQ(tree.ReadString("N", "tiny", ""), "0");
    EXPECT_EQ(tree.ReadInteger("N", "i", 0), -42);
    EXPECT_STREQ(tree.ReadString("B", "yes", ""), "True");
    // The default 7 is neither 1 nor 0, so a result of 7 can only mean that the text was not taken
    // as a boolean.
    for (const char* text : {"true", "True", "TRUE", "tRuE"}) {
        tree.WriteString("B", "b", text);
        EXPECT_EQ(tree.ReadBoolean("B", "b", 7), 1) << text;
    }
    // Only the words count: "1" is no boolean here and gives the default.
    tree.WriteString("B", "b", "1");
    EXPECT_EQ(tree.ReadBoolean("B", "b", 7), 7);
    tree.WriteString("B", "b", "false");
    EXPECT_EQ(tree.ReadBoolean("B", "b", 7), 0);
    // Names are case sensitive.
    tree.WriteString("S", "Key", "v");
    EXPECT_STREQ(tree.ReadString("S", "key", "default"), "default");
    EXPECT_STREQ(tree.ReadString("s", "Key", "default"), "default");
    // One buffer serves every ReadString.
    const char* first = tree.ReadString("S", "Key", "");
    // This read overwrites the buffer that `first` points into, so its "v" turns into the colour
    // text. A caller that needs a value beyond the next ReadString has to copy it.
    tree.ReadString("C", "c", "");
    EXPECT_STREQ(first, "$000000FF");
}

TEST_F(TreeIniTest, AMissingFileKeepsTheTree) {
    CZuTreeIni tree;
    tree.WriteString("A", "k", "v");
    ASSERT_EQ(tree.SaveToFile(Path("keep.INI").c_str()), 1);
    // The failed load must leave both the values and the file name set by the save above.
    EXPECT_EQ(tree.LoadFromFile(Path("missing.ini").c_str()), 0);
    EXPECT_STREQ(tree.ReadString("A", "k", ""), "v");
    EXPECT_STREQ(tree.GetFileName(), Path("keep.INI").c_str());
    // ".INI" is text too.
    EXPECT_EQ(ReadBytes(Path("keep.INI")), "[A]\r\nk=v\r\n\r\n");
    CZuTreeIni other;
    EXPECT_EQ(other.LoadFromFile(Path("keep.INI").c_str()), 1);
    EXPECT_STREQ(other.ReadString("A", "k", ""), "v");
}

TEST_F(TreeIniTest, BlankLinesAreSkippedAndMisfitsEndTheReading) {
    // The original ended the reading at the line of blanks, as a success.
    WriteBytes(Path("blank.ini"), "[A]\r\nk=v\r\n   \r\n\t\r\n [B]\r\n x=1\r\n[C]\r\nc=3\r\n    x=9\r\n[D]\r\n");
    CZuTreeIni tree;
    ASSERT_EQ(tree.LoadFromFile(Path("blank.ini").c_str()), 1);
    // [C] has no blanks and so closes B and A. The four blanks before x=9 would make it level 6,
    // which does not fit below C at level 1, so reading stops there and [D] is not reached, yet
    // the load returns 1.
    EXPECT_EQ(Dump(&tree), "1 [A]\n2 k=v\n2 [B]\n3 x=1\n1 [C]\n2 c=3\n");
}

TEST_F(TreeIniTest, TheBinaryForm) {
    CZuTreeIni tree;
    // In CP932 both characters end in the byte 0x5C, the code of the backslash that separates path
    // names, so the value shows that data is not treated like a path.
    tree.WriteString("A", "k", "表ソ");
    ASSERT_EQ(tree.SaveToFile(Path("t.tin").c_str()), 1);
    const std::string bytes = ReadBytes(Path("t.tin"));
    ASSERT_GE(bytes.size(), 5u);
    EXPECT_EQ(bytes[0], '\x01');
    EXPECT_EQ(bytes.substr(1, 4), std::string("\x03\x00\x00\x00", 4));  // [A], k=表ソ, ""
    CZuTreeIni back;
    ASSERT_EQ(back.LoadFromFile(Path("t.tin").c_str()), 1);
    EXPECT_STREQ(back.ReadString("A", "k", ""), "表ソ");

    // A count that promises more records than the bytes can hold reads what is there.
    WriteBytes(Path("lying.tin"), std::string("\x01\xFF\xFF\xFF\x7F", 5) + bytes.substr(5));
    // The count bytes FF FF FF 7F are 2,147,483,647 in little-endian order, while the three
    // genuine records follow; neither space nor reading may rely on that number.
    ASSERT_EQ(back.LoadFromFile(Path("lying.tin").c_str()), 1);
    EXPECT_STREQ(back.ReadString("A", "k", ""), "表ソ");
    WriteBytes(Path("flag.tin"), "\x01");
    ASSERT_EQ(back.LoadFromFile(Path("flag.tin").c_str()), 1);
    // With the flag byte alone there is no count to read. The load succeeds and has replaced the
    // earlier tree, so nothing of it is left.
    EXPECT_EQ(back.GetCount(), 0);

    CZuTreeIni empty;
    ASSERT_EQ(empty.SaveToFile(Path("empty.tin").c_str()), 1);
    // An empty tree is saved as one empty line: 1 flag byte, 4 count bytes and a 5-byte record
    // make 10. The length is given because the zeros would otherwise end the string early.
    EXPECT_EQ(ReadBytes(Path("empty.tin")), std::string("\x01\x01\x00\x00\x00\x01\x00\x00\x00\x00", 10));
    ASSERT_EQ(empty.SaveToFile(Path("empty.ini").c_str()), 1);
    EXPECT_EQ(ReadBytes(Path("empty.ini")), "\r\n");
}

TEST_F(TreeIniTest, AFailedSaveKeepsTheOldFile) {
    WriteBytes(Path("old.ini"), "[Old]\r\n");
    CZuTreeIni tree;
    tree.WriteString("New", "k", "v");
    // The temporary file belongs beside the target, so a missing folder already fails at that
    // step.
    EXPECT_EQ(tree.SaveToFile((Path("missing") + "/x.ini").c_str()), 0);
    // On POSIX a rename needs write access to the folder, not to the file it replaces, so the 0
    // expected next depends on the old file's own permission being respected.
    fs::permissions(Path("old.ini"), fs::perms::owner_read);
    EXPECT_EQ(tree.SaveToFile(Path("old.ini").c_str()), 0);
    EXPECT_EQ(ReadBytes(Path("old.ini")), "[Old]\r\n");
}

TEST_F(TreeIniTest, SectionsNestNoDeeperThanTheLimit) {
    std::string text;
    // Writes 266 headers, each one blank deeper than the one before, which is ten more than the
    // limit of 256.
    for (int level = 0; level < CZuTreeIni::kMaxDepth + 10; ++level) text += std::string(level, ' ') + "[s]\r\n";
    WriteBytes(Path("nest.ini"), text);
    CZuTreeIni tree;
    ASSERT_EQ(tree.LoadFromFile(Path("nest.ini").c_str()), 1);
    int depth = 0;
    // Each node has at most one child here, so following the first child counts the nested
    // headers; the root itself is not counted.
    for (CZuTreeItem* node = &tree; node->GetCount() > 0; node = node->GetItem(node->GetHeadPos())) ++depth;
    EXPECT_EQ(depth, CZuTreeIni::kMaxDepth);
}

TEST(ZuList, OwnsItsItemsAndNotifiesThem) {
    // A plain list item that is not a tree item: `alive` rises and falls with construction and
    // destruction, and `notified` adds up code times param.
    struct Counted : CZuListItem {
        int* alive;
        int* notified;
        Counted(int* a, int* n) : alive(a), notified(n) { ++*alive; }
        ~Counted() override { --*alive; }
        void OnNotify(int code, long param) override { *notified += code * static_cast<int>(param); }
    };
    int alive = 0, notified = 0;
    {
        // The inner block ends the root's life before the final check; the counters are declared
        // outside because the items still write to them while being destroyed.
        CZuTreeItem root;
        auto* branch = new CZuTreeItem;
        root.Add(branch);
        branch->Add(new Counted(&alive, &notified));
        const POSITION second = branch->Add(new Counted(&alive, &notified));
        EXPECT_EQ(branch->GetLevel(), 1);
        EXPECT_EQ(branch->GetParent(), &root);
        EXPECT_EQ(branch->GetItem(second), nullptr);  // not a tree item
        // The call passes through the branch to both items, each adding 3 * 2, hence 12.
        root.DoNotify(3, 2);
        EXPECT_EQ(notified, 12);
        auto* spare = new Counted(&alive, &notified);
        // The tree item's own GetItem hides the list's and gives null for a Counted, so the list's
        // version is named outright.
        CZuListItem* replaced = branch->CZuList::GetItem(second);
        branch->SetItem(second, spare);
        EXPECT_EQ(alive, 3);  // the replaced item is the caller's
        delete replaced;
        // Delete destroys the spare: of the three alive, `replaced` went by hand and the spare
        // goes here, leaving one.
        branch->Delete(branch->IndexOf(spare));
        EXPECT_EQ(alive, 1);
        EXPECT_EQ(branch->GetCount(), 1);
    }
    EXPECT_EQ(alive, 0);
}

}  // namespace
