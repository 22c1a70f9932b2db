/*
 * Writes small index files into the fixture's work folder and checks how they are found, read and
 * shown. TechnicalInfoFile picks the file, ReadTechnicalInfo fills the parallel lists of a
 * TMizuItems from it, and TfrmMizuG lays those out in its grid. The line count for long values is
 * checked by itself, with neither file nor form.
 */
#include "desktop/inspector/app/technical_info.h"

#include <filesystem>
#include <fstream>

#include "desktop/common/controls/ext_grid3.h"
#include "desktop/inspector/app/app_test_fixture.h"

namespace {

class TechnicalInfoTest : public DeliverableFixture {
protected:
    void Write(const std::string& Name, const std::string& Body) {
        std::ofstream(work + "/" + Name, std::ios::binary) << Body;
    }
    // Ends in a slash because file names are appended to it directly.
    std::string folder() const { return work + "/"; }
};

constexpr char kFile[] =
    "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n"
    "<技術情報>\r\n"
    "<基礎情報>\r\n"
    "<適用要領基準>技術情報 2020</適用要領基準>\r\n"
    "<施設名称>第一 &amp; 第二</施設名称>\r\n"
    "</基礎情報>\r\n"
    "<インデックス情報>\r\n"
    "<資料名>点検結果</資料名>\r\n"
    "</インデックス情報>\r\n"
    "</技術情報>\r\n";

TEST_F(TechnicalInfoTest, ReadsBasicAndIndexItemsKPreferred) {
    Write("MIZU_G.xml", "<基礎情報>\r\n<他>G</他>\r\n</基礎情報>\r\n");
    Write("MIZU_K.xml", kFile);
    EXPECT_EQ(TechnicalInfoFile(folder()), folder() + "MIZU_K.xml");
    TMizuItems items;
    ASSERT_TRUE(ReadTechnicalInfo(TechnicalInfoFile(folder()), items));
    // The first two entries come from the basic section; those after them belong to the index
    // section.
    EXPECT_EQ(items.BasicCount, 2);
    EXPECT_EQ(items.Names, (std::vector<std::string>{"適用要領基準", "施設名称", "資料名", "/インデックス情報"}));
    EXPECT_EQ(items.Values, (std::vector<std::string>{"技術情報 2020", "第一 & 第二", "点検結果", ""}));
    // Lengths are bytes in CP932: four kanji of two bytes, a space and four digits give 8 + 1 + 4
    // = 13.
    EXPECT_EQ(items.Lengths[0], 13);
    // The grid keeps the closing tag's row out of view: title row plus three items.
    TfrmMizuG form;
    form.ShowItems(items);
    EXPECT_EQ(form.Grid->RowCount(), 4);
    EXPECT_EQ(form.Grid->GetCellText(0, 3), "資料名");
    EXPECT_EQ(form.LineCounts.size(), 3u);
}

TEST_F(TechnicalInfoTest, MissingFileAndMissingSections) {
    EXPECT_EQ(TechnicalInfoFile(folder()), "");
    ShowTechnicalInformation(folder());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "技術情報インデックスが見つかりません。");
    // With no MIZU_K.xml beside it, the G file is the one taken.
    Write("MIZU_G.xml", "<基礎情報>\r\n<工事名>A</工事名>\r\n</基礎情報>\r\n");
    TMizuItems items;
    ASSERT_TRUE(ReadTechnicalInfo(TechnicalInfoFile(folder()), items));
    EXPECT_EQ(items.Names, std::vector<std::string>{"工事名"});
    TfrmMizuG form;
    form.ShowItems(items);
    EXPECT_EQ(form.Grid->RowCount(), 2);  // one item leaves the designed two rows
}

TEST_F(TechnicalInfoTest, LineCountsByValueLength) {
    struct Case {
        // Lines round up: 80 in widths of 40 gives 2, 81 gives 3. An empty name or a zero length
        // still takes one line.
        const char* name;
        int length, fit, lines;
    } cases[] = {{"項目", 100, 40, 3}, {"項目", 80, 40, 2}, {"項目", 81, 40, 3},
                 {"項目", 1, 40, 1},   {"", 500, 40, 1},   {"項目", 0, 40, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(TechnicalInfoLines(c.name, c.length, c.fit), c.lines) << c.length;
}

}  // namespace
