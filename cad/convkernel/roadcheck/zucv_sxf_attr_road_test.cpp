// The road attribute set written onto elements and read back, and the flag word of
// attribute trees that lack or repeat parts.
#include "cad/convkernel/roadcheck/zucv_sxf_attr_road.h"

#include <gtest/gtest.h>

#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/roadcheck/testdata/road_tree_tags.h"
#include "cad/convkernel/roadcheck/zucv_road_ec_attr.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/search/qo_hatching.h"
#include "cad/kernel/dtb/qo_dtb_record_testing.h"

// Each macro pairs a tag class over the test's tree with the SXF tag class it takes the place of,
// so the code under test reads and writes TreeStore instead of a real drawing figure.
VT_IMPLEMENT_DYNCREATE(TreeAttrTag, CZuCvSxfAttrTag)
VT_IMPLEMENT_DYNCREATE(TreeGroupTag, CZuCvSxfAttrGroupTag)
VT_IMPLEMENT_DYNCREATE(TreeSetTag, CZuCvSxfAttributeSetTag)
VT_IMPLEMENT_DYNCREATE(TreeFigureTag, CZuCvSxfFigureTag)

namespace {

using namespace road_flag;
using cad::dtb::testing::Line;
using cad::dtb::testing::Point;

// Each test starts with an empty TreeStore and a freshly initialised figure. The store is reached
// through a function and outlives a single test, so it is cleared on both sides; SetAttrRefusals
// relies on this when it expects the store to be empty.
class RoadAttrTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterRoadTreeTags();
        TreeStore().clear();
        fig.InitZuCvFig();
    }
    void TearDown() override {
        TreeStore().clear();
        // Registers the other test tag set again, because the tag registration made in SetUp is
        // not tied to the fixture object and would otherwise stay in force after the test.
        RegisterTestSxfTags();
    }
    CZuCvFig fig;
};

// Builds a leaf. The type is "STR" whatever the name, while SetAttr writes types such as LEN and
// RNN; the cases that expect a flag word of 0 with these leaves show that reading goes by name and
// value, not by type.
TreeNode Attr(const char* name, const char* value) {
    return TreeNode{false, name, "STR", "", value, {}};
}
TreeNode Group(const char* name, std::vector<TreeNode> children) {
    return TreeNode{true, name, "", "", "", std::move(children)};
}
// A set with the name and version that raise no flag. Cases about older or foreign sets change the
// name and version or build their own TreeSet.
TreeSet RoadSet(std::vector<TreeNode> children) {
    return TreeSet{"道路基盤地図情報交換属性セット", "1.1", "国土交通省国土技術政策総合研究所", std::move(children)};
}
// The smallest complete 共通 group: without 設置日 the reader reports kNoSettingDate, and a second copy
// of an attribute gives kExtraCommon.
TreeNode Common() {
    return Group("共通", {Attr("設置日", "2005 3 31"), Attr("GIS_ID", "G1")});
}
// The nine attributes of a complete 距離標 group. The order matters to the callers, which address
// them by position: 0 is the route number, 1 the 現旧区分 and 7 the 緯度.
std::vector<TreeNode> FullSign(const char* kind) {
    return {Attr("路線番号", "16"), Attr("現旧区分", "1"), Attr("上下区分", "2"), Attr("接頭文字", "3"),
            Attr("距離程", "12.30"), Attr("種別", kind), Attr("経度", "139.45067890"),
            Attr("緯度", "35.40123456"), Attr("高さ", "12.345")};
}

// Writes through SetAttr, looks at the raw tree in the store, then reads back with a second
// object, so that nothing remembered by the writer can make the reading succeed.
TEST_F(RoadAttrTest, DistanceSignRoundTrip) {
    CQoDtbRecord rec = Point({1000, 2000});
    RoadAttr in;
    in.Common.SettingDate = "2005 3 31";
    in.Common.GIS_ID = "GIS-7";
    in.DistanceSign = {16, 1, 2, 3, "12.30", 2, "139.45067890", "35.40123456", "12.345"};
    // Filled on purpose although the name is a distance sign: only the group that belongs to the
    // figure name may be written. The set therefore has two children, and the station number comes
    // back empty.
    in.Station.StationNum = "ignored";
    CZuCvSxfAttrRoad writer;
    ASSERT_EQ(writer.SetAttr(ROAD_ELEM_DISTANCE_SIGN, in, fig.GetDtbCtrl(), &rec, 1), 1);

    const TreeFigure& stored = TreeStore()[TreeKey(&rec)];
    EXPECT_EQ(stored.name, "距離標");
    ASSERT_EQ(stored.sets.size(), 1u);
    ASSERT_EQ(stored.sets[0].children.size(), 2u);
    // The 共通 group comes first, so the group belonging to the figure name is child 1.
    const TreeNode& sign = stored.sets[0].children[1];
    EXPECT_EQ(sign.name, "距離標");
    ASSERT_EQ(sign.children.size(), 9u);
    EXPECT_EQ(sign.children[4].type, "LEN");
    EXPECT_EQ(sign.children[4].unit, "km");
    EXPECT_EQ(sign.children[6].type, "RNN");
    EXPECT_EQ(sign.children[0].value, "16");

    CZuCvSxfAttrRoad reader;
    // -2 is neither a name index nor the -1 that GetAttr gives for an unsuitable name, so an
    // output that was never assigned shows up in the comparisons.
    int index = -2, type = -2;
    RoadAttr out;
    CString id;
    EXPECT_EQ(reader.GetAttr(&rec, &index, &out, &type, &id), 0u);
    EXPECT_EQ(index, ROAD_ELEM_DISTANCE_SIGN);
    EXPECT_EQ(type, ROAD_DATA_POINT);
    EXPECT_STREQ(id.GetString(), stored.id.c_str());
    EXPECT_FALSE(id.IsEmpty());
    EXPECT_EQ(out.Common.SettingDate, "2005 3 31");
    EXPECT_EQ(out.Common.GIS_ID, "GIS-7");
    EXPECT_EQ(out.DistanceSign.RouteNum, 16);
    EXPECT_EQ(out.DistanceSign.GenKyuKbn, 1);
    EXPECT_EQ(out.DistanceSign.JyoGeKbn, 2);
    EXPECT_EQ(out.DistanceSign.Prefix, 3);
    EXPECT_EQ(out.DistanceSign.Distance, "12.30");
    EXPECT_EQ(out.DistanceSign.Kind, 2);
    EXPECT_EQ(out.DistanceSign.Latitude, "35.40123456");
    EXPECT_TRUE(out.Station.StationNum.IsEmpty());
    EXPECT_EQ(reader.GetRoadFigureName(&rec), ROAD_ELEM_DISTANCE_SIGN);

    // Writing again keeps the identifier.
    CZuCvSxfAttrRoad again;
    ASSERT_EQ(again.SetAttr(ROAD_ELEM_DISTANCE_SIGN, in, fig.GetDtbCtrl(), &rec, 1), 1);
    EXPECT_EQ(TreeStore()[TreeKey(&rec)].id, stored.id);
}

TEST_F(RoadAttrTest, StationAndLineRoundTrips) {
    CQoDtbRecord station = Point({0, 0});
    RoadAttr in;
    in.Common.SettingDate = "不明";
    // The braces follow the field order of the struct, where the right slope precedes the left
    // one; in the attribute list used by FlagWords 左 comes before 右. The different signs, 2.00 and
    // -2.00, reveal a swap.
    in.Station = {"No.5", "20.000", "-1.250", "2.00", "-2.00"};
    CZuCvSxfAttrRoad writer;
    ASSERT_EQ(writer.SetAttr(ROAD_ELEM_STATION, in, fig.GetDtbCtrl(), &station, 1), 1);
    RoadAttr out;
    int index = -2;
    EXPECT_EQ(CZuCvSxfAttrRoad().GetAttr(&station, &index, &out, nullptr, nullptr), 0u);
    EXPECT_EQ(index, ROAD_ELEM_STATION);
    EXPECT_EQ(out.Station.StationNum, "No.5");
    EXPECT_EQ(out.Station.Distance, "20.000");
    EXPECT_EQ(out.Station.Height, "-1.250");
    EXPECT_EQ(out.Station.RightSlope, "2.00");
    EXPECT_EQ(out.Station.LeftSlope, "-2.00");
    // -1 stands for a coded value that is absent, since a station figure has no 距離標 group to read
    // it from.
    EXPECT_EQ(out.DistanceSign.Kind, -1);

    CQoDtbRecord centre = Line({0, 0}, {100, 0});
    // The input still holds the station values, but a centreline takes the common group alone,
    // hence the single child expected at the end.
    ASSERT_EQ(CZuCvSxfAttrRoad().SetAttr(ROAD_ELEM_CENTER_LINE, in, fig.GetDtbCtrl(), &centre, 1), 1);
    int type = -2;
    EXPECT_EQ(CZuCvSxfAttrRoad().GetAttr(&centre, &index, &out, &type, nullptr), 0u);
    EXPECT_EQ(index, ROAD_ELEM_CENTER_LINE);
    EXPECT_EQ(type, ROAD_DATA_LINE);
    EXPECT_EQ(TreeStore()[TreeKey(&centre)].sets[0].children.size(), 1u);
}

// An area-control hatching takes an area name (車道部); a line is refused it.
TEST_F(RoadAttrTest, AreaRoundTrip) {
    // The area element has to come from the database: Build files the hatching and returns its
    // record number, and the record is then read back for SetAttr to work on.
    _HatchParam param{};
    param.Type = CQoHatching::AreaControl;
    CQoHatching hatch;
    hatch.SetParam(&param);
    const DRect outline{{0, 0}, {1000, 500}};
    hatch.AddLoop(&outline);
    const int dtb = fig.GetDtbCtrl()->GetActiveDtbNo();
    const long no = hatch.Build(fig.GetDtbCtrl(), dtb, 0, 0);
    ASSERT_GT(no, 0);
    CQoDtbRecord area;
    ASSERT_GE(fig.GetDtbCtrl()->Read(dtb, static_cast<std::uint32_t>(no), &area), 0);

    RoadAttr in;
    in.Common.SettingDate = "2004 2 29";
    in.Common.GIS_ID = "A-1";
    ASSERT_EQ(CZuCvSxfAttrRoad().SetAttr(4, in, fig.GetDtbCtrl(), &area, 1), 1);
    int index = -2, type = -2;
    RoadAttr out;
    EXPECT_EQ(CZuCvSxfAttrRoad().GetAttr(&area, &index, &out, &type, nullptr), 0u);
    EXPECT_EQ(index, 4);
    EXPECT_EQ(type, ROAD_DATA_AREA);
    EXPECT_EQ(out.Common.GIS_ID, "A-1");
    EXPECT_EQ(TreeStore()[TreeKey(&area)].name, "車道部");

    CQoDtbRecord line = Line({0, 0}, {100, 0});
    EXPECT_EQ(CZuCvSxfAttrRoad().SetAttr(4, in, fig.GetDtbCtrl(), &line, 1), 1);  // a line is road data
    // SetAttr accepted the line because its check asks whether the element can hold road data, not
    // whether it suits the name. The mismatch with the area name 車道部 appears only on reading, and
    // the data type still reports the line.
    EXPECT_EQ(CZuCvSxfAttrRoad().GetAttr(&line, &index, nullptr, &type, nullptr), kBadFigureName);
    EXPECT_EQ(type, ROAD_DATA_LINE);
}

TEST_F(RoadAttrTest, SetAttrRefusals) {
    CQoDtbRecord line = Line({0, 0}, {100, 0});
    RoadAttr in;
    CZuCvSxfAttrRoad b;
    // A line cannot be written as a point name's element with the check on; without it
    // it can, and reading then flags the unsuitable name.
    EXPECT_EQ(b.SetAttr(ROAD_ELEM_DISTANCE_SIGN, in, fig.GetDtbCtrl(), nullptr, 0), 0);
    // An index outside the name table is refused even with the check off, and so is a null record
    // above. None of the refused calls may leave a figure behind, which the empty store confirms.
    EXPECT_EQ(b.SetAttr(30, in, fig.GetDtbCtrl(), &line, 0), 0);
    EXPECT_EQ(b.SetAttr(-1, in, fig.GetDtbCtrl(), &line, 0), 0);
    EXPECT_TRUE(TreeStore().empty());
    ASSERT_EQ(b.SetAttr(ROAD_ELEM_DISTANCE_SIGN, in, fig.GetDtbCtrl(), &line, 0), 1);
    int index = -2;
    EXPECT_EQ(CZuCvSxfAttrRoad().GetAttr(&line, &index, nullptr, nullptr, nullptr), kBadFigureName);
    EXPECT_EQ(index, -1);
    // A node is not road data of any type, so with the check on it is refused although the name
    // index itself is valid.
    CQoDtbRecord node = cad::dtb::testing::Node();
    EXPECT_EQ(CZuCvSxfAttrRoad().SetAttr(ROAD_ELEM_CENTER_LINE, in, fig.GetDtbCtrl(), &node, 1), 0);
}

// Puts each tree straight into the store, since SetAttr would not produce such damaged ones, and
// compares the whole flag word, so an unexpected additional bit fails a case as surely as a
// missing one.
TEST_F(RoadAttrTest, FlagWords) {
    struct Case {
        const char* what;
        std::string name;
        std::vector<TreeSet> sets;
        std::uint64_t flags;
    };
    const std::vector<TreeNode> stationFull = {Attr("測点番号", "No.1"), Attr("追加距離", "0"), Attr("高さ", "1"),
                                               Attr("横断勾配（左）", "2"), Attr("横断勾配（右）", "2")};
    // Drops the last attribute, 横断勾配（右）, so that attribute must stay at the end of stationFull.
    std::vector<TreeNode> noRight(stationFull.begin(), stationFull.end() - 1);
    std::vector<TreeNode> signNoLat = FullSign("1");
    // Position 7 is 緯度, whose absence is reported as Bit(23).
    signNoLat.erase(signNoLat.begin() + 7);
    TreeSet oldName = RoadSet({Common()});
    oldName.name = "道路基盤データ交換属性セット";
    oldName.version = "1.0";
    TreeSet foreign{"別の属性セット", "1.0", "誰か", {Common()}};
    // An empty group raises its one "empty" flag, not a flag for each absent attribute. A partly
    // filled group gets one bit per absence: 測点 with only the right slope gives bits 28 to 31. An
    // attribute directly under the set is no group, so alone it yields kNoGroup, but beside 共通 it
    // counts as superfluous.
    const std::vector<Case> cases = {
        {"no set", "道路中心線", {}, kNoRoadSet},
        {"foreign set", "道路中心線", {foreign}, kNoRoadSet},
        {"complete centreline", "道路中心線", {RoadSet({Common()})}, 0},
        {"older name and version", "道路中心線", {oldName}, kOldSetName | kBadVersion},
        {"two sets, the last decides", "道路中心線", {oldName, RoadSet({Common()})}, kManySets},
        {"not a road name", "電柱", {RoadSet({Common()})}, kBadFigureName},
        {"no group", "道路中心線", {RoadSet({Attr("設置日", "x")})}, kNoGroup},
        {"attribute under the set", "道路中心線", {RoadSet({Common(), Attr("設置日", "x")})}, kExtraGroup},
        {"extra 距離標 group on a centreline", "道路中心線", {RoadSet({Common(), Group("距離標", {})})}, kExtraGroup},
        {"two 共通", "道路中心線", {RoadSet({Common(), Common()})}, kExtraGroup},
        {"no 共通", "道路中心線", {RoadSet({Group("他", {})})}, kExtraGroup | kNoCommon},
        {"empty 共通", "道路中心線", {RoadSet({Group("共通", {})})}, kEmptyCommon},
        {"only GIS_ID", "道路中心線", {RoadSet({Group("共通", {Attr("GIS_ID", "1")})})}, kNoSettingDate},
        {"duplicate 設置日", "道路中心線",
         {RoadSet({Group("共通", {Attr("設置日", "a"), Attr("設置日", "b"), Attr("GIS_ID", "1")})})}, kExtraCommon},
        {"nested group in 共通", "道路中心線",
         {RoadSet({Group("共通", {Attr("設置日", "a"), Attr("GIS_ID", "1"), Group("x", {})})})}, kExtraCommon},
        {"距離標 without its group", "距離標", {RoadSet({Common()})}, kNoDistanceSign},
        {"距離標 empty group", "距離標", {RoadSet({Common(), Group("距離標", {})})}, kEmptyDistanceSign},
        {"距離標 without 緯度", "距離標", {RoadSet({Common(), Group("距離標", signNoLat)})}, Bit(23)},
        {"距離標 kind 2.0 counts as present", "距離標", {RoadSet({Common(), Group("距離標", FullSign("2.0"))})}, 0},
        {"two 距離標 groups", "距離標",
         {RoadSet({Common(), Group("距離標", FullSign("1")), Group("距離標", FullSign("1"))})}, kExtraGroup},
        {"測点 without 横断勾配（右）", "測点", {RoadSet({Common(), Group("測点", noRight)})}, kNoRightSlope},
        {"測点 complete", "測点", {RoadSet({Common(), Group("測点", stationFull)})}, 0},
        {"測点 empty group", "測点", {RoadSet({Common(), Group("測点", {})})}, kEmptyStation},
        {"測点 only 右", "測点", {RoadSet({Common(), Group("測点", {Attr("横断勾配（右）", "1")})})},
         Bit(28) | Bit(29) | Bit(30) | Bit(31)},
    };
    for (const Case& k : cases) {
        CQoDtbRecord rec = Point({0, 0});
        // The centreline name needs a line element; on a point the reader would add kBadFigureName
        // to the expected flags. The other road names in the table are point names.
        if (k.name == "道路中心線") rec = Line({0, 0}, {10, 0});
        TreeStore()[TreeKey(&rec)] = TreeFigure{"7", k.name, 0, k.sets};
        CString id;
        // Passes null for the outputs that are not of interest, and checks that the identifier is
        // delivered even when the flags report a missing or damaged set.
        EXPECT_EQ(CZuCvSxfAttrRoad().GetAttr(&rec, nullptr, nullptr, nullptr, &id), k.flags) << k.what;
        EXPECT_STREQ(id.GetString(), "7") << k.what;
        TreeStore().erase(TreeKey(&rec));
    }
    CQoDtbRecord bare = Point({0, 0});
    EXPECT_EQ(CZuCvSxfAttrRoad().GetAttr(&bare, nullptr, nullptr, nullptr, nullptr), kNoFigure);
    // A record without a figure has no road attribute, whereas one with a wrong name and a missing
    // slope still counts as having one: being flawed is not the same as being absent.
    EXPECT_EQ(CZuCvSxfAttrRoad::IsRoadAttr(kNoFigure), 0);
    EXPECT_EQ(CZuCvSxfAttrRoad::IsRoadAttr(kBadFigureName | kNoRightSlope), 1);
}

// Presence and value are judged apart: all these signs read with flag word 0, yet unusable values
// turn into 0 for the route number and -1 for the coded fields. Codes must match as exact text, so
// "2.0", "02" and " 2" give -1, as do 0 and 4 for 現旧区分. Route "-5" is taken as -5, but "016" gives
// 0.
TEST_F(RoadAttrTest, CodedValuesAndRouteNumbers) {
    struct Case {
        const char* route;
        const char* genKyu;
        const char* kind;
        int routeNum, genKyuKbn, kindValue;
    };
    const Case cases[] = {
        {"16", "1", "3", 16, 1, 3},   {"abc", "0", "2.0", 0, -1, -1}, {"016", "4", "", 0, -1, -1},
        {"-5", "3", "1", -5, 3, 1},   {"", " 2", "02", 0, -1, -1},
    };
    for (const Case& k : cases) {
        std::vector<TreeNode> sign = FullSign(k.kind);
        sign[0].value = k.route;
        sign[1].value = k.genKyu;
        CQoDtbRecord rec = Point({0, 0});
        TreeStore()[TreeKey(&rec)] = TreeFigure{"1", "距離標", 0, {RoadSet({Common(), Group("距離標", sign)})}};
        RoadAttr out;
        EXPECT_EQ(CZuCvSxfAttrRoad().GetAttr(&rec, nullptr, &out, nullptr, nullptr), 0u) << k.route;
        EXPECT_EQ(out.DistanceSign.RouteNum, k.routeNum) << k.route;
        EXPECT_EQ(out.DistanceSign.GenKyuKbn, k.genKyuKbn) << k.genKyu;
        EXPECT_EQ(out.DistanceSign.Kind, k.kindValue) << k.kind;
        TreeStore().erase(TreeKey(&rec));
    }
}

// A record filed without a name index takes the type its element's own road figure
// name needs, read from the figure.
TEST_F(RoadAttrTest, RecordTypeFromTheElementsFigureName) {
    CQoDtbRecord line = Line({0, 0}, {100, 0});
    const int dtb = fig.GetDtbCtrl()->GetActiveDtbNo();
    const long no = fig.GetDtbCtrl()->Write(dtb, line);
    ASSERT_GT(no, 0);
    CQoDtbRecord stored;
    ASSERT_GE(fig.GetDtbCtrl()->Read(dtb, static_cast<std::uint32_t>(no), &stored), 0);
    ASSERT_EQ(CZuCvSxfAttrRoad().SetAttr(ROAD_ELEM_DISTANCE_SIGN, RoadAttr{}, fig.GetDtbCtrl(), &stored, 0), 1);
    // SetAttr changes only the record in memory. Without this update the list, which is given just
    // the database and record numbers, would find no figure name on the stored line.
    ASSERT_GT(fig.GetDtbCtrl()->Update(stored), 0);

    CZuCvRoadECAttrList list;
    RoadAttrData data;
    data.Fig = &fig;
    data.DataType = ROAD_DATA_LINE;
    POSITION p = list.AddData(dtb, 1, static_cast<int>(no), data, "x");
    // NameIndex is still unset, so the distance sign name on the figure decides and gives the
    // point type, although the element and DataType are both a line. Once NameIndex names the
    // centreline below, it takes precedence over the figure.
    EXPECT_EQ(list.GetAt(ROAD_DATA_LINE, p)->GetTypeForElemName(), ROAD_DATA_POINT);
    data.NameIndex = ROAD_ELEM_CENTER_LINE;
    p = list.AddData(dtb, 1, static_cast<int>(no), data, "x");
    EXPECT_EQ(list.GetAt(ROAD_DATA_LINE, p)->GetTypeForElemName(), ROAD_DATA_LINE);
}

}  // namespace
