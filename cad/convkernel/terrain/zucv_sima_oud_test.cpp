// SIMA survey files from the fixture generator, and the cross sections loaded from them.
#include "cad/convkernel/terrain/zucv_sima_oud.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "cad/convkernel/road/zucv_cross_data.h"
#include "cad/convkernel/road/zucv_cross_item.h"
#include "cad/convkernel/road/zucv_road_testing.h"
#include "cad/convkernel/road/zucv_rosen_event_manager.h"
#include "cad/convkernel/road/zucv_xsections.h"
#include "platform/ui/message_sink.h"

namespace {

// Runs the generator script into the fixture's own folder before each test, so the tests share no
// files.
class SimaFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The single quotes keep a path with spaces together as one argument.
        const std::string command = std::string("python3 '") + VT_TESTDATA_DIR + "/make_sima.py' '" + folder.Path("") + "'";
        // A fatal failure in SetUp keeps the test body from running without its files.
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    std::string Path(const char* name) const { return folder.Path(name); }
    road_testing::RouteFolder folder;
};

}  // namespace

TEST_F(SimaFiles, StationsPointsAndAdjust) {
    CZuCvSimaOudList list;
    ASSERT_EQ(list.LoadFromFile(Path("basic.sim").c_str()), 1);
    ASSERT_EQ(list.GetCount(), 1);
    const CZuCvSimaOud* s = list.GetAt(0);
    EXPECT_STREQ(s->GetSokName(), "No.1");
    EXPECT_EQ(s->GetDist(), 100.0);
    EXPECT_EQ(s->GetHeight(), 25.3);
    ASSERT_EQ(s->GetCount(), 2);
    EXPECT_EQ(s->GetAt(0)->GetPntDist(), -5.0);
    EXPECT_STREQ(s->GetAt(0)->GetStrABSDist(), "5.00000000");
    EXPECT_STREQ(s->GetAt(0)->GetStrDist(), "-5.000000");
    // The second point was read without a height: it stays in the list with its flag at 0 and an
    // empty text until AdjustData drops it.
    EXPECT_EQ(s->GetAt(1)->IsPntHeightInputed(), 0);
    EXPECT_STREQ(s->GetAt(1)->GetStrHeight(), "");
    EXPECT_EQ(s->GetAt(2), nullptr);
    list.AdjustData();
    EXPECT_EQ(list.GetAt(0)->GetCount(), 1);
}

TEST_F(SimaFiles, CodesEndAndAppending) {
    CZuCvSimaOudList list;
    ASSERT_EQ(list.LoadFromFile(Path("edges.sim").c_str()), 1);
    ASSERT_EQ(list.GetCount(), 2);  // nothing after I99; the leading I02 ignored
    EXPECT_STREQ(list.GetAt(0)->GetSokName(), "No.2");
    EXPECT_EQ(list.GetAt(0)->IsHeightInputed(), 0);
    EXPECT_EQ(list.GetAt(1)->GetCount(), 4);
    ASSERT_EQ(list.LoadFromFile(Path("names.sim").c_str()), 1);
    // Loading appends: the two stations from before stay and the new one takes index 2, while the
    // file name is that of the latest load.
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_STREQ(list.GetAt(2)->GetSokName(), "測点１");
    EXPECT_EQ(list.GetFileName(), CString(Path("names.sim").c_str()));
    list.AdjustData();  // the station without height goes
    EXPECT_EQ(list.GetCount(), 2);
    // Each call uses a fresh list, since the result tells whether the list holds a station
    // afterwards.
    EXPECT_EQ(CZuCvSimaOudList().LoadFromFile(Path("missing.sim").c_str()), 0);
    EXPECT_EQ(CZuCvSimaOudList().LoadFromFile(nullptr), 0);
}

TEST_F(SimaFiles, CrossSectionFromARecord) {
    CZuCvSimaOudList list;
    ASSERT_EQ(list.LoadFromFile(Path("edges.sim").c_str()), 1);
    CZuCvCrossData data;
    EXPECT_EQ(data.LoadSimaData(*list.GetAt(1)), 1);
    // The four points of the station are divided by the sign of their distance, two to each side.
    ASSERT_EQ(data.GetLeftCrossData()->GetCount(), 2);
    ASSERT_EQ(data.GetRightCrossData()->GetCount(), 2);
    CString text;
    data.GetLeftCrossData()->GetAt(0)->GetCLDistance()->GetValue(text);
    // Compared as a number, so the test does not depend on how many decimals the text has.
    EXPECT_EQ(std::stod(static_cast<const char*>(text)), 5.0);  // nearest first, no sign
    data.GetLeftCrossData()->GetAt(1)->GetGroundHeight()->GetValue(text);
    EXPECT_EQ(std::stod(static_cast<const char*>(text)), 27.5);

    // A record with a height but no points still loads, and it replaces the four items from before
    // with none. A record with nothing entered gives 0.
    CZuCvSimaOud heightOnly;
    heightOnly.SetHeight(3.0);
    EXPECT_EQ(data.LoadSimaData(heightOnly), 1);
    EXPECT_EQ(data.GetLeftCrossData()->GetCount() + data.GetRightCrossData()->GetCount(), 0);
    EXPECT_EQ(data.LoadSimaData(CZuCvSimaOud()), 0);
}

TEST(CrossInsertLengthTest, SplitsTheHorizontalDistance) {
    struct Case {
        int repeat;
        double length;
        int added;
    };
    // The item spans 10 m. Repeating a length of 3 cuts it into 3, 3, 3 and 1, which adds three
    // items; without repeating it becomes 3 and 7, which adds one; a length of 0 adds none.
    for (const Case& c : {Case{1, 3.0, 3}, Case{0, 3.0, 1}, Case{1, 0.0, 0}}) {
        CZuCvCrossData data;
        CZuCvCrossItemArray* right = data.GetRightCrossData();
        CZuCvCrossItem* item = right->GetAt(right->Add());
        item->GetHorizonDistance()->SetValue(10.0);
        item->GetGroundHeight()->SetValue(1.0);
        // Setting the values is what makes the item count as entered; the bare item further down
        // has none and is refused.
        ASSERT_NE(item->IsInputData(), 0);
        EXPECT_EQ(right->InsertLength(0, c.length, c.repeat), c.added);
        EXPECT_EQ(right->GetCount(), 1 + c.added);
    }
    CZuCvCrossData data;
    CZuCvCrossItemArray* right = data.GetRightCrossData();
    right->Add();
    EXPECT_EQ(right->InsertLength(0, 3.0, 1), 0);  // not entered by the user
    // Index 5 is past the only item and gives 0 as well.
    EXPECT_EQ(right->InsertLength(5, 3.0, 1), 0);
}

namespace {

// Stations from SIMA text: one "I01" per station, then an "I02" (height 1 m plus a tenth
// of the distance) per point.
std::unique_ptr<CZuCvSimaOudList> Records(const std::vector<std::pair<double, std::vector<double>>>& stations) {
    std::string text;
    int n = 0;
    for (const auto& [distance, across] : stations) {
        // Each value ends with a comma, the last one included, because a field without one would
        // not count as entered. Names count from No.0, so the station at index 1 is "No.1".
        text += "I01,No." + std::to_string(n++) + "," + std::to_string(distance) + ",10.000,\n";
        for (double d : across) text += "I02,1," + std::to_string(d) + "," + std::to_string(1.0 + std::abs(d) / 10.0) + ",\n";
    }
    auto list = std::make_unique<CZuCvSimaOudList>();
    list->LoadFromText((text + "I99,\n").c_str());
    return list;
}

// Keeps the event codes in the order they arrive, so a test can check both which events came and
// how many.
class EventLog : public CMVCEventObserver {
public:
    EventLog() : CMVCEventObserver(0) {}
    int OnEvent(std::uint32_t code, std::int32_t) override {
        codes.push_back(static_cast<int>(code));
        return 1;
    }
    std::vector<int> codes;
};

}  // namespace

// The axis runs along +x from (1000, 2000): left is +y, right is -y; distances in m,
// points in mm.
TEST(CrossXYZArrayTest, PointsAcrossTheAxis) {
    CZuCvCrossDataArray set;
    CZuCvCrossData* both = set.Add(1);
    both->SetGLHeight("10");
    both->LoadSimaData(*Records({{0, {-5, -2, 3}}})->GetAt(0));
    // Set again after the load, so the centre height expected below is 10 m whatever the record
    // brought with it.
    both->SetGLHeight("10");
    CZuCvCrossData* leftOnly = set.Add(2);
    leftOnly->LoadSimaData(*Records({{0, {-4}}})->GetAt(0));
    set.Add(3);
    const CDtLine axis(1000, 2000, 5000, 2000);

    CZuCvDtPoint3DArray out;
    ASSERT_EQ(set.GetXYZArray(1, axis, out), 1);
    // The order runs from the far left across the centre to the right. The point at -5 m lies at y
    // = 2000 + 5000 = 7000 with height 1 + 5 / 10 = 1.5 m, or 1500; the one at 3 m at y = 2000 -
    // 3000 = -1000 with 1300.
    const std::vector<DPoint3D> expected = {
        {1000, 7000, 1500}, {1000, 4000, 1200}, {1000, 2000, 10000}, {1000, -1000, 1300}};
    ASSERT_EQ(out.GetCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(out[i].x, expected[i].x, 1e-6) << i;
        EXPECT_NEAR(out[i].y, expected[i].y, 1e-6) << i;
        EXPECT_NEAR(out[i].z, expected[i].z, 1e-6) << i;
    }
    ASSERT_EQ(set.GetXYZArray(2, axis, out), 1);
    // The same array still held four points from the first call, so a count of 2 shows that the
    // call replaces its contents.
    ASSERT_EQ(out.GetCount(), 2);  // the left point, then the centre
    EXPECT_NEAR(out[0].y, 6000, 1e-6);
    EXPECT_NEAR(out[1].y, 2000, 1e-6);
    for (std::uint32_t id : {3u, 9u}) {  // no items; no such station
        CZuCvDtPoint3DArray kept;
        kept.Add(DPoint3D{1, 2, 3});
        EXPECT_EQ(set.GetXYZArray(id, axis, kept), 0) << id;
    }
}

// The question comes once per import and only when a record has points; "no" imports
// the stations alone.
TEST(SimaImportTest, StationsAndCrossSectionsIntoTheRoute) {
    struct Case {
        bool withPoints;
        int answer;
        int asked;
        int sections;
    };
    // Yes stores a section for both stations, no stores none. In the third case an answer is ready
    // but must not be used, as there are no points to ask about.
    for (const Case& c : {Case{true, platform::ui::kResultYes, 1, 2}, Case{true, platform::ui::kResultNo, 1, 0},
                          Case{false, platform::ui::kResultYes, 0, 0}}) {
        road_testing::RouteFolder folder;
        road_testing::FixedClock clock;
        CZuCvRosenEventManager manager;
        const std::string path = folder.Path("r.arf");
        // The route needs a file of its own first; the sections are read back from this path
        // below.
        ASSERT_EQ(manager.Save(path.c_str()), 1);
        EventLog log;
        manager.Attach(&log);
        const auto list = c.withPoints ? Records({{0, {-5, 5}}, {20, {3}}}) : Records({{0, {}}, {20, {}}});
        // These pointers still belong to the list, which therefore has to outlive the import.
        const std::vector<CZuCvSimaOud*> records = list->GetStations();
        platform::ui::ScriptedMessages messages;
        messages.Answer(c.answer);
        manager.ImportSIMA(records);
        // Detached before the log goes out of scope, and right after the import, so the log holds
        // only what happened up to then.
        manager.Detach(&log);
        EXPECT_EQ(static_cast<int>(messages.Shown().size()), c.asked);
        if (c.asked > 0) { EXPECT_EQ(messages.Shown()[0].text, "横断データが存在します。\n「新規横断」にデータを取り込みますか？"); }
        ASSERT_EQ(manager.GetRosenData().GetCount(), 2);
        EXPECT_STREQ(manager.GetRosenData().GetStationPntName(1), "No.1");
        EXPECT_EQ(manager.GetRosenData().GetAt(1).dAddDistance, 20.0);
        EXPECT_EQ(manager.GetActiveIndex(), 0);
        // Exactly one event for the whole import, not one per station.
        EXPECT_EQ(log.codes, std::vector<int>{9});
        CZuCvXSections read;
        read.LoadXML(path.c_str());
        int sections = 0;
        // Sections are summed over all the sets in the file, so the count does not depend on which
        // set received them.
        for (int i = 0; i < read.GetCount(); ++i) sections += read.GetAt(i)->GetCount();
        EXPECT_EQ(sections, c.sections);
        if (c.sections > 0) {
            // A section is looked up by the hash value of its station, not by its index. The first
            // record has points at -5 and 5, hence one item on each side.
            const CZuCvCrossData* data = read.GetAt(0)->GetCrossData(manager.GetHashValue(0));
            ASSERT_NE(data, nullptr);
            EXPECT_EQ(data->GetLeftCrossData()->GetCount(), 1);
            EXPECT_EQ(data->GetRightCrossData()->GetCount(), 1);
        }
    }
}
