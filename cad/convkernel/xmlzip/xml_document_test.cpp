#include "cad/convkernel/xmlzip/xml_document.h"

#include <gtest/gtest.h>

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>
#include <random>
#include <sstream>
#include <string>

#include "platform/text/text.h"

#include "cad/convkernel/base/convkernel_testing.h"
#include "platform/files/test_folder.h"
#include "platform/zip/zip_testing.h"

using platform::zip::testing::Quote;
using platform::zip::testing::ReadBytes;
using platform::zip::testing::RunShell;
using platform::zip::testing::WriteBytes;

namespace {

// The tree as one text: name, value and children, depth first.
std::string Dump(const CZuXmlNode& node) {
    std::string out = "{" + std::string(node.GetValue());
    CZuXmlIterator it = node.GetChildNodeHeadPosition();
    const CZuXmlIterator end = node.GetChildNodeEndPosition();
    while (it != end) {
        out += std::string(it.GetName()) + "=";
        const CZuXmlNode child = node.GetChildNodeNext(it);
        out += Dump(child);
    }
    return out + "}";
}

// A document with Japanese text, attributes, repeated names and a comment-free root.
void Fill(CZuXmlDocument& doc) {
    CZuXmlNode root = doc.AddChildNode("Route");
    root.SetAttr("version", "101000");
    root.SetAttr("name", "表ソ<&>\"");
    root.SetValue("Info.Title", "道路台帳");
    root.SetValue("Info.Code", "42");
    root.AddChildNode("Points.P").SetValue("1,2");
    root.AddChildNode("Points.P").SetValue("3,4");
}

TEST(XmlDocument, PathsMakeFirstMatchesAndRepeatedNames) {
    CZuXmlDocument doc;
    doc.SetValue("a.b.c", "1");
    doc.SetValue("a.b.c", "2");
    EXPECT_EQ(doc.GetChildNodeCount("a.b"), 1);
    CZuXmlNode b = doc.AddChildNode("a.b");
    EXPECT_EQ(doc.GetChildNodeCount("a"), 2);
    EXPECT_STREQ(doc.GetNode("a").GetNode("b").GetNode("c").GetValue(), "2");  // the first b
    EXPECT_EQ(b.GetChildNodeCount(), 0);
    EXPECT_EQ(doc.GetChildNodeCount("x.y"), -1);
    doc.SetValue("a.n", " 12abc");
    EXPECT_EQ(doc.GetNode("a").GetNode("n").GetIntValue(), 12);
    doc.SetValue("a.m", "3*4");
    EXPECT_EQ(doc.GetNode("a").GetNode("m").GetInt(), 12);
    doc.GetNode("a").SetInt(-5);
    EXPECT_STREQ(doc.GetNode("a").GetValue(), "-5");
    // A whole name with a dot is one name for GetNode.
    doc.AddChildNode("a").AddChildNode("p").SetValue("v");
    EXPECT_EQ(doc.IsExistNode("a.b"), 0);
}

TEST(XmlDocument, Attributes) {
    CZuXmlDocument doc;
    CZuXmlNode e = doc.AddChildNode("e");
    EXPECT_EQ(e.GetChildNodeCount(), 0);
    e.SetAttr("k", "v");
    EXPECT_EQ(e.GetChildNodeCount(), 1);  // the attributes are a child
    EXPECT_EQ(e.IsExistChildNode(), 1);
    EXPECT_EQ(e.IsExistAttr("k"), 1);
    EXPECT_STREQ(e.GetAttr("k"), "v");
    CString untouched = "keep";
    EXPECT_EQ(e.GetAttr("missing", untouched), 0);
    EXPECT_STREQ(untouched, "keep");
    EXPECT_STREQ(e.GetAttr("missing"), "");
    EXPECT_STREQ(doc.GetNode("e").GetAttr("k"), "v");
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
    EXPECT_EQ(sjisBytes.substr(0, 44), "<?xml version=\"1.0\" encoding=\"SHIFT_JIS\"?>\r\n");
    EXPECT_NE(sjisBytes.find("\r\n  <Info>\r\n    <Title>道路台帳</Title>\r\n"), std::string::npos) << sjisBytes;
    EXPECT_NE(sjisBytes.find("<Route version=\"101000\" name=\"表ソ&lt;&amp;&gt;&quot;\">"), std::string::npos);
    EXPECT_EQ(sjisBytes.find("\n\n"), std::string::npos);
    const std::string utf8Bytes = ReadBytes(utf8);
    EXPECT_EQ(utf8Bytes.substr(0, 40), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");  // no byte-order mark
    EXPECT_NE(utf8Bytes.find(reinterpret_cast<const char*>(u8"<Title>道路台帳</Title>")), std::string::npos);
    std::string report;
    EXPECT_EQ(RunShell("xmllint --noout " + Quote(sjis) + " " + Quote(utf8) + " 2>&1", &report), 0) << report;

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
    WriteBytes(lower, reinterpret_cast<const char*>(u8"<?xml version='1.0' encoding='utf-8'?>\n<a> 表 示 </a>\n"));
    CZuXmlDocument doc;
    ASSERT_EQ(doc.LoadXml(lower.c_str()), 1);
    EXPECT_STREQ(doc.GetNode("a").GetValue(), "表 示");  // blanks at the ends dropped
    const std::string bare = folder.path() + "/bare.xml";
    WriteBytes(bare, "<a>1</a>");
    CZuXmlDocument none;
    EXPECT_EQ(none.LoadXml(bare.c_str()), 0);
    EXPECT_EQ(none.LoadXml(bare.c_str(), 1), 1);
    EXPECT_EQ(none.LoadXmlEncode(bare.c_str(), 0), 1);
    EXPECT_EQ(none.LoadXmlEncode(bare.c_str(), 2), 0);
    EXPECT_EQ(none.LoadXml((folder.path() + "/missing.xml").c_str()), 0);
    EXPECT_STREQ(none.GetNode("a").GetValue(), "1");
}

TEST(XmlDocument, FailuresAreReportedAndKeepTheTree) {
    platform::files::TestFolder folder("zuxmlbad");
    CZuXmlDocument doc;
    doc.SetValue("kept", "1");
    const std::string bad = folder.path() + "/bad.xml";
    WriteBytes(bad, "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<a><b></a>\n");
    DebugCapture capture;
    EXPECT_EQ(doc.LoadXml(bad.c_str()), 0);
    EXPECT_EQ(doc.IsExistNode("kept"), 1);
    EXPECT_NE(capture.text.find("Failed to read config xml : "), std::string::npos) << capture.text;
    capture.text.clear();
    EXPECT_EQ(doc.SaveXml("", 0), 0);
    EXPECT_EQ(doc.SaveXml((folder.path() + "/x.xml").c_str(), 2), 0);
    EXPECT_EQ(doc.SaveXml((folder.path() + "/missing/x.xml").c_str(), 1), 0);
    EXPECT_NE(capture.text.find("EncodeModeが不明"), std::string::npos);
    EXPECT_NE(capture.text.find("Failed to write config xml"), std::string::npos);
}

TEST(XmlDocument, CharactersWithoutACp932FormAreReported) {
    platform::files::TestFolder folder("zuxmllost");
    const std::string path = folder.path() + "/lost.xml";
    // 们 (U+4EEC) has no CP932 form.
    WriteBytes(path, reinterpret_cast<const char*>(u8"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a>我们</a>\n"));
    DebugCapture capture;
    CZuXmlDocument doc;
    ASSERT_EQ(doc.LoadXml(path.c_str()), 1);
    EXPECT_STREQ(doc.GetNode("a").GetValue(), "我?");
    EXPECT_NE(capture.text.find("Shift_JISにない文字"), std::string::npos) << capture.text;
    // Read as Shift_JIS only, the file is parsed once: no UTF-8 reading reports a loss.
    capture.text.clear();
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
    EXPECT_EQ(missing.GetChildNodeCount(), -1);
    missing.SetValue("x");
    missing.SetAttr("k", "v");
    EXPECT_TRUE(missing.AddChildNode("c").IsNull());
    EXPECT_TRUE(missing.GetNode("c").IsNull());
    EXPECT_TRUE(doc.GetChildNode(0, "nowhere").IsNull());
    EXPECT_TRUE(missing.GetChildNodeHeadPosition() == missing.GetChildNodeEndPosition());
    EXPECT_EQ(doc.GetChildNodeCount(), 0);
}

TEST(XmlDocument, WalkingAndErasingChildren) {
    CZuXmlDocument doc;
    CZuXmlNode list = doc.AddChildNode("list");
    list.SetAttr("n", "3");
    for (const char* v : {"1", "2", "3"}) list.AddChildNode("item").SetValue(v);
    std::string names;
    for (CZuXmlIterator it = list.GetChildNodeHeadPosition(); it != list.GetChildNodeEndPosition();) {
        names += std::string(it.GetName()) + ":";
        names += std::string(list.GetChildNodeNext(it).GetValue()) + " ";
    }
    EXPECT_EQ(names, "<xmlattr>: item:1 item:2 item:3 ");
    const CZuXmlIterator last = list.GetPrevPosition(list.GetChildNodeEndPosition());
    EXPECT_STREQ(list.GetChildNode(last).GetValue(), "3");
    CZuXmlIterator second = list.GetChildNodeHeadPosition();
    list.GetChildNodeNext(second);
    list.GetChildNodeNext(second);
    list.Erase(second);
    EXPECT_EQ(list.GetChildNodeCount(), 3);
    EXPECT_STREQ(list.GetChildNode(2).GetValue(), "3");
    // Copies own their trees; assigning a node copies its content.
    CZuXmlDocument copy(doc);
    copy.GetNode("list").SetValue("changed");
    EXPECT_STREQ(doc.GetNode("list").GetValue(), "");
    CZuXmlNode target = doc.AddChildNode("target");
    target = copy.GetNode("list");
    EXPECT_STREQ(doc.GetNode("target").GetValue(), "changed");
    EXPECT_EQ(doc.GetNode("target").GetChildNodeCount(), 3);
}

}  // namespace

namespace {

namespace pt = boost::property_tree;

// Random trees of every shape the library's writer treats apart: empty elements, elements
// with attributes only, text beside children, comments, texts of spaces only, entities,
// line feeds, Japanese and half-width katakana, and a lead byte without its trail.
void Grow(std::mt19937& rng, pt::ptree& tree, CZuXmlNode node, int depth) {
    static const char* const kNames[] = {"A", "Bb", "<xmlcomment>", "<xmltext>", "<xmlattr>", "表"};
    static const char* const kValues[] = {"", "x", "  ", " ", "a<b&c>\"d'", "道路\n台帳", "\xB1\xB2", "1.5", "\x81"};
    std::uniform_int_distribution<int> count(0, depth > 3 ? 0 : 4);
    const int n = count(rng);
    for (int i = 0; i < n; ++i) {
        const std::string name = kNames[rng() % 6];
        const std::string value = kValues[rng() % 9];
        pt::ptree& child = tree.push_back({name, pt::ptree(value)})->second;
        CZuXmlNode mirror = node.AddChildNode(name.c_str());
        mirror.SetValue(value.c_str());
        if (name == "<xmlattr>") {
            for (int k = 0; k < 2; ++k) {
                const std::string attr = k == 0 ? "k" : "名";
                child.push_back({attr, pt::ptree(kValues[rng() % 9])});
                mirror.AddChildNode(attr.c_str()).SetValue(child.back().second.data().c_str());
            }
        } else if (name[0] != '<') {
            Grow(rng, child, mirror, depth + 1);
        }
    }
}

TEST(XmlDocument, SavedBytesAreTheLibraryLayoutWithCrLfInBothModes) {
    platform::files::TestFolder folder("zuxmllayout");
    const std::string path = folder.path() + "/t.xml";
    std::mt19937 rng(7);
    for (int round = 0; round < 300; ++round) {
        pt::ptree tree;
        CZuXmlDocument doc;
        Grow(rng, tree, doc, 0);
        for (int mode : {0, 1}) {
            std::ostringstream out;
            pt::write_xml(out, tree, pt::xml_writer_make_settings<std::string>(' ', 2, mode == 0 ? "UTF-8" : "SHIFT_JIS"));
            std::string expected;
            for (char c : mode == 0 ? platform::text::ToUtf8(out.str()) : out.str()) {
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

namespace pt = boost::property_tree;

std::string DumpTree(const pt::ptree& tree) {
    std::string out = "{" + tree.data();
    for (const auto& child : tree) out += child.first + "=" + DumpTree(child.second);
    return out + "}";
}

// The tree of the text read as Shift_JIS, or "failed".
std::string ReadOurs(const std::string& folder, const std::string& text) {
    const std::string path = folder + "/read.xml";
    WriteBytes(path, text);
    CZuXmlDocument doc;
    return doc.LoadXml(path.c_str(), 1) == 1 ? Dump(doc) : "failed";
}

std::string ReadBoosts(const std::string& text) {
    std::istringstream in(text);
    pt::ptree tree;
    try {
        pt::read_xml(in, tree, pt::xml_parser::trim_whitespace);
    } catch (const pt::xml_parser_error&) {
        return "failed";
    }
    return DumpTree(tree);
}

TEST(XmlDocument, ReadsTextsAsBoostsReaderDid) {
    platform::files::TestFolder folder("zuxmlboost");
    const char* const texts[] = {
        "<a> x  y\n z </a>",                           // blanks dropped at the ends, folded inside
        "<a> x <b/> y </a>",                           // the runs beside a child joined
        "<a>\n  <b>1</b>\n  <b>2</b>\n</a>\n",         // as written, repeated names
        "<a><![CDATA[ x ]]> y</a>",                    // CDATA as it stands
        "<a>   </a>",
        "<a k='1\n2\t3' j=\"&lt;&amp;&gt;&quot;&apos;\"/>",  // line ends and tabs of values kept
        "<a/><b>1</b>",                                // more than one top-level element
        "",                                            // no element at all
        "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n",
        "  \n<?xml version='1.0'?><a/>",               // blanks before the declaration
        "\xEF\xBB\xBF<a>1</a>",                        // a byte-order mark
        "<!-- c --><a><!--c--></a>\n<!-- last -->",
        "<a>t<?pi x?>u</a>",
        "<a>&amp;&lt;&#x41;&#66;</a>",
        "<!DOCTYPE a SYSTEM \"a.dtd\">\n<a>1</a>",
        "<!DOCTYPE a [<!ELEMENT a (#PCDATA)>]><a>1</a>",
        "<!DOCTYPE a [<!ENTITY e 'x'>]><a>&e;&e;</a>",  // declared entities stay as written
        "<!DOCTYPE a [<!ENTITY e '<b>q</b>'>]><a>&e;</a>",
        "<表 名='値'>道路 台帳</表>",                  // 表 ends in 0x5C
        "<a>\xED\x40\x87\x90 \x81</a>",                // NEC and IBM duplicates and a lone lead byte kept
        "<n:a xmlns:n='u'><n:b/></n:a>",
        "x<a/>",                                       // failures
        "<a><b></a>",
        "<a>",
    };
    for (const char* text : texts) EXPECT_EQ(ReadOurs(folder.path(), text), ReadBoosts(text)) << text;
    // Past libxml2's default limits of depth and of text and value length.
    std::string deep;
    for (int i = 0; i < 300; ++i) deep += "<a>";
    for (int i = 0; i < 300; ++i) deep += "</a>";
    const std::string longText(10'500'000, 'y');
    for (const std::string& text : {deep, "<a k='" + longText + "'>" + longText + "</a>",
                                    "<a><![CDATA[" + longText + "]]></a>"})
        EXPECT_TRUE(ReadOurs(folder.path(), text) == ReadBoosts(text)) << text.substr(0, 40);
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
    WriteBytes(path, nested(2048));
    CZuXmlDocument doc;
    ASSERT_EQ(doc.LoadXml(path.c_str(), 1), 1);
    EXPECT_EQ(doc.SaveXml(path.c_str(), 0), 1);
    // Deep enough that writing such a tree by recursion would overflow the stack.
    WriteBytes(path, nested(200'000));
    doc.SetValue("stale", "x");
    DebugCapture capture;
    EXPECT_EQ(doc.LoadXml(path.c_str(), 1), 0);
    EXPECT_STREQ(doc.GetNode("stale").GetValue(), "x");
    EXPECT_NE(capture.text.find("nested too deep"), std::string::npos) << capture.text;
}

TEST(XmlDocument, EntitiesFromOutsideAreNeverRead) {
    platform::files::TestFolder folder("zuxmlouter");
    WriteBytes(folder.path() + "/secret.txt", "SECRET");
    for (const std::string& uri : {std::string("secret.txt"), folder.path() + "/secret.txt"}) {
        const std::string tree = ReadOurs(folder.path(), "<!DOCTYPE a [<!ENTITY e SYSTEM '" + uri + "'>]><a>&e;</a>");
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
    CZuXmlDocument empty;
    CZuXmlDocument two;
    two.AddChildNode("First").SetAttr("k", "行1\n行2\t終");
    two.AddChildNode("Second").SetValue("a<b>&\"'");
    CZuXmlNode nested = two.AddChildNode("Second.表");
    nested.SetValue("ソ");
    nested.AddChildNode("<xmlcomment>").SetValue(" note ");
    for (CZuXmlDocument* doc : {&empty, &two}) {
        for (int mode : {0, 1}) {
            ASSERT_EQ(doc->SaveXml(path.c_str(), mode), 1);
            CZuXmlDocument back;
            back.SetValue("stale", "x");
            ASSERT_EQ(back.LoadXml(path.c_str()), 1) << mode << ReadBytes(path);
            EXPECT_EQ(Dump(back), Dump(*doc)) << mode << ReadBytes(path);
        }
    }
}

}  // namespace
