/*
 * Checks the XML tree by building it through paths, saving it, loading it back and comparing the
 * results as text. Most comparisons go through Dump, which flattens a tree into one string;
 * ReadOurs combines writing a text, loading it as Shift_JIS and dumping it. Grow makes
 * pseudo-random trees whose saved bytes are held against a stored file of layouts, so its random
 * draws and that file belong together. Files live in a TestFolder made by the test, and failure
 * messages are read from a DebugCapture, which must exist before the call whose message is wanted.
 * Plain string literals are compared with CP932 text, while UTF-8 file content is spelled with u8
 * literals.
 */
#include "cad/convkernel/xmlzip/xml_document.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/text/text.h"

#include "cad/convkernel/base/convkernel_testing.h"
#include "platform/files/test_folder.h"
#include "platform/threads/test_processor_time.h"
#include "platform/zip/zip_testing.h"

using platform::zip::testing::Quote;
using platform::zip::testing::ReadBytes;
using platform::zip::testing::RunShell;
using platform::zip::testing::WriteBytes;

namespace {

// The tree as one text: name, value and children, depth first.
std::string Dump(const CZuXmlNode& node) {
    // The node's own text comes right after the brace and nothing separates it from the first
    // child's name: a node with text "xy" and an empty child b gives "{xyb={}}". Expected trees
    // further down are written in this form.
    std::string out = "{" + std::string(node.GetValue());
    CZuXmlIterator it = node.GetChildNodeHeadPosition();
    const CZuXmlIterator end = node.GetChildNodeEndPosition();
    while (it != end) {
        // The name has to be taken before GetChildNodeNext, which moves the iterator on; read
        // afterwards it would belong to the next child.
        out += std::string(it.GetName()) + "=";
        const CZuXmlNode child = node.GetChildNodeNext(it);
        out += Dump(child);
    }
    return out + "}";
}

// A document with Japanese text, attributes, repeated names and a comment-free root.
void Fill(CZuXmlDocument& doc) {
    // AddChildNode gives a handle to the new node, so what is set through root lands in the
    // caller's document.
    CZuXmlNode root = doc.AddChildNode("Route");
    root.SetAttr("version", "101000");
    // Holds the characters that need escaping in an attribute value, and two kanji and kana whose
    // second CP932 byte is 0x5C, the backslash, which a bytewise treatment could mistake for an
    // escape.
    root.SetAttr("name", "表ソ<&>\"");
    // The first call makes Info, the second finds it and adds only Code, so there is one Info with
    // two children.
    root.SetValue("Info.Title", "道路台帳");
    root.SetValue("Info.Code", "42");
    // Points is made once and reused, but the last name of the path gets a new child on each call,
    // which leaves two P nodes under one Points.
    root.AddChildNode("Points.P").SetValue("1,2");
    root.AddChildNode("Points.P").SetValue("3,4");
}

TEST(XmlDocument, PathsMakeFirstMatchesAndRepeatedNames) {
    CZuXmlDocument doc;
    doc.SetValue("a.b.c", "1");
    // Setting the same path again overwrites the text of the existing c, so b still has one child.
    doc.SetValue("a.b.c", "2");
    EXPECT_EQ(doc.GetChildNodeCount("a.b"), 1);
    // Unlike SetValue, this adds a second b although one exists; lookups by path go on finding the
    // first, so the new one is reachable here only through the returned handle or by position.
    CZuXmlNode b = doc.AddChildNode("a.b");
    EXPECT_EQ(doc.GetChildNodeCount("a"), 2);
    EXPECT_STREQ(doc.GetNode("a").GetNode("b").GetNode("c").GetValue(), "2");  // the first b
    EXPECT_EQ(b.GetChildNodeCount(), 0);
    // Asking for the count of a missing path answers -1, which keeps it apart from 0, an existing
    // node without children.
    EXPECT_EQ(doc.GetChildNodeCount("x.y"), -1);
    // atoi skips the leading blank and stops at the first letter, so " 12abc" gives 12.
    doc.SetValue("a.n", " 12abc");
    EXPECT_EQ(doc.GetNode("a").GetNode("n").GetIntValue(), 12);
    // GetInt uses the kernel's number reader, which works out the product: 12, where atoi would
    // stop at the asterisk and give 3.
    doc.SetValue("a.m", "3*4");
    EXPECT_EQ(doc.GetNode("a").GetNode("m").GetInt(), 12);
    // The handle is a temporary, yet the write stays, because a handle only points at the node in
    // the document.
    doc.GetNode("a").SetInt(-5);
    EXPECT_STREQ(doc.GetNode("a").GetValue(), "-5");
    // A whole name with a dot is one name for GetNode.
    doc.AddChildNode("a").AddChildNode("p").SetValue("v");
    // The path a.b does exist, but this call matches its argument as one whole name, and no
    // top-level node is called "a.b".
    EXPECT_EQ(doc.IsExistNode("a.b"), 0);
}

TEST(XmlDocument, Attributes) {
    CZuXmlDocument doc;
    CZuXmlNode e = doc.AddChildNode("e");
    // The "<xmlattr>" child is not there until the first SetAttr, hence 0 here and 1 after it.
    EXPECT_EQ(e.GetChildNodeCount(), 0);
    e.SetAttr("k", "v");
    EXPECT_EQ(e.GetChildNodeCount(), 1);  // the attributes are a child
    EXPECT_EQ(e.IsExistChildNode(), 1);
    EXPECT_EQ(e.IsExistAttr("k"), 1);
    EXPECT_STREQ(e.GetAttr("k"), "v");
    // Starts with a text of its own so that a lookup that fails can be seen to leave the caller's
    // string alone.
    CString untouched = "keep";
    EXPECT_EQ(e.GetAttr("missing", untouched), 0);
    EXPECT_STREQ(untouched, "keep");
    EXPECT_STREQ(e.GetAttr("missing"), "");
    EXPECT_STREQ(doc.GetNode("e").GetAttr("k"), "v");
    // Null clears the node itself, and since attributes are held in a child node they go with the
    // other children.
    e.ClearChild(nullptr);
    EXPECT_EQ(e.IsExistAttr("k"), 0);
}

TEST(XmlDocument, BothModesWriteWhatXmllintAcceptsAndReadBackTheSame) {
    platform::files::TestFolder folder("zuxml");
    CZuXmlDocument doc;
    Fill(doc);
    const std::string sjis = folder.path() + "/sjis.xml";
    const std::string utf8 = folder.path() + "/utf8.xml";
    ASSERT_EQ(doc.SaveXml(sjis.c_str(), 1), 1);
    ASSERT_EQ(doc.SaveXml(utf8.c_str(), 0), 1);
    const std::string sjisBytes = ReadBytes(sjis);
    // The declaration has 42 characters and CR LF adds two, hence 44; "UTF-8" is four characters
    // shorter than "SHIFT_JIS", hence 40 further down.
    EXPECT_EQ(sjisBytes.substr(0, 44), "<?xml version=\"1.0\" encoding=\"SHIFT_JIS\"?>\r\n");
    // Matches the indentation too: Info stands one level below the root with two spaces, Title two
    // levels below with four.
    EXPECT_NE(sjisBytes.find("\r\n  <Info>\r\n    <Title>道路台帳</Title>\r\n"), std::string::npos) << sjisBytes;
    EXPECT_NE(sjisBytes.find("<Route version=\"101000\" name=\"表ソ&lt;&amp;&gt;&quot;\">"), std::string::npos);
    EXPECT_EQ(sjisBytes.find("\n\n"), std::string::npos);
    const std::string utf8Bytes = ReadBytes(utf8);
    EXPECT_EQ(utf8Bytes.substr(0, 40), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");  // no byte-order mark
    EXPECT_NE(utf8Bytes.find(reinterpret_cast<const char*>(u8"<Title>道路台帳</Title>")), std::string::npos);
    std::string report;
    // An outside parser judges both files, so an error that this writer and reader share would
    // still show. Its messages go to standard output so that the report can be printed on failure.
    EXPECT_EQ(RunShell("xmllint --noout " + Quote(sjis) + " " + Quote(utf8) + " 2>&1", &report), 0) << report;

    // Loading without a mode relies on the declaration, so this also checks that the written
    // encoding names are recognised on reading.
    for (const std::string& path : {sjis, utf8}) {
        CZuXmlDocument back;
        ASSERT_EQ(back.LoadXml(path.c_str()), 1) << path;
        EXPECT_EQ(Dump(back), Dump(doc)) << path;
    }
}

TEST(XmlDocument, AUtf8FileTurnedIntoShiftJisByIconvReadsTheSame) {
    platform::files::TestFolder folder("zuxmliconv");
    CZuXmlDocument doc;
    Fill(doc);
    const std::string utf8 = folder.path() + "/u.xml";
    const std::string sjis = folder.path() + "/s.xml";
    ASSERT_EQ(doc.SaveXml(utf8.c_str(), 0), 1);
    // iconv changes the bytes but not the declaration, so sed rewrites that as well; otherwise the
    // file would still name UTF-8 and be read in the wrong encoding. The mixed-case "Shift_JIS"
    // also differs from the "SHIFT_JIS" the writer uses.
    ASSERT_EQ(RunShell("iconv -f UTF-8 -t SHIFT_JIS " + Quote(utf8) + " | sed 's/encoding=\"UTF-8\"/encoding=\"Shift_JIS\"/' > " +
                       Quote(sjis)),
              0);
    CZuXmlDocument back;
    ASSERT_EQ(back.LoadXml(sjis.c_str()), 1);
    EXPECT_EQ(Dump(back), Dump(doc));
}

TEST(XmlDocument, TheDeclarationTellsTheEncoding) {
    platform::files::TestFolder folder("zuxmldecl");
    const std::string lower = folder.path() + "/lower.xml";
    // Single quotes and a lower-case name are as valid in a declaration as the form the writer
    // produces, and must be recognised too.
    WriteBytes(lower, reinterpret_cast<const char*>(u8"<?xml version='1.0' encoding='utf-8'?>\n<a> 表 示 </a>\n"));
    CZuXmlDocument doc;
    ASSERT_EQ(doc.LoadXml(lower.c_str()), 1);
    EXPECT_STREQ(doc.GetNode("a").GetValue(), "表 示");  // blanks at the ends dropped
    const std::string bare = folder.path() + "/bare.xml";
    WriteBytes(bare, "<a>1</a>");
    CZuXmlDocument none;
    // Without a mode the encoding comes from the declaration alone, and this file has none, so
    // nothing is read. Naming a mode, as the next calls do, makes the same file readable.
    EXPECT_EQ(none.LoadXml(bare.c_str()), 0);
    EXPECT_EQ(none.LoadXml(bare.c_str(), 1), 1);
    EXPECT_EQ(none.LoadXmlEncode(bare.c_str(), 0), 1);
    EXPECT_EQ(none.LoadXmlEncode(bare.c_str(), 2), 0);
    EXPECT_EQ(none.LoadXml((folder.path() + "/missing.xml").c_str()), 0);
    // The tree is still the one from the last reading that succeeded; the refused mode and the
    // missing file after it changed nothing.
    EXPECT_STREQ(none.GetNode("a").GetValue(), "1");
}

TEST(XmlDocument, FailuresAreReportedAndKeepTheTree) {
    platform::files::TestFolder folder("zuxmlbad");
    CZuXmlDocument doc;
    doc.SetValue("kept", "1");
    const std::string bad = folder.path() + "/bad.xml";
    // The declaration is there so that the load gets as far as parsing and fails on the wrong end
    // tag, not for want of an encoding.
    WriteBytes(bad, "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<a><b></a>\n");
    DebugCapture capture;
    EXPECT_EQ(doc.LoadXml(bad.c_str()), 0);
    EXPECT_EQ(doc.IsExistNode("kept"), 1);
    EXPECT_NE(capture.text.find("Failed to read config xml : "), std::string::npos) << capture.text;
    // Emptied so that the messages looked for below can come only from the failed saves.
    capture.text.clear();
    EXPECT_EQ(doc.SaveXml("", 0), 0);
    EXPECT_EQ(doc.SaveXml((folder.path() + "/x.xml").c_str(), 2), 0);
    // The folder "missing" does not exist and saving does not create it, so this reaches the write
    // failure, while the two calls above fail on their arguments.
    EXPECT_EQ(doc.SaveXml((folder.path() + "/missing/x.xml").c_str(), 1), 0);
    EXPECT_NE(capture.text.find("EncodeModeが不明"), std::string::npos);
    EXPECT_NE(capture.text.find("Failed to write config xml"), std::string::npos);
}

// The reader's reason reaches the debugger output in CP932, with the names of the file.
TEST(XmlDocument, TheReasonOfAFailureIsCp932) {
    platform::files::TestFolder folder("zuxmlreason");
    const std::string bad = folder.path() + "/bad.xml";
    // The start tag of the inner element is closed by the name of the outer one, so the reason
    // mentions both names, and both are searched for as CP932 bytes.
    WriteBytes(bad, "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<名前><値>1</名前>\n");
    DebugCapture capture;
    CZuXmlDocument doc;
    EXPECT_EQ(doc.LoadXml(bad.c_str()), 0);
    EXPECT_NE(capture.text.find("Failed to read config xml : "), std::string::npos) << capture.text;
    EXPECT_NE(capture.text.find("名前"), std::string::npos) << capture.text;
    EXPECT_NE(capture.text.find("値"), std::string::npos) << capture.text;
}

TEST(XmlDocument, CharactersWithoutACp932FormAreReported) {
    platform::files::TestFolder folder("zuxmllost");
    const std::string path = folder.path() + "/lost.xml";
    // 们 (U+4EEC) has no CP932 form.
    WriteBytes(path, reinterpret_cast<const char*>(u8"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a>我们</a>\n"));
    DebugCapture capture;
    CZuXmlDocument doc;
    ASSERT_EQ(doc.LoadXml(path.c_str()), 1);
    // Only the character without a CP932 form is replaced; the one before it converts normally,
    // and the load still counts as a success.
    EXPECT_STREQ(doc.GetNode("a").GetValue(), "我?");
    EXPECT_NE(capture.text.find("Shift_JISにない文字"), std::string::npos) << capture.text;
    // Read as Shift_JIS only, the file is parsed once: no UTF-8 reading reports a loss.
    capture.text.clear();
    // The UTF-8 bytes of the two characters, E6 88 91 E4 BB AC, also pass as CP932: two
    // double-byte characters and two half-width katakana. The reading therefore completes with no
    // loss, and the declared encoding is not tried as a fallback.
    ASSERT_EQ(doc.LoadXml(path.c_str(), 1), 1);
    EXPECT_EQ(capture.text, "");
}

TEST(XmlDocument, MissingNodesGiveNullHandlesThatDoNoHarm) {
    CZuXmlDocument doc;
    DebugCapture capture;
    CZuXmlNode missing = doc.GetNode("none");
    EXPECT_TRUE(missing.IsNull());
    EXPECT_NE(capture.text.find("CZuXmlNode::GetNode() でpPathが見つからない"), std::string::npos);
    EXPECT_STREQ(missing.GetValue(), "");
    // A null handle answers -1, as a missing path does, not 0.
    EXPECT_EQ(missing.GetChildNodeCount(), -1);
    missing.SetValue("x");
    missing.SetAttr("k", "v");
    // Adding below a null handle gives another null handle, so a chain of calls after one failed
    // lookup stays harmless.
    EXPECT_TRUE(missing.AddChildNode("c").IsNull());
    EXPECT_TRUE(missing.GetNode("c").IsNull());
    EXPECT_TRUE(doc.GetChildNode(0, "nowhere").IsNull());
    // Both positions of a null handle are null and compare equal, so a loop from head to end runs
    // zero times.
    EXPECT_TRUE(missing.GetChildNodeHeadPosition() == missing.GetChildNodeEndPosition());
    // None of the calls on missing nodes may have made a node in the document.
    EXPECT_EQ(doc.GetChildNodeCount(), 0);
}

TEST(XmlDocument, WalkingAndErasingChildren) {
    CZuXmlDocument doc;
    CZuXmlNode list = doc.AddChildNode("list");
    // Set before the items, so the "<xmlattr>" child comes first in the order of children; the
    // positions and counts below include it.
    list.SetAttr("n", "3");
    for (const char* v : {"1", "2", "3"}) list.AddChildNode("item").SetValue(v);
    std::string names;
    // The loop header has no step of its own because GetChildNodeNext moves the iterator on; a
    // step added there would skip children.
    for (CZuXmlIterator it = list.GetChildNodeHeadPosition(); it != list.GetChildNodeEndPosition();) {
        names += std::string(it.GetName()) + ":";
        names += std::string(list.GetChildNodeNext(it).GetValue()) + " ";
    }
    EXPECT_EQ(names, "<xmlattr>: item:1 item:2 item:3 ");
    // The end position lies after the last child, so one step back from it reaches the third item.
    const CZuXmlIterator last = list.GetPrevPosition(list.GetChildNodeEndPosition());
    EXPECT_STREQ(list.GetChildNode(last).GetValue(), "3");
    // Two moves from the head pass the attributes and item 1, leaving the iterator on item 2.
    // After Erase it is spent and is not used again.
    CZuXmlIterator second = list.GetChildNodeHeadPosition();
    list.GetChildNodeNext(second);
    list.GetChildNodeNext(second);
    list.Erase(second);
    // Left are the attributes, item 1 and item 3, so index 2 now names the item with text 3.
    EXPECT_EQ(list.GetChildNodeCount(), 3);
    EXPECT_STREQ(list.GetChildNode(2).GetValue(), "3");
    // Copies own their trees; assigning a node copies its content.
    CZuXmlDocument copy(doc);
    copy.GetNode("list").SetValue("changed");
    EXPECT_STREQ(doc.GetNode("list").GetValue(), "");
    CZuXmlNode target = doc.AddChildNode("target");
    // The handle is not pointed at another node: the content of list is copied into target, which
    // keeps its own name and place. That is why the document, asked afresh, shows the change.
    target = copy.GetNode("list");
    EXPECT_STREQ(doc.GetNode("target").GetValue(), "changed");
    EXPECT_EQ(doc.GetNode("target").GetChildNodeCount(), 3);
}

// A handle to the document stays the document's through a load, and a node takes the
// content of a node below it whole.
TEST(XmlDocument, HandlesToTheDocumentOutliveALoad) {
    platform::files::TestFolder folder("zuxmlhandle");
    const std::string path = folder.path() + "/a.xml";
    WriteBytes(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a><b>1<c>2</c></b></a>\n");
    CZuXmlDocument doc;
    doc.SetValue("old", "x");
    // Taken before the load. It goes on working only if loading keeps the top node in place and
    // replaces what is in it; a new top node would leave this handle pointing at the old one.
    const CZuXmlNode top = doc;
    ASSERT_EQ(doc.LoadXml(path.c_str()), 1);
    EXPECT_EQ(top.IsExistNode("old"), 0);
    CZuXmlNode b = top.GetNode("a").GetNode("b");
    EXPECT_STREQ(b.GetValue(), "1");
    // The source lies inside the target, so it has to be copied before the target's children are
    // cleared, or it would be gone before it was read. Afterwards b holds the text 2 and no longer
    // has a child c.
    b = b.GetNode("c");
    EXPECT_STREQ(doc.GetNode("a").GetNode("b").GetValue(), "2");
    EXPECT_EQ(doc.GetNode("a").GetNode("b").GetChildNodeCount(), 0);
}

}  // namespace

namespace {

// Random trees of every shape the library's writer treats apart: empty elements, elements
// with attributes only, text beside children, comments, texts of spaces only, entities,
// line feeds, Japanese and half-width katakana, and a lead byte without its trail.
void Grow(std::mt19937& rng, CZuXmlNode node, int depth) {
    // The trees must match the stored layouts, so the entries, their order and the number and
    // order of the random draws are all fixed. The divisors 6 and 9 used below are the lengths of
    // these two arrays.
    static const char* const kNames[] = {"A", "Bb", "<xmlcomment>", "<xmltext>", "<xmlattr>", "表"};
    static const char* const kValues[] = {"", "x", "  ", " ", "a<b&c>\"d'", "道路\n台帳", "\xB1\xB2", "1.5", "\x81"};
    // Below depth 3 the remainder by 1 is 0, which ends the recursion; up to there a node gets 0
    // to 4 children. The draw is made either way and so belongs to the sequence.
    const int n = static_cast<int>(rng() % (depth > 3 ? 1 : 5));
    for (int i = 0; i < n; ++i) {
        const std::string name = kNames[rng() % 6];
        CZuXmlNode child = node.AddChildNode(name.c_str());
        child.SetValue(kValues[rng() % 9]);
        // An attributes node gets plain named values instead of a subtree. Comments and text nodes
        // get no children; only ordinary names are grown further.
        if (name == "<xmlattr>") {
            for (const char* attr : {"k", "名"}) child.AddChildNode(attr).SetValue(kValues[rng() % 9]);
        } else if (name[0] != '<') {
            Grow(rng, child, depth + 1);
        }
    }
}

// The earlier writer's bytes for the same 300 trees (Shift_JIS, line feeds), one document
// after the other, as the library lays them out: the saved files must keep that layout.
std::vector<std::string> EarlierLayouts() {
    // The file is one run of documents without separators, so it is cut wherever a declaration
    // begins.
    const std::string all = ReadBytes(std::string(VT_SOURCE_DIR) + "/testdata/earlier_writer_layouts.txt");
    const std::string start = "<?xml version=";
    std::vector<std::string> layouts;
    for (std::size_t at = all.find(start); at != std::string::npos;) {
        const std::size_t next = all.find(start, at + 1);
        // For the last document next is npos, so the length is larger than what is left and substr
        // stops at the end of the text; setting at to npos then ends the loop.
        layouts.push_back(all.substr(at, next - at));
        at = next;
    }
    return layouts;
}

TEST(XmlDocument, SavedBytesAreTheLibraryLayoutWithCrLfInBothModes) {
    platform::files::TestFolder folder("zuxmllayout");
    const std::string path = folder.path() + "/t.xml";
    const std::vector<std::string> layouts = EarlierLayouts();
    // Stops the test before layouts is indexed by round if the stored file does not hold 300
    // documents.
    ASSERT_EQ(layouts.size(), 300u);
    const std::string sjis = "encoding=\"SHIFT_JIS\"";
    // One generator runs through all rounds, so each tree depends on the draws of the rounds
    // before it. The standard fixes the output of mt19937 for a seed, which keeps the trees equal
    // to the stored ones on every platform.
    std::mt19937 rng(7);
    for (int round = 0; round < 300; ++round) {
        CZuXmlDocument doc;
        Grow(rng, doc, 0);
        for (int mode : {0, 1}) {
            std::string layout = layouts[round];
            // The declaration is changed while the layout is still the stored Shift_JIS text, then
            // the whole is turned into UTF-8.
            if (mode == 0) layout = platform::text::ToUtf8(layout.replace(layout.find(sjis), sjis.size(), "encoding=\"UTF-8\""));
            std::string expected;
            for (char c : layout) {
                // Applies to line feeds inside values too: the text "道路", line feed, "台帳" is
                // expected in the file with CR LF between its parts.
                if (c == '\n') expected += '\r';
                expected += c;
            }
            ASSERT_EQ(doc.SaveXml(path.c_str(), mode), 1);
            ASSERT_EQ(ReadBytes(path), expected) << "round " << round << " mode " << mode;
        }
    }
}

}  // namespace

namespace {

// The tree of the text read as Shift_JIS, or "failed".
std::string ReadOurs(const std::string& folder, const std::string& text) {
    // The same file is overwritten by each call, so a folder serves one reading at a time.
    const std::string path = folder + "/read.xml";
    WriteBytes(path, text);
    CZuXmlDocument doc;
    // Mode 1 is named because many of the texts carry no declaration. A dump begins with a brace,
    // so "failed" cannot be confused with a tree.
    return doc.LoadXml(path.c_str(), 1) == 1 ? Dump(doc) : "failed";
}

// The trees that the converter kernel's earlier reader gave for the same texts, which
// stored files and the programs reading them rely on.
TEST(XmlDocument, ReadsTextsAsTheEarlierReaderDid) {
    platform::files::TestFolder folder("zuxmlearlier");
    struct Case {
        const char* text;
        const char* tree;
    };
    // The trees follow Dump's form, with a node's text before its children even where the text
    // stood after a child: " x <b/> y " becomes "xyb={}".
    const Case cases[] = {
        {"<a> x  y\n z </a>", "{a={x y z}}"},                  // blanks dropped at the ends, folded inside
        {"<a> x <b/> y </a>", "{a={xyb={}}}"},                 // the runs beside a child joined
        {"<a>\n  <b>1</b>\n  <b>2</b>\n</a>\n", "{a={b={1}b={2}}}"},  // as written, repeated names
        {"<a><![CDATA[ x ]]> y</a>", "{a={ x y}}"},            // CDATA as it stands
        {"<a>   </a>", "{a={}}"},
        {"<a k='1\n2\t3' j=\"&lt;&amp;&gt;&quot;&apos;\"/>",  // line ends and tabs of values kept
         "{a={<xmlattr>={k={1\n2\t3}j={<&>\"'}}}}"},
        {"<a/><b>1</b>", "{a={}b={1}}"},                       // more than one top-level element
        {"", "{}"},                                            // no element at all
        {"<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n", "{}"},
        {"  \n<?xml version='1.0'?><a/>", "{a={}}"},           // blanks before the declaration
        {"\xEF\xBB\xBF<a>1</a>", "{a={1}}"},                   // a byte-order mark
        {"<!-- c --><a><!--c--></a>\n<!-- last -->", "{<xmlcomment>={ c }a={<xmlcomment>={c}}<xmlcomment>={ last }}"},
        {"<a>t<?pi x?>u</a>", "{a={tu}}"},
        {"<a>&amp;&lt;&#x41;&#66;</a>", "{a={&<AB}}"},
        {"<!DOCTYPE a SYSTEM \"a.dtd\">\n<a>1</a>", "{a={1}}"},
        {"<!DOCTYPE a [<!ELEMENT a (#PCDATA)>]><a>1</a>", "{a={1}}"},
        {"<!DOCTYPE a [<!ENTITY e 'x'>]><a>&e;&e;</a>", "{a={&e;&e;}}"},  // declared entities stay as written
        {"<!DOCTYPE a [<!ENTITY e '<b>q</b>'>]><a>&e;</a>", "{a={&e;}}"},
        {"<表 名='値'>道路 台帳</表>", "{表={道路 台帳<xmlattr>={名={値}}}}"},  // 表 ends in 0x5C
        // NEC and IBM duplicates and a lone lead byte kept.
        {"<a>\xED\x40\x87\x90 \x81</a>", "{a={\xED\x40\x87\x90 \x81}}"},
        {"<n:a xmlns:n='u'><n:b/></n:a>", "{n:a={<xmlattr>={xmlns:n={u}}n:b={}}}"},
        {"x<a/>", "failed"},                                   // failures
        {"<a><b></a>", "failed"},
        {"<a>", "failed"},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadOurs(folder.path(), c.text), c.tree) << c.text;
    // Past libxml2's default limits of depth and of text and value length.
    std::string deep, deepTree = "{";
    // Each pass extends the input and the expected tree together. The top node's brace is already
    // in deepTree, so one more closing brace is added in the comparison.
    for (int i = 0; i < 300; ++i) deep += "<a>", deepTree += "a={";
    for (int i = 0; i < 300; ++i) deep += "</a>", deepTree += "}";
    EXPECT_EQ(ReadOurs(folder.path(), deep), deepTree + "}");
    const std::string longText(10'500'000, 'y');
    // Compared inside EXPECT_TRUE so that a failure does not print strings of over ten million
    // characters. Attribute value, plain text and CDATA are each tried at this length.
    EXPECT_TRUE(ReadOurs(folder.path(), "<a k='" + longText + "'>" + longText + "</a>") ==
                "{a={" + longText + "<xmlattr>={k={" + longText + "}}}}");
    EXPECT_TRUE(ReadOurs(folder.path(), "<a><![CDATA[" + longText + "]]></a>") == "{a={" + longText + "}}");
}

TEST(XmlDocument, NestingPastTheBoundIsRefusedAndKeepsTheTree) {
    platform::files::TestFolder folder("zuxmldeep");
    const std::string path = folder.path() + "/deep.xml";
    const auto nested = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i) text += "<a>";
        for (int i = 0; i < depth; ++i) text += "</a>";
        return text;
    };
    // Exactly the greatest depth allowed, which must both load and save again; the save reuses the
    // path, and the file is then replaced by the far deeper one.
    WriteBytes(path, nested(2048));
    CZuXmlDocument doc;
    ASSERT_EQ(doc.LoadXml(path.c_str(), 1), 1);
    EXPECT_EQ(doc.SaveXml(path.c_str(), 0), 1);
    // Deep enough that writing such a tree by recursion would overflow the stack.
    WriteBytes(path, nested(200'000));
    // Marks the tree from the first load, so that the refused second load can be seen to have left
    // it alone.
    doc.SetValue("stale", "x");
    DebugCapture capture;
    EXPECT_EQ(doc.LoadXml(path.c_str(), 1), 0);
    EXPECT_STREQ(doc.GetNode("stale").GetValue(), "x");
    EXPECT_NE(capture.text.find("nested too deep"), std::string::npos) << capture.text;
}

// An entity's content is read once, for its well-formedness, and never again: references
// nested ten deep (a file of a few hundred bytes) were read 10^n times over, in texts and
// in attribute values. What libxml2 refuses of entities it still refuses.
TEST(XmlDocument, NestedEntityReferencesReadOnceAndStandAsWritten) {
    platform::files::TestFolder folder("zuxmlnested");
    // Each entity holds ten references to the one before, so e1 stands for 10 copies of "ha" and
    // e12 for 10^12. Expanding them could not finish, while the expected trees keep just the
    // references.
    std::string declarations = "<!DOCTYPE a [<!ENTITY e0 'ha'>";
    for (int i = 1; i <= 12; ++i) {
        declarations += "<!ENTITY e" + std::to_string(i) + " '";
        for (int k = 0; k < 10; ++k) declarations += "&e" + std::to_string(i - 1) + ";";
        declarations += "'>";
    }
    declarations += "]>";
    struct Case {
        std::string text;
        const char* tree;
    } cases[] = {
        {declarations + "<a>&e12;&e12;</a>", "{a={&e12;&e12;}}"},
        {declarations + "<a k='&e12;'>&e11;</a>", "{a={&e11;<xmlattr>={k={&e12;}}}}"},
        {declarations + "<a>&e11;<b k='&e12;&e3;'/></a>", "{a={&e11;b={<xmlattr>={k={&e12;&e3;}}}}}"},
        {"<!DOCTYPE a [<!ENTITY e '<b>'>]><a>&e;</a>", "failed"},             // content not well-formed
        {"<!DOCTYPE a [<!ENTITY e '<b/>'>]><a>&e;<c k='&e;'/></a>", "failed"},  // '<' in a value
        {"<!DOCTYPE a [<!ENTITY e '<b/>'>]><a k='&e;'/>", "failed"},
        {"<!DOCTYPE a [<!ENTITY e '&f;&f;'><!ENTITY f '&e;&e;'>]><a>&e;</a>", "failed"},  // a loop
        {"<a>&undeclared;</a>", "failed"},
    };
    // Processor time rather than clock time, so that other work on the machine does not count. One
    // second covers all cases together.
    const double start = platform::threads::ProcessorSeconds();
    for (const Case& c : cases) EXPECT_EQ(ReadOurs(folder.path(), c.text), c.tree) << c.text;
    EXPECT_LT(platform::threads::ProcessorSeconds() - start, 1.0);
}

TEST(XmlDocument, EntitiesFromOutsideAreNeverRead) {
    platform::files::TestFolder folder("zuxmlouter");
    WriteBytes(folder.path() + "/secret.txt", "SECRET");
    // The relative name would resolve beside read.xml, which ReadOurs writes into this same
    // folder, and the absolute one names the same file directly.
    for (const std::string& uri : {std::string("secret.txt"), folder.path() + "/secret.txt"}) {
        const std::string tree = ReadOurs(folder.path(), "<!DOCTYPE a [<!ENTITY e SYSTEM '" + uri + "'>]><a>&e;</a>");
        // Only the absence of the file's content is asked for: a refused document passes as well
        // as one that keeps the reference.
        EXPECT_EQ(tree.find("SECRET"), std::string::npos) << tree;
    }
}

TEST(XmlDocument, ReadsWhatBoostsReaderGotWrongAsXmlHasIt) {
    platform::files::TestFolder folder("zuxmlstrict");
    const struct {
        const char* text;
        const char* tree;  // Boost's reader gave: ...
    } cases[] = {
        {"<a><b></c></a>", "failed"},             // {a={b={}}}: end tags unchecked
        {"<a>&nbsp;</a>", "failed"},              // {a={&nbsp;}}
        {"<a k='1' k='2'/>", "failed"},           // both attributes
        {"<a>&#12354;</a>", "{a={あ}}"},          // the UTF-8 bytes of the character
        {"<a>&#32;&#32;</a>", "{a={}}"},          // {a={ }}: a referenced blank at the start stayed
    };
    for (const auto& c : cases) EXPECT_EQ(ReadOurs(folder.path(), c.text), c.tree) << c.text;
}

TEST(XmlDocument, ReferencesWithoutACp932FormAreReportedInBothReadings) {
    platform::files::TestFolder folder("zuxmlref");
    const std::string path = folder.path() + "/ref.xml";
    for (const char* encoding : {"UTF-8", "Shift_JIS"}) {
        // The references are plain ASCII, so the file's bytes are valid in either encoding and the
        // loss arises only when the referenced character is turned into CP932. U+4EEC has no form
        // there, U+6211 is 我.
        WriteBytes(path, std::string("<?xml version=\"1.0\" encoding=\"") + encoding + "\"?>\n<a>&#x4EEC;&#x6211;</a>\n");
        DebugCapture capture;
        CZuXmlDocument doc;
        ASSERT_EQ(doc.LoadXml(path.c_str()), 1) << encoding;
        EXPECT_STREQ(doc.GetNode("a").GetValue(), "?我") << encoding;
        EXPECT_NE(capture.text.find("Shift_JISにない文字"), std::string::npos) << encoding << capture.text;
    }
}

TEST(XmlDocument, WrittenDocumentsOfEveryShapeReadBackTheSame) {
    platform::files::TestFolder folder("zuxmlshapes");
    const std::string path = folder.path() + "/shape.xml";
    // A document without elements must also save and load with success and come back as an empty
    // tree.
    CZuXmlDocument empty;
    CZuXmlDocument two;
    // The line feed and the tab in the value must come back as they are, not as blanks.
    two.AddChildNode("First").SetAttr("k", "行1\n行2\t終");
    two.AddChildNode("Second").SetValue("a<b>&\"'");
    // Second already exists and has a text, so the new element goes below it and the saved file
    // has character data beside a child element.
    CZuXmlNode nested = two.AddChildNode("Second.表");
    nested.SetValue("ソ");
    nested.AddChildNode("<xmlcomment>").SetValue(" note ");
    for (CZuXmlDocument* doc : {&empty, &two}) {
        for (int mode : {0, 1}) {
            ASSERT_EQ(doc->SaveXml(path.c_str(), mode), 1);
            CZuXmlDocument back;
            // Put there before loading: if the load added to the old tree instead of replacing it,
            // this node would show up in the dump.
            back.SetValue("stale", "x");
            ASSERT_EQ(back.LoadXml(path.c_str()), 1) << mode << ReadBytes(path);
            EXPECT_EQ(Dump(back), Dump(*doc)) << mode << ReadBytes(path);
        }
    }
}

}  // namespace
