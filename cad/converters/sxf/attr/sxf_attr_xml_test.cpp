/*
 * Checks how SXF attribute trees are prepared for a format version, written as XML and read back,
 * using trees built in memory and small files built from literals. OptOutputAttrSet runs before a
 * save because it moves the set heads between the sets and the root's headers, depending on the
 * version. The literals hold code page 932 bytes, which the helpers convert to UTF-8 for file
 * paths and for xmllint. Files go to fixed names in one temporary directory, so a write replaces
 * what an earlier step left under that name. The run needs xmllint and /dev/full on the machine.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "cad/converters/sxf/attr/sxf_attr_tags.h"
#include "cad/kernel/util/system_helpers.h"
#include "platform/text/text.h"
#include "platform/win/system/user_session.h"

namespace {

// Falls back to /tmp when TMPDIR is unset. The directory must already exist, since nothing here
// creates it.
std::string TempPath(const char* name) {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir != nullptr ? dir : "/tmp") + "/" + name;
}

// Binary mode keeps the \r\n pairs that the expected texts contain. A file that cannot be opened
// gives an empty string, which then shows up as a failed comparison.
std::string ReadFile(const std::string& path) {
    std::ifstream in(platform::text::ToUtf8(path), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The stream is a temporary, so it is flushed and closed at the end of the statement and the next
// line can already read the file.
void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(platform::text::ToUtf8(path), std::ios::binary) << bytes;
}

// xmllint's own Shift_JIS table lacks the NEC rows of code page 932, so the file is
// checked in its UTF-8 form, the declaration changed to match.
bool XmlLintClean(const std::string& cp932) {
    // The replacement needs the declaration exactly as spelled in from: find would otherwise give
    // npos, and replace throws std::out_of_range for that position.
    std::string utf8 = platform::text::ToUtf8(cp932);
    const std::string from = "encoding=\"Shift_JIS\"";
    utf8.replace(utf8.find(from), from.size(), "encoding=\"UTF-8\"");
    const std::string path = TempPath("lint.xml");
    WriteFile(path, utf8);
    // The exit status 0 means that the text parsed as well-formed XML; it is not validated against
    // a DTD. A machine without xmllint also gives a nonzero status, so the check then fails
    // instead of being skipped.
    return std::system(("xmllint --noout '" + path + "' 2>&1").c_str()) == 0;
}

// The value comes second here but is not part of SetAttributes, which takes name, type and unit.
// Callers pass the raw pointer on to Add and do not delete it.
CQoSxfAttrTag* Attr(const char* name, const char* value, const char* type = "", const char* unit = "") {
    auto* a = new CQoSxfAttrTag;
    a->SetAttributes(name, type, unit);
    a->SetValue(value);
    return a;
}

// Gives the same name, version and designer each time. That equality is what lets the two sets
// made by Fill share one header in a 3.1 file.
CQoSxfAttributeSetTag* Set() {
    auto* s = new CQoSxfAttributeSetTag;
    s->SetAttributes("属性", "1.0", "①設計");
    return s;
}

// Two written figures sharing one set head, one with a group and a target set; a kind-1
// figure and a nameless figure, neither written.
void Fill(CQoSxfAttributeXMLTag& root, const char* version) {
    // Date and application are given, so the written root line does not depend on the day or on
    // the product information.
    root.SetAttributes(version, "2026-12-28", "図面＼A.SFC", "app-1.0");
    auto* one = new CQoSxfFigureTag;
    one->SetAttributes("1", "図形～Ⅰ");
    auto* set = Set();
    set->Add(Attr("等高線", "100", "LEN", "m"));
    // Holds the four characters that the expected text shows escaped: <, &, the double quote and
    // >.
    set->Add(Attr("記号", "<a & \"b\">"));
    // An empty value is expected as a self-closing element, with type and unit left out because
    // they are empty too.
    set->Add(Attr("空", ""));
    auto* group = new CQoSxfAttrGroupTag;
    group->SetAttributes("群");
    // The blanks around x must survive, so the writer may not trim values or indent inside an Attr
    // element.
    group->Add(Attr("表", " x "));
    set->Add(group);
    one->Add(set);
    auto* targets = new CQoSxfTargetSetTag;
    targets->SetAttributes("T", "1", "D");
    auto* target = new CQoSxfTargetTag;
    target->SetAttributes("2", "メモ");
    targets->Add(target);
    one->Add(targets);
    // ASSERT_GE returns from the function it stands in, so Fill has to be void, and a failure here
    // ends Fill but not the test that called it.
    ASSERT_GE(root.Add(one), 0);
    auto* two = new CQoSxfFigureTag;
    two->SetAttributes("2", "二");
    auto* set2 = Set();
    set2->Add(Attr("色", "赤"));
    two->Add(set2);
    ASSERT_GE(root.Add(two), 0);
    auto* single = new CQoSxfFigureTag;
    // This kind keeps its one attribute in GetAttr() instead of in sets. Add accepts it, yet it
    // must be absent from the file, which is why four figures go in and two come back.
    single->SetKind(kSxfFigureATRU);
    single->SetID("5");
    single->GetAttr().SetAttributes("画像", "", "");
    ASSERT_GE(root.Add(single), 0);
    // Has an id but no name; Add still takes it, and the writer leaves it out.
    auto* nameless = new CQoSxfFigureTag;
    nameless->SetID("6");
    ASSERT_GE(root.Add(nameless), 0);
}

// Shared by both expected texts: the attributes sit three tabs deep whether AttributeSet or
// AttrSetRef encloses them.
const char kBody[] =
    "\t\t\t<Attr name=\"等高線\" type=\"LEN\" unit=\"m\">100</Attr>\r\n"
    "\t\t\t<Attr name=\"記号\">&lt;a &amp; &quot;b&quot;&gt;</Attr>\r\n"
    "\t\t\t<Attr name=\"空\"/>\r\n"
    "\t\t\t<AttrGroup name=\"群\">\r\n"
    "\t\t\t\t<Attr name=\"表\"> x </Attr>\r\n"
    "\t\t\t</AttrGroup>\r\n";
// Target sets look the same in both versions, since only attribute sets have their heads moved.
const char kTargets[] =
    "\t\t<TargetSet name=\"T\" version=\"1\" designedBy=\"D\">\r\n"
    "\t\t\t<Target id=\"2\" memo=\"メモ\"/>\r\n"
    "\t\t</TargetSet>\r\n";

TEST(SxfAttrXml, BothVersionsWriteTheirFilesAndReadBack) {
    const std::string head = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n";
    // The sum starts with the std::string head so that each + appends to a string; two adjacent
    // literals or char arrays could not be added to each other.
    const std::string want30 =
        head + "<SxfAttributeXML version=\"3.0\" date=\"2026-12-28\" sxfFile=\"図面＼A.SFC\" application=\"app-1.0\">\r\n" +
        "\t<Figure id=\"1\" name=\"図形～Ⅰ\">\r\n" +
        "\t\t<AttributeSet name=\"属性\" version=\"1.0\" designedBy=\"①設計\">\r\n" + kBody +
        "\t\t</AttributeSet>\r\n" + kTargets + "\t</Figure>\r\n" + "\t<Figure id=\"2\" name=\"二\">\r\n" +
        "\t\t<AttributeSet name=\"属性\" version=\"1.0\" designedBy=\"①設計\">\r\n" +
        "\t\t\t<Attr name=\"色\">赤</Attr>\r\n" + "\t\t</AttributeSet>\r\n" + "\t</Figure>\r\n" +
        "</SxfAttributeXML>\r\n";
    // In 3.1 the head is written once under the root with its id as the element text, and the sets
    // become AttrSetRef elements carrying that id. The sets of both figures have equal heads, so
    // both refer to id 1.
    const std::string want31 =
        head + "<SxfAttributeXML version=\"3.1\" date=\"2026-12-28\" sxfFile=\"図面＼A.SFC\" application=\"app-1.0\">\r\n" +
        "\t<AttributeSet name=\"属性\" version=\"1.0\" designedBy=\"①設計\">1</AttributeSet>\r\n" +
        "\t<Figure id=\"1\" name=\"図形～Ⅰ\">\r\n" + "\t\t<AttrSetRef id=\"1\">\r\n" + kBody +
        "\t\t</AttrSetRef>\r\n" + kTargets + "\t</Figure>\r\n" + "\t<Figure id=\"2\" name=\"二\">\r\n" +
        "\t\t<AttrSetRef id=\"1\">\r\n" + "\t\t\t<Attr name=\"色\">赤</Attr>\r\n" + "\t\t</AttrSetRef>\r\n" +
        "\t</Figure>\r\n" + "</SxfAttributeXML>\r\n";
    // The literals hold the CP932 bytes of the full-width backslash and tilde and of the
    // NEC row 13 characters.
    ASSERT_NE(want30.find("\x81\x5f"), std::string::npos);
    // 81 60 is the tilde in the first figure's name, 87 40 the ① of the set's designer and 87 54
    // the Ⅰ after the tilde. Literals in another encoding stop the test here, before the long
    // comparisons.
    ASSERT_NE(want30.find("\x81\x60"), std::string::npos);
    ASSERT_NE(want30.find("\x87\x40"), std::string::npos);
    ASSERT_NE(want30.find("\x87\x54"), std::string::npos);

    for (auto [version, want] : {std::pair{"3.0", want30}, std::pair{"3.1", want31}}) {
        CQoSxfAttributeXMLTag root;
        Fill(root, version);
        // Fits the tree to its version: for 3.1 it makes the header and puts its id into the sets,
        // for 3.0 it leaves complete sets without headers.
        root.OptOutputAttrSet();
        const std::string path = TempPath("out.saf");
        ASSERT_EQ(root.SaveXML(path.c_str()), 1) << version;
        const std::string got = ReadFile(path);
        EXPECT_EQ(got, want) << version;
        EXPECT_TRUE(XmlLintClean(got)) << version;

        CQoSxfAttributeXMLTag back;
        ASSERT_EQ(back.LoadXML(path.c_str()), 1) << version;
        EXPECT_STREQ(back.GetVersion(), version);
        EXPECT_STREQ(back.GetSxfFile(), "図面＼A.SFC");
        ASSERT_EQ(back.GetFigureTagCount(), 2) << version;
        // The one shared head comes back as a single header from 3.1, while a 3.0 file has none.
        EXPECT_EQ(back.GetAttrSetHeaderCount(), std::strcmp(version, "3.1") == 0 ? 1 : 0);
        // A 3.1 file keeps the set heads in its headers: both trees take them back first.
        for (auto* tree : {&root, &back}) {
            tree->SetAttribute("version", "3.0");
            tree->OptOutputAttrSet();
        }
        // Comparing by index works because Fill adds the two written figures first; the two
        // unwritten ones come after them in root.
        for (int i = 0; i < 2; ++i) EXPECT_TRUE(*back.GetFigureTag(i) == *root.GetFigureTag(i)) << version << i;
    }
}

// The test keeps pointers to the sets after adding them and inspects them once the tree has been
// prepared, so it relies on the tree holding those very objects.
TEST(SxfAttrXml, VersionPreparation) {
    // 3.0 completes sets that only name a header and drops the headers.
    CQoSxfAttributeXMLTag root;
    root.SetAttributes("3.0", "d", "s", "a");
    auto* h = new CQoSxfAttrSetHeader;
    h->SetAttributes("N", "2", "D");
    h->SetID("4");
    root.AddAttrSet(h);
    auto* fig = new CQoSxfFigureTag;
    fig->SetAttributes("1", "F");
    auto* ref = new CQoSxfAttributeSetTag;
    // The set has an id and no name. Add must accept it, and the id 4 is its link to the header
    // above.
    ref->SetID("4");
    ASSERT_GE(fig->Add(ref), 0);
    root.Add(fig);
    root.OptOutputAttrSet();
    EXPECT_EQ(root.GetAttrSetHeaderCount(), 0);
    EXPECT_STREQ(ref->GetName(), "N");
    EXPECT_TRUE(ref->GetID().IsEmpty());

    // 3.1 numbers new headers past the highest, keeps only those referred to, once each,
    // and lets the last of several matching headers win.
    CQoSxfAttributeXMLTag r31;
    r31.SetAttributes("3.1", "d", "s", "a");
    // Headers 3 and 5 have the same head, and 9 is referred to by no set. It still counts as the
    // highest id, so the next new header gets 10.
    for (const char* id : {"3", "9", "5"}) {
        auto* header = new CQoSxfAttrSetHeader;
        header->SetAttributes(std::strcmp(id, "9") == 0 ? "unused" : "N", "1", "D");
        header->SetID(id);
        r31.AddAttrSet(header);
    }
    auto* f = new CQoSxfFigureTag;
    f->SetAttributes("1", "F");
    auto* same = new CQoSxfAttributeSetTag;
    // Matches headers 3 and 5; 5 was added later and wins, so 3 ends up without a reference and is
    // dropped.
    same->SetAttributes("N", "1", "D");
    auto* fresh = new CQoSxfAttributeSetTag;
    // Matches no header, so one is made for it with the id 9 + 1 = 10.
    fresh->SetAttributes("M", "1", "D");
    f->Add(same);
    f->Add(fresh);
    r31.Add(f);
    r31.OptOutputAttrSet();
    EXPECT_STREQ(same->GetID(), "5");
    EXPECT_STREQ(fresh->GetID(), "10");
    // The three given headers and the new one leave two: 5 and 10, in that order.
    ASSERT_EQ(r31.GetAttrSetHeaderCount(), 2);
    EXPECT_STREQ(r31.GetAttrSetHeader(0)->GetID(), "5");
    EXPECT_STREQ(r31.GetAttrSetHeader(1)->GetID(), "10");
}

TEST(SxfAttrXml, WrittenValuesAndFailures) {
    // Date and application are filled in when empty, and stay.
    platform::win::SYSTEMTIME t{};
    t.wYear = 2027;
    t.wMonth = 3;
    t.wDay = 4;
    platform::win::PinLocalTimeForTesting(&t);
    tagProductInfo product{};
    product.head = 0x54514F51;
    // Copies three bytes so that the terminating zero goes along.
    std::memcpy(product.body + kProductNameOffset - 4, "Vt", 3);
    // The high 16 bits hold 2 and the low 16 bits 7, which the application text must show as 2.7
    // after the name and a hyphen.
    const std::uint32_t version = (2u << 16) | 7u;
    std::memcpy(product.body + kProductFigureExtOffset + kProductFigureExtBytes - 4, &version, 4);
    ASSERT_EQ(qoSetProductInfo(&product), 1);
    CQoSxfAttributeXMLTag root;
    // Date and application stay empty here, which is the case in which OutputText fills them in.
    root.SetAttribute("sxfFile", "x.sfc");
    // A header id is escaped like every other text.
    root.SetAttribute("version", "3.1");
    auto* h = new CQoSxfAttrSetHeader;
    h->SetAttributes("N", "1", "D");
    h->SetID("a<b");
    // No figure refers to this header, and OptOutputAttrSet would drop it, so the tree is written
    // without that call.
    root.AddAttrSet(h);
    const std::string path = TempPath("dated.saf");
    ASSERT_EQ(root.OutputText(path.c_str()), 1);
    // The clock is released right after the write; the values checked below are the ones stored in
    // the tree.
    platform::win::PinLocalTimeForTesting(nullptr);
    EXPECT_STREQ(root.GetDate(), "2027-03-04");
    EXPECT_STREQ(root.GetApplication(), "Vt-2.7");
    const std::string got = ReadFile(path);
    EXPECT_NE(got.find("date=\"2027-03-04\""), std::string::npos);
    EXPECT_NE(got.find(">a&lt;b</AttributeSet>"), std::string::npos);

    // A file that cannot be written gives 0 and leaves the old file; a write that fails
    // on the way fails the tag too.
    EXPECT_EQ(root.OutputText(TempPath("missing/x.saf").c_str()), 0);
    // Linux's /dev/full opens normally but makes each write fail for lack of space, which gives a
    // failure in the middle of the output.
    std::FILE* full = std::fopen("/dev/full", "wb");
    ASSERT_NE(full, nullptr);
    // Without a buffer the error appears in the write call itself. With one, the short text would
    // wait until fclose, after OutputText had returned. The call has to come before other
    // operations on the stream.
    std::setvbuf(full, nullptr, _IONBF, 0);
    CQoSxfAttrTag attr;
    attr.SetAttributes("n", "", "");
    EXPECT_EQ(attr.OutputText(full, 2), 0);
    std::fclose(full);
}

TEST(SxfAttrXml, ReadingKeepsOnlyValidTags) {
    const std::string path = TempPath("in.saf");
    // The input mixes valid tags with ones to be dropped: an Attr with an empty name, an unknown
    // element, a second figure with id 1 and a figure without an id. The unknown root attribute
    // must not fail the load. Either set element may carry a full head or just an id, whatever the
    // version says.
    WriteFile(path,
              "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n"
              "<!DOCTYPE SxfAttributeXML SYSTEM \"http://example.invalid/saf.dtd\" [\r\n"
              "<!ENTITY outside SYSTEM \"file:///etc/hostname\">]>\r\n"
              "<SxfAttributeXML version=\"3.0\" date=\"d\" sxfFile=\"s\" application=\"a\" other=\"x\">\r\n"
              "<Figure id=\"1\" name=\"A\"><AttrSetRef name=\"N\" version=\"1\" designedBy=\"D\">"
              "<Attr name=\"\">dropped</Attr><Attr name=\"k\">&outside;</Attr><Unknown/></AttrSetRef>"
              "<AttributeSet id=\"3\"/></Figure>\r\n"
              "<Figure id=\"1\" name=\"second\"/>\r\n"
              "<Figure name=\"no id\"/>\r\n"
              "</SxfAttributeXML>\r\n");
    CQoSxfAttributeXMLTag root;
    ASSERT_EQ(root.LoadXML(path.c_str()), 1);
    // Of three figures one is left, and its name A shows that the first with a repeated id is
    // kept.
    ASSERT_EQ(root.GetFigureTagCount(), 1);
    const CQoSxfFigureTag* fig = root.GetFigureTag(0);
    EXPECT_STREQ(fig->GetName(), "A");
    ASSERT_EQ(fig->GetAttrSetTagCount(), 2);
    const CQoSxfAttributeSetTag* full = fig->GetAttrSetTag(0);
    EXPECT_STREQ(full->GetName(), "N");
    ASSERT_EQ(full->GetChildTagCount(0), 1);
    // The outside entity is not fetched.
    EXPECT_STREQ(static_cast<CQoSxfAttrTag*>(full->GetChildTag(0, nullptr))->GetValue(), "");
    EXPECT_STREQ(fig->GetAttrSetTag(1)->GetID(), "3");

    // A root without sxfFile reads nothing below it; another document element fails.
    WriteFile(path, "<SxfAttributeXML date=\"d\" application=\"a\"><Figure id=\"1\" name=\"A\"/></SxfAttributeXML>");
    CQoSxfAttributeXMLTag fresh;
    EXPECT_EQ(fresh.LoadXML(path.c_str()), 0);
    EXPECT_EQ(fresh.GetFigureTagCount(), 0);
    // Loads into the tree that was filled above, so a wrong document element must give 0 for a
    // used tree as well.
    WriteFile(path, "<Other date=\"d\" sxfFile=\"s\" application=\"a\"/>");
    EXPECT_EQ(root.LoadXML(path.c_str()), 0);
    // The start tag is cut off, so here the XML parse itself fails, not the check of the element's
    // name or attributes.
    WriteFile(path, "<SxfAttributeXML");
    EXPECT_EQ(root.LoadXML(path.c_str()), 0);
}

}  // namespace
