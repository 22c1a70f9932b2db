// A road check run over small road drawings: what is collected, the order and kinds of
// the findings, the posted messages, stopping, and amendment with re-check.
#include "cad/convkernel/roadcheck/zucv_road_ec_manager.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWidget>
#include <string>
#include <vector>

#include "cad/convkernel/roadcheck/testdata/road_check_drawing.h"
#include "cad/convkernel/base/csv_list.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/kernel/dtb/qo_dtb_record_testing.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "platform/vcl/messages.h"

namespace {

using cad::dtb::testing::Line;
using cad::dtb::testing::Point;
using road_testing::CommonAttr;
using road_testing::RoadDrawing;
using road_testing::RoadStandard;
using road_testing::SignAttr;
using road_testing::StationAttr;

// The titles of the findings, figure information first.
std::vector<std::string> Titles(CZuCvRoadECErrorData* errors) {
    std::vector<std::string> out;
    for (CZuCvRoadECErrorList* list : {errors->GetFigInfoError(), errors->GetElemError()}) {
        for (POSITION p = list->GetHeadPosition(); p != nullptr;) out.emplace_back(list->GetItem(p)->GetTitle());
    }
    return out;
}

std::string Joined(const std::vector<std::string>& titles) {
    std::string s;
    for (const std::string& t : titles) s += t + "\n";
    return s;
}

// Counts the check's messages posted to a window.
class MessageCounter {
public:
    MessageCounter() {
        platform::vcl::AddMessageHook(&window, [this](platform::vcl::TMessage& m) {
            if (m.Msg == 2028) ++started;
            if (m.Msg == 2027) ++ended;
            return true;
        });
    }
    void Pump() { QCoreApplication::processEvents(); }
    QWidget window;
    int started = 0;
    int ended = 0;
};

class RoadCheckRun : public ::testing::Test {
protected:
    void SetUp() override { SetStopZuCvRoadCheck(0); }
    void TearDown() override { SetStopZuCvRoadCheck(0); }

    // A clean road: a centreline along the x axis, a station on it and a distance sign
    // whose latitude and longitude are those of its point.
    void AddCleanRoad() {
        centre = drawing.Add(Line({0, 0}, {10000, 0}), ROAD_ELEM_CENTER_LINE, CommonAttr());
        station = drawing.Add(Point({5000, 0}), ROAD_ELEM_STATION, StationAttr());
        sign = drawing.Add(Point({2000, 3000}), ROAD_ELEM_DISTANCE_SIGN, SignAttr({2000, 3000}));
        ASSERT_NE(centre, 0u);
        ASSERT_NE(station, 0u);
        ASSERT_NE(sign, 0u);
    }

    RoadStandard standard;
    RoadDrawing drawing;
    CZuCvRoadECManager manager;
    std::uint32_t centre = 0, station = 0, sign = 0;
};

TEST_F(RoadCheckRun, CleanRoadHasNoFinding) {
    AddCleanRoad();
    // Neither an element whose attribute set is another nor one without any is collected.
    const std::uint32_t other = drawing.Add(Line({0, 500}, {100, 500}), ROAD_ELEM_CENTER_LINE, CommonAttr());
    CQoDtbRecord rec = drawing.Read(other);
    TreeStore()[FoundKey(&rec)].sets[0].name = "他の属性セット";
    CQoDtbRecord plain = Line({0, 700}, {100, 700});
    plain.SetLayNo(drawing.RoadLayer(ROAD_ELEM_CENTER_LINE));
    drawing.Ctrl()->Write(drawing.sheetDtb, plain);
    EXPECT_EQ(manager.DoCheck(&drawing.fig, drawing.option, nullptr), 0)
        << Joined(Titles(manager.GetErrorData()));
    EXPECT_TRUE(Titles(manager.GetErrorData()).empty()) << Joined(Titles(manager.GetErrorData()));
    CZuCvRoadECCheckData* data = manager.GetCheckData();
    EXPECT_EQ(data->GetAttrData()->GetData(ROAD_DATA_POINT)->GetCount(), 2);
    EXPECT_EQ(data->GetAttrData()->GetData(ROAD_DATA_LINE)->GetCount(), 1);
    ASSERT_EQ(data->GetDtbData()->GetCount(), 1);
    EXPECT_EQ(data->GetDtbData()->GetAt(data->GetDtbData()->GetHeadPosition())->GetNo(), drawing.sheetDtb);
}

// A drawing with one defect of each amendable kind: a distance sign on the centreline
// layer, of another colour and style, 100.1 mm from its latitude and longitude; a filled
// 区画線 polyline on a layer of responsibility "D"; a centreline segment with line ends.
class DefectRoad : public RoadCheckRun {
protected:
    void SetUp() override {
        RoadCheckRun::SetUp();
        AddCleanRoad();
        // Texts that are exact, the point 100.1 mm east of where they put it.
        RoadAttr far = SignAttr({0, 0});
        far.DistanceSign.Latitude = "36.00100000";
        far.DistanceSign.Longitude = "139.50020000";
        CZuCvRoadCoordinate given;
        given.SetCoordinate("36.00100000", "139.50020000", RoadDrawing::kZone);
        at = given.GetCoordinate();
        at.x += 100.1;
        CQoDtbRecord point = Point(at);
        badSign = drawing.Add(point, ROAD_ELEM_DISTANCE_SIGN, far, -1, drawing.RoadLayer(ROAD_ELEM_CENTER_LINE));
        CQoDtbRecord stored = drawing.Read(badSign);
        stored.SetColorNo(drawing.RoadColor(4));
        stored.SetPointStyle(18);
        drawing.Ctrl()->Update(stored);

        CZuCvLayer d;
        d.SetName("D-BMK-BMKZ-R14");
        dLayer = drawing.Layers()->Add(d, -1);
        CQoDtbRecord poly = cad::dtb::testing::Poly({{0, 500}, {3000, 500}, {3000, 1500}});
        CZuCvRecord::View(poly).SetZuCvFillElem(1);
        marking = drawing.Add(poly, 14, CommonAttr(), -1, dLayer);
        tipped = drawing.Add(Line({0, -2000}, {5000, -2000}, 1, 2), ROAD_ELEM_CENTER_LINE, CommonAttr());
        ASSERT_NE(badSign, 0u);
        ASSERT_NE(marking, 0u);
        ASSERT_NE(tipped, 0u);
    }
    std::uint32_t badSign = 0, marking = 0, tipped = 0;
    int dLayer = -1;
    DPoint at{};
};

// Figure information first, then the elements by data type (points before lines), each
// element's findings together in checker order.
TEST_F(DefectRoad, FindingsInOrderWithKindsAndCounts) {
    MessageCounter messages;
    EXPECT_EQ(manager.DoCheck(&drawing.fig, drawing.option, &messages.window), 1);
    messages.Pump();
    EXPECT_EQ(messages.started, 1);
    EXPECT_EQ(messages.ended, 1);
    const std::vector<std::string> expected = {
        "完成平面図のレイヤ名で責任主体が[C]になっていません。",
        "レイヤが異なっています。",
        "線色が異なっています。",
        "点スタイルが\"□（スクウェア）\"に設定されていません。",
        "点(マーカー)の座標と緯度経度の距離が10cm以上離れています。",
        "折線、円弧、クロソイドが塗り有りになっています。",
        "線分、折線、円弧、クロソイドに線端が設定されています。",
    };
    EXPECT_EQ(Titles(manager.GetErrorData()), expected) << Joined(Titles(manager.GetErrorData()));
    CZuCvRoadECErrorData* errors = manager.GetErrorData();
    EXPECT_EQ(errors->GetErrorCount(), 3);
    EXPECT_EQ(errors->GetQuestionCount(), 4);
    EXPECT_EQ(errors->HaveMainFormUpdateError(), 1);
    POSITION p = errors->GetFigInfoError()->GetHeadPosition();
    CZuCvRoadECErrorItem* responsibility = errors->GetFigInfoError()->GetItem(p);
    POSITION sub = responsibility->GetHeadPositionSubData();
    ASSERT_NE(sub, nullptr);
    EXPECT_STREQ(responsibility->GetNextSubData(sub).GetString(), "D-BMK-BMKZ-R14");
    EXPECT_EQ(sub, nullptr);

    // The report: the counts, the drawing's finding with its layer, then the elements with
    // their data type shown where it changes.
    CZuCvCSVList csv;
    errors->GetCSV(csv);
    ASSERT_GE(csv.GetRowCount(), 3);
    const auto row = [&](int r) {
        CStringArray fields;
        csv.GetRowStrings(r, &fields);
        std::vector<std::string> out;
        for (INT_PTR i = 0; i < fields.GetSize(); ++i) out.emplace_back(fields[i].GetString());
        while (!out.empty() && out.back().empty()) out.pop_back();
        return out;
    };
    EXPECT_EQ(row(0), std::vector<std::string>{"エラー数:3  確認数:4"});
    EXPECT_EQ(row(1), (std::vector<std::string>{"図面情報", "確認", expected[0], "D-BMK-BMKZ-R14"}));
    ASSERT_EQ(csv.GetRowCount(), 8);
    ASSERT_EQ(row(2).size(), 5u);
    EXPECT_EQ(row(2)[0], "図形要素");
    EXPECT_EQ(row(2)[2], "点データ");
    EXPECT_EQ(row(2)[4], expected[1]);
    EXPECT_EQ(row(3).size(), 5u) << "the same element's next finding";
    ASSERT_EQ(row(6).size(), 5u);
    EXPECT_EQ(row(6)[2], "線データ");
    ASSERT_EQ(row(7).size(), 5u);
    EXPECT_EQ(row(7)[2], "") << "the type is shown where it changes";
}

// One amendment run fixes everything: layer, colour, point style, fill, line ends,
// latitude and longitude, and the responsibility letter; 2027 is posted once.
TEST_F(DefectRoad, OneAmendmentFixesEverything) {
    ASSERT_EQ(manager.DoCheck(&drawing.fig, drawing.option, nullptr), 1);
    MessageCounter messages;
    EXPECT_EQ(manager.DoAmend(&drawing.fig, drawing.option, &messages.window), 1);
    messages.Pump();
    EXPECT_EQ(messages.started, 1);
    EXPECT_EQ(messages.ended, 1);
    EXPECT_TRUE(Titles(manager.GetErrorData()).empty()) << Joined(Titles(manager.GetErrorData()));

    const CQoDtbRecord sign = drawing.Read(badSign);
    EXPECT_EQ(static_cast<int>(sign.GetLayNo()), drawing.RoadLayer(ROAD_ELEM_DISTANCE_SIGN));
    EXPECT_EQ(sign.GetColorNo(), drawing.RoadColor(ROAD_ELEM_DISTANCE_SIGN));
    EXPECT_EQ(sign.GetPointStyle(), 21);
    CString latitude, longitude;
    RoadDrawing::LatLon(at, latitude, longitude);
    EXPECT_EQ(drawing.AttrOf(badSign).DistanceSign.Latitude, latitude);
    EXPECT_EQ(drawing.AttrOf(badSign).DistanceSign.Longitude, longitude);
    EXPECT_EQ(drawing.Read(marking).IsFillElem(), 0);
    LinAttr tips{};
    drawing.Read(tipped).GetLineAttr(&tips);
    EXPECT_EQ(tips.Tips, 0);
    EXPECT_EQ(tips.Tipe, 0);
    EXPECT_STREQ(drawing.Layers()->GetZuCvLayer(dLayer)->GetName(), "C-BMK-BMKZ-R14");
}

// A finding the host keeps from automatic amendment: the others of that pass are
// amended, the re-check runs once and the loop ends with that finding left.
TEST_F(DefectRoad, FindingHeldBackEndsTheLoopAfterOnePass) {
    ASSERT_EQ(manager.DoCheck(&drawing.fig, drawing.option, nullptr), 1);
    CZuCvRoadECErrorList* elems = manager.GetErrorData()->GetElemError();
    POSITION p = elems->GetHeadPosition();
    CZuCvRoadECErrorItem* layer = elems->GetItem(p);
    ASSERT_STREQ(layer->GetTitle().GetString(), "レイヤが異なっています。");
    layer->SetAutoRevision(0);
    EXPECT_EQ(manager.DoAmend(&drawing.fig, drawing.option, nullptr), 1);
    const std::vector<std::string> left = {"レイヤが異なっています。"};
    EXPECT_EQ(Titles(manager.GetErrorData()), left) << Joined(Titles(manager.GetErrorData()));
    EXPECT_EQ(drawing.Read(marking).IsFillElem(), 0);
}

// Observers hear an update, and on clearing the findings an initialisation.
TEST_F(DefectRoad, ObserversAreToldOfUpdatesAndClearing) {
    struct Counter : CMVCObserver {
        Counter() : CMVCObserver(0) {}
        void OnUpdate() override { ++updates; }
        void Init() override { ++inits; }
        int updates = 0;
        int inits = 0;
    } counter;
    manager.Attach(&counter);
    ASSERT_EQ(manager.DoCheck(&drawing.fig, drawing.option, nullptr), 1);
    manager.Update();
    EXPECT_EQ(counter.updates, 1);
    manager.InitErrorData();
    EXPECT_EQ(counter.inits, 1);
    EXPECT_TRUE(Titles(manager.GetErrorData()).empty());
    manager.Detach(&counter);
}

// A stop while the elements are checked: 0, no end message, the findings so far kept.
class StoppingProc : public CZuCvEntityProc {
public:
    int GetZuCvLineAttr(CZuCvRecord* rec, ZuCvLinAttr* attr) override {
        SetStopZuCvRoadCheck(1);
        return CZuCvEntityProc::GetZuCvLineAttr(rec, attr);
    }
};

TEST_F(DefectRoad, StopEndsTheRunWithoutTheEndMessage) {
    StoppingProc stopping;
    CQoEntityProc* old = qoGetEntityProcRegistry().SetSuperEntityProc(&stopping);
    MessageCounter messages;
    EXPECT_EQ(manager.DoCheck(&drawing.fig, drawing.option, &messages.window), 0);
    // The stop came with the first line's colour: the figure information and the four
    // findings of the points stay.
    EXPECT_EQ(manager.GetErrorData()->GetFigInfoError()->GetCount(), 1);
    EXPECT_EQ(manager.GetErrorData()->GetElemError()->GetCount(), 4);
    EXPECT_EQ(manager.DoAmend(&drawing.fig, drawing.option, &messages.window), 0);
    qoGetEntityProcRegistry().SetSuperEntityProc(old);
    messages.Pump();
    EXPECT_EQ(messages.started, 2);
    EXPECT_EQ(messages.ended, 0);
}

// Without any road attribute the figure-information checkers still run; the no-data
// finding comes even with every switch off.
TEST_F(RoadCheckRun, DrawingWithoutRoadFigures) {
    CQoDtbRecord plain = Line({0, 0}, {10, 0});
    drawing.Ctrl()->Write(drawing.sheetDtb, plain);
    EXPECT_EQ(manager.DoCheck(&drawing.fig, drawing.option, nullptr), 1);
    const std::vector<std::string> all = {
        "シートに道路属性図形がありません。",
        "完成平面図に必要なレイヤ（距離標レイヤ）がありません。",
        "完成平面図に必要なレイヤ（測点レイヤ）がありません。",
        "完成平面図に必要なレイヤ（道路中心線レイヤ）がありません。",
        "道路属性図形が存在しません。",
    };
    EXPECT_EQ(Titles(manager.GetErrorData()), all) << Joined(Titles(manager.GetErrorData()));
    drawing.option->SetAllCheck(0);
    EXPECT_EQ(manager.DoCheck(&drawing.fig, drawing.option, nullptr), 1);
    EXPECT_EQ(Titles(manager.GetErrorData()), std::vector<std::string>{"道路属性図形が存在しません。"});
    // Nor a figure or options: the same answer, nothing read.
    EXPECT_EQ(manager.DoCheck(nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(Titles(manager.GetErrorData()), std::vector<std::string>{"道路属性図形が存在しません。"});
    EXPECT_EQ(manager.DoAmend(nullptr, nullptr, nullptr), 0);
}

}  // namespace
