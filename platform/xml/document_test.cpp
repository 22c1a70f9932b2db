#include "platform/xml/document.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/files/test_folder.h"
#include "platform/text/text.h"
#include "platform/xml/entity_testing.h"

namespace platform::xml {
namespace {

namespace fs = std::filesystem;

// The CP932 bytes of "表ソ①髙～": trail bytes 0x5C, an NEC and an IBM extension
// character, and the full-width tilde.
constexpr char kMixedBytes[] = "\x95\x5C\x83\x5C\x87\x40\xFB\xFC\x81\x60";

const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>";

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> ChildNames(const Node& node) {
    std::vector<std::string> names;
    for (const Node* child : node.ChildNodes()) names.push_back(child->NodeName());
    return names;
}

TEST(XmlLiteral, JapaneseLiteralsAreTheCp932BytesTheTestsExpect) {
    EXPECT_EQ(std::string("表ソ①髙～"), std::string(kMixedBytes));
}

// The index file loads the same whether its DTD lies beside it or not: the DTD is
// never read.
class IndexFile : public ::testing::TestWithParam<const char*> {};

TEST_P(IndexFile, LoadsWithItsTextsAsCp932) {
    Document doc;
    ASSERT_TRUE(doc.LoadFromFile(std::string(VT_TESTDATA_DIR "/") + GetParam() + "/INDEX_C.XML"))
        << doc.LastError().reason;

    // The document type, the stylesheet instruction and the element.
    const Node* top = doc.DocumentNode();
    ASSERT_EQ(top->ChildNodes().size(), 3u);
    EXPECT_EQ(top->ChildNodes()[0]->NodeType(), NodeType::DocumentType);
    EXPECT_EQ(top->ChildNodes()[1]->NodeType(), NodeType::ProcessingInstruction);
    EXPECT_EQ(top->ChildNodes()[1]->NodeName(), "xml-stylesheet");
    EXPECT_EQ(*top->ChildNodes()[1]->NodeValue(), "type=\"text/xsl\" href=\"INDE_C05.XSL\"");

    Node* root = doc.DocumentElement();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->NodeName(), "constdata");
    EXPECT_EQ(root->ParentNode(), doc.DocumentNode());
    EXPECT_EQ(root->OwnerDocument(), &doc);
    EXPECT_FALSE(root->NodeValue().has_value());
    ASSERT_NE(root->GetAttribute("DTD_version"), nullptr);
    EXPECT_EQ(*root->GetAttribute("DTD_version"), "05");
    // The indentation is gone; the comment stays.
    EXPECT_EQ(ChildNames(*root), (std::vector<std::string>{"#comment", "基礎情報", "工事件名等",
                                                           "その他", "ソフトメーカ用TAG"}));
    EXPECT_EQ(*root->ChildNodes()[0]->NodeValue(), " 工事管理ファイル ");

    Node* work = root->FindChild("工事件名等");
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(work->AttributeNode("区分"), nullptr);  // a DTD default: not applied
    Node* name = work->FindChild("工事名称");
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->IsTextElement());
    EXPECT_EQ(name->Text(), std::string(kMixedBytes) + "工事");
    EXPECT_EQ(name->NextSibling()->NodeName(), "工事分野");
    EXPECT_EQ(name->PreviousSibling(), nullptr);
    EXPECT_EQ(work->FindChild("住所情報")->Text(), "13101東京都千代田区");

    Node* other = root->FindChild("その他");
    EXPECT_EQ(other->FindChild("フォルダ")->Text(), "C:\\表\\ソ\\DATA");
    Node* note = other->FindChild("備考");
    EXPECT_TRUE(note->IsTextElement());
    EXPECT_EQ(note->ChildNodes()[0]->NodeType(), NodeType::CData);
    EXPECT_EQ(note->Text(), "<未検査> & 表");

    Node* empty = root->FindChild("ソフトメーカ用TAG");
    EXPECT_FALSE(empty->HasChildNodes());
    EXPECT_FALSE(empty->IsTextElement());
}

INSTANTIATE_TEST_SUITE_P(DtdBesideOrNot, IndexFile, ::testing::Values("with_dtd", "without_dtd"));

TEST(XmlEncoding, EveryShiftJisNameDecodesAsCp932) {
    for (const char* name : {"Shift_JIS", "SHIFT_JIS", "shift_jis", "shift-jis", "Shift-JIS",
                             "x-sjis", "X-SJIS", "cp932", "CP932", "windows-31j", "Windows-31J"}) {
        Document doc;
        std::string bytes = std::string("<?xml version=\"1.0\" encoding=\"") + name + "\"?><a>" +
                            kMixedBytes + "\\ｱ</a>";
        ASSERT_TRUE(doc.LoadFromMemory(bytes)) << name << ": " << doc.LastError().reason;
        EXPECT_EQ(doc.DocumentElement()->Text(), std::string(kMixedBytes) + "\\ｱ") << name;
    }
}

TEST(XmlEncoding, Utf8AndUtf16DocumentsGiveTheSameCp932Texts) {
    const std::u8string utf8 =
        u8"<?xml version=\"1.0\" encoding=\"UTF-8\"?><表 属性=\"ソ\">①髙～</表>";
    const std::u16string utf16 =
        u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><表 属性=\"ソ\">①髙～</表>";
    std::string le = "\xFF\xFE", be = "\xFE\xFF";
    for (char16_t c : utf16) {
        le += static_cast<char>(c & 0xFF);
        le += static_cast<char>(c >> 8);
        be += static_cast<char>(c >> 8);
        be += static_cast<char>(c & 0xFF);
    }
    const std::string inputs[] = {std::string(utf8.begin(), utf8.end()), le, be};
    for (const std::string& bytes : inputs) {
        Document doc;
        ASSERT_TRUE(doc.LoadFromMemory(bytes)) << doc.LastError().reason;
        EXPECT_EQ(doc.DocumentElement()->NodeName(), "表");
        EXPECT_EQ(*doc.DocumentElement()->GetAttribute("属性"), "ソ");
        EXPECT_EQ(doc.DocumentElement()->Text(), "①髙～");
    }
}

TEST(XmlEncoding, TextIsCp932WhateverItsDeclarationSays) {
    Document doc;
    ASSERT_TRUE(doc.LoadFromText("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>表ソ</a>"));
    EXPECT_EQ(doc.DocumentElement()->Text(), "表ソ");
}

// Long texts cross the chunks in which libxml2 hands the bytes over. Shifting the text
// by up to one unit makes some chunk end between a lead and a trail byte; half-width
// katakana triple in UTF-8.
TEST(XmlEncoding, LongShiftJisDocumentReadsWhole) {
    const std::string unit = std::string(kMixedBytes) + "ｱｲｳ\\";
    std::string body;
    for (int i = 0; i < 20000; ++i) body += unit;
    for (std::size_t shift = 0; shift < unit.size(); ++shift) {
        const std::string pad(shift, 'p');
        const std::string bytes =
            std::string(kDeclaration) + "<a><b>" + pad + body + "</b><c>" + body + "x</c></a>";
        Document doc;
        ASSERT_TRUE(doc.LoadFromMemory(bytes)) << doc.LastError().reason;
        EXPECT_EQ(doc.DocumentElement()->FindChild("b")->Text(), pad + body) << shift;
        EXPECT_EQ(doc.DocumentElement()->FindChild("c")->Text(), body + "x") << shift;
    }
}

// Double-byte codes that CP932 leaves undefined keep their bytes in texts, attribute
// values and sections, through a load from a file, from memory or from text, and a save
// writes them back; the codes around them read as before.
TEST(XmlEncoding, UndefinedDoubleByteCodesKeepTheirBytes) {
    using namespace std::string_literals;
    for (const std::string& code : {"\x85\x40"s, "\x86\xFC"s, "\x88\x9E"s, "\x81\xAD"s, "\x84\xBF"s,
                                   "\xEB\x40"s, "\xEF\xFC"s, "\xFC\xFC"s}) {
        SCOPED_TRACE(testing::PrintToString(code));
        const std::string value = "架空川" + code + "表" + code + code + "ソ";
        const std::string body = "<a b=\"" + value + "\">" + value + "<c><![CDATA[" + value + "]]></c></a>";
        Document fromMemory, fromText;
        ASSERT_TRUE(fromMemory.LoadFromMemory(std::string(kDeclaration) + body));
        ASSERT_TRUE(fromText.LoadFromText(body));
        for (const Document* doc : {&fromMemory, &fromText}) {
            const Node* a = doc->DocumentElement();
            EXPECT_EQ(*a->GetAttribute("b"), value);
            EXPECT_EQ(a->ChildNodes()[0]->Text(), value);
            EXPECT_EQ(a->FindChild("c")->Text(), value);
            EXPECT_FALSE(doc->LostCharacters());
            const std::string saved = doc->SaveToText();
            EXPECT_NE(saved.find(body), std::string::npos) << saved;
            Document again;
            ASSERT_TRUE(again.LoadFromMemory(saved));
            EXPECT_EQ(again.SaveToText(), saved);
        }
    }
    // What is no double-byte code stays as the codec reads it: a lead byte before a byte
    // that cannot be its trail, or the character of a defined code.
    Document doc;
    ASSERT_TRUE(doc.LoadFromMemory(std::string(kDeclaration) + "<a>\x85\x7F|\x85<b/>\x88\x9F\x87\x40</a>"));
    EXPECT_EQ(doc.DocumentElement()->ChildNodes()[0]->Text(), "?\x7F|?");
    EXPECT_EQ(doc.DocumentElement()->ChildNodes()[2]->Text(), "亜①");
}

// Only a document decoded as CP932 has undefined codes: a private-use character of a
// UTF-8 document reads as "?". A Shift_JIS document reads the code's two bytes and a
// reference to the character alike, as the code, so a Shift_JIS save writes the bytes,
// in texts, values and sections: the character comes back as itself and saves to the
// same bytes again. A text that holds both an undefined code and a character without a
// form saves each as it came.
TEST(XmlEncoding, PrivateUseCharactersOfOtherSourcesAreNoUndefinedCodes) {
    // U+E861 and U+E758, the characters of 85 65 and 81 AD.
    const std::string kept = "<a b=\"\xEE\xA1\xA1\">x\xEE\x9D\x98y<![CDATA[\xEE\xA1\xA1]]></a>";
    Document utf8;
    ASSERT_TRUE(utf8.LoadFromMemory(kept));
    EXPECT_TRUE(utf8.LostCharacters());
    EXPECT_EQ(utf8.DocumentElement()->Text(), "x?y?");
    const std::string saved = utf8.SaveToText();
    EXPECT_NE(saved.find("<a b=\"\x85\x65\">x\x81\xADy<![CDATA[\x85\x65]]></a>"), std::string::npos)
        << saved;
    Document again;
    ASSERT_TRUE(again.LoadFromMemory(saved));
    EXPECT_FALSE(again.LostCharacters());
    EXPECT_EQ(again.SaveToText(), saved);
    EXPECT_NE(again.SaveToUtf8Text().find(kept), std::string::npos);
    Document reference;
    ASSERT_TRUE(reference.LoadFromMemory(std::string(kDeclaration) + "<a>&#xE861;</a>"));
    EXPECT_EQ(reference.DocumentElement()->Text(), "\x85\x65");

    Document sjis;
    ASSERT_TRUE(sjis.LoadFromMemory(std::string(kDeclaration) + "<a>\x85\x40&#x1F600;\x85\x40</a>"));
    EXPECT_TRUE(sjis.LostCharacters());
    EXPECT_EQ(sjis.DocumentElement()->Text(), "\x85\x40?\x85\x40");
    EXPECT_NE(sjis.SaveToText().find("<a>\x85\x40&#x1F600;\x85\x40</a>"), std::string::npos)
        << sjis.SaveToText();
}

// The undefined codes cross the chunks in which libxml2 hands the bytes over, as the
// defined ones do.
TEST(XmlEncoding, LongDocumentKeepsUndefinedCodesAcrossChunks) {
    const std::string unit = std::string("\x85\x40") + kMixedBytes + "ｱ\xEF\xFC";
    std::string body;
    for (int i = 0; i < 20000; ++i) body += unit;
    for (std::size_t shift = 0; shift < 3; ++shift) {
        const std::string bytes = std::string(kDeclaration) + "<a>" + std::string(shift, 'p') + body + "</a>";
        Document doc;
        ASSERT_TRUE(doc.LoadFromMemory(bytes)) << doc.LastError().reason;
        EXPECT_EQ(doc.DocumentElement()->Text(), std::string(shift, 'p') + body) << shift;
    }
}

TEST(XmlWhiteSpace, BlankTextNodesAreDroppedUnlessPreserved) {
    const std::string bytes = "<a>\r\n  <b> x </b>\r\n  <c> \t </c><d><![CDATA[ ]]></d>\t</a>";
    Document doc;
    ASSERT_TRUE(doc.LoadFromMemory(bytes));
    Node* a = doc.DocumentElement();
    EXPECT_EQ(ChildNames(*a), (std::vector<std::string>{"b", "c", "d"}));
    EXPECT_EQ(a->FindChild("b")->Text(), " x ");  // text with more than blanks stays whole
    EXPECT_FALSE(a->FindChild("c")->HasChildNodes());
    EXPECT_TRUE(a->FindChild("d")->IsTextElement());  // a CDATA section always stays
    EXPECT_EQ(a->FindChild("c")->NextSibling()->NodeName(), "d");

    ASSERT_TRUE(doc.LoadFromMemory(bytes, {.preserveWhiteSpace = true}));
    a = doc.DocumentElement();
    EXPECT_EQ(ChildNames(*a), (std::vector<std::string>{"#text", "b", "#text", "c", "d", "#text"}));
    EXPECT_EQ(*a->ChildNodes()[0]->NodeValue(), "\n  ");  // line ends read as LF
    EXPECT_EQ(a->FindChild("c")->Text(), " \t ");
}

TEST(XmlNodes, KindsNamesValuesAndTexts) {
    Document doc;
    ASSERT_TRUE(doc.LoadFromMemory(std::string(kDeclaration) +
                                   "<!--前--><r b=\"2\" a=\"1\">t1<!--c--><?pi 値?><![CDATA[<x>]]>"
                                   "<e>t2</e><?empty?></r>"));
    Node* r = doc.DocumentElement();
    ASSERT_EQ(doc.DocumentNode()->ChildNodes().size(), 2u);
    EXPECT_EQ(doc.DocumentNode()->ChildNodes()[0]->NodeType(), NodeType::Comment);
    EXPECT_EQ(doc.DocumentNode()->NodeType(), NodeType::Document);
    EXPECT_FALSE(doc.DocumentNode()->NodeValue().has_value());

    struct Expected {
        NodeType type;
        const char* name;
        const char* value;  // null for none
    };
    const Expected expected[] = {
        {NodeType::Text, "#text", "t1"},
        {NodeType::Comment, "#comment", "c"},
        {NodeType::ProcessingInstruction, "pi", "値"},
        {NodeType::CData, "#cdata-section", "<x>"},
        {NodeType::Element, "e", nullptr},
        {NodeType::ProcessingInstruction, "empty", ""},
    };
    ASSERT_EQ(r->ChildNodes().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const Node* n = r->ChildNodes()[i];
        EXPECT_EQ(n->NodeType(), expected[i].type) << i;
        EXPECT_EQ(n->NodeName(), expected[i].name) << i;
        EXPECT_EQ(n->NodeValue().has_value(), expected[i].value != nullptr) << i;
        if (expected[i].value) {
            EXPECT_EQ(*n->NodeValue(), expected[i].value) << i;
        }
        EXPECT_EQ(n->ParentNode(), r);
    }
    // Texts and CDATA sections of the whole subtree; comments and instructions not.
    EXPECT_EQ(r->Text(), "t1<x>t2");
    EXPECT_FALSE(r->IsTextElement());
    EXPECT_EQ(r->ChildNodes()[2]->Text(), "値");

    ASSERT_EQ(r->Attributes().size(), 2u);  // in document order, not sorted
    EXPECT_EQ(r->Attributes()[0]->NodeName(), "b");
    EXPECT_EQ(r->Attributes()[0]->NodeType(), NodeType::Attribute);
    EXPECT_EQ(r->Attributes()[0]->ParentNode(), r);
    EXPECT_EQ(r->Attributes()[0]->NextSibling(), r->Attributes()[1]);
    EXPECT_EQ(r->Attributes()[1]->Text(), "1");
    EXPECT_TRUE(r->ChildNodes().front()->ChildNodes().empty());
    EXPECT_EQ(r->GetAttribute("c"), nullptr);
    EXPECT_FALSE(r->HasAttribute("B"));  // names are case-sensitive
}

// Internal entities expand as the component expands them; nothing outside the document
// is read: neither the DTD named by the DOCTYPE nor an external entity.
TEST(XmlSafety, NoDtdAndNoExternalEntityIsRead) {
    files::TestFolder folder("xml");
    const std::string dtd = folder.path() + "/outside.dtd";
    const std::string secret = folder.path() + "/secret.txt";
    WriteBytes(dtd, "<!ENTITY fromdtd \"DTDTEXT\"><!ATTLIST a def CDATA \"DEFAULT\">");
    WriteBytes(secret, "SECRET");
    // An attribute value may not hold "<": it takes the second internal entity.
    const std::string bytes = std::string(kDeclaration) + "<!DOCTYPE a SYSTEM \"" + dtd +
                              "\" [<!ENTITY in \"内<b>部</b>\"><!ENTITY in2 \"内部\">"
                              "<!ENTITY ext SYSTEM \"" +
                              secret + "\">]><a x=\"[&in2;]\">&in;|&ext;|&fromdtd;</a>";
    Document doc;
    ASSERT_TRUE(doc.LoadFromMemory(bytes)) << doc.LastError().reason;
    Node* a = doc.DocumentElement();
    EXPECT_EQ(a->Text(), "内部||");
    EXPECT_EQ(ChildNames(*a), (std::vector<std::string>{"#text", "b", "#text"}));
    EXPECT_EQ(*a->GetAttribute("x"), "[内部]");
    EXPECT_FALSE(a->HasAttribute("def"));
}

// Blank texts go, unless an entity's text joins them: then the joined text stays whole.
TEST(XmlSafety, BlankTextsNextToEntitiesJoinThem) {
    const std::string bytes = std::string(kDeclaration) +
                              "<!DOCTYPE a [<!ENTITY e \"x\">]><a>\r\n\t<b/>  &e;  <c/>\n &e;"
                              "\n\t<d>  </d>\t</a>";
    Document doc;
    ASSERT_TRUE(doc.LoadFromMemory(bytes)) << doc.LastError().reason;
    Node* a = doc.DocumentElement();
    EXPECT_EQ(ChildNames(*a), (std::vector<std::string>{"b", "#text", "c", "#text", "d"}));
    EXPECT_EQ(*a->ChildNodes()[1]->NodeValue(), "  x  ");
    EXPECT_EQ(*a->ChildNodes()[3]->NodeValue(), "\n x\n\t");
    EXPECT_EQ(a->ChildNodes()[4]->ChildNodes().size(), 0u);
    EXPECT_EQ(a->ChildNodes()[4]->NextSibling(), nullptr);
    EXPECT_EQ(a->ChildNodes()[3]->NextSibling(), a->ChildNodes()[4]);
}

// Entities that grow a small file into megabytes, by nesting or by many references to
// one entity, fail the load instead of filling the memory.
TEST(XmlSafety, EntityExpansionIsBounded) {
    const std::string nested = xml_testing::NestedEntities(11, "0123456789");
    // Ten kilobytes a reference, a thousand references.
    std::string wide = "<!ENTITY e0 \"" + std::string(1000, 'x') + "\"><!ENTITY e11 \"";
    for (int k = 0; k < 10; ++k) wide += "&e0;";
    wide += "\">";
    std::string manyTexts = "<a>", manyAttributes = "<a>";
    for (int i = 0; i < 1000; ++i) {
        manyTexts += "<b>&e11;</b>";
        manyAttributes += "<b x=\"&e11;\"/>";
    }
    manyTexts += "</a>";
    manyAttributes += "</a>";
    // References to an empty entity nested nine deep are no text, but a billion steps.
    const std::string empty = xml_testing::NestedEntities(9, "");
    const std::string cases[] = {
        "<!DOCTYPE a [" + nested + "]><a>&e11;</a>",
        "<!DOCTYPE a [" + nested + "]><a x=\"&e11;\"/>",
        "<!DOCTYPE a [" + wide + "]>" + manyTexts,
        "<!DOCTYPE a [" + wide + "]>" + manyAttributes,
        "<!DOCTYPE a [" + empty + "]><a>&e9;</a>",
        "<!DOCTYPE a [" + empty + "]><a x=\"&e9;\"/>",
    };
    // Large texts lift libxml2's own bound on expansion: the document's holds.
    for (const bool largeTexts : {false, true}) {
        for (const std::string& bytes : cases) {
            const auto start = std::chrono::steady_clock::now();
            Document doc;
            EXPECT_FALSE(doc.LoadFromMemory(bytes, {.largeTexts = largeTexts})) << bytes.substr(0, 80);
            EXPECT_EQ(doc.DocumentElement(), nullptr);
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << bytes.substr(0, 80);
        }
        // A modest use of the same entity still loads.
        Document doc;
        ASSERT_TRUE(doc.LoadFromMemory("<!DOCTYPE a [" + wide + "]><a x=\"&e11;\">&e11;&e11;</a>",
                                       {.largeTexts = largeTexts}));
        EXPECT_EQ(doc.DocumentElement()->Text(), std::string(20000, 'x'));
        EXPECT_EQ(*doc.DocumentElement()->GetAttribute("x"), std::string(10000, 'x'));
    }
}

// An entity that an attribute value refers to is checked as libxml2 checks it without
// large texts (a "<" or an external entity in what it refers to, a loop, an entity not
// declared), but without expanding it: with large texts libxml2's own check expanded
// eight levels of ten references each (a few hundred bytes) for seconds. A default value
// of the DTD is checked so too, and kept out of the tree.
TEST(XmlSafety, EntitiesInValuesAreCheckedWithoutExpandingThem) {
    const std::string nested = xml_testing::NestedEntities(12, "ab");
    struct Case {
        std::string bytes;
        const char* value;  // of the document element's attribute "x"; null: the load fails
    } cases[] = {
        {"<!DOCTYPE a [<!ENTITY e \"&amp;&#38;#60;1\"><!ENTITY f \"[&e;&e;]\">]><a x=\"&f;\"/>", "[&<1&<1]"},
        {"<!DOCTYPE a [<!ENTITY e \"<b/>\">]><a x=\"&e;\"/>", nullptr},
        {"<!DOCTYPE a [<!ENTITY e \"<b/>\"><!ENTITY f \"&e;\"><!ENTITY g \"&f;\">]><a x=\"&g;\"/>", nullptr},
        {"<!DOCTYPE a [<!ENTITY e \"&f;\"><!ENTITY f \"&e;\">]><a x=\"&e;\"/>", nullptr},
        {"<!DOCTYPE a [<!ENTITY e \"&f;\"><!ENTITY f \"&g;&e;\"><!ENTITY g \"g\">]><a x=\"&g;&e;\"/>", nullptr},
        {"<!DOCTYPE a [<!ENTITY e \"&nowhere;\">]><a x=\"&e;\"/>", nullptr},
        {"<!DOCTYPE a SYSTEM \"a.dtd\" [<!ENTITY e \"1&nowhere;2\">]><a x=\"&e;\"/>", "12"},
        {"<!DOCTYPE a [<!ENTITY s SYSTEM \"secret.txt\"><!ENTITY e \"&s;\">]><a x=\"&e;\"/>", nullptr},
        {"<!DOCTYPE a [<!ENTITY u SYSTEM \"u.gif\" NDATA gif><!ENTITY e \"&u;\">]><a x=\"&e;\"/>", nullptr},
        {"<!DOCTYPE a [" + nested + "<!ATTLIST a d CDATA \"&e12;\">]><a x=\"&e1;\"/>", "abababababababababab"},
        {"<!DOCTYPE a [<!ENTITY e \"&f;\"><!ENTITY f \"&e;\"><!ATTLIST a d CDATA \"&e;\">]><a x=\"1\"/>", nullptr},
    };
    for (const Case& c : cases) {
        for (const bool largeTexts : {false, true}) {
            const auto start = std::chrono::steady_clock::now();
            Document doc;
            const bool loaded = doc.LoadFromMemory(c.bytes, {.largeTexts = largeTexts});
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << c.bytes;
            ASSERT_EQ(loaded, c.value != nullptr) << c.bytes << " " << largeTexts;
            if (!loaded) {
                EXPECT_FALSE(doc.LastError().reason.empty());
                continue;
            }
            EXPECT_EQ(*doc.DocumentElement()->GetAttribute("x"), c.value) << c.bytes;
            EXPECT_FALSE(doc.DocumentElement()->HasAttribute("d"));
        }
        // A recovered document that refers to a loop still ends.
        Document doc;
        doc.LoadFromMemory(c.bytes, {.recover = true, .largeTexts = true});
    }
}

// Every node of the tree below `node` with its kind, name, value and attributes, one a
// line, indented by depth; a link to the parent or a neighbour that does not fit is
// written too.
void Dump(const Node& node, int depth, std::string& out) {
    out += std::string(depth, ' ') + std::to_string(static_cast<int>(node.NodeType())) + " " +
           node.NodeName() + (node.NodeValue() ? "=" + *node.NodeValue() : "");
    for (const Node* a : node.Attributes()) out += " @" + a->NodeName() + "=" + *a->NodeValue();
    out += "\n";
    const auto children = node.ChildNodes();
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (children[i]->ParentNode() != &node) out += "wrong parent\n";
        if (children[i]->PreviousSibling() != (i ? children[i - 1] : nullptr)) out += "wrong neighbour\n";
        Dump(*children[i], depth + 1, out);
    }
}

// The document element's children are copied while the parse goes on (those ended so
// far, at the end of each): the tree is the one a copy after the whole parse gives, as a
// recovering load still makes it.
// With large texts allowed libxml2 bounds no depth; the copy into the document does, so a
// file of a few hundred kilobytes cannot exhaust the stack, and a deep but real one loads.
TEST(XmlSafety, NestingIsBoundedWithLargeTextsToo) {
    const auto nested = [](int depth) {
        std::string xml;
        for (int i = 0; i < depth; ++i) xml += "<a>";
        xml += "x";
        for (int i = 0; i < depth; ++i) xml += "</a>";
        return xml;
    };
    LoadOptions large;
    large.largeTexts = true;
    Document doc;
    ASSERT_TRUE(doc.LoadFromMemory(nested(2000), large)) << doc.LastError().reason;
    EXPECT_EQ(doc.DocumentElement()->NodeName(), "a");
    EXPECT_FALSE(doc.LoadFromMemory(nested(200000), large));
    EXPECT_EQ(doc.LastError().reason, "the document is nested too deeply");
    EXPECT_EQ(doc.DocumentElement(), nullptr);
    EXPECT_FALSE(doc.LoadFromMemory(nested(200000)));
}

TEST(XmlLoad, CopyingDuringTheParseGivesTheTreeOfACopyAfterIt) {
    const std::string dtd = "<!DOCTYPE 写真 [<!ENTITY t \"文&#x3000;字\"><!ENTITY e \"<b>部</b> \">]>";
    const std::string documents[] = {
        std::string(kDeclaration) + dtd + "<!-- 前 --><?pi 前?>\r\n<写真 xmlns:v=\"urn:v\" 区分=\"1\">\r\n\t"
            "<情報><番号>1</番号>\r\n\t\t<名>表ソ</名></情報>\r\n\t<!-- 間 -->&t;  <v:情報/>"
            "<![CDATA[<生>]]>&e;&t;\t<?pi 間?><情報> &t; </情報>   末尾\r\n</写真><!-- 後 -->",
        std::string(kDeclaration) + "<a>  only text  </a>",
        std::string(kDeclaration) + "<a><b/>  </a>",
    };
    for (const std::string& bytes : documents) {
        for (const bool preserve : {false, true}) {
            Document during, after;
            ASSERT_TRUE(during.LoadFromMemory(bytes, {preserve, false, false})) << during.LastError().reason;
            ASSERT_TRUE(after.LoadFromMemory(bytes, {preserve, true, false})) << after.LastError().reason;
            std::string a, b;
            Dump(*during.DocumentNode(), 0, a);
            Dump(*after.DocumentNode(), 0, b);
            EXPECT_EQ(a, b) << bytes << (preserve ? " preserving white space" : "");
            EXPECT_EQ(a.find("wrong"), std::string::npos) << a;
        }
    }
}

TEST(XmlErrors, BrokenDocumentsFailWithAReason) {
    using namespace std::string_view_literals;
    const std::string_view broken[] = {
        ""sv,
        "not xml"sv,
        "<a>"sv,
        "<a></b>"sv,
        "<a><b></a>"sv,
        "<a x=1/>"sv,
        "<a/><b/>"sv,
        "<a>&undefined;</a>"sv,
        "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><a>\x95"sv,  // cut after a lead byte
        "<a>\x95\x5C</a>"sv,  // CP932 bytes without a declaration are not UTF-8
        "\xFF\xFE<\0a\0"sv,
        "<?xml version=\"1.0\" encoding=\"no-such-encoding\"?><a/>"sv,
    };
    for (std::string_view bytes : broken) {
        Document doc;
        ASSERT_TRUE(doc.LoadFromMemory("<ok/>"));
        EXPECT_FALSE(doc.LoadFromMemory(bytes)) << bytes;
        EXPECT_EQ(doc.DocumentElement(), nullptr) << bytes;  // the old content is gone
        EXPECT_FALSE(doc.LastError().reason.empty()) << bytes;
    }
    Document doc;
    EXPECT_FALSE(doc.LoadFromMemory("<a>\n<b>\n</a>"));
    EXPECT_EQ(doc.LastError().line, 3);
    EXPECT_GT(doc.LastError().column, 0);

    EXPECT_FALSE(doc.LoadFromFile(VT_TESTDATA_DIR "/missing.xml"));
    EXPECT_FALSE(doc.LastError().reason.empty());
    EXPECT_FALSE(doc.LoadFromFile(VT_TESTDATA_DIR));  // a folder
}

TEST(XmlErrors, RecoverModeKeepsWhatCanBeRead) {
    Document doc;
    const std::string broken = std::string(kDeclaration) + "<a><b>表</a>";
    ASSERT_FALSE(doc.LoadFromMemory(broken));
    ASSERT_TRUE(doc.LoadFromMemory(broken, {.recover = true}));
    EXPECT_EQ(doc.DocumentElement()->FindChild("b")->Text(), "表");
    EXPECT_TRUE(doc.LastError().reason.empty());
    // Nothing to recover is still a failure.
    EXPECT_FALSE(doc.LoadFromMemory("not xml", {.recover = true}));
}

// A document built in memory saves with the Shift_JIS declaration and CP932 bytes.
TEST(XmlSave, WritesTheDeclarationAndCp932Bytes) {
    Document doc;
    Node* root = doc.AddChild("工事");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(doc.AddChild("second"), nullptr);  // one document element
    root->SetAttribute("名前", "表\"<&>\t\r\n");
    root->SetAttribute("b", "1");
    root->SetAttribute("名前", "ソ");  // replaces, keeps its place
    root->AddChild("値")->SetText("a<b>&c\"d\r\ne");
    root->AddChild("空");
    Node* item = root->AddChild("項目");
    item->SetText("x");
    item->SetText(kMixedBytes);
    EXPECT_EQ(doc.SaveToText(),
              std::string(kDeclaration) +
                  "\r\n<工事 名前=\"ソ\" b=\"1\"><値>a&lt;b&gt;&amp;c\"d&#13;\ne</値><空/>"
                  "<項目>" +
                  kMixedBytes + "</項目></工事>\r\n");

    root->SetAttribute("名前", "表\"<&>\t\r\n");
    Document again;
    ASSERT_TRUE(again.LoadFromText(doc.SaveToText()));
    EXPECT_EQ(*again.DocumentElement()->GetAttribute("名前"), "表\"<&>\t\r\n");
    EXPECT_EQ(again.DocumentElement()->FindChild("値")->Text(), "a<b>&c\"d\r\ne");
    EXPECT_EQ(again.SaveToText(), doc.SaveToText());
}

TEST(XmlSave, FileRoundTripIsByteExact) {
    files::TestFolder folder("xml");
    Document doc;
    ASSERT_TRUE(doc.LoadFromFile(VT_TESTDATA_DIR "/without_dtd/INDEX_C.XML"));
    const std::string path = folder.path() + "/表ソ.xml";  // CP932
    ASSERT_EQ(doc.SaveToFile(path), files::FileError::Ok);
    const std::string saved = ReadBytes(fs::path(folder.path()) / u8"表ソ.xml");
    EXPECT_EQ(saved, doc.SaveToText());
    EXPECT_NE(saved.find(std::string(kMixedBytes) + "工事"), std::string::npos);
    EXPECT_NE(saved.find("<備考><![CDATA[<未検査> & 表]]></備考>"), std::string::npos);

    Document again;
    ASSERT_TRUE(again.LoadFromFile(path)) << again.LastError().reason;
    ASSERT_EQ(again.SaveToFile(path), files::FileError::Ok);
    EXPECT_EQ(ReadBytes(fs::path(folder.path()) / u8"表ソ.xml"), saved);
}

// The document type is a top-level node of its own and is saved back as it was read, so
// that a rewritten index still names its DTD.
TEST(XmlSave, TheDocumentTypeDeclarationIsKept) {
    Document doc;
    ASSERT_TRUE(doc.LoadFromFile(VT_TESTDATA_DIR "/with_dtd/INDEX_C.XML"));
    ASSERT_GE(doc.DocumentNode()->ChildNodes().size(), 3u);
    const Node* type = doc.DocumentNode()->ChildNodes()[0];
    EXPECT_EQ(type->NodeType(), NodeType::DocumentType);
    EXPECT_EQ(type->NodeName(), "constdata");
    EXPECT_EQ(doc.DocumentElement()->NodeName(), "constdata");
    const std::string saved = doc.SaveToText();
    EXPECT_EQ(saved.substr(0, saved.find("<constdata ")),
              "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n"
              "<!DOCTYPE constdata SYSTEM \"INDE_C05.DTD\">\r\n"
              "<?xml-stylesheet type=\"text/xsl\" href=\"INDE_C05.XSL\"?>\r\n");

    // Public identifiers and an internal subset come back too, and load again the same.
    const std::string subset =
        std::string(kDeclaration) +
        "<!DOCTYPE r PUBLIC \"-//X//DTD R//JA\" \"r.dtd\" [<!ENTITY e \"表\">]>"
        "<r>&e;</r>";
    ASSERT_TRUE(doc.LoadFromMemory(subset));
    EXPECT_EQ(doc.DocumentElement()->Text(), "表");
    const std::string text = doc.SaveToText();
    EXPECT_NE(text.find("<!DOCTYPE r PUBLIC \"-//X//DTD R//JA\" \"r.dtd\" ["), std::string::npos);
    Document again;
    ASSERT_TRUE(again.LoadFromText(text)) << again.LastError().reason;
    EXPECT_EQ(again.SaveToText(), text);
}

TEST(XmlSave, ASectionHoldingTheEndMarkerIsSplit) {
    Document doc;
    ASSERT_TRUE(doc.LoadFromMemory("<a><![CDATA[x]]]]><![CDATA[>y]]></a>"));
    const std::string saved = doc.SaveToText();
    EXPECT_NE(saved.find("<a><![CDATA[x]]]]><![CDATA[>y]]></a>"), std::string::npos);
    Document again;
    ASSERT_TRUE(again.LoadFromMemory(saved));
    EXPECT_EQ(again.DocumentElement()->Text(), "x]]>y");
}

// A namespace's value reads as libxml2 decodes an attribute's ("&#38;" was kept for "&"
// and grew by one "amp;" at every save), and CDATA sections that dropped blanks or an
// entity put side by side are one section, as they read back.
TEST(XmlSave, NamespacesAndSectionsReadAsTheySaveAndSaveAsTheyRead) {
    struct Case {
        std::string bytes;
        bool preserveWhiteSpace;
        const char* element;  // as saved
    } cases[] = {
        {"<g xmlns=\"a&amp;b\" xmlns:p=\"q&#38;&lt;r\"/>", false, "<g xmlns=\"a&amp;b\" xmlns:p=\"q&amp;&lt;r\"/>"},
        {"<!DOCTYPE g [<!ENTITY e \"x&#38;#38;y\">]><g xmlns=\"[&e;]\"/>", false, "<g xmlns=\"[x&amp;y]\"/>"},
        {"<a><![CDATA[x]]> \n<![CDATA[y]]><![CDATA[z]]>\t<b/></a>", false, "<a><![CDATA[xyz]]><b/></a>"},
        {"<a><![CDATA[x]]> <![CDATA[y]]></a>", true, "<a><![CDATA[x]]> <![CDATA[y]]></a>"},
        {"<!DOCTYPE a [<!ENTITY e \"<![CDATA[y]]>\">]><a><![CDATA[x]]>&e;</a>", true, "<a><![CDATA[xy]]></a>"},
        {"<!DOCTYPE a [<!ENTITY e \"<![CDATA[y]]>\">]><a><![CDATA[x]]> &e;</a>", false, "<a><![CDATA[xy]]></a>"},
    };
    for (const Case& c : cases) {
        for (const bool recover : {false, true}) {
            const LoadOptions options{.preserveWhiteSpace = c.preserveWhiteSpace, .recover = recover};
            Document doc;
            ASSERT_TRUE(doc.LoadFromMemory(c.bytes, options)) << c.bytes;
            const std::string saved = doc.SaveToText();
            EXPECT_NE(saved.find(c.element), std::string::npos) << saved;
            Document again;
            ASSERT_TRUE(again.LoadFromMemory(saved, options)) << saved;
            EXPECT_EQ(again.SaveToText(), saved);
            EXPECT_EQ(again.DocumentElement()->ChildNodes().size(), doc.DocumentElement()->ChildNodes().size());
        }
    }
}

// A character without a CP932 form turns into "?", which may close an instruction; a
// comment may be given "--". Both are parted by a blank so that the file stays readable.
TEST(XmlSave, InstructionsAndCommentsStayWellFormed) {
    const std::u8string utf8 = u8"<a><?pi x\U0001F600>y?><!--c--></a>";
    Document doc;
    ASSERT_TRUE(doc.LoadFromMemory(std::string(utf8.begin(), utf8.end())));
    EXPECT_EQ(*doc.DocumentElement()->ChildNodes()[0]->NodeValue(), "x?>y");
    doc.DocumentElement()->ChildNodes()[1]->SetText("a--b-");
    const std::string saved = doc.SaveToText();
    EXPECT_NE(saved.find("<a><?pi x? >y?><!--a- -b- --></a>"), std::string::npos);
    Document again;
    ASSERT_TRUE(again.LoadFromMemory(saved)) << again.LastError().reason;
    EXPECT_EQ(again.SaveToText(), saved);
}

std::string Utf8(std::u8string_view text) {
    return std::string(text.begin(), text.end());
}

// Characters that CP932 has no form for read as "?", and the document says so. Texts,
// sections and attribute values keep them for saving, as character references, while
// they hold the value they were loaded with: a rewritten file loses nothing.
TEST(XmlSave, CharactersWithoutACp932FormAreSavedAsReferences) {
    Document doc;
    ASSERT_TRUE(doc.LoadFromMemory(
        Utf8(u8"<r a=\"x\U0001F600y\"><t>p\u4E02q</t><c><![CDATA[a\U0001F600]]></c><d>\u4E02</d></r>")));
    EXPECT_TRUE(doc.LostCharacters());
    Node* r = doc.DocumentElement();
    EXPECT_EQ(*r->GetAttribute("a"), "x?y");
    EXPECT_EQ(r->ChildNodes()[0]->Text(), "p?q");
    const std::string saved = doc.SaveToText();
    EXPECT_NE(saved.find("<r a=\"x&#x1F600;y\"><t>p&#x4E02;q</t><c><![CDATA[a]]>&#x1F600;</c>"
                         "<d>&#x4E02;</d></r>"),
              std::string::npos)
        << saved;
    Document again;
    ASSERT_TRUE(again.LoadFromMemory(saved));
    EXPECT_TRUE(again.LostCharacters());
    EXPECT_EQ(again.SaveToText(), saved);

    // A value changed after loading is the caller's, "?" and all.
    r->SetAttribute("a", "new");
    r->ChildNodes()[0]->SetText("p?q");
    EXPECT_NE(doc.SaveToText().find("<r a=\"new\"><t>p?q</t>"), std::string::npos);

    Document plain;
    ASSERT_TRUE(plain.LoadFromMemory(Utf8(u8"<写真情報 名=\"表ソ\">①</写真情報>")));
    EXPECT_FALSE(plain.LostCharacters());
}

// A name that lost a character ("n?", also in the document type declaration) or that a
// caller gave is not an XML name: such a document has no XML text, and its file is left
// as it was.
TEST(XmlSave, ADocumentWithANameThatIsNoXmlNameIsNotWritten) {
    platform::files::TestFolder folder("xml");
    const std::string path = folder.path() + "/doc.xml";
    for (const std::u8string_view xml : std::initializer_list<std::u8string_view>{
             u8"<n\u4E02/>", u8"<r n\u4E02=\"1\"/>", u8"<r><?p\U0001F600 x?></r>",
             u8"<!DOCTYPE r [<!ENTITY e\U0001F600 \"x\">]><r/>"}) {
        Document doc;
        ASSERT_TRUE(doc.LoadFromMemory(Utf8(xml))) << Utf8(xml);
        EXPECT_TRUE(doc.LostCharacters());
        EXPECT_EQ(doc.SaveToText(), "") << Utf8(xml);
        WriteBytes(path, "old");
        EXPECT_EQ(doc.SaveToFile(path), files::FileError::InvalidParameter);
        EXPECT_EQ(ReadBytes(path), "old");
    }
    Document made;
    made.AddChild("a b");
    EXPECT_EQ(made.SaveToText(), "");
}

// Such a document saves in UTF-8 as it was read, names, values and declaration alike,
// with what a caller changed; the text loads again and saves to the same bytes.
TEST(XmlSave, ADocumentWithANameWithoutACp932FormSavesInUtf8AsRead) {
    struct Case {
        std::u8string_view xml;
        bool whole;  // the text stands in the save as it was written
    };
    for (const Case& c : std::initializer_list<Case>{
             {u8"<n\u4E02 a=\"x\U0001F600\">t\u4E02<![CDATA[c\U0001F600]]><b>表</b></n\u4E02>", true},
             {u8"<r n\u4E02=\"1\"/>", true},
             {u8"<r><?p\U0001F600 x?></r>", true},
             {u8"<p\u4E02:a xmlns:p\u4E02=\"u\"><p\u4E02:b/></p\u4E02:a>", true},
             {u8"<!DOCTYPE r [<!ENTITY e\U0001F600 \"x\">]><r/>", false}}) {
        SCOPED_TRACE(Utf8(c.xml));
        Document doc;
        ASSERT_TRUE(doc.LoadFromMemory(Utf8(c.xml)));
        ASSERT_EQ(doc.SaveToText(), "");
        const std::string saved = doc.SaveToUtf8Text();
        EXPECT_EQ(saved.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n", 0), 0u) << saved;
        if (c.whole) { EXPECT_NE(saved.find(Utf8(c.xml)), std::string::npos) << saved; }
        Document again;
        ASSERT_TRUE(again.LoadFromMemory(saved)) << again.LastError().reason;
        EXPECT_EQ(again.SaveToUtf8Text(), saved);
    }
    Document doc;
    ASSERT_TRUE(doc.LoadFromMemory(Utf8(u8"<n\u4E02><m>1</m><m>2</m></n\u4E02>")));
    doc.DocumentElement()->ChildNodes()[1]->SetText("表");
    EXPECT_NE(doc.SaveToUtf8Text().find(Utf8(u8"<n\u4E02><m>1</m><m>表</m></n\u4E02>")), std::string::npos);
    doc.DocumentElement()->AddChild("a b");
    EXPECT_EQ(doc.SaveToUtf8Text(), "");
}

// A document decoded as CP932 whose names hold a byte CP932 does not define saves in
// UTF-8, and its comments and instructions stand there as read, as its names do: the
// replacement character of such a byte and the private-use character of an undefined
// code, which a load of that text keeps in turn.
TEST(XmlSave, CommentsAndInstructionsSaveInUtf8AsRead) {
    Document doc;
    ASSERT_TRUE(
        doc.LoadFromMemory(std::string(kDeclaration) +
                           "<a\x8F ><?p\x8F x\x85\x6E\x8F ?><!--c\x85\x6E\x8F --></a\x8F >"))
        << doc.LastError().reason;
    ASSERT_EQ(doc.SaveToText(), "");
    const std::string saved = doc.SaveToUtf8Text();
    EXPECT_NE(
        saved.find(Utf8(u8"<a\uFFFD><?p\uFFFD x\uE86A\uFFFD ?><!--c\uE86A\uFFFD --></a\uFFFD>")),
        std::string::npos)
        << saved;
    Document again;
    ASSERT_TRUE(again.LoadFromMemory(saved)) << again.LastError().reason;
    EXPECT_EQ(again.SaveToUtf8Text(), saved);
}

// Inputs the fuzz target once failed on: what loads saves to a text that loads again
// and saves to the same bytes.
TEST(XmlSave, FuzzFindingsSaveStably) {
    for (const auto& entry : fs::directory_iterator(VT_TESTDATA_DIR "/fuzz")) {
        const std::string bytes = ReadBytes(entry.path());
        for (bool recover : {false, true}) {
            Document doc;
            if (!doc.LoadFromMemory(bytes, {.recover = recover})) continue;
            Document again;
            ASSERT_TRUE(again.LoadFromMemory(doc.SaveToText())) << entry.path();
            EXPECT_EQ(again.SaveToText(), doc.SaveToText()) << entry.path();
        }
    }
}

}  // namespace
}  // namespace platform::xml

namespace platform::xml {
namespace {

TEST(XmlAttributes, RemovedAttributeLeavesTheOthersInOrder) {
    Document doc;
    ASSERT_TRUE(doc.LoadFromText("<g a=\"1\" visibility=\"visible\" b=\"2\"/>"));
    Node* g = doc.DocumentElement();
    EXPECT_TRUE(g->RemoveAttribute("visibility"));
    EXPECT_FALSE(g->RemoveAttribute("visibility"));
    ASSERT_EQ(g->Attributes().size(), 2u);
    EXPECT_EQ(g->Attributes()[0]->NextSibling(), g->Attributes()[1]);
    EXPECT_EQ(doc.SaveToText().find("visibility"), std::string::npos);
    EXPECT_NE(doc.SaveToText().find("<g a=\"1\" b=\"2\"/>"), std::string::npos);
}

}  // namespace
}  // namespace platform::xml

namespace platform::xml {
namespace {

// A tree of named values: elements with values, several at the top, children taken out
// and content copied from below the node it replaces.
TEST(XmlNamedValues, ChildrenComeAndGoAndContentCopiesFromBelow) {
    Document doc;
    Node* top = doc.DocumentNode();
    Node* a = top->AppendElement("a");
    Node* b = top->AppendElement("b");
    Node* c = top->AppendElement("c");
    a->MutableValue() = "1";
    a->AppendElement("x")->MutableValue() = "2";
    ASSERT_EQ(top->ChildNodes().size(), 3u);
    // Two elements at the top are no XML document.
    EXPECT_EQ(doc.SaveToText(), "");

    EXPECT_TRUE(top->RemoveChild(b));
    EXPECT_FALSE(top->RemoveChild(b));
    EXPECT_FALSE(a->RemoveChild(c));
    EXPECT_EQ(a->NextSibling(), c);
    EXPECT_EQ(c->PreviousSibling(), a);
    EXPECT_EQ(b->ParentNode(), nullptr);

    // a's content becomes its own child's (which holds only a value).
    Node* x = a->ChildNodes()[0];
    a->ReplaceContent(*x);
    EXPECT_EQ(*a->NodeValue(), "2");
    EXPECT_FALSE(a->HasChildNodes());

    // Copied into another document, whose names are its own.
    Document other;
    other.DocumentNode()->ReplaceContent(*top);
    ASSERT_EQ(other.DocumentNode()->ChildNodes().size(), 2u);
    const Node* copy = other.DocumentNode()->ChildNodes()[0];
    EXPECT_EQ(copy->OwnerDocument(), &other);
    EXPECT_EQ(copy->NodeName(), "a");
    EXPECT_NE(&copy->NodeName(), &a->NodeName());
    EXPECT_EQ(*copy->NodeValue(), "2");
    // What was taken out is made into the next nodes, so that a tree rewritten again and
    // again does not grow (b went into the copy of x).
    Node* made = c->AppendElement("y");
    EXPECT_EQ(made, x);
    EXPECT_FALSE(made->NodeValue().has_value());
    EXPECT_EQ(made->ParentNode(), c);
    EXPECT_EQ(c->AppendElement("z")->NodeName(), "z");
}

// A tree of named values as "name=value{children}", children parted by ";".
std::string Dump(const Node& node) {
    std::string out = node.NodeName() + "=" + node.NodeValue().value_or("");
    if (!node.HasChildNodes()) return out;
    out += "{";
    for (const Node* child : node.ChildNodes()) out += Dump(*child) + (child->NextSibling() ? ";" : "");
    return out + "}";
}

// A text read as a tree of named values: elements and their values, attributes and comments
// as children of their own names, any number of elements at the top, references to entities
// kept as written and never expanded (nested ones read at once; what libxml2 refuses of
// entities it still refuses), the depth bounded; a failure leaves nothing and says why.
TEST(XmlNamedValues, ATextReadsAsATreeOfNamedValues) {
    LoadOptions named;
    named.namedValues = true;
    const std::string nested = "<!DOCTYPE a [" + xml_testing::NestedEntities(12, "ha") + "]>";
    // The bytes as they stand, those of the NEC and IBM rows and a half-width kana too.
    const std::string mixed = std::string("#document={a=") + kMixedBytes + "\xB1}";
    const auto deep = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i) text += "<d>";
        for (int i = 0; i < depth; ++i) text += "</d>";
        return text;
    };
    struct Case {
        std::string text;
        const char* tree;  // null: the load fails
    } cases[] = {
        {std::string(kDeclaration) + "\r\n<!-- c --><a k='1\n2' xmlns:p='u'>  x   y  <b/></a><a/>",
         "#document={<xmlcomment>= c ;a=x y{<xmlattr>={xmlns:p=u;k=1\n2};b=};a=}"},
        {"", "#document="},
        {std::string("<a>") + kMixedBytes + "\xB1</a>", mixed.c_str()},
        {nested + "<a k='&e12;'>&e12;&e11;</a>", "#document={a=&e12;&e11;{<xmlattr>={k=&e12;}}}"},
        {"<!DOCTYPE a [<!ENTITY e '<b/>'>]><a k='&e;'/>", nullptr},  // '<' in a value
        {"<!DOCTYPE a [<!ENTITY e '&f;'><!ENTITY f '&e;'>]><a>&e;</a>", nullptr},  // a loop
        {"<a>&undeclared;</a>", nullptr},
        // Broken off after an entity was declared (libxml2 kept its entities in a document
        // of its own, which such a parse left behind).
        {"<!DOCTYPE a [<!ENTITY e 'x'><!ENTITY f", nullptr},
        {"x<a/>", nullptr},  // character data at the top
        {"<a>", nullptr},
        {deep(kMaxDepth), "depth"},
        {deep(kMaxDepth + 1), nullptr},
    };
    const auto start = std::chrono::steady_clock::now();
    for (const Case& c : cases) {
        Document doc;
        doc.DocumentNode()->AppendElement("old");
        const bool read = doc.LoadFromText(c.text, named);
        ASSERT_EQ(read, c.tree != nullptr) << c.text.substr(0, 80) << ": " << doc.LastError().reason;
        if (!read) {
            EXPECT_FALSE(doc.DocumentNode()->HasChildNodes());
            EXPECT_FALSE(doc.LastError().reason.empty());
        } else if (std::string(c.tree) != "depth") {
            EXPECT_EQ(Dump(*doc.DocumentNode()), c.tree);
        }
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));

    // The parser's error with its line; a reference without a CP932 form is "?".
    Document doc;
    EXPECT_FALSE(doc.LoadFromText("<a>\n<b></a>", named));
    EXPECT_EQ(doc.LastError().line, 2);
    ASSERT_TRUE(doc.LoadFromText("<a>&#x1F600;</a>", named));
    EXPECT_EQ(*doc.DocumentNode()->ChildNodes()[0]->NodeValue(), "?");
    EXPECT_TRUE(doc.LostCharacters());
    // The other loads read documents only.
    EXPECT_FALSE(doc.LoadFromMemory("<a/>", named));
    EXPECT_FALSE(doc.LastError().reason.empty());
}

// Both readers give their reasons in CP932: a Shift_JIS text that closes 値 with 名前
// names both in the reason as the text's own bytes (a tree of named values gave the UTF-8
// of stand-ins for them, neither CP932 nor the characters).
TEST(XmlNamedValues, TheReasonOfAFailureIsCp932) {
    const std::string text = "<名前><値>1</名前>";
    LoadOptions named;
    named.namedValues = true;
    const std::string declared = std::string(kDeclaration) + text;
    const std::function<bool(Document&)> loads[] = {
        [&](Document& d) { return d.LoadFromText(text, named); },
        [&](Document& d) { return d.LoadFromText(text); },
        [&](Document& d) { return d.LoadFromMemory(declared); },
    };
    for (const auto& load : loads) {
        Document doc;
        EXPECT_FALSE(load(doc));
        const std::string& reason = doc.LastError().reason;
        EXPECT_NE(reason.find("名前"), std::string::npos) << reason;
        EXPECT_NE(reason.find("値"), std::string::npos) << reason;
        EXPECT_EQ(text::FromUtf8(text::ToUtf8(reason)).text, reason) << reason;
        EXPECT_EQ(doc.LastError().line, 1);
    }
}

// The document node stays the same through loads and swaps; the nodes follow their content.
TEST(XmlNamedValues, SwapKeepsEachDocumentNode) {
    Document doc, other;
    Node* node = doc.DocumentNode();
    ASSERT_TRUE(doc.LoadFromText("<r><e/></r>"));
    EXPECT_EQ(doc.DocumentNode(), node);
    ASSERT_TRUE(other.LoadFromText("<s/>"));
    Node* r = doc.DocumentElement();
    doc.Swap(other);
    EXPECT_EQ(doc.DocumentNode(), node);
    EXPECT_EQ(doc.DocumentElement()->NodeName(), "s");
    EXPECT_EQ(doc.DocumentElement()->ParentNode(), node);
    EXPECT_EQ(doc.DocumentElement()->OwnerDocument(), &doc);
    EXPECT_EQ(other.DocumentElement(), r);
    EXPECT_EQ(r->ParentNode(), other.DocumentNode());
    EXPECT_EQ(r->OwnerDocument(), &other);
    EXPECT_EQ(r->ChildNodes()[0]->OwnerDocument(), &other);
    EXPECT_EQ(other.SaveToText(), "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<r><e/></r>\r\n");
}

}  // namespace
}  // namespace platform::xml

namespace platform::xml {
namespace {

// The reading ends where the caller has what it needs: the rest need not be well-formed.
TEST(XmlLoad, ReadingEndsWhereTheCallerSaysSo) {
    const std::string text = "<?xml version=\"1.0\"?><r k=\"v\"><a>1</a><b/><c/><d";
    std::vector<std::size_t> seen;
    LoadOptions options;
    options.readSoFar = [&](const Node& element) {
        seen.push_back(element.ChildNodes().size());
        return element.FindChild("b") != nullptr;
    };
    Document doc;
    ASSERT_TRUE(doc.LoadFromMemory(text, options)) << doc.LastError().reason;
    EXPECT_EQ(seen, (std::vector<std::size_t>{1, 2}));
    const Node* r = doc.DocumentElement();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(*r->GetAttribute("k"), "v");
    ASSERT_EQ(r->ChildNodes().size(), 2u);
    EXPECT_EQ(r->ChildNodes()[0]->Text(), "1");
    EXPECT_EQ(doc.LastError().reason, "");
    // Never told to stop, the document is read whole and must be well-formed.
    options.readSoFar = [](const Node&) { return false; };
    EXPECT_FALSE(doc.LoadFromMemory(text, options));
    EXPECT_TRUE(doc.LoadFromMemory(text.substr(0, text.size() - 2) + "</r>", options));
    EXPECT_EQ(doc.DocumentElement()->ChildNodes().size(), 3u);
}

}  // namespace
}  // namespace platform::xml
