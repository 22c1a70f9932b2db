/*
 * Checks which properties get a tab and what the preview form shows for a file with a style sheet,
 * one without, a damaged one and a missing one. The tab test works on the fixture's construction
 * in memory; the others open real files, written to the work folder or taken from the samples,
 * through TfrmXMLPreview. Page texts are turned back from QString before they are compared with
 * the bytes of the file. The fault wording is also checked directly through XmlFaultText.
 */
#include "desktop/inspector/app/xml_preview.h"

#include <QLabel>
#include <QTabBar>
#include <QTextBrowser>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "desktop/inspector/app/app_test_fixture.h"
#include "desktop/inspector/model/edition/pov_book.h"
#include "platform/qt/qt_text.h"
#include "platform/text/text.h"

namespace {

class XmlPreviewTest : public DeliverableFixture {
protected:
    // The base makes root, so it runs first. Without a book XmlPreviewTabs returns no tabs at all.
    void SetUp() override {
        DeliverableFixture::SetUp();
        root->Book = std::make_unique<TPovBook>();
    }
    // The list keeps the property; the pointer is for setting further fields and for building tabs
    // by hand.
    TDocumentProperty* Property(std::uint8_t Kind, const std::string& Caption) {
        TDocumentProperty* property = root->DocumentProperties->Add();
        property->DocKind = Kind;
        property->Caption = Caption;
        return property;
    }
    std::vector<std::string> Captions(bool Photos) {
        std::vector<std::string> captions;
        for (const TXmlPreviewTab& tab : XmlPreviewTabs(*root, Photos)) captions.push_back(tab.Caption);
        return captions;
    }
};

TEST_F(XmlPreviewTest, TabsByKindAndEdition) {
    // Kinds 4 and 6 are left out of the loop because they depend on a folder and are added below.
    for (int kind : {1, 2, 3, 5, 7, 10, 12, 13, 14, 15, 17, 18, 19, 22})
        Property(static_cast<std::uint8_t>(kind), "K" + std::to_string(kind));
    // No folder of kind 5 exists yet, so this property gives no tab until PLAN is added at the
    // end.
    Property(6, "施工計画書");
    TPovFolder* meet = AddFolder(4, "MEET", "打合せ簿");  // adds its kind-4 property
    root->Book->BookType = 1;  // category 1
    using Tabs = std::vector<std::string>;
    // Category 1 shows the photo property even without media, and the two register kinds keep
    // separate tabs.
    EXPECT_EQ(Captions(false), (Tabs{"K1", "K2", "K13", "K17", "K22", "打合せ簿"}));
    meet->Present = false;
    EXPECT_EQ(Captions(false), (Tabs{"K1", "K2", "K13", "K17", "K22"}));
    root->Book->BookType = 10;  // category 6: one register tab, the photos only with media
    // K17 becomes the register tab and K22 is dropped. K13 is missing because no medium held
    // photos.
    EXPECT_EQ(Captions(false), (Tabs{"K1", "K2", "台帳"}));
    EXPECT_EQ(Captions(true), (Tabs{"K1", "K2", "K13", "台帳"}));
    AddFolder(5, "PLAN", "施工計画書");
    EXPECT_EQ(Captions(true), (Tabs{"K1", "K2", "K13", "台帳", "施工計画書"}));
}

TEST_F(XmlPreviewTest, ShowsTheFileWithItsStyleSheetOrTheMissingText) {
    // Only MEET is created, so the second tab's PLAN.XML is the missing file.
    std::filesystem::create_directories(work + "/MEET");
    std::ofstream(work + "/MEET/MEET.XML", std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n"
           "<?xml-stylesheet type=\"text/xsl\" href=\"MEET05.XSL\"?>\r\n"
           "<meetdata><name>打合せ簿一覧</name></meetdata>\r\n";
    std::ofstream(work + "/MEET/MEET05.XSL", std::ios::binary)
        << "<?xml version=\"1.0\"?>\n"
           "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
           "<xsl:output method=\"html\"/>\n"
           "<xsl:template match=\"/\"><html><body><h1 id=\"t\"><xsl:value-of select=\"meetdata/name\"/></h1>"
           "</body></html></xsl:template>\n"
           "</xsl:stylesheet>\n";
    TDocumentProperty* meet = Property(4, "打合せ簿");
    meet->Directory = "MEET";
    meet->XMLName = "MEET.XML";
    TDocumentProperty* plan = Property(6, "施工計画書");
    plan->Directory = "PLAN";
    plan->XMLName = "PLAN.XML";
    TfrmXMLPreview form(nullptr, work + "/", {{"打合せ簿", meet}, {"施工計画書", plan}});
    // Needed because the constructor loads no page.
    form.ShowTab(0);
    EXPECT_EQ(form.FileName(), work + "/MEET/MEET.XML");
    EXPECT_FALSE(form.webBrowser->isHidden());
    EXPECT_TRUE(form.pnlRight->isHidden());
    // The style sheet made a heading of the Japanese name.
    EXPECT_EQ(platform::qt::FromQString(form.webBrowser->toPlainText()).find("打合せ簿一覧"), 0u);
    EXPECT_NE(form.webBrowser->toHtml().indexOf("font-size"), -1);
    // Goes through currentChanged, so this also checks that the tab bar is connected to ShowTab.
    form.tbcPreview->setCurrentIndex(1);
    EXPECT_EQ(form.FileName(), work + "/PLAN/PLAN.XML");
    EXPECT_TRUE(form.webBrowser->isHidden());
    EXPECT_FALSE(form.pnlRight->isHidden());
    EXPECT_EQ(platform::qt::FromQString(form.stxt->text()), "XMLファイルが存在しません。");
}

// The sample's Shift_JIS INDEX_C.XML names no style sheet: the page is its own text, the
// declaration as delivered included.
TEST_F(XmlPreviewTest, AnIndexWithoutAStyleSheetShowsItsDeliveredText) {
    const std::string folder = std::string(VT_SOURCE_DIR) + "/../../../samples/deliverable/";
    std::ifstream in(folder + "INDEX_C.XML", std::ios::binary);
    std::string delivered(std::istreambuf_iterator<char>(in), {});
    ASSERT_EQ(delivered.rfind("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>", 0), 0u);
    // The page separates lines with LF alone, so the CRs are taken out of the expected bytes. The
    // loop ends when find no longer meets one.
    for (size_t at; (at = delivered.find('\r')) != std::string::npos;) delivered.erase(at, 1);
    TDocumentProperty* index = Property(1, "工事");
    index->XMLName = "INDEX_C.XML";
    TfrmXMLPreview form(nullptr, folder, {{"工事", index}});
    form.ShowTab(0);
    const std::string shown = platform::qt::FromQString(form.webBrowser->toPlainText());
    EXPECT_EQ(shown, delivered);
}

// The sample's MEET.XML cut short, or with a closing tag misspelt: the page says that the
// file cannot be shown, the line of the fault and why, and then holds the file's own
// text as delivered, up to where it ends.
TEST_F(XmlPreviewTest, ADamagedFileShowsItsFaultWithItsLineAboveItsText) {
    const std::string sample = std::string(VT_SOURCE_DIR) + "/../../../samples/deliverable/MEET/MEET.XML";
    std::ifstream in(sample, std::ios::binary);
    const std::string whole(std::istreambuf_iterator<char>(in), {});
    // The cut falls within this element's text, so it and the elements around it stay unclosed.
    const std::size_t name = whole.find("<打合せ簿名称>護岸基礎");
    ASSERT_NE(name, std::string::npos);
    auto lineOf = [](const std::string& Text) { return 1 + std::count(Text.begin(), Text.end(), '\n'); };
    const std::string cut = whole.substr(0, name + std::string("<打合せ簿名称>護岸基礎").size());
    std::string misspelt = whole;
    const std::size_t close = misspelt.find("</発行者>");
    // Names another element than the one opened. No line end is added or removed, so the fault's
    // line can be counted from the text before the tag.
    misspelt.replace(close, std::string("</発行者>").size(), "</発行日>");
    struct Case {
        const char* Name;
        std::string Bytes;
        std::string Fault;  // the line after the heading
    };
    // The cut file is at fault on its last line, where the data ends; the misspelt one on the line
    // of the wrong closing tag.
    const std::vector<Case> cases = {
        {"cut", cut, std::to_string(lineOf(cut)) + " 行目"},
        {"misspelt", misspelt,
         std::to_string(lineOf(misspelt.substr(0, close))) + " 行目"},
    };
    TDocumentProperty* meet = Property(4, "打合せ簿");
    meet->Directory = "MEET";
    meet->XMLName = "MEET.XML";
    std::filesystem::create_directories(work + "/MEET");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case overwrites the same file and opens a new form, so no page is left over from
        // the case before.
        std::ofstream(work + "/MEET/MEET.XML", std::ios::binary) << c.Bytes;
        TfrmXMLPreview form(nullptr, work + "/", {{"打合せ簿", meet}});
        form.ShowTab(0);
        EXPECT_FALSE(form.webBrowser->isHidden());
        const std::string shown = platform::qt::FromQString(form.webBrowser->toPlainText());
        // The page is read by its lines: the heading first, the fault second, then the delivered
        // text.
        const std::size_t heading = shown.find('\n');
        ASSERT_NE(heading, std::string::npos);
        EXPECT_EQ(shown.substr(0, heading), "XMLファイルを表示できません。");
        // The length leaves out both line ends: with these at 14 and 40 it takes 25 characters
        // from 15.
        const std::string fault = shown.substr(heading + 1, shown.find('\n', heading + 1) - heading - 1);
        // Only the start is compared, since the column and the reason follow the line number.
        EXPECT_EQ(fault.rfind(c.Fault, 0), 0u) << platform::text::ToUtf8(fault);
        std::string delivered = c.Bytes;
        for (size_t at; (at = delivered.find('\r')) != std::string::npos;) delivered.erase(at, 1);
        // The page's last line ends the page: the file's last line end is not kept.
        if (!delivered.empty() && delivered.back() == '\n') delivered.pop_back();
        // The file's text follows, from its declaration to its last byte.
        const std::size_t text = shown.find("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>");
        ASSERT_NE(text, std::string::npos);
        // Comparing up to the end of the page also shows that nothing follows the file's text.
        EXPECT_EQ(shown.substr(text), delivered);
    }
    // The reasons of a cut file and of a misspelt tag, in Japanese.
    EXPECT_EQ(XmlFaultText("Premature end of data in tag 打合せ簿名称 line 6", 6, 24),
              "6 行目、24 文字目: タグ <打合せ簿名称> が閉じられないまま、データが終わっています。");
    // The name before " line " becomes the opening tag and the one after " and " the closing tag.
    EXPECT_EQ(XmlFaultText("Opening and ending tag mismatch: 発行者 line 9 and 発行日", 9, 20),
              "9 行目、20 文字目: 開始タグ <発行者> と終了タグ </発行日> が対応していません。");
    EXPECT_EQ(XmlFaultText("the file cannot be read", 0, 0), "ファイルを読めません。");
}

}  // namespace
