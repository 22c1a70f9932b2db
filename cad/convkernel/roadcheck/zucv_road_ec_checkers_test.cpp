// The road checkers by case: each drawing holds a clean road plus the element under test;
// a case names the findings of that element, and amendable ones what the re-check and the
// stored attribute say after DoAmend.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "cad/convkernel/roadcheck/testdata/road_check_drawing.h"
#include "cad/convkernel/roadcheck/zucv_road_ec_connection_checkers.h"
#include "cad/convkernel/roadcheck/zucv_road_ec_fig_info_checkers.h"
#include "cad/convkernel/roadcheck/zucv_road_ec_manager.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/entity/zucv_entity_proc.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/kernel/dtb/color_info.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/dtb/qo_dtb_record_testing.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"

namespace {

using cad::dtb::testing::Line;
using cad::dtb::testing::Point;
using cad::dtb::testing::Poly;
using road_testing::CommonAttr;
using road_testing::RoadDrawing;
using road_testing::RoadStandard;
using road_testing::SignAttr;
using road_testing::StationAttr;
using Titles = std::vector<std::string>;

// A new fixture object is built for each test, so no drawing or finding carries over. The standard
// is declared before the drawing because members are built in that order and destroyed in reverse:
// the drawing is filled while the standard is in place. The last test of the file needs the
// standard to be absent and therefore does without this fixture.
class RoadCheckers : public ::testing::Test {
protected:
    // The element findings of the attribute at these numbers, in order.
    Titles ElementTitles(std::uint32_t elemNo, int dtbNo = -1) {
        // Sheets number their elements independently, so an element number is not unique in a
        // drawing and the table number has to match too. A negative dtbNo means the drawing's main
        // sheet.
        const int dtb = dtbNo >= 0 ? dtbNo : drawing.sheetDtb;
        Titles out;
        CZuCvRoadECErrorList* list = manager.GetErrorData()->GetElemError();
        // The loop has no step of its own: GetItem takes the position by reference and moves it
        // on, so it has to be called exactly once per pass.
        for (POSITION p = list->GetHeadPosition(); p != nullptr;) {
            CZuCvRoadECErrorItem* item = list->GetItem(p);
            if (item->GetAttr()->GetElemNo() == static_cast<int>(elemNo) && item->GetAttr()->GetDtbNo() == dtb)
                out.emplace_back(item->GetTitle());
        }
        return out;
    }
    Titles Check(std::uint32_t elemNo, int dtbNo = -1) {
        // A check replaces the findings of the one before, which lets a test change an element and
        // check it again. It covers the whole drawing, so after one Check the findings of other
        // elements can be read with ElementTitles. A Check streamed into a failure message runs
        // only when the expectation fails.
        manager.DoCheck(&drawing.fig, drawing.option, nullptr);
        return ElementTitles(elemNo, dtbNo);
    }
    // Amends what can be amended; the element's findings of the final re-check.
    Titles Amend(std::uint32_t elemNo) {
        manager.DoCheck(&drawing.fig, drawing.option, nullptr);
        manager.DoAmend(&drawing.fig, drawing.option, nullptr);
        return ElementTitles(elemNo);
    }
    // The finding of the element with the title.
    CZuCvRoadECErrorItem* Finding(std::uint32_t elemNo, const std::string& title) {
        // The first match is returned, or null when the element has no finding with that title.
        // Callers dereference the result after seeing the title in ElementTitles or after testing
        // for null. The item belongs to the manager's list, so it should not be kept over another
        // check.
        CZuCvRoadECErrorList* list = manager.GetErrorData()->GetElemError();
        for (POSITION p = list->GetHeadPosition(); p != nullptr;) {
            CZuCvRoadECErrorItem* item = list->GetItem(p);
            if (item->GetAttr()->GetElemNo() == static_cast<int>(elemNo) && title == item->GetTitle().GetString())
                return item;
        }
        return nullptr;
    }

    RoadStandard standard;
    RoadDrawing drawing;
    CZuCvRoadECManager manager;
};

std::string Lines(const Titles& titles) {
    std::string s;
    for (const std::string& t : titles) s += t + "\n";
    return s;
}

// ---- values of a distance sign ------------------------------------------------------

constexpr char kDistance[] = "「距離程」の入力値が正しくありません。";
// Distance signs and stations report a bad height under this same title; the tests of both use it.
constexpr char kHeight[] = "「高さ」の入力値が正しくありません。";
constexpr char kRoute[] = "「路線番号」の入力値が正しくありません。";
constexpr char kUpDown[] = "「上下区分」の入力値が正しくありません。";
constexpr char kOldNew[] = "「現旧区分」の入力値が正しくありません。";
constexpr char kDateForm[] = "「設置日」の記入方法が正しくありません。";
constexpr char kDateRange[] = "「設置日」が設定した時間範囲に含まれていません。";
constexpr char kLatitude[] = "「緯度」の入力値が正しくありません。";

TEST_F(RoadCheckers, DistanceSignValues) {
    // Each case starts from a sign without findings and changes what its name says, so whatever is
    // reported comes from that change.
    struct Case {
        const char* name;
        std::function<void(RoadAttr&)> change;
        Titles findings;
    };
    // The cases stand on the borders. Heights from -48.000 to 2172.000 pass with both ends
    // included, 0.001 beyond either end fails, and 9999.999 passes although it is far above the
    // range. The period includes its first and last day, 2000 1 1 and 2030 12 31. Up/down may be
    // 0, old/new may not.
    const Case cases[] = {
        {"distance 12.3 of kind 1", [](RoadAttr&) {}, {}},
        {"distance 12.30 of kind 1", [](RoadAttr& a) { a.DistanceSign.Distance = "12.30"; }, {kDistance}},
        {"distance 12.30 of kind 3",
         [](RoadAttr& a) {
             // Kind 3 wants two decimals where kind 1 wants one: 12.30 passes here and fails for
             // kind 1, and 12.3 does the reverse.
             a.DistanceSign.Distance = "12.30";
             a.DistanceSign.Kind = 3;
         },
         {}},
        {"distance 12.3 of kind 3", [](RoadAttr& a) { a.DistanceSign.Kind = 3; }, {kDistance}},
        {"route number 0", [](RoadAttr& a) { a.DistanceSign.RouteNum = 0; }, {kRoute}},
        {"up/down 0", [](RoadAttr& a) { a.DistanceSign.JyoGeKbn = 0; }, {}},
        {"up/down 3", [](RoadAttr& a) { a.DistanceSign.JyoGeKbn = 3; }, {kUpDown}},
        {"old/new 0", [](RoadAttr& a) { a.DistanceSign.GenKyuKbn = 0; }, {kOldNew}},
        {"height -48.000", [](RoadAttr& a) { a.DistanceSign.Height = "-48.000"; }, {}},
        {"height 2172.000", [](RoadAttr& a) { a.DistanceSign.Height = "2172.000"; }, {}},
        {"height 2172.001", [](RoadAttr& a) { a.DistanceSign.Height = "2172.001"; }, {kHeight}},
        {"height -48.001", [](RoadAttr& a) { a.DistanceSign.Height = "-48.001"; }, {kHeight}},
        {"height not obtained", [](RoadAttr& a) { a.DistanceSign.Height = "9999.999"; }, {}},
        {"height 12.5", [](RoadAttr& a) { a.DistanceSign.Height = "12.5"; }, {kHeight}},
        {"date 不明", [](RoadAttr& a) { a.Common.SettingDate = "不明"; }, {}},
        {"date on the period's start", [](RoadAttr& a) { a.Common.SettingDate = "2000 1 1"; }, {}},
        {"date on the period's end", [](RoadAttr& a) { a.Common.SettingDate = "2030 12 31"; }, {}},
        {"date a day before", [](RoadAttr& a) { a.Common.SettingDate = "1999 12 31"; }, {kDateRange}},
        {"no date", [](RoadAttr& a) { a.Common.SettingDate = ""; }, {kDateForm}},
        {"latitude 自動", [](RoadAttr& a) { a.DistanceSign.Latitude = "自動"; }, {kLatitude}},
    };
    std::vector<std::uint32_t> numbers;
    double x = 1000;
    for (const Case& k : cases) {
        // The first sign stands at x 1100 and the others follow 100 apart, so no two of them lie
        // on each other and the overlap check of points adds nothing to a case.
        const DPoint at{x += 100, 2500};
        // The attribute is built for the very point the sign stands on. The position check
        // compares the two, and a sign placed elsewhere could bring in a finding that its case
        // does not expect.
        RoadAttr attr = SignAttr(at);
        k.change(attr);
        // All signs share one drawing and one check. The results are matched by index, so numbers
        // has to keep the order of cases.
        numbers.push_back(drawing.Add(Point(at), ROAD_ELEM_DISTANCE_SIGN, attr));
    }
    manager.DoCheck(&drawing.fig, drawing.option, nullptr);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const Titles got = ElementTitles(numbers[i]);
        EXPECT_EQ(got, cases[i].findings) << cases[i].name << "\n" << Lines(got);
    }
}

// Reformatting amends; a distance-sign height out of range becomes the "not obtained"
// value, and a malformed date "不明" (both kept as the check has always done).
TEST_F(RoadCheckers, DistanceSignAmendments) {
    struct Case {
        const char* name;
        std::function<void(RoadAttr&)> change;
        // Picks the one field a case is about, so that the stored text can be compared after the
        // amendment.
        std::function<CString(const RoadAttr&)> value;
        const char* amended;
    };
    // 12.5 lies in the range and merely gets its missing decimals, 12.500, while 3000 exceeds
    // 2172.000 and is replaced. The distance loses its second decimal because the sign is of kind
    // 1, which takes one.
    const Case cases[] = {
        {"height 12.5", [](RoadAttr& a) { a.DistanceSign.Height = "12.5"; },
         [](const RoadAttr& a) { return a.DistanceSign.Height; }, "12.500"},
        {"height 3000", [](RoadAttr& a) { a.DistanceSign.Height = "3000"; },
         [](const RoadAttr& a) { return a.DistanceSign.Height; }, "9999.999"},
        {"distance 12.30", [](RoadAttr& a) { a.DistanceSign.Distance = "12.30"; },
         [](const RoadAttr& a) { return a.DistanceSign.Distance; }, "12.3"},
        {"date 2005/3/31", [](RoadAttr& a) { a.Common.SettingDate = "2005/3/31"; },
         [](const RoadAttr& a) { return a.Common.SettingDate; }, "不明"},
    };
    std::vector<std::uint32_t> numbers;
    double x = 1000;
    for (const Case& k : cases) {
        const DPoint at{x += 100, 2500};
        RoadAttr attr = SignAttr(at);
        k.change(attr);
        numbers.push_back(drawing.Add(Point(at), ROAD_ELEM_DISTANCE_SIGN, attr));
    }
    manager.DoCheck(&drawing.fig, drawing.option, nullptr);
    EXPECT_EQ(manager.DoAmend(&drawing.fig, drawing.option, nullptr), 1);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        // The amendment is seen from two sides: the re-check no longer reports the sign, and the
        // attribute read back from the drawing holds the new text. A value changed only in memory
        // would fail the second.
        EXPECT_TRUE(ElementTitles(numbers[i]).empty()) << cases[i].name << "\n" << Lines(ElementTitles(numbers[i]));
        EXPECT_STREQ(cases[i].value(drawing.AttrOf(numbers[i])).GetString(), cases[i].amended) << cases[i].name;
    }
}

// Another figure name's distance-sign values are never judged.
TEST_F(RoadCheckers, DistanceSignValuesOnlyOfDistanceSigns) {
    RoadAttr attr = SignAttr({0, 0});
    // The sign values are filled in although the figure is a slope work. The empty result shows
    // that the checkers go by the figure name and not by which values happen to be present.
    attr.DistanceSign = {0, 0, 3, 0, "12.30", 0, "x", "y", "1"};
    const std::uint32_t slope = drawing.Add(Point({1200, 2500}), ROAD_ELEM_SLOPE_WORK, attr);
    EXPECT_EQ(Check(slope), Titles{}) << Lines(Check(slope));
}

// ---- values of a station ------------------------------------------------------------

constexpr char kStationNum[] = "「測点番号」の入力値が正しくありません。";
constexpr char kStationDistance[] = "「追加距離」の入力値が正しくありません。";
constexpr char kRightSlope[] = "「横断勾配（右）」の入力値が正しくありません。";
constexpr char kLeftSlope[] = "「横断勾配（左）」の入力値が正しくありません。";

// Out of range is not amendable: the height and slope keep their values, where the
// amendment once wrote "0.000" and "0.00" and so hid the finding.
TEST_F(RoadCheckers, StationValues) {
    struct Case {
        const char* name;
        std::function<void(RoadAttr&)> change;
        Titles findings;
        // The expected IsRevision of the single finding. It also decides, after DoAmend, whether
        // the finding has to be gone.
        int amendable;
        std::function<CString(const RoadAttr&)> value;
        const char* after;
    };
    const auto distance = [](const RoadAttr& a) { return a.Station.Distance; };
    const auto height = [](const RoadAttr& a) { return a.Station.Height; };
    const auto right = [](const RoadAttr& a) { return a.Station.RightSlope; };
    const auto left = [](const RoadAttr& a) { return a.Station.LeftSlope; };
    // Form and range are told apart here. A left slope of 2.5 is in range and becomes 2.50. 12.5
    // lacks a decimal as well, but it lies beyond 10.00, so it cannot be amended and keeps its
    // text. The slope limits themselves, 10.00 and -10.00, pass.
    const Case cases[] = {
        {"clean", [](RoadAttr&) {}, {}, 0, distance, "20.000"},
        {"number of blanks", [](RoadAttr& a) { a.Station.StationNum = "   "; }, {kStationNum}, 0, distance, "20.000"},
        {"distance 20.5", [](RoadAttr& a) { a.Station.Distance = "20.5"; }, {kStationDistance}, 1, distance, "20.500"},
        {"height 2200.000", [](RoadAttr& a) { a.Station.Height = "2200.000"; }, {kHeight}, 0, height, "2200.000"},
        {"height -5", [](RoadAttr& a) { a.Station.Height = "-5"; }, {kHeight}, 1, height, "-5.000"},
        {"right slope 10.00", [](RoadAttr& a) { a.Station.RightSlope = "10.00"; }, {}, 0, right, "10.00"},
        {"right slope -10.00", [](RoadAttr& a) { a.Station.RightSlope = "-10.00"; }, {}, 0, right, "-10.00"},
        {"right slope 10.01", [](RoadAttr& a) { a.Station.RightSlope = "10.01"; }, {kRightSlope}, 0, right, "10.01"},
        {"left slope 2.5", [](RoadAttr& a) { a.Station.LeftSlope = "2.5"; }, {kLeftSlope}, 1, left, "2.50"},
        {"left slope 12.5", [](RoadAttr& a) { a.Station.LeftSlope = "12.5"; }, {kLeftSlope}, 0, left, "12.5"},
    };
    // Stations are also checked against centrelines. The ten stations stand at x 500 to 5000 on
    // this line, so that check stays quiet and the findings come from the values alone.
    drawing.Add(Line({0, 0}, {10000, 0}), ROAD_ELEM_CENTER_LINE, CommonAttr());
    std::vector<std::uint32_t> numbers;
    double x = 0;
    for (const Case& k : cases) {
        RoadAttr attr = StationAttr();
        k.change(attr);
        numbers.push_back(drawing.Add(Point({x += 500, 0}), ROAD_ELEM_STATION, attr));
    }
    manager.DoCheck(&drawing.fig, drawing.option, nullptr);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const Titles got = ElementTitles(numbers[i]);
        EXPECT_EQ(got, cases[i].findings) << cases[i].name << "\n" << Lines(got);
        // Cases without a finding have no item to ask, and a wrong number of findings has already
        // failed above.
        if (got.size() == 1) {
            EXPECT_EQ(Finding(numbers[i], got[0])->IsRevision(), cases[i].amendable) << cases[i].name;
        }
    }
    manager.DoAmend(&drawing.fig, drawing.option, nullptr);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        // The text is compared for every case, not just the amendable ones: for the others it
        // proves that DoAmend left the value as it was.
        EXPECT_STREQ(cases[i].value(drawing.AttrOf(numbers[i])).GetString(), cases[i].after) << cases[i].name;
        if (cases[i].amendable) { EXPECT_TRUE(ElementTitles(numbers[i]).empty()) << cases[i].name; }
    }
}

// A station without its group gets one finding of each of the five checkers.
TEST_F(RoadCheckers, StationWithoutItsGroup) {
    drawing.Add(Line({0, 0}, {10000, 0}), ROAD_ELEM_CENTER_LINE, CommonAttr());
    const std::uint32_t no = drawing.Add(Point({500, 0}), ROAD_ELEM_STATION, StationAttr());
    CQoDtbRecord rec = drawing.Read(no);
    // This is a reference into the store, so changing it changes what the next check sees without
    // writing the record. It is the way to build a tree that a RoadAttr cannot describe.
    TreeFigure& tree = TreeStore()[FoundKey(&rec)];
    ASSERT_EQ(tree.sets.size(), 1u);
    // The shape is asserted before a child is removed, so a tree built differently stops the test
    // here and not with findings that are hard to explain.
    ASSERT_EQ(tree.sets[0].children.size(), 2u);
    tree.sets[0].children.pop_back();
    // The titles are compared as a sequence, so this also fixes the order in which the five
    // checkers report.
    const Titles expected = {kStationNum, kStationDistance, kHeight, kRightSlope, kLeftSlope};
    EXPECT_EQ(Check(no), expected) << Lines(Check(no));
}

// ---- the AttributeSet tag ------------------------------------------------------------

TEST_F(RoadCheckers, AttributeSetTag) {
    const DPoint at{1500, 2500};
    const std::uint32_t no = drawing.Add(Point(at), ROAD_ELEM_DISTANCE_SIGN, SignAttr(at));
    CQoDtbRecord rec = drawing.Read(no);
    TreeFigure& tree = TreeStore()[FoundKey(&rec)];
    // Three separate faults in one tag: the set's old name, its version and its designer. They are
    // reported as three findings in this order, and none hides another.
    tree.sets[0].name = "道路基盤データ交換属性セット";
    tree.sets[0].version = "1.0";
    tree.sets[0].designedBy = "誰か";
    const Titles three = {"AttributeSetタグの名称が旧属性セット(案)になっています。",
                          "AttributeSetタグのバージョンが不正です。",
                          "AttributeSetタグの設計者が正しくありません。"};
    EXPECT_EQ(Check(no), three) << Lines(Check(no));
    CZuCvRoadECErrorItem* version = Finding(no, three[1]);
    ASSERT_NE(version, nullptr);
    // The explanation text has to name the value that is wanted, so the user learns more from it
    // than from the title.
    EXPECT_NE(version->GetTextInfo().Find("\"1.1\"と入力しなければなりません。"), -1);
    // One amendment rewrites the tag: none of the three is left.
    EXPECT_EQ(version->DoRevision(), 1);
    EXPECT_EQ(Check(no), Titles{}) << Lines(Check(no));

    // Two sets, however many other foreign tags: one finding.
    tree.sets.push_back(tree.sets[0]);
    // The extra child is added after the copy was made, so just the first set has it. The tree now
    // holds two kinds of surplus, a second set and a foreign child, and still gives one finding.
    tree.sets[0].children.push_back(TreeNode{false, "余計", "STR", "", "1", {}});
    EXPECT_EQ(Check(no), Titles{"属性付加機構の適用に不要なタグが存在します。"}) << Lines(Check(no));

    // A figure name that is no road name: only that finding, whatever the tag says.
    tree.name = "存在しない名称";
    // This version was reported at the start of the test, and the second set is still there as
    // well. Neither shows up now, because an unknown figure name ends the examination of the tag.
    tree.sets[0].version = "1.0";
    EXPECT_EQ(Check(no), Titles{"図形名称が正しくありません。"}) << Lines(Check(no));
}

// ---- geometry -----------------------------------------------------------------------

// A square loop of four sides from (x, y); the last side stops `gap` short of the start.
void SquareLoop(CQoHatching& hatch, double x, double y, double size, double gap = 0) {
    // The sides run head to tail around the square. With a gap of 0 the last one ends exactly on
    // the start; with 0.002 it ends at y + 0.002 and leaves the outline open.
    const DtLine sides[4] = {{{x, y}, {x + size, y}},
                             {{x + size, y}, {x + size, y + size}},
                             {{x + size, y + size}, {x, y + size}},
                             {{x, y + size}, {x, y + gap}}};
    for (const DtLine& l : sides) hatch.AddLoop(&l);
    // A null element ends the loop, so the next call starts a new one: four calls on one hatching
    // give the four loops that the colour test counts.
    hatch.AddLoop(nullptr, 0, -1, -1);
}

constexpr char kShortSegment[] = "長さが非常に短い線分です。";
constexpr char kShortPiece[] = "隣接する頂点間の長さが非常に短い連続線(折線)です。";
constexpr char kSelfCross[] = "自己交差した連続線(折線)です。";

TEST_F(RoadCheckers, LineGeometry) {
    struct Case {
        const char* name;
        CQoDtbRecord element;
        Titles findings;
        int amendable;
    };
    // A segment of exactly 0.001 still counts as short, and 0.0011 no longer does. The limit for
    // the pieces of a polyline is wider, since 0.02 is already too short there. The last polyline
    // never crosses itself: its end comes within 0.02 of the first piece, and that is enough.
    Case cases[] = {
        {"segment 0.001 long", Line({0, 100}, {0.001, 100}), {kShortSegment}, 0},
        {"segment 0.0011 long", Line({0, 200}, {0.0011, 200}), {}, 0},
        // Not short, but no line data for the name.
        {"full circle", cad::dtb::testing::Arc(DtArc{{0, 5000}, 10, 0, 360, kDtFull}),
         {"線分、連続線(折線)、円弧以外に属性が付加されています。"}, 1},
        {"polyline with a 0.02 piece", Poly({{0, 300}, {100, 300}, {100.02, 300}, {200, 400}}), {kShortPiece}, 1},
        {"vertex 0.02 from another piece", Poly({{0, 600}, {100, 600}, {100, 700}, {50, 600.02}}), {kSelfCross}, 0},
    };
    std::vector<std::uint32_t> numbers;
    for (Case& k : cases) numbers.push_back(drawing.Add(k.element, 14, CommonAttr()));
    manager.DoCheck(&drawing.fig, drawing.option, nullptr);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const Titles got = ElementTitles(numbers[i]);
        EXPECT_EQ(got, cases[i].findings) << cases[i].name << "\n" << Lines(got);
        if (got.size() == 1) {
            EXPECT_EQ(Finding(numbers[i], got[0])->IsRevision(), cases[i].amendable) << cases[i].name;
        }
    }
    manager.DoAmend(&drawing.fig, drawing.option, nullptr);
    EXPECT_TRUE(ElementTitles(numbers[3]).empty());
    // Index 3 is the polyline with the 0.02 piece, so a case put in before it would shift this.
    // The amendment removes one of the two vertices at 100 and 100.02, which leaves three of the
    // four points.
    EXPECT_EQ(cad::dtb::testing::Points(drawing.Read(numbers[3])).size(), 3u);
}

TEST_F(RoadCheckers, AreaGeometry) {
    constexpr char kNoClose[] = "面の外形線が閉じていません。";
    constexpr char kMiddleCross[] = "外周形状と中抜き形状が交差、または外周形状が複数存在しています。";
    constexpr char kHolesCross[] = "中抜き形状同士が交差しています。";
    CQoHatching open;
    // The last side stops 0.002 short of the start, which is already reported as open but is small
    // enough for the amendment to close.
    SquareLoop(open, 0, 0, 1000, 0.002);
    const std::uint32_t gap = drawing.AddArea(open, 4, CommonAttr());
    CQoHatching touching;
    SquareLoop(touching, 2000, 0, 1000);
    // This inner square has its left side on the outline's left side, x 2000 from y 100 to 300. It
    // does not cross the outline, yet sharing an edge counts as crossing.
    SquareLoop(touching, 2000, 100, 200);
    const std::uint32_t hole = drawing.AddArea(touching, 10, CommonAttr());
    CQoHatching holes;
    SquareLoop(holes, 4000, 0, 1000);
    SquareLoop(holes, 4200, 200, 200);
    // The first inner square ends at x 4400 and this one starts at 4400.02. They do not touch, but
    // 0.02 is too near and is reported as crossing.
    SquareLoop(holes, 4400.02, 200, 200);
    const std::uint32_t friends = drawing.AddArea(holes, 13, CommonAttr());
    ASSERT_NE(gap, 0u);
    EXPECT_EQ(Check(gap), Titles{kNoClose}) << Lines(Check(gap));
    EXPECT_EQ(ElementTitles(hole), Titles{kMiddleCross}) << Lines(ElementTitles(hole));
    EXPECT_EQ(ElementTitles(friends), Titles{kHolesCross}) << Lines(ElementTitles(friends));
    ASSERT_EQ(Finding(gap, kNoClose)->IsRevision(), 1);
    // A hole on the outline cannot be amended, unlike the open outline above.
    EXPECT_EQ(Finding(hole, kMiddleCross)->IsRevision(), 0);
    manager.DoAmend(&drawing.fig, drawing.option, nullptr);
    EXPECT_TRUE(ElementTitles(gap).empty()) << Lines(ElementTitles(gap));
}

// ---- connections --------------------------------------------------------------------

constexpr char kOffCentre[] = "測点が道路中心線上に作成されていません。";
constexpr char kManyCentres[] = "測点位置に複数の道路中心線が作成されています。";

TEST_F(RoadCheckers, StationsOnTheCentreline) {
    drawing.Add(Line({0, 0}, {10000, 0}), ROAD_ELEM_CENTER_LINE, CommonAttr());
    drawing.Add(Line({10000, 0}, {20000, 0}), ROAD_ELEM_CENTER_LINE, CommonAttr());
    // The distance to the centreline has to be under 5: 4.9 is on it, while 5.0 is off.
    const std::uint32_t near = drawing.Add(Point({5000, 4.9}), ROAD_ELEM_STATION, StationAttr());
    const std::uint32_t five = drawing.Add(Point({6000, 5.0}), ROAD_ELEM_STATION, StationAttr());
    // The joint is the end of both centrelines, which is the normal way for a road to go on, so
    // two partners are accepted here.
    const std::uint32_t joint = drawing.Add(Point({10000, 0}), ROAD_ELEM_STATION, StationAttr());
    manager.DoCheck(&drawing.fig, drawing.option, nullptr);
    EXPECT_EQ(ElementTitles(near), Titles{});
    EXPECT_EQ(ElementTitles(five), Titles{kOffCentre});
    EXPECT_EQ(ElementTitles(joint), Titles{}) << "two centrelines meeting end to end";

    // A third centreline ending there, and a station on one's middle and another's end.
    drawing.Add(Line({10000, 0}, {10000, 10000}), ROAD_ELEM_CENTER_LINE, CommonAttr());
    // This line starts at the middle of the first centreline. A station there lies on the middle
    // of one line and the end of another, so the exception for two ends meeting does not apply. At
    // the joint it fails because a third end has joined.
    drawing.Add(Line({3000, 0}, {3000, -5000}), ROAD_ELEM_CENTER_LINE, CommonAttr());
    const std::uint32_t middle = drawing.Add(Point({3000, 0}), ROAD_ELEM_STATION, StationAttr());
    manager.DoCheck(&drawing.fig, drawing.option, nullptr);
    EXPECT_EQ(ElementTitles(joint), Titles{kManyCentres});
    EXPECT_EQ(ElementTitles(middle), Titles{kManyCentres});
    // The third finding is that of the station at distance 5.0, which is still off the centreline;
    // the one at 4.9 stays without.
    EXPECT_EQ(manager.GetErrorData()->GetElemError()->GetCount(), 3);
}

// Exactly 5 from the middles of two centrelines: not on one for the first checker, on
// too many for the second.
TEST_F(RoadCheckers, StationExactlyFiveFromTwoCentrelines) {
    drawing.Add(Line({0, 0}, {10000, 0}), ROAD_ELEM_CENTER_LINE, CommonAttr());
    drawing.Add(Line({0, 10}, {10000, 10}), ROAD_ELEM_CENTER_LINE, CommonAttr());
    // The two checkers treat the limit differently. The first asks for less than 5 and finds no
    // centreline, the second counts up to and including 5 and finds two. So both findings appear
    // together, though their titles seem to exclude each other.
    const std::uint32_t between = drawing.Add(Point({5000, 5}), ROAD_ELEM_STATION, StationAttr());
    EXPECT_EQ(Check(between), (Titles{kOffCentre, kManyCentres})) << Lines(Check(between));
}

TEST_F(RoadCheckers, StationsWithoutCentrelinesOrOnAnotherSheet) {
    const std::uint32_t alone = drawing.Add(Point({5000, 0}), ROAD_ELEM_STATION, StationAttr());
    EXPECT_EQ(Check(alone), Titles{kOffCentre});
    // Add returns a sheet number, but the drawing helper takes a table number, so it has to be
    // converted first.
    const int other = ZuCvSheetCtrl(&drawing.fig)->SheetNoToDtbNo(ZuCvSheetCtrl(&drawing.fig)->Add("別"));
    drawing.Add(Line({0, 0}, {10000, 0}), ROAD_ELEM_CENTER_LINE, CommonAttr(), other);
    // The new centreline runs through the station's coordinates, yet it lies on the other sheet
    // and does not count.
    EXPECT_EQ(Check(alone), Titles{kOffCentre});
}

TEST_F(RoadCheckers, SameNameOverlaps) {
    constexpr char kPoints[] = "同一図形名称の点データが重なっています。";
    constexpr char kLines[] = "同一図形名称の線データが重なっています。";
    drawing.Add(Line({0, 0}, {10000, 0}), ROAD_ELEM_CENTER_LINE, CommonAttr());
    const std::uint32_t a = drawing.Add(Point({5000, 0}), ROAD_ELEM_STATION, StationAttr());
    // 0.005 from the first station: points need not coincide exactly to be reported. Both partners
    // get the finding, not just the later one.
    const std::uint32_t b = drawing.Add(Point({5000.005, 0}), ROAD_ELEM_STATION, StationAttr());
    const int other = ZuCvSheetCtrl(&drawing.fig)->SheetNoToDtbNo(ZuCvSheetCtrl(&drawing.fig)->Add("別"));
    // The other sheet gets a centreline of its own so that the station placed on it is not
    // reported as off the centre; its list can then be expected to be empty.
    drawing.Add(Line({0, 0}, {10000, 0}), ROAD_ELEM_CENTER_LINE, CommonAttr(), other);
    const std::uint32_t c = drawing.Add(Point({5000, 0}), ROAD_ELEM_STATION, StationAttr(), other);
    const std::uint32_t poly = drawing.Add(Poly({{0, 1000}, {1000, 1000}, {1000, 2000}}), 14, CommonAttr());
    // This segment equals the first piece of the polyline above. Lying on one piece is enough for
    // both to be reported.
    const std::uint32_t onIt = drawing.Add(Line({0, 1000}, {1000, 1000}), 14, CommonAttr());
    // A half circle about (500, 1000) with radius 500: its ends, (0, 1000) and (1000, 1000), are
    // those of the segment, but the curve between them is not.
    const std::uint32_t arc = drawing.Add(cad::dtb::testing::Arc(DtArc{{500, 1000}, 500, 180, 360, 0}), 14, CommonAttr());
    const std::uint32_t stop = drawing.Add(Line({0, 1000}, {1000, 1000}), 15, CommonAttr());
    manager.DoCheck(&drawing.fig, drawing.option, nullptr);
    EXPECT_EQ(ElementTitles(a), Titles{kPoints});
    EXPECT_EQ(ElementTitles(b), Titles{kPoints});
    EXPECT_EQ(ElementTitles(c, other), Titles{}) << "points of two sheets";
    EXPECT_EQ(ElementTitles(poly), Titles{kLines});
    EXPECT_EQ(ElementTitles(onIt), Titles{kLines});
    EXPECT_EQ(ElementTitles(arc), Titles{}) << "an arc never overlaps a segment";
    EXPECT_EQ(ElementTitles(stop), Titles{}) << "another figure name";
}

// ---- figure name, colour and style --------------------------------------------------

TEST_F(RoadCheckers, FigureNamesAndElementKinds) {
    constexpr char kNotName[] = "図形名称が正しくありません。";
    constexpr char kNotPoint[] = "点(マーカー)以外に属性が付加されています。";
    const std::uint32_t unknown = drawing.Add(Point({1000, 100}), ROAD_ELEM_DISTANCE_SIGN, SignAttr({1000, 100}));
    CQoDtbRecord rec = drawing.Read(unknown);
    // The sign is added under a valid name and renamed in the tree afterwards, so the name is the
    // one thing wrong with it.
    TreeStore()[FoundKey(&rec)].name = "存在しない名称";
    const std::uint32_t signLine =
        drawing.Add(Poly({{0, 200}, {100, 200}, {100, 300}}), ROAD_ELEM_DISTANCE_SIGN, SignAttr({0, 200}));
    // A slope work may be a point, a line or an area. One of each is drawn to show that the check
    // of element kinds accepts all three for this name.
    const std::uint32_t slopePoint = drawing.Add(Point({1000, 400}), ROAD_ELEM_SLOPE_WORK, CommonAttr());
    const std::uint32_t slopeLine = drawing.Add(Poly({{0, 500}, {100, 500}, {100, 600}}), ROAD_ELEM_SLOPE_WORK, CommonAttr());
    CQoHatching area;
    SquareLoop(area, 0, 1000, 100);
    const std::uint32_t slopeArea = drawing.AddArea(area, ROAD_ELEM_SLOPE_WORK, CommonAttr());
    manager.DoCheck(&drawing.fig, drawing.option, nullptr);
    EXPECT_EQ(ElementTitles(unknown), Titles{kNotName}) << Lines(ElementTitles(unknown));
    EXPECT_EQ(ElementTitles(signLine), Titles{kNotPoint}) << Lines(ElementTitles(signLine));
    EXPECT_EQ(ElementTitles(slopePoint), Titles{});
    EXPECT_EQ(ElementTitles(slopeLine), Titles{});
    EXPECT_EQ(ElementTitles(slopeArea), Titles{});
    // Both amend by removing the road attribute.
    manager.DoAmend(&drawing.fig, drawing.option, nullptr);
    CQoDtbRecord after = drawing.Read(signLine);
    // The element itself can still be read after the amendment; what is gone is its road figure
    // name. Without that it is no longer checked, and for the same reason the renamed sign has no
    // findings left.
    EXPECT_EQ(CZuCvSxfAttrRoad().GetRoadFigureName(&after), ROAD_ELEM_NONE);
    EXPECT_EQ(ElementTitles(unknown), Titles{});
}

TEST_F(RoadCheckers, ColoursByRgbAndAreaLoops) {
    constexpr char kColour[] = "線色が異なっています。";
    // Another palette entry of the standard's RGB agrees.
    const int standardColour = drawing.RoadColor(14);
    ColorInfo palette{};
    drawing.fig.GetFigInt()->GetColorInfo(&palette);
    // The twin has to differ from the standard colour, or the test would prove nothing: normally
    // it is 200, and 201 when the standard colour is 200 itself. Colour numbers start at 1 and the
    // palette array at 0, hence the subtraction below.
    const int twin = standardColour == 200 ? 201 : 200;
    palette.Palette[twin - 1] = palette.Palette[standardColour - 1];
    drawing.fig.GetFigInt()->SetColorInfo(&palette);
    drawing.fig.GetFigInt()->SetSaveColorInfo(&palette);
    CQoDtbRecord line = Poly({{0, 100}, {100, 100}, {100, 200}});
    const std::uint32_t same = drawing.Add(line, 14, CommonAttr());
    CQoDtbRecord stored = drawing.Read(same);
    // The change is made on a copy that was read, so it has to be written back with Update before
    // the check can see it.
    stored.SetColorNo(twin);
    drawing.Ctrl()->Update(stored);

    CQoHatching hatch;
    SquareLoop(hatch, 0, 1000, 1000);
    SquareLoop(hatch, 100, 1100, 100);
    SquareLoop(hatch, 300, 1100, 100);
    SquareLoop(hatch, 500, 1100, 100);
    const std::uint32_t area = drawing.AddArea(hatch, 4, CommonAttr());
    CQoDtbRecord rec = drawing.Read(area);
    _HatchInfo* info = CQoHatching::GetInfo(&rec, 1);
    ASSERT_NE(info, nullptr);
    // One outline and three inner squares. The count is asserted because the next step writes to
    // loop index 2 directly.
    ASSERT_EQ(info->nLoop, 4);
    // Just one of the inner loops gets another colour. That alone must give the finding, so the
    // check cannot stop at the outline. The tables lie inside the record, so updating the record
    // stores the change.
    CQoHatching::GetTables(info).loops[2].Attr.ColorNo = 3;
    drawing.Ctrl()->Update(rec);

    manager.DoCheck(&drawing.fig, drawing.option, nullptr);
    EXPECT_EQ(ElementTitles(same), Titles{});
    ASSERT_EQ(ElementTitles(area), Titles{kColour});
    EXPECT_EQ(Finding(area, kColour)->GetDataType(), 203);
    manager.DoAmend(&drawing.fig, drawing.option, nullptr);
    EXPECT_EQ(ElementTitles(area), Titles{});
    CQoDtbRecord amended = drawing.Read(area);
    _HatchInfo* after = CQoHatching::GetInfo(&amended, 1);
    // The amendment has to set the colour of the whole area, so every loop is looked at and not
    // just the one that was changed.
    for (int i = 0; i < after->nLoop; ++i)
        EXPECT_EQ(CQoHatching::GetTables(after).loops[i].Attr.ColorNo, drawing.RoadColor(4)) << i;
}

TEST_F(RoadCheckers, PointStylesAndClosedLineEnds) {
    drawing.Add(Line({0, 0}, {10000, 0}), ROAD_ELEM_CENTER_LINE, CommonAttr());
    const std::uint32_t station = drawing.Add(Point({5000, 0}), ROAD_ELEM_STATION, StationAttr());
    CQoDtbRecord rec = drawing.Read(station);
    // The style is the one thing changed on an otherwise correct station, so the circle finding
    // must stand alone.
    rec.SetPointStyle(21);
    drawing.Ctrl()->Update(rec);
    CQoDtbRecord closed = Poly({{0, 100}, {100, 100}, {100, 200}}, true);
    LinAttr ends{};
    closed.GetLineAttr(&ends);
    // Values are set for both ends of a closed polyline. The empty result below shows that they
    // are not held against a line that is closed.
    ends.Tips = 1;
    ends.Tipe = 1;
    closed.SetLineAttr(&ends);
    const std::uint32_t ring = drawing.Add(closed, 14, CommonAttr());
    EXPECT_EQ(Check(station), Titles{"点スタイルが\"○（サークル）\"に設定されていません。"});
    EXPECT_EQ(ElementTitles(ring), Titles{});
}

// ---- figure information -------------------------------------------------------------

TEST_F(RoadCheckers, RoadFiguresOnThePaperOnly) {
    drawing.Add(Point({10, 10}), ROAD_ELEM_STATION, StationAttr(), drawing.paperDtb);
    manager.DoCheck(&drawing.fig, drawing.option, nullptr);
    Titles fig;
    CZuCvRoadECErrorList* list = manager.GetErrorData()->GetFigInfoError();
    for (POSITION p = list->GetHeadPosition(); p != nullptr;) fig.emplace_back(list->GetItem(p)->GetTitle());
    // More findings may follow, so the count has just a lower limit. The order of the first two is
    // fixed: the sheet without road figures comes before the paper that has them.
    ASSERT_GE(fig.size(), 2u);
    EXPECT_EQ(fig[0], "シートに道路属性図形がありません。");
    EXPECT_EQ(fig[1], "用紙に道路属性図形が存在します。");
}

TEST_F(RoadCheckers, MathematicalSheetsAmendedTogether) {
    CZuCvSheetCtrl* sheets = ZuCvSheetCtrl(&drawing.fig);
    const int second = sheets->Add("二");
    drawing.Add(Line({0, 0}, {10000, 0}), ROAD_ELEM_CENTER_LINE, CommonAttr());
    // Both sheets need a road figure here, so that each is a sheet the road check is concerned
    // with.
    drawing.Add(Line({0, 0}, {10000, 0}), ROAD_ELEM_CENTER_LINE, CommonAttr(), sheets->SheetNoToDtbNo(second));
    sheets->GetSheet(second)->SetCoordinate(1);
    CZuCvSheet* first = sheets->GetSheet(sheets->GetSheetNoFromDtbNo(drawing.sheetDtb));
    first->SetCoordinate(1);
    manager.DoCheck(&drawing.fig, drawing.option, nullptr);
    // Findings about the drawing belong to no element, so both numbers are -1 and the checker's
    // class alone selects the item.
    CZuCvRoadECErrorItem* math = manager.GetErrorData()->GetFigInfoError()->FindItem(
        VT_RUNTIME_CLASS(CZuCvRoadECFigInfoMathCoordinateChecker), -1, -1);
    ASSERT_NE(math, nullptr);
    std::vector<std::string> names;
    for (POSITION p = math->GetHeadPositionSubData(); p != nullptr;) names.emplace_back(math->GetNextSubData(p));
    // There is one finding for the two sheets, which are listed by name as its sub data in sheet
    // order. A single DoRevision on it therefore resets both.
    EXPECT_EQ(names, (std::vector<std::string>{"道路", "二"}));
    ASSERT_EQ(math->DoRevision(), 1);
    EXPECT_EQ(first->GetCoordinate(), 0);
    EXPECT_EQ(sheets->GetSheet(second)->GetCoordinate(), 0);
}

TEST_F(RoadCheckers, RoadLayerHoldingOtherFiguresAndTheWorkLayer) {
    // 測点 points on the centreline layer: that layer holds none of its own figures.
    const int centreLayer = drawing.RoadLayer(ROAD_ELEM_CENTER_LINE);
    // The -1 keeps the main sheet, and the layer is given on purpose: the station goes where
    // centrelines belong. The layer is not empty, but it counts as lacking data because nothing on
    // it has its own figure name.
    drawing.Add(Point({5000, 0}), ROAD_ELEM_STATION, StationAttr(), -1, centreLayer);
    manager.DoCheck(&drawing.fig, drawing.option, nullptr);
    CZuCvRoadECErrorItem* layer = manager.GetErrorData()->GetFigInfoError()->FindItem(
        VT_RUNTIME_CLASS(CZuCvRoadECFigInfoNoneDataLayerChecker), -1, -1);
    ASSERT_NE(layer, nullptr);
    POSITION p = layer->GetHeadPositionSubData();
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(layer->GetNextSubData(p).GetString(), "C-BMK");

    // Road figures on the work layer only count as none.
    RoadDrawing onWork;
    const int work = CZuCvRoadRule().GetWorkLayerNo(&onWork.fig);
    onWork.Add(Point({5000, 0}), ROAD_ELEM_STATION, StationAttr(), -1, work);
    manager.DoCheck(&onWork.fig, onWork.option, nullptr);
    EXPECT_NE(manager.GetErrorData()->GetFigInfoError()->FindItem(
                  VT_RUNTIME_CLASS(CZuCvRoadECFigInfoNoneDataChecker), -1, -1),
              nullptr);
}

// The run's partner index leaves out only partners too far to matter: checkers made
// alone, which walk the whole list, find the same.
TEST_F(RoadCheckers, IndexedPartnersFindWhatTheFullWalkFinds) {
    drawing.Add(Line({0, 0}, {10000, 0}), ROAD_ELEM_CENTER_LINE, CommonAttr());
    drawing.Add(Line({10000, 0}, {20000, 0}), ROAD_ELEM_CENTER_LINE, CommonAttr());
    drawing.Add(Line({10000, 0}, {10000, 9000}), ROAD_ELEM_CENTER_LINE, CommonAttr());
    // At y 5.0 the stations stand exactly at the limit distance from the long centrelines, where
    // an index that cuts off too early would lose a partner. 4000 and 4000.004 nearly coincide,
    // 15000 occurs twice, and 10000 is the joint.
    for (double x : {0.0, 4000.0, 4000.004, 10000.0, 15000.0, 15000.0}) drawing.Add(Point({x, 5.0}), ROAD_ELEM_STATION, StationAttr());
    for (double y : {100.0, 100.005, 300.0}) drawing.Add(Line({0, y}, {900, y}), 14, CommonAttr());
    // The first piece of this polyline lies on the segment at y 300, which gives a pair of
    // different line kinds next to the two nearly equal segments.
    drawing.Add(Poly({{0, 300}, {900, 300}, {900, 900}}), 14, CommonAttr());
    manager.DoCheck(&drawing.fig, drawing.option, nullptr);
    const int indexed = manager.GetErrorData()->GetElemError()->GetCount();
    // This guards the comparison below: two empty lists would also be equal.
    EXPECT_GT(indexed, 4);

    CZuCvRoadECErrorData alone;
    // These four get no index through SetIndex, so they walk the attribute list. Their findings go
    // into a container of their own and do not mix with the manager's.
    CZuCvRoadECElemPointOverlapChecker points;
    CZuCvRoadECElemLineOverlapChecker lines;
    CZuCvRoadECElemStationUnUpperCenterlineChecker off;
    CZuCvRoadECElemStationUpperPluralCenterlineChecker plural;
    CZuCvRoadECAttrList* attrs = manager.GetCheckData()->GetAttrData();
    // Points come before lines, and below the checkers run in a fixed order. Both matter because
    // the two title lists are compared in sequence, not as sets.
    for (int type : {ROAD_DATA_POINT, ROAD_DATA_LINE}) {
        for (POSITION p = attrs->GetHeadPosition(type); p != nullptr;) {
            CZuCvRoadECAttr* attr = attrs->GetNext(type, p);
            CQoDtbRecord rec = drawing.Read(static_cast<std::uint32_t>(attr->GetElemNo()));
            const RECElemConnectionCheckInfo info{&drawing.fig, &alone, drawing.option, attr, attrs, nullptr};
            for (CZuCvRoadECElemConnectionCustomCheckerItem* c :
                 std::initializer_list<CZuCvRoadECElemConnectionCustomCheckerItem*>{&points, &lines, &off, &plural})
                c->DoCheck(info, &rec);
        }
    }
    Titles full, viaIndex;
    for (POSITION p = alone.GetElemError()->GetHeadPosition(); p != nullptr;)
        full.emplace_back(alone.GetElemError()->GetItem(p)->GetTitle());
    CZuCvRoadECErrorList* list = manager.GetErrorData()->GetElemError();
    for (POSITION p = list->GetHeadPosition(); p != nullptr;) {
        CZuCvRoadECErrorItem* item = list->GetItem(p);
        // The manager's run also holds findings of the checkers that look at one element by
        // itself. Those derive from this class and the connection checkers do not, so skipping
        // them leaves the findings to be compared.
        if (!item->GetErrorInfo()->IsKindOf(VT_RUNTIME_CLASS(CZuCvRoadECElemCustomCheckerItem)))
            viaIndex.emplace_back(item->GetTitle());
    }
    EXPECT_GE(full.size(), 5u) << Lines(full);
    EXPECT_EQ(viaIndex, full) << Lines(viaIndex) << "--\n" << Lines(full);
}

// ---- positions ----------------------------------------------------------------------

TEST_F(RoadCheckers, DistanceSignPositionAgainstItsLatitudeAndLongitude) {
    constexpr char kFar[] = "点(マーカー)の座標と緯度経度の距離が10cm以上離れています。";
    CZuCvRoadCoordinate given;
    given.SetCoordinate("36.00100000", "139.50020000", RoadDrawing::kZone);
    const DPoint at = given.GetCoordinate();
    RoadAttr attr = SignAttr(at);
    attr.DistanceSign.Latitude = "36.00100000";
    attr.DistanceSign.Longitude = "139.50020000";
    // The limit of 10 cm is 100 drawing units: 99.9 passes and 100.1 is reported. One sign is
    // moved along x and the other along y.
    const std::uint32_t near = drawing.Add(Point({at.x + 99.9, at.y}), ROAD_ELEM_DISTANCE_SIGN, attr);
    const std::uint32_t far = drawing.Add(Point({at.x, at.y - 100.1}), ROAD_ELEM_DISTANCE_SIGN, attr);
    manager.DoCheck(&drawing.fig, drawing.option, nullptr);
    EXPECT_EQ(ElementTitles(near), Titles{});
    ASSERT_EQ(ElementTitles(far), Titles{kFar});
    EXPECT_EQ(Finding(far, kFar)->IsRevision(), 1);
    manager.DoAmend(&drawing.fig, drawing.option, nullptr);
    EXPECT_EQ(ElementTitles(far), Titles{});
    // The latitude text has changed, so the amendment corrects the attribute to suit the marker.
    EXPECT_STRNE(drawing.AttrOf(far).DistanceSign.Latitude.GetString(), "36.00100000");
}

// Without road settings there is no zone: no position finding, no date range, and the
// latitude amendment has nothing to compute from.
TEST_F(RoadCheckers, NoRoadSettingsNoZone) {
    CZuCvRoadECCheckOption bare(nullptr);
    // A new option has every switch off, so they are turned on here. The missing findings below
    // then come from the missing settings and not from checks that did not run.
    bare.SetAllCheck(1);
    RoadAttr attr = SignAttr({1500, 2500});
    attr.DistanceSign.Latitude = "35.5";
    // This date would be reported under the period that starts on 2000 1 1. Without a setting
    // block there is no period to compare it with.
    attr.Common.SettingDate = "1990 1 1";
    const std::uint32_t no = drawing.Add(Point({1500, 2500}), ROAD_ELEM_DISTANCE_SIGN, attr);
    manager.DoCheck(&drawing.fig, &bare, nullptr);
    EXPECT_EQ(ElementTitles(no), Titles{kLatitude}) << Lines(ElementTitles(no));
    EXPECT_EQ(Finding(no, kLatitude)->IsRevision(), 0);
}

TEST_F(RoadCheckers, CoordinateRange) {
    constexpr char kOutside[] = "設定した座標範囲の外側に図形があります。";
    // The range's corners in the drawing, shrunk by 0.0001 on each side.
    CZuCvRoadCoordinate lower;
    lower.SetCoordinate(CZuCvExtraData::IntToDblCoord(road_testing::Packed(35, 59, 0)),
                        CZuCvExtraData::IntToDblCoord(road_testing::Packed(139, 49, 0)), RoadDrawing::kZone);
    const DPoint corner{lower.GetCoordinate().x + 0.0001, lower.GetCoordinate().y + 0.0001};
    // The point stands 0.0001 inside the corner and passes; one unit further out it is reported.
    const std::uint32_t onEdge = drawing.Add(Point(corner), ROAD_ELEM_SLOPE_WORK, CommonAttr());
    const std::uint32_t out = drawing.Add(Point({corner.x - 1, corner.y}), ROAD_ELEM_SLOPE_WORK, CommonAttr());
    // The line starts inside the range and leaves it at the other end, so one end outside is
    // enough. The area below likewise has 10 of its 100 units outside.
    const std::uint32_t leaving = drawing.Add(Line({0, 0}, {corner.x - 1, 0}), 14, CommonAttr());
    CQoHatching hatch;
    SquareLoop(hatch, corner.x - 10, 0, 100);
    const std::uint32_t area = drawing.AddArea(hatch, 4, CommonAttr());
    manager.DoCheck(&drawing.fig, drawing.option, nullptr);
    EXPECT_EQ(ElementTitles(onEdge), Titles{});
    EXPECT_EQ(ElementTitles(out), Titles{kOutside});
    EXPECT_EQ(ElementTitles(leaving), Titles{kOutside});
    ASSERT_EQ(ElementTitles(area), Titles{kOutside});
    EXPECT_EQ(Finding(area, kOutside)->GetDataType(), 203);
    // Nothing is offered for a figure outside the range, so it has to be corrected by hand.
    EXPECT_EQ(Finding(area, kOutside)->IsRevision(), 0);
}

// ---- clothoids, splines and undetermined kinds -------------------------------------

// A converter process that turns a clothoid into a polyline by its data type.
class ClothoidProc : public CZuCvEntityProc {
public:
    // Just the data type is changed and the points stay as they are. That is enough for the test,
    // which looks at the type and at the findings after the amendment.
    int ConvertPolyline(CQoDtbRecord* record) override {
        return CZuCvRecord::View(*record).SetZuCvDataType(ZUCV_DTYPE_POLYLINE);
    }
};

TEST_F(RoadCheckers, ClothoidBecomesAPolyline) {
    constexpr char kClothoid[] = "クロソイドに属性が付加されています。";
    ClothoidProc proc;
    CQoEntityProc* old = qoGetEntityProcRegistry().SetSuperEntityProc(&proc);
    const std::uint32_t no = drawing.Add(Poly({{0, 100}, {100, 110}, {200, 140}}), ROAD_ELEM_CENTER_LINE, CommonAttr());
    CQoDtbRecord curve = drawing.Read(no);
    CZuCvRecord view = CZuCvRecord::View(curve);
    // The element is a plain polyline that is relabelled. The converter information is set up
    // first, then the type is written into it, and Update stores both.
    view.InitZuCvBaseInfo();
    view.SetZuCvDataType(road_check::kDataKindClothoid);
    drawing.Ctrl()->Update(curve);
    CQoDtbRecord stored = drawing.Read(no);
    // The type is read back from the drawing, so a relabelling that was not stored fails here and
    // not later as a missing finding.
    ASSERT_EQ(road_check::DataKind(&stored), road_check::kDataKindClothoid);
    EXPECT_EQ(Check(no), Titles{kClothoid}) << Lines(Check(no));
    EXPECT_EQ(Finding(no, kClothoid)->GetDataType(), road_check::kDataKindClothoid);
    EXPECT_EQ(Finding(no, kClothoid)->GetKubun(), ROAD_KUBUN_QUESTION);
    manager.DoAmend(&drawing.fig, drawing.option, nullptr);
    CQoDtbRecord after = drawing.Read(no);
    EXPECT_EQ(road_check::DataKind(&after), ZUCV_DTYPE_POLYLINE);
    EXPECT_EQ(ElementTitles(no), Titles{});
    // The registry holds the address of a local object, so the former process goes back in before
    // that object is destroyed.
    qoGetEntityProcRegistry().SetSuperEntityProc(old);
}

// An ellipse arc in the outline gives the spline finding alone; amended, it is gone.
TEST_F(RoadCheckers, EllipseInAnAreaOutline) {
    constexpr char kSpline[] = "面の外形線に楕円弧またはスプラインが使用されています。";
    CQoHatching hatch;
    const DtLine bottom{{0, 0}, {200, 0}};
    // The upper half of an ellipse about (100, 0) with half axes 100 and 50. It runs from (200, 0)
    // back to (0, 0), so together with the bottom line the outline is closed and no second finding
    // arises.
    const DtEllipse cap{{100, 0}, 100, 50, 0, 0, 180, 0};
    hatch.AddLoop(&bottom);
    hatch.AddLoop(&cap);
    hatch.AddLoop(nullptr, 0, -1, -1);
    const std::uint32_t area = drawing.AddArea(hatch, 4, CommonAttr());
    ASSERT_NE(area, 0u);
    EXPECT_EQ(Check(area), Titles{kSpline}) << Lines(Check(area));
    EXPECT_EQ(Finding(area, kSpline)->IsRevision(), 1);
    manager.DoAmend(&drawing.fig, drawing.option, nullptr);
    const Titles after = ElementTitles(area);
    // Only the spline title is counted. The outline is made of other pieces after the amendment,
    // and the test leaves open whether those cause findings of another kind.
    EXPECT_EQ(std::count(after.begin(), after.end(), std::string(kSpline)), 0) << Lines(after);
}

// A text carrying a road attribute is of no data type: it is examined before the points.
TEST_F(RoadCheckers, UndeterminedTypeFirst) {
    drawing.Add(Line({0, 0}, {10000, 0}), ROAD_ELEM_CENTER_LINE, CommonAttr());
    const std::uint32_t station = drawing.Add(Point({5000, 0}), ROAD_ELEM_STATION, StationAttr());
    CQoDtbRecord stored = drawing.Read(station);
    // The changed style gives the station one finding of its own, so there is something that the
    // text's finding has to come before.
    stored.SetPointStyle(21);
    drawing.Ctrl()->Update(stored);
    // The text is added last, so its place at the head of the list comes from the order of
    // examination and not from the order of creation.
    const std::uint32_t text = drawing.Add(cad::dtb::testing::Text("No.1"), ROAD_ELEM_STATION, StationAttr());
    manager.DoCheck(&drawing.fig, drawing.option, nullptr);
    CZuCvRoadECErrorList* list = manager.GetErrorData()->GetElemError();
    ASSERT_GE(list->GetCount(), 2);
    POSITION p = list->GetHeadPosition();
    EXPECT_EQ(list->GetItem(p)->GetAttr()->GetElemNo(), static_cast<int>(text));
    EXPECT_FALSE(ElementTitles(text).empty());
    EXPECT_EQ(ElementTitles(station).size(), 1u);
}

// A line with a piece too short is never compared: its own checker reports it.
TEST_F(RoadCheckers, UnsoundLinesAreNotCompared) {
    const std::uint32_t sound = drawing.Add(Poly({{0, 1000}, {1000, 1000}, {1000, 2000}}), 14, CommonAttr());
    const std::uint32_t shortPiece =
        drawing.Add(Poly({{0, 1000}, {1000, 1000}, {1000.02, 1000}, {1000, 2000}}), 14, CommonAttr());
    manager.DoCheck(&drawing.fig, drawing.option, nullptr);
    EXPECT_EQ(ElementTitles(sound), Titles{});
    EXPECT_EQ(ElementTitles(shortPiece), Titles{kShortPiece}) << Lines(ElementTitles(shortPiece));
}

// Lines lie on each other across sheets too, also when the two have one element number
// in their own sheets (each sheet numbers its elements from 1).
TEST_F(RoadCheckers, LinesOverlapAcrossSheets) {
    constexpr char kLines[] = "同一図形名称の線データが重なっています。";
    CZuCvSheetCtrl* sheets = ZuCvSheetCtrl(&drawing.fig);
    const int other = sheets->SheetNoToDtbNo(sheets->Add("別"));
    const std::uint32_t here = drawing.Add(Poly({{0, 1000}, {1000, 1000}, {1000, 2000}}), 14, CommonAttr());
    const std::uint32_t there =
        drawing.Add(Poly({{0, 1000}, {1000, 1000}, {1000, 2000}}), 14, CommonAttr(), other);
    // The test depends on this. Someone comparing element numbers alone would take the partner for
    // the element itself and miss the overlap, so the two have to be equal here.
    ASSERT_EQ(here, there);
    manager.DoCheck(&drawing.fig, drawing.option, nullptr);
    EXPECT_EQ(ElementTitles(here), Titles{kLines});
    EXPECT_EQ(ElementTitles(there, other), Titles{kLines});
}

// Without the road standard no colour agrees and no layer is the figure name's: both are
// reported, and neither amendment changes the element, which keeps a valid layer.
TEST(RoadCheckersWithoutStandard, LayerAndColourFindingsStayUnamended) {
    // This is a plain test, not one of the fixture, because the fixture would set up the road
    // standard.
    RoadDrawing drawing;
    CZuCvLayer plain;
    // The layer carries the name that the layer test above expects for centrelines. It is still
    // reported, since without the standard there is nothing to confirm it.
    plain.SetName("C-BMK");
    const int layer = drawing.Layers()->Add(plain, -1);
    ASSERT_GE(layer, 0);
    const std::uint32_t no = drawing.Add(Line({0, 0}, {1000, 0}), ROAD_ELEM_CENTER_LINE, CommonAttr(), -1, layer);
    CZuCvRoadECManager manager;
    manager.DoCheck(&drawing.fig, drawing.option, nullptr);
    Titles got;
    CZuCvRoadECErrorList* list = manager.GetErrorData()->GetElemError();
    for (POSITION p = list->GetHeadPosition(); p != nullptr;) {
        CZuCvRoadECErrorItem* item = list->GetItem(p);
        got.emplace_back(item->GetTitle());
        // Each finding is asked to amend itself and has to answer 0. The layer is then read back
        // from the drawing to show that the attempt left the element where it was.
        EXPECT_EQ(item->DoRevision(), 0) << item->GetTitle().GetString();
    }
    EXPECT_EQ(got, (Titles{"レイヤが異なっています。", "線色が異なっています。"})) << Lines(got);
    EXPECT_EQ(static_cast<int>(drawing.Read(no).GetLayNo()), layer);
}

}  // namespace
