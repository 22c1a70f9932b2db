/*
 * Tests the value readers on two fixture files and on a small document held in the code, then the
 * quote escaping on single lines and through a saved file. The tables pair each input with a
 * default and the expected result, chosen where possible so that a value really read can be told
 * from a fallback. Names and paths are compared byte for byte, which shows that double-byte text
 * comes through unchanged.
 */
#include "desktop/common/files/xml_utils.h"

#include <gtest/gtest.h>

#include <string>

#include "desktop/common/files/file_tools.h"
#include "desktop/common/files/test_files.h"
#include "platform/files/files.h"
#include "platform/files/test_folder.h"

namespace {

using platform::files::TestFolder;
using platform::xml::Document;

// "表示能力①Ⅳ㈱髙﨑ⅰ工事": trail bytes 0x5C, NEC row 13 and the IBM rows (0xFBFC, 0xFAB1,
// 0xFA40), as a Windows program writes them.
const std::string kConstructionName =
    "\x95\x5C\x8E\xA6\x94\x5C\x97\xCD\x87\x40\x87\x57\x87\x8A\xFB\xFC\xFA\xB1\xFA\x40\x8D\x48\x8E"
    "\x96";

std::string Fixture(const char* folder) {
    return std::string(VT_TESTDATA_DIR) + "/" + folder + "/INDEX_C.XML";
}

TEST(XmlUtils, ReadsCp932IndexFilesWithAndWithoutTheirDtd) {
    for (const char* folder : {"with_dtd", "without_dtd"}) {
        Document doc;
        // ASSERT ends the test when loading fails, because root is used below without a check of
        // its own.
        ASSERT_TRUE(doc.LoadFromFile(Fixture(folder))) << folder << ": " << doc.LastError().reason;
        const TXMLNode* root = doc.DocumentElement();
        const TXMLNode* basic = root->FindChild("基礎情報");
        const TXMLNode* names = root->FindChild("工事件名等");
        ASSERT_TRUE(basic && names) << folder;
        EXPECT_EQ(GetXMLChildText(names, "工事名称", ""), kConstructionName) << folder;
        // In CP932 both 表 and ソ end in the byte 0x5C, which is also the backslash, so real
        // separators stand right beside trail bytes that look like them.
        EXPECT_EQ(GetXMLChildText(names, "フォルダ", ""), "C:\\表\\ソ\\DATA") << folder;
        EXPECT_EQ(GetXMLChildInt(basic, "メディア総枚数", 0), 2) << folder;
        EXPECT_TRUE(GetXMLChildBool(basic, "電子納品", false)) << folder;
        EXPECT_EQ(GetXMLAttribute(root, "DTD_version", ""), "05") << folder;
        // No DTD is read: its attribute default does not appear.
        EXPECT_EQ(GetXMLAttribute(names, "区分", "none"), "1") << folder;
        EXPECT_EQ(GetXMLAttribute(basic, "区分", "none"), "none") << folder;
        EXPECT_EQ(GetXMLNodeText(names), "") << folder;  // holds elements, not text
    }
}

TEST(XmlUtils, ChildValuesFallBackToTheDefault) {
    Document doc;
    ASSERT_TRUE(doc.LoadFromText(
        "<r a2=\"2\" a0=\"0\" abc=\"abc\"><n>12</n><abc>abc</abc><e></e><blank> </blank>"
        "<t1>true</t1><t2>True</t2><yes>yes</yes><lead> TRUE</lead><sub><x>1</x></sub></r>"));
    const TXMLNode* r = doc.DocumentElement();
    struct IntCase {
        const char* name;
        int expected;
    };
    // The default of -1 appears nowhere in the document. It is expected for a text that is no
    // number, an empty element, a missing one and one that holds another element.
    for (const IntCase& c :
         {IntCase{"n", 12}, {"abc", -1}, {"e", -1}, {"missing", -1}, {"sub", -1}})
        EXPECT_EQ(GetXMLChildInt(r, c.name, -1), c.expected) << c.name;
    struct BoolCase {
        const char* name;
        bool def;
        bool expected;
    };
    // "yes" and "lead" have a default of true but expect false: a text that is not blank is judged
    // by itself and does not fall back. The empty, blank and missing ones keep the default.
    for (const BoolCase& c : {BoolCase{"t1", false, true},
                              {"t2", false, true},
                              {"yes", true, false},
                              {"e", true, true},
                              {"blank", true, true},
                              {"lead", true, false},
                              {"missing", true, true}})
        EXPECT_EQ(GetXMLChildBool(r, c.name, c.def), c.expected) << c.name;
    EXPECT_TRUE(GetXMLChildBool(nullptr, "t1", true));
    // "2" counts as true because only 0 is false, while "abc" does not convert and so returns its
    // default.
    for (const BoolCase& c : {BoolCase{"a2", false, true},
                              {"a0", true, false},
                              {"abc", true, true},
                              {"missing", false, false}})
        EXPECT_EQ(GetXMLAttributeBool(r, c.name, c.def), c.expected) << c.name;
    EXPECT_EQ(GetXMLChildText(r, "e", "def"), "def");
    EXPECT_EQ(GetXMLAttribute(nullptr, "a2", "def"), "def");
}

TEST(XmlUtils, QuotesAreEscapedInTheTextOfALineOnly) {
    struct Case {
        std::string line;
        std::string expected;
    };
    // In the first case the quotes around the attribute value stay, since they stand before the
    // first ">", and only those in the text are replaced.
    const Case cases[] = {
        {"<a x=\"1\">say \"hi\" it's</a>", "<a x=\"1\">say &quot;hi&quot; it&apos;s</a>"},
        {"no tags \"here\"", "no tags \"here\""},
        {"<a x=\"1\"> \"open", "<a x=\"1\"> \"open"},  // no "<" after the ">"
        // A lead byte takes the next byte with it, whatever it is: never a quote.
        {std::string("<a>\x81\x22\x81\x27\"</a>"), std::string("<a>\x81\x22\x81\x27&quot;</a>")},
        // A trail byte ">" or "<" cannot occur; a 0x5C trail byte stays.
        {"<a>表\"</a>", "<a>表&quot;</a>"},
    };
    for (const Case& c : cases) EXPECT_EQ(XMLEscapeQuotesInLine(c.line), c.expected) << c.line;

    TestFolder dir("xmlutils");
    vcl::TStringList lines;
    // The only ">" of this line is its last character, so the search for a following "<" finds
    // nothing and the quotes of the declaration are kept.
    lines.Add("<?xml version=\"1.0\"?>");
    lines.Add("<a>\"q\"</a>");
    SaveStringsConverted(dir.path() + "/out.xml", lines);
    EXPECT_EQ(ReadTestFile(dir.path() + "/out.xml"),
              "<?xml version=\"1.0\"?>\r\n<a>&quot;q&quot;</a>\r\n");
    EXPECT_EQ(lines.Strings(1), "<a>\"q\"</a>");
    // The folder in this path does not exist, so the write fails and the error comes back as an
    // exception.
    EXPECT_THROW(SaveStringsConverted(dir.path() + "/no/such/out.xml", lines), vcl::EFCreateError);
}

}  // namespace
