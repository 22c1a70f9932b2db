/*
 * Checks the string table from the resource file up to the accessors: id range, texts, list
 * positions, index errors, lifetimes and rebuilding after a detach. The tests share the
 * process-wide table objects, and the first also needs VT_DATA_DIR to find the resource file.
 * Expected texts are compared byte by byte with CP932 texts, so the literals here must be compiled
 * to that encoding.
 */
#include "cad/convkernel/base/zucv_consts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cad/convkernel/base/corvath_module.h"
#include "platform/mfc/exceptions.h"
#include "platform/win/resources/resource_file.h"

namespace {

TEST(KernelStringTable, TheTableFileReadsWithoutAProblemAndKeepsItsIdRange) {
    const char* data = std::getenv("VT_DATA_DIR");
    ASSERT_NE(data, nullptr);
    std::ifstream in(std::string(data) + "/resources/Corvath.txt", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<platform::win::resources::ResourceFileProblem> problems;
    const auto file = platform::win::resources::ParseResourceFile(text, &problems);
    // The streamed part is evaluated on failure alone, so front() is not called on an empty list.
    EXPECT_TRUE(problems.empty()) << problems.front().line << ": " << problems.front().message;
    for (const auto& [id, s] : file.strings) {
        EXPECT_GE(id, 16000u);
        EXPECT_LE(id, 16738u);
    }
    // No text of the system gives the OEM edition's name: the id answers empty.
    EXPECT_EQ(file.strings.count(16581), 0u);
    EXPECT_STREQ(ZuCvString(16581), "");
}

TEST(KernelStringTable, TextsByIdComeFromTheLibrarysOwnTable) {
    const std::pair<unsigned, const char*> cases[] = {
        {16031, "文字高[%.1f]"},
        {16636, "ファイルが壊れているか不正なファイルです。"},
        {16008, "（なし）"},
        {16012, "\"”"},
        {16017, "－"},  // U+FF0D, 0x817C
        {16030, "%s \r\n エラーコード (%d)\r\n"},
        {16337, "c㎡"},
        {16589, "￥"},
        {16639, "路線データが現在お使いのクエネットより新しいバージョンで作成されているため開くことができ"
                "ません。\n\r\n\r最新版のクエネットをインストールしてください。"},
    };
    for (const auto& [id, text] : cases) EXPECT_STREQ(ZuCvString(id), text) << id;
    // Pins the encoding itself: the comparison above would also pass if the literal and the table
    // shared some other encoding.
    EXPECT_EQ(std::string(ZuCvString(16017)), "\x81\x7C");
    EXPECT_STREQ(ZuCvString(15999), "");
}

TEST(KernelStringTable, AccessorsGiveTheirTexts) {
    CZuCvConsts& c = *GetGlobalStrCls();
    EXPECT_EQ(GetGlobalStrCls(), &c);
    EXPECT_STREQ(c.GetZuStdUserMasterRoot(), "ユーザーマスタ");
    EXPECT_STREQ(c.GetZUCV_LAYOUTPAPER_NAME(), "用紙");
    EXPECT_STREQ(c.GetKANA_TEN(), "ｳｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾊﾋﾌﾍﾎ");
    EXPECT_STREQ(c.GetKANA_MARU(), "ﾊﾋﾌﾍﾎ");
    EXPECT_STREQ(c.GetWideNumber(), "０１２３４５６７８９");
    EXPECT_STREQ(c.GetZUCV_VECTOR(), "(Vector)");
    EXPECT_STREQ(c.GetZUCV_NDDGRPEQT(), "水道・機械::");
    EXPECT_STREQ(c.GetZuCvFigInfoName(0), "施工箇所");
    // Index 37 is the last of 38 names. Last entries, like 8, 5 and 7 below, reveal a missing or
    // extra id that shifts the tail of a list.
    EXPECT_STREQ(c.GetZuCvFigInfoName(37), "その他");
    EXPECT_STREQ(c.GetZuCvSxfFigInfoName(8), "発注事業者名");
    EXPECT_STREQ(c.GetZuCvServerMsgs(5), "対角点2を指定してください。");
    EXPECT_STREQ(c.GetZUCV_AREAUNITSTR(1), "c㎡");
    EXPECT_STREQ(c.GetZUCV_ATTRLEN_UNITSTR(7), "fm");
    EXPECT_STREQ(c.GetZuCvStdLayerPenArray(3), "極太線");
    EXPECT_STREQ(c.GetResponsibilityStr(3), "M");
    EXPECT_STREQ(c.GetWideMark(0), "＋");
    EXPECT_STREQ(c.GetWideMark(3), "，");
    EXPECT_STREQ(c.GetMark(1), "'’");
}

// Rows from the start, middle and end catch a shift in one of the two lists, which would pair a
// label with its neighbour's key.
TEST(KernelStringTable, TitleFrameLabelsAndKeysShareTheirIndex) {
    CZuCvConsts& c = *GetGlobalStrCls();
    const struct {
        int index;
        const char* label;
        const char* key;
    } cases[] = {
        {0, "", ""},
        {1, "工事番号", "KoujiBango"},
        {12, "S = 1：", "Scale_S"},
        {30, "管理技術者1", "Kanri1"},
        {52, "その他3", "Other3"},
    };
    for (const auto& row : cases) {
        EXPECT_STREQ(c.GetTLW_HEADER(row.index), row.label) << row.index;
        EXPECT_STREQ(c.GetTLW_HEADER_R(row.index), row.key) << row.index;
    }
}

TEST(KernelStringTable, AnIndexOutsideAListRaises) {
    CZuCvConsts& c = *GetGlobalStrCls();
    // 53 entries make 52 the last valid index, so 53 is the nearest failing one; -1 covers the
    // other side.
    EXPECT_THROW(c.GetTLW_HEADER(53), CInvalidArgException);
    EXPECT_THROW(c.GetTLW_HEADER_R(-1), CInvalidArgException);
    EXPECT_THROW(c.GetWideNum(10), CInvalidArgException);
    EXPECT_THROW(c.GetZuCvFigInfoName(38), CInvalidArgException);
    // An empty name is a valid answer, distinct from an index outside the list.
    EXPECT_EQ(c.GetElemKindStr(0), "");
    EXPECT_EQ(c.GetElemKindStr(1), "");
    EXPECT_EQ(c.GetElemKindStr(2), "線");
    EXPECT_EQ(c.GetElemKindStr(10), "外枠");
    EXPECT_EQ(c.GetWideNum(7), "７");
    EXPECT_THROW(GetGlobalRoadStrCls()->GetRoadElemNameArray(30), CInvalidArgException);
}

// Shows that the message lives in the table object, not in the pool. The loop even fetches 16415,
// the message's own format string, and the formatted text must stay as it was.
TEST(KernelStringTable, TheLoadErrorMessageOutlivesFurtherLookups) {
    CZuCvConsts& c = *GetGlobalStrCls();
    const char* message = c.GetLoadErrMsg("Bramwick.dll");
    // More than 64 distinct texts pass through the resource pool meanwhile.
    for (unsigned id = 16300; id < 16420; ++id) ZuCvString(id);
    EXPECT_STREQ(message, " Bramwick.dll の LoadError");
}

TEST(KernelStringTable, RoadTexts) {
    CZuCvRoadConsts& r = *GetGlobalRoadStrCls();
    EXPECT_EQ(GetGlobalRoadStrCls(), &r);
    // Reads the arrays through their enumerators, which ties the order of the ids to the
    // enumerations.
    EXPECT_EQ(r.GetRoadKmpostGenkyukbnArray()[ROAD_GENKYU_SHINDO], "3 : 新道");
    EXPECT_EQ(r.GetRoadKmpostJyogekbnArray()[ROAD_JYOGE_COMMON], "0 : 上下線共通");
    EXPECT_EQ(r.GetRoadKmpostPrefixArray()[ROAD_PREFIX_BP], "3 : BP");
    EXPECT_EQ(r.GetRoadKmpostKindArray()[ROAD_KIND_10KP], "2 : 1.0kp");
    EXPECT_EQ(r.GetRoadElemNameArray(0), "道路中心線");
    EXPECT_EQ(r.GetRoadElemNameArray(29), "トンネル");
    EXPECT_EQ(r.GetRoadElemTypeArray(2), "面データ");
    EXPECT_EQ(r.GetAttrStationRightSlope(), "横断勾配（右）");
    EXPECT_EQ(r.GetAttributeDesignedBy(), "国土交通省国土技術政策総合研究所");
}

TEST(KernelStringTable, DetachDestroysTheTablesAndAReloadMakesNewOnes) {
    // Makes sure there is a table for the detach to destroy. Its pointer is not kept, since it
    // would dangle after the next line.
    GetGlobalStrCls();
    VtProcessDetach();
    EXPECT_FALSE(ZuCvIsAttached());
    EXPECT_STREQ(ZuCvString(16031), "");  // the record has left the chain
    // Stops the test here on failure, as the lines below need an attached library. Attaching again
    // also restores the shared state for other tests in the process.
    ASSERT_EQ(VtProcessAttach(), 1);
    EXPECT_STREQ(GetGlobalStrCls()->GetZUCV_LAYOUTPAPER_NAME(), "用紙");
    EXPECT_EQ(VtProcessAttach(), 1);  // attached already: nothing changes
    EXPECT_EQ(_ZuCvKernel_InitInstance(), 0);
}

}  // namespace
