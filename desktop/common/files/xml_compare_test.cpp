/*
 * Checks the comparison on two fixture index files and on copies of one of them, each copy altered
 * by a small edit so that a mismatch has a known cause. The fixtures are only read; the altered
 * copies are written into the test folder. Broken and missing files are then tried with both
 * functions.
 */
#include "desktop/common/files/xml_compare.h"

#include <gtest/gtest.h>

#include <string>

#include "desktop/common/files/file_tools.h"
#include "desktop/common/files/test_files.h"
#include "platform/files/files.h"
#include "platform/files/test_folder.h"

namespace {

using platform::files::TestFolder;

std::string Fixture(const char* folder) {
    return std::string(VT_TESTDATA_DIR) + "/" + folder + "/INDEX_C.XML";
}

class XmlCompareTest : public ::testing::Test {
protected:
    // A copy of the index file with one text replaced.
    std::string Variant(const std::string& name, const std::string& from, const std::string& to) {
        std::string bytes = ReadTestFile(Fixture("with_dtd"));
        const size_t at = bytes.find(from);
        // A text that is not found is reported, but the unaltered copy is still written: the
        // function returns a value, where ASSERT macros do not compile.
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) bytes.replace(at, from.size(), to);
        const std::string path = dir_.path() + "/" + name;
        EXPECT_EQ(platform::files::WriteFileAtomic(path, bytes), platform::files::FileError::Ok);
        return path;
    }
    TestFolder dir_{"xmlcompare"};
};

TEST_F(XmlCompareTest, TheSameDeliverableOnAnotherMediumMatches) {
    // What stands before the document element is not compared, so a document type declaration
    // there makes no difference.
    EXPECT_TRUE(CompareXMLFiles(Fixture("with_dtd"), Fixture("without_dtd")));
    EXPECT_TRUE(CompareXMLFiles(Fixture("with_dtd"),
                                Variant("medium2.xml", "<メディア番号>1<", "<メディア番号>2<")));
}

TEST_F(XmlCompareTest, AnythingElseThatDiffersDoesNot) {
    const std::string a = Fixture("with_dtd");
    const struct {
        const char* name;
        std::string from, to;
    } cases[] = {
        {"name.xml", "工事</工事名称>", "工場</工事名称>"},  // same structure, other deliverable
        {"count.xml", "<メディア総枚数>2<", "<メディア総枚数>3<"},
        {"comment.xml", "工事管理ファイル", "別のファイル"},
        {"extra.xml", "</工事件名等>", "<工事番号>1</工事番号></工事件名等>"},
        {"tag.xml", "<工事番号>12</工事番号>", "<工事番号2>12</工事番号2>"},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(CompareXMLFiles(a, Variant(c.name, c.from, c.to))) << c.name;

    // Another root element.
    std::string bytes = ReadTestFile(a);
    // Both tags of the root are renamed to keep the file well-formed. 14 and 12 are the byte
    // lengths of the texts searched for.
    bytes.replace(bytes.find("<constdata DTD"), 14, "<constdat DTD");
    bytes.replace(bytes.find("</constdata>"), 12, "</constdat>");
    const std::string root = dir_.path() + "/root.xml";
    ASSERT_EQ(platform::files::WriteFileAtomic(root, bytes), platform::files::FileError::Ok);
    EXPECT_FALSE(CompareXMLFiles(a, root));
}

TEST_F(XmlCompareTest, FilesThatDoNotLoad) {
    // Only the closing tag changes, so it no longer matches its opening tag.
    const std::string broken = Variant("broken.xml", "</工事名称>", "</工事名>");
    EXPECT_TRUE(IsXMLLoadError(broken));
    EXPECT_FALSE(CompareXMLFiles(Fixture("with_dtd"), broken));
    EXPECT_TRUE(IsXMLLoadError(dir_.path() + "/missing.xml"));
    EXPECT_FALSE(CompareXMLFiles(dir_.path() + "/missing.xml", Fixture("with_dtd")));
    EXPECT_FALSE(IsXMLLoadError(Fixture("without_dtd")));
}

}  // namespace
