#include "platform/xml/xslt.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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

TEST(XmlView, ATransformNeverWritesFiles) {
    const std::string written = kFolder + "written.txt";
    std::filesystem::remove(written);
    const auto view =
        platform::xml::TransformXmlFile(kFolder + "index.xml", kFolder + "writer.xsl");
    EXPECT_EQ(view.Kind, XmlViewKind::Failed);
    EXPECT_FALSE(std::filesystem::exists(written));
}

}  // namespace
