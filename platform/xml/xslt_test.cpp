/*
 * Tests the XML view against fixture files and against documents written into a temporary folder.
 * They cover the ways a view can end: transformed, shown as source, or failed. The source tests
 * compare decoded bytes, so they also pin down line breaks, byte order marks and undefined codes.
 * The last test checks that a style sheet which tries to write a file fails and leaves nothing
 * behind.
 */
#include "platform/xml/xslt.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/files/test_folder.h"
#include "platform/text/text.h"

namespace {

using platform::xml::XmlViewKind;

// VT_TESTDATA_DIR must be defined as a string literal by the build. The trailing slash lets file
// names be appended directly.
const std::string kFolder = std::string(VT_TESTDATA_DIR) + "/xslt/";

TEST(XmlView, AShiftJisDocumentShowsThroughItsStyleSheet) {
    EXPECT_EQ(platform::xml::StylesheetOf(kFolder + "index.xml"), kFolder + "index.xsl");
    const auto view = platform::xml::ViewXmlFile(kFolder + "index.xml");
    ASSERT_EQ(view.Kind, XmlViewKind::Transformed);
    EXPECT_EQ(view.Stylesheet, kFolder + "index.xsl");
    // UTF-8 out, although the style sheet asks for Shift_JIS.
    EXPECT_NE(view.Utf8.find(platform::text::ToUtf8("<h1>工事表示</h1>")), std::string::npos)
        << view.Utf8;
    EXPECT_NE(view.Utf8.find(platform::text::ToUtf8("<li>写真</li>")), std::string::npos);
}

TEST(XmlView, WithoutAStyleSheetTheDocumentShowsAsText) {
    const auto view = platform::xml::ViewXmlFile(kFolder + "no_sheet.xml");
    ASSERT_EQ(view.Kind, XmlViewKind::Source);
    EXPECT_NE(view.Utf8.find(platform::text::ToUtf8("<name>工事</name>")), std::string::npos)
        << view.Utf8;
    EXPECT_EQ(platform::xml::ViewXmlFile(kFolder + "none.xml").Kind, XmlViewKind::Failed);
    // A style sheet is XML too; viewed by itself and naming no style sheet, it shows as source.
    EXPECT_EQ(platform::xml::ViewXmlFile(kFolder + "index.xsl").Kind, XmlViewKind::Source);
}

// The text shown is the file's own: a Shift_JIS document keeps its declaration, its
// doctype and its layout, and a UTF-16 one reads as its characters.
TEST(XmlView, TheSourceIsTheDeliveredText) {
    platform::files::TestFolder folder("xslt");
    const std::string cp932 = folder.path() + "/sjis.xml";
    const std::string delivered =
        "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<!DOCTYPE constdata SYSTEM \"INDE_C05.DTD\">\r\n"
        "<constdata>\r\n\t<基礎情報 a='1'><名称>表示</名称></基礎情報>\r\n</constdata>\r\n";
    std::ofstream(cp932, std::ios::binary) << delivered;
    auto view = platform::xml::ViewXmlFile(cp932);
    ASSERT_EQ(view.Kind, XmlViewKind::Source);
    std::string expected = platform::text::ToUtf8(delivered);
    // Erasing one character at the match removes the CR and leaves the LF, giving the line breaks
    // DeliveredText produces.
    for (size_t at; (at = expected.find("\r\n")) != std::string::npos;) expected.erase(at, 1);
    EXPECT_EQ(view.Utf8, expected);
    const std::string utf16 = folder.path() + "/utf16.xml";
    // The units are written in the byte order of the machine; the leading mark tells the parser
    // which order that is.
    const std::u16string wide = u"\uFEFF<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<a>工事</a>\n";
    std::ofstream(utf16, std::ios::binary)
        .write(reinterpret_cast<const char*>(wide.data()), static_cast<std::streamsize>(wide.size() * 2));
    view = platform::xml::ViewXmlFile(utf16);
    ASSERT_EQ(view.Kind, XmlViewKind::Source);
    // The byte order mark is gone, while the declaration still says UTF-16 because the text is
    // shown as delivered.
    EXPECT_EQ(view.Utf8, "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<a>\xE5\xB7\xA5\xE4\xBA\x8B</a>\n");
}

// A code that CP932 leaves undefined shows as the replacement character, as before the
// document layer kept such codes.
TEST(XmlView, AnUndefinedCodeShowsAsTheReplacementCharacter) {
    platform::files::TestFolder folder("xslt");
    const std::string file = folder.path() + "/undefined.xml";
    // The two bytes 85 40 form one double-byte code, so a single replacement character (EF BF BD)
    // is expected between x and y.
    std::ofstream(file, std::ios::binary) << "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><a>x\x85\x40y</a>";
    const auto view = platform::xml::ViewXmlFile(file);
    ASSERT_EQ(view.Kind, XmlViewKind::Source);
    EXPECT_NE(view.Utf8.find("<a>x\xEF\xBF\xBDy</a>"), std::string::npos) << view.Utf8;
}

TEST(XmlView, ATransformNeverWritesFiles) {
    const std::string written = kFolder + "written.txt";
    // Clears what an earlier run may have left, so that the check at the end speaks only of this
    // transform.
    std::filesystem::remove(written);
    const auto view =
        platform::xml::TransformXmlFile(kFolder + "index.xml", kFolder + "writer.xsl");
    EXPECT_EQ(view.Kind, XmlViewKind::Failed);
    EXPECT_FALSE(std::filesystem::exists(written));
}

}  // namespace
