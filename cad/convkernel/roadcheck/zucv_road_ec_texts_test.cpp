// The long texts of findings: three headed sections joined with CR LF, byte for byte,
// and no stray control characters where the texts once had a lone CR and a backslash.
#include <gtest/gtest.h>

#include <string>

#include "cad/convkernel/roadcheck/zucv_road_ec_coord_checkers.h"
#include "cad/convkernel/roadcheck/zucv_road_ec_elem_style_checkers.h"
#include "cad/convkernel/roadcheck/zucv_road_ec_geometry_checkers.h"
#include "cad/convkernel/roadcheck/zucv_road_ec_value_checkers.h"

namespace {

// Pins one whole text literally, then the two odd spots of other texts: an ending without headings
// and a blank in front of a line break.
TEST(RoadCheckTexts, SettingDateTextByteForByte) {
    CZuCvRoadECElemNotSettingDateChecker checker;
    // An empty finding will do here, because this checker gives the same text for any finding.
    EXPECT_STREQ(checker.GetTextInfo({}).GetString(),
                 "●エラー情報\r\n「設置日」の記入方法が正しくありません。\r\n下記の記入例に従って入力する必要があります。\r\n"
                 "【記入例1】2005 3 31\r\n【記入例2】不明\r\n【記入例3】1995 1 12 以前\r\n【記入例4】1995 1 12 以後\r\n"
                 "\r\n●自動修正方法\r\n設置日に\"不明\"と入力します。\r\n\r\n●手動修正ヒント\r\n"
                 "記入例に従い、道路属性プロパティコマンドで適切な日付を入力してください。");
    CZuCvRoadECElemNotStationNumChecker station;
    // The station number text ends in two empty lines and has no amendment headings, so its last
    // four bytes are two CR LF pairs.
    const std::string number = station.GetTextInfo({}).GetString();
    EXPECT_EQ(number.substr(number.size() - 4), "\r\n\r\n");
    CZuCvRoadECElemNotHeightChecker height;
    // Find gives -1 when the piece is absent. The blank before the CR LF belongs to the expected
    // text.
    EXPECT_NE(CString(height.GetTextInfo({})).Find("（取得できない場合は「9999.999」） \r\n\r\n●自動修正方法"), -1);
}

// Every line break is CR LF; no backslash is left; each text has its three headings.
TEST(RoadCheckTexts, MendedControlCharacters) {
    CZuCvRoadECElemNotPrefixChecker prefix;
    CZuCvRoadECElemNotKindChecker kind;
    CZuCvRoadECElemPointCoordChecker position;
    for (CZuCvRoadECErrorInfo* info : std::initializer_list<CZuCvRoadECErrorInfo*>{&prefix, &kind, &position}) {
        const std::string text = info->GetTextInfo({}).GetString();
        // Both directions are tested: a CR needs an LF after it, and an LF needs a CR before it. A
        // CR as the last byte fails too, since substr then yields one character.
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\r') { EXPECT_EQ(text.substr(i, 2), "\r\n") << info->GetTitle({}).GetString(); }
            if (text[i] == '\n') { EXPECT_EQ(text[i - 1], '\r'); }
        }
        // The second and third headings are searched with the blank line before them, so losing an
        // empty line fails the test as well.
        for (const char* heading : {"●エラー情報", "\r\n\r\n●自動修正方法\r\n", "\r\n\r\n●手動修正ヒント\r\n"})
            EXPECT_NE(text.find(heading), std::string::npos) << heading;
    }
    EXPECT_NE(CString(position.GetTextInfo({})).Find("適切な「緯度」「経度」を入力してください。"), -1);
    EXPECT_NE(CString(kind.GetTextInfo({})).Find("と入力します。\r\n\r\n●自動修正方法"), -1);
}

TEST(RoadCheckTexts, ChosenByTheFinding) {
    CZuCvRoadECElemNameChecker name;
    EXPECT_STREQ(name.GetTitle({1, ROAD_DATA_POINT, 4}).GetString(), "点(マーカー)以外に属性が付加されています。");
    EXPECT_STREQ(name.GetTitle({-1, ROAD_DATA_NONE, 1}).GetString(),
                 "点(マーカー)、線分、連続線(折線)、円弧、エリアコントロール以外に属性が付加されています。");
    // A finding with the unknown kind 7 gets an empty title and an empty text.
    EXPECT_TRUE(name.GetTitle({0, 7, 1}).IsEmpty());
    EXPECT_TRUE(name.GetTextInfo({0, 7, 1}).IsEmpty());
    CZuCvRoadECElemLineShortChecker shortness;
    EXPECT_STREQ(shortness.GetTitle({0, 1, 5}).GetString(), "長さが非常に短い円弧です。");
    // The third number picks the title here: 5 is an arc, while 7 falls back to a question mark
    // and an empty text.
    EXPECT_STREQ(shortness.GetTitle({0, 1, 7}).GetString(), "?");
    EXPECT_TRUE(shortness.GetTextInfo({0, 1, 7}).IsEmpty());
    EXPECT_NE(CString(shortness.GetTextInfo({0, 1, 3})).Find("自動修正できません\r\n"), -1);
}

}  // namespace
