// The title-frame definition: a definition authored from the drawing-title guidelines
// (the usual items of a title block, the layers left to their defaults) read from its
// element file, the item order, the drawn texts and the round through the file.
#include "cad/convkernel/stdcheck/zucv_std_title_frame.h"

#include <gtest/gtest.h>

#include "cad/convkernel/base/tree_ini.h"
#include "platform/files/test_folder.h"

namespace {

class TitleFrameTest : public ::testing::Test {
protected:
    // The authored text tree as the binary element file a standard ships.
    void WriteTlw(const char* name) {
        CZuTreeIni text;
        ASSERT_EQ(text.LoadFromFile(VT_TESTDATA_DIR "/title_frame_a1.ini"), 1);
        ASSERT_EQ(text.SaveToFile((Prefix() + name).c_str()), 1);
    }
    std::string Prefix() const { return folder_.path() + "/"; }

    platform::files::TestFolder folder_{"title_frame"};
};

TEST_F(TitleFrameTest, AnAuthoredDefinitionLoadsWithItsItemsInIdOrderAndTheDefaults) {
    WriteTlw("A1.TLW");
    CZuCvStdTitleFrameDataList list;
    list.SetTLWFileName(Prefix().c_str());
    ASSERT_EQ(list.LoadFromFile("A1.TLW"), 1);
    // The unknown ID 99 is skipped, the second ID 2 keeps the first one's values.
    std::string ids;
    for (int i = 0; i < list.GetItemCount(); ++i) ids += std::to_string(list.GetItem(i)->GetID()) + " ";
    EXPECT_EQ(ids, "2 5 11 12 16 17 19 20 ");
    const CZuCvStdTitleFrameData* name = list.FindItem(2);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name->GetItem(), "県道○○線道路改良工事");
    EXPECT_STREQ(name->GetItemName(), "工事名１");
    EXPECT_EQ(name->GetIndex(), 0);
    EXPECT_STREQ(list.FindItem(12)->GetDrawItem(), "S=1:500");
    EXPECT_STREQ(list.FindItem(16)->GetDrawItem(), "平面図");
    EXPECT_STREQ(list.GetDelimit(), "-");
    EXPECT_STREQ(list.GetFrameLayerName(), "C-TTL-FRAM");
    EXPECT_STREQ(list.GetLineLayerName(), "C-TTL-LINE");
    EXPECT_STREQ(list.GetStrLayerName(), "C-TTL-TXT");
    EXPECT_EQ(list.GetFrameColorNo() + list.GetFramePenWidth() + list.GetLineColorNo() + list.GetStrColorNo(), 0);

    // Saved and read into an empty list, the definition comes back.
    list.SetFrameColorNo(3);
    list.SetLinePenWidth(2);
    list.SetStrLayerName("D-TTL-TXT");
    ASSERT_EQ(list.SaveToFile("copy.TLW"), 1);
    CZuCvStdTitleFrameDataList back;
    back.SetTLWFileName(Prefix().c_str());
    ASSERT_EQ(back.LoadFromFile("copy.TLW"), 1);
    ASSERT_EQ(back.GetItemCount(), 8);
    EXPECT_STREQ(back.FindItem(5)->GetItem(), "○○建設株式会社");
    EXPECT_EQ(back.FindItem(20)->GetIndex(), 3);
    EXPECT_EQ(back.GetFrameColorNo(), 3);
    EXPECT_EQ(back.GetLinePenWidth(), 2);
    EXPECT_STREQ(back.GetStrLayerName(), "D-TTL-TXT");
}

TEST_F(TitleFrameTest, AMissingFileStillAnswersOneWithTheDefaultsAndKeepsTheItems) {
    CZuCvStdTitleFrameDataList list;
    list.SetTLWFileName(Prefix().c_str());
    list.SetDelimit("/");
    list.SetFrameLayerName("X");
    ASSERT_EQ(list.Add(7), 0);
    list.GetItem(0)->SetID(7);
    EXPECT_EQ(list.LoadFromFile("none.TLW"), 1);
    EXPECT_EQ(list.GetItemCount(), 1);
    EXPECT_STREQ(list.GetDelimit(), "-");
    EXPECT_STREQ(list.GetFrameLayerName(), "C-TTL-FRAM");
}

TEST(ZuCvStdTitleFrameDataList, ItemsStayInAscendingIdOrder) {
    CZuCvStdTitleFrameDataList list;
    for (int id : {2, 7}) list.GetItem(list.Add(id))->SetID(id);
    EXPECT_EQ(list.Add(5), 1);
    list.GetItem(1)->SetID(5);
    EXPECT_EQ(list.Add(7), -1);
    EXPECT_EQ(list.GetItem(2)->GetID(), 7);
    EXPECT_EQ(list.GetInsertPos(9), 3);
    EXPECT_THROW(list.GetItem(3), CInvalidArgException);

    CZuCvStdTitleFrameData scale;
    scale.SetItem("100");
    for (auto [id, text] : {std::pair{13, "V=1:100"}, {14, "H=1:100"}, {15, "1:100"}, {16, "100"}}) {
        scale.SetID(id);
        EXPECT_STREQ(scale.GetDrawItem(), text);
    }
    list.SetSXFOutDateType(2);
    list.SetYear(2024), list.SetMonth(3), list.SetDay(9);
    EXPECT_STREQ(list.GetYMD(), "2024年3月9日");
    EXPECT_EQ(list.IsChange(), 0);
}

}  // namespace
