#include "platform/xml/xslt.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/files/test_folder.h"
#include "platform/text/text.h"

namespace {

using platform::xml::XmlViewKind;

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
    EXPECT_EQ(platform::xml::ViewXmlFile(kFolder + "index.xsl").Kind, XmlViewKind::Source);
}

// A code that CP932 leaves undefined shows as the replacement character, as before the
// document layer kept such codes.
TEST(XmlView, AnUndefinedCodeShowsAsTheReplacementCharacter) {
    platform::files::TestFolder folder("xslt");
    const std::string file = folder.path() + "/undefined.xml";
    std::ofstream(file, std::ios::binary) << "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><a>x\x85\x40y</a>";
    const auto view = platform::xml::ViewXmlFile(file);
    ASSERT_EQ(view.Kind, XmlViewKind::Source);
    EXPECT_NE(view.Utf8.find("<a>x\xEF\xBF\xBDy</a>"), std::string::npos) << view.Utf8;
}

TEST(XmlView, ATransformNeverWritesFiles) {
    const std::string written = kFolder + "written.txt";
    std::filesystem::remove(written);
    const auto view =
        platform::xml::TransformXmlFile(kFolder + "index.xml", kFolder + "writer.xsl");
    EXPECT_EQ(view.Kind, XmlViewKind::Failed);
    EXPECT_FALSE(std::filesystem::exists(written));
}

}  // namespace
