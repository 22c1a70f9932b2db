/*
 * Tests the element help page from its smallest piece up: the escaping, the cell lines by their
 * names, the whole page, and the texts by number. RenderCell and Build are compared with exact
 * markup, so a change of tags, colours or line ends shows here. Linked files are written to a
 * folder made for the test.
 */
#include "desktop/inspector/app/element_help_page.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/files/test_folder.h"

namespace {

TEST(ElementHelpPageTest, EscapingKeepsDoubleByteCharacters) {
    const std::pair<std::string, std::string> cases[] = {
        {"a<b>&\"c\"", "a&lt;b&gt;&amp;&quot;c&quot;"},
        // "ソ" (0x83 0x5C) and "表" (0x95 0x5C): trail bytes that are no markup.
        {"ソ表<", "ソ表&lt;"},
        {"", ""},
    };
    for (const auto& [text, escaped] : cases) EXPECT_EQ(HtmlEscape(text), escaped) << text;
}

TEST(ElementHelpPageTest, CellLinesByTheirNames) {
    platform::files::TestFolder folder("help-page");
    // Each unnamed stream closes at the end of its statement, so both files are complete on disk
    // before a cell is rendered.
    std::ofstream(folder.path() + "/Link.txt", std::ios::binary) << "リンク<1>\r\n**FILELINK**=Self.txt\r\n";
    // A file that links itself is taken in once.
    std::ofstream(folder.path() + "/Self.txt", std::ios::binary) << "自分\r\n**FILELINK**=Self.txt\r\n";
    // The levels 1, 2 and 4 give the cells ○, △ and an empty one in the table checked below.
    TElementHelpPage page(folder.path() + "/", {{"道路", {1, 2, 4}}});
    // The POVWIN line leaves nothing behind, not even its "<br>": three lines in, two out.
    EXPECT_EQ(page.RenderCell("a&b\r\n**POVWIN**=x\r\n**FREE**=<b>太字</b>"), "a&amp;b<br><b>太字</b><br>");
    EXPECT_EQ(page.RenderCell("**FILELINK**=Missing.txt"), "");
    // Self.txt is reached through Link.txt, gives its one text line, and its link to itself adds
    // nothing: two "<br>" in all.
    EXPECT_EQ(page.RenderCell("**FILELINK**=Link.txt"), "リンク&lt;1&gt;<br>自分<br>");
    const std::string table = page.RenderCell("**KSHDIVISIONNEED**");
    EXPECT_NE(table.find("<TR><TD align=\"center\">道路</TD><TD align=\"center\">○</TD><TD align=\"center\">△</TD>"
                         "<TD align=\"center\"></TD></TR>"),
              std::string::npos)
        << table;
    EXPECT_NE(table.find("</TBODY></TABLE><br>"), std::string::npos);
}

TEST(ElementHelpPageTest, PageRowsAndAdvice) {
    // The folder need not exist, because no cell of this page links a file.
    TElementHelpPage page("/nonexistent/", {});
    TIHParamRec param;
    param.ItemName = "工事名称";
    param.Need = NeedText(1);
    // The second line has the marker at its end and not before "=", and is still expected to be
    // left out, so no advice remains.
    param.Advice = "**POVWIN**=1\r\n説明 **POVWIN**";
    const std::string plain = page.Build(param);
    EXPECT_EQ(plain.rfind("<html>\r\n<Title></Title>\r\n<Body>\r\n<h3>工事名称</h3>\r\n", 0), 0u);
    EXPECT_NE(plain.find("<tr><td bgcolor=\"#EEEEEE\">記入必要度<br></td><td bgcolor=\"#FFDDFF\">◎：必須記入<br></td></tr>"),
              std::string::npos);
    // An empty cell has neither the background colour nor a "<br>".
    EXPECT_NE(plain.find("<tr><td bgcolor=\"#EEEEEE\">概要<br></td><td></td></tr>"), std::string::npos);
    EXPECT_LT(plain.find("項目名"), plain.find("記入規則"));
    EXPECT_EQ(plain.find("ワンポイントアドバイス"), std::string::npos) << "every advice line is for the other program";

    param.Advice = "**POVWIN**=1\r\n略称は使わない";
    const std::string advised = page.Build(param);
    EXPECT_NE(advised.find("ワンポイントアドバイス"), std::string::npos);
    EXPECT_NE(advised.find("<tr><td>略称は使わない<br></td></tr>"), std::string::npos);
    // 18 is the length of the closing text: 7 for each of the two tags and 2 for each of the two
    // line ends.
    EXPECT_EQ(advised.substr(advised.size() - 18), "</body>\r\n</html>\r\n");
}

TEST(ElementHelpPageTest, NeedAndRepresentationTexts) {
    EXPECT_EQ(NeedText(3), "△：任意記入");
    EXPECT_EQ(NeedText(4), "");
    EXPECT_EQ(RepresentationText(12), "全角文字\r\n半角英数字");
    EXPECT_EQ(RepresentationText(7), "半角数字-(HYPHEN-MINUS)");
    EXPECT_EQ(RepresentationText(0), "");
}

}  // namespace
