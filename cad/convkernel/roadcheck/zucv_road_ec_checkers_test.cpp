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
#include "cad/convkernel/roadcheck/zucv_road_ec_manager.h"
#include "cad/kernel/dtb/qo_dtb_record_testing.h"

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

class RoadCheckers : public ::testing::Test {
protected:
    // The element findings of the attribute at these numbers, in order.
    Titles ElementTitles(std::uint32_t elemNo, int dtbNo = -1) {
        const int dtb = dtbNo >= 0 ? dtbNo : drawing.sheetDtb;
        Titles out;
        CZuCvRoadECErrorList* list = manager.GetErrorData()->GetElemError();
        for (POSITION p = list->GetHeadPosition(); p != nullptr;) {
            CZuCvRoadECErrorItem* item = list->GetItem(p);
            if (item->GetAttr()->GetElemNo() == static_cast<int>(elemNo) && item->GetAttr()->GetDtbNo() == dtb)
                out.emplace_back(item->GetTitle());
        }
        return out;
    }
    Titles Check(std::uint32_t elemNo, int dtbNo = -1) {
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
constexpr char kHeight[] = "「高さ」の入力値が正しくありません。";
constexpr char kRoute[] = "「路線番号」の入力値が正しくありません。";
constexpr char kUpDown[] = "「上下区分」の入力値が正しくありません。";
constexpr char kOldNew[] = "「現旧区分」の入力値が正しくありません。";
constexpr char kDateForm[] = "「設置日」の記入方法が正しくありません。";
constexpr char kDateRange[] = "「設置日」が設定した時間範囲に含まれていません。";
constexpr char kLatitude[] = "「緯度」の入力値が正しくありません。";

TEST_F(RoadCheckers, DistanceSignValues) {
    struct Case {
        const char* name;
        std::function<void(RoadAttr&)> change;
        Titles findings;
    };
    const Case cases[] = {
        {"distance 12.3 of kind 1", [](RoadAttr&) {}, {}},
        {"distance 12.30 of kind 1", [](RoadAttr& a) { a.DistanceSign.Distance = "12.30"; }, {kDistance}},
        {"distance 12.30 of kind 3",
         [](RoadAttr& a) {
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
        const DPoint at{x += 100, 2500};
        RoadAttr attr = SignAttr(at);
        k.change(attr);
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
        std::function<CString(const RoadAttr&)> value;
        const char* amended;
    };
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
        EXPECT_TRUE(ElementTitles(numbers[i]).empty()) << cases[i].name << "\n" << Lines(ElementTitles(numbers[i]));
        EXPECT_STREQ(cases[i].value(drawing.AttrOf(numbers[i])).GetString(), cases[i].amended) << cases[i].name;
    }
}

// Another figure name's distance-sign values are never judged.
TEST_F(RoadCheckers, DistanceSignValuesOnlyOfDistanceSigns) {
    RoadAttr attr = SignAttr({0, 0});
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
        int amendable;
        std::function<CString(const RoadAttr&)> value;
        const char* after;
    };
    const auto distance = [](const RoadAttr& a) { return a.Station.Distance; };
    const auto height = [](const RoadAttr& a) { return a.Station.Height; };
    const auto right = [](const RoadAttr& a) { return a.Station.RightSlope; };
    const auto left = [](const RoadAttr& a) { return a.Station.LeftSlope; };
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
        if (got.size() == 1) EXPECT_EQ(Finding(numbers[i], got[0])->IsRevision(), cases[i].amendable) << cases[i].name;
    }
    manager.DoAmend(&drawing.fig, drawing.option, nullptr);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        EXPECT_STREQ(cases[i].value(drawing.AttrOf(numbers[i])).GetString(), cases[i].after) << cases[i].name;
        if (cases[i].amendable) EXPECT_TRUE(ElementTitles(numbers[i]).empty()) << cases[i].name;
    }
}

// A station without its group gets one finding of each of the five checkers.
TEST_F(RoadCheckers, StationWithoutItsGroup) {
    drawing.Add(Line({0, 0}, {10000, 0}), ROAD_ELEM_CENTER_LINE, CommonAttr());
    const std::uint32_t no = drawing.Add(Point({500, 0}), ROAD_ELEM_STATION, StationAttr());
    CQoDtbRecord rec = drawing.Read(no);
    TreeFigure& tree = TreeStore()[FoundKey(&rec)];
    ASSERT_EQ(tree.sets.size(), 1u);
    ASSERT_EQ(tree.sets[0].children.size(), 2u);
    tree.sets[0].children.pop_back();
    const Titles expected = {kStationNum, kStationDistance, kHeight, kRightSlope, kLeftSlope};
    EXPECT_EQ(Check(no), expected) << Lines(Check(no));
}

}  // namespace
