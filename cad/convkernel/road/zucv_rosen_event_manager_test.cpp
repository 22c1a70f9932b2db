// The route event manager: the events each edit sends, the selection, file operations
// and imports.
#include "cad/convkernel/road/zucv_rosen_event_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "cad/convkernel/road/zucv_road_testing.h"
#include "platform/ui/message_sink.h"

namespace {

using Events = std::vector<std::pair<int, int>>;

// Records events in the order they arrive, so a test can compare the exact sequence a call sends,
// including events that must not be there.
class Observer : public CMVCEventObserver {
public:
    Observer() : CMVCEventObserver(0) {}
    int OnEvent(std::uint32_t code, std::int32_t param) override {
        events.emplace_back(static_cast<int>(code), param);
        // The hook runs while the sender is still inside its call, so a test can look at the
        // manager's state at the moment of the event and not just after it.
        if (during) during(static_cast<int>(code));
        return answer;
    }
    Events events;
    std::function<void(int)> during;
    // Handed back to the manager for each event; with a single observer attached, the OR of the
    // answers is this value.
    int answer = 1;
};

// Members are destroyed in reverse order, the observer before the manager. The destructor body
// therefore detaches it first, or the manager would be left holding a pointer to a destroyed
// observer.
struct Fixture {
    Fixture() { manager.Attach(&observer); }
    ~Fixture() { manager.Detach(&observer); }
    road_testing::RouteFolder folder;
    road_testing::FixedClock clock;
    CZuCvRosenEventManager manager;
    Observer observer;
};

// Pins which calls stay silent: an unchanged distance, a selection that is already active and an
// index outside the route add nothing to the list.
TEST(ZuCvRosenEventManager, StationEditsAndTheirEvents) {
    Fixture f;
    EXPECT_EQ(f.manager.AddSP(), 0);
    EXPECT_EQ(f.manager.IsModified(), 1);
    f.manager.AddSP();
    f.manager.SetDistance(1, "20");
    f.manager.AddSP();
    f.manager.SetDistance(2, "30");
    EXPECT_EQ(f.manager.GetActiveIndex(), 2);
    f.observer.events.clear();

    // The text differs from the "20" set above but the value is the same, and SetDistance goes by
    // the value. SetAddDistance below goes by the text.
    f.manager.SetDistance(1, "20.000");  // unchanged: no event
    f.manager.SetAddDistance(1, "20");  // differs from "20.00000000": event 4
    f.manager.SetAddDistance(1, "20.00000000");
    // With notify 0 a new name sends event 4; the same name again with notify 1 sends 6 alone,
    // which gives the second and third entries of the expected list.
    f.manager.SetStationPntName(1, "No.1", 0);
    f.manager.SetStationPntName(1, "No.1", 1);
    f.manager.SelChangeStationPnt(0);
    f.manager.SelChangeStationPnt(0);
    f.manager.SelChangeStationPnt(7);
    f.manager.ReplaceSP(0, 1);
    f.manager.DeleteSP(2);
    EXPECT_EQ(f.observer.events, (Events{{4, 1}, {4, 1}, {6, 1}, {16, 0}, {5, 0}, {2, 2}}));
    EXPECT_EQ(f.manager.GetActiveIndex(), 1);  // the deleted last station's predecessor
    // Station 1 was named "No.1" and the exchange of 0 and 1 brought it to the front. Reads at an
    // index outside the route give an empty text or 0.
    EXPECT_STREQ(f.manager.GetStationPntName(0), "No.1");
    EXPECT_STREQ(f.manager.GetStationPntName(9), "");
    EXPECT_EQ(f.manager.GetAddDistanceDouble(9), 0.0);

    f.observer.events.clear();
    f.manager.SetDistance(9, "1");  // outside: nothing at all
    f.manager.InsertSP(1, "mid", 5.0);
    f.manager.DeleteAllSP();
    EXPECT_EQ(f.observer.events, (Events{{1, 1}, {3, 0}}));
    // Deleting all stations leaves the selection at its old value, so the active index can lie
    // outside the route and needs IsEnableIndex before use.
    EXPECT_EQ(f.manager.GetActiveIndex(), 1);
}

TEST(ZuCvRosenEventManager, KindIntervalAndDecimals) {
    Fixture f;
    // Starts as the new kind, so the check below also fails if event 7 never comes. During the
    // event the route still has the old kind.
    Sp_Kind seen = Sp_Kind_Sp;
    f.observer.during = [&](int code) {
        if (code == 7) seen = f.manager.GetSPKind();
    };
    f.manager.SetSPKind(Sp_Kind_Sp);
    EXPECT_EQ(seen, Sp_Kind_No);
    EXPECT_EQ(f.manager.GetSPKind(), Sp_Kind_Sp);
    f.manager.SetInterval("25");
    EXPECT_STREQ(f.manager.GetInterval(), "25");
    EXPECT_EQ(f.observer.events, (Events{{7, 0}, {8, 0}}));

    EXPECT_EQ(f.manager.GetFigure(), 1);
    // Results 0 for 9 and -1 are refusals; 0 for 1 means that one decimal is already set.
    EXPECT_EQ(f.manager.SetFigure(9), 0);
    EXPECT_EQ(f.manager.SetFigure(-1), 0);
    EXPECT_EQ(f.manager.SetFigure(1), 0);
    EXPECT_EQ(f.manager.SetFigure(3), 1);
    EXPECT_EQ(f.manager.GetFigure(), 3);
    f.observer.answer = 2;  // an even answer makes the result 0, the change stays
    EXPECT_EQ(f.manager.SetFigure(4), 0);
    EXPECT_EQ(f.manager.GetFigure(), 4);
}

TEST(ZuCvRosenEventManager, NamesGiveDistances) {
    // With 20 between numbered stations, "No.3" gives 3 x 20 = 60 and "No.4+12.5" gives 4 x 20 +
    // 12.5 = 92.5. The distance of station 1 is counted from its predecessor: 92.5 - 60 = 32.5.
    Fixture f;
    f.manager.AddSP();
    f.manager.AddSP();
    f.manager.SetStationPntName(0, "No.3", 0);
    f.manager.SetStationPntName(1, "No.4+12.5", 0);
    EXPECT_STREQ(f.manager.CalcAddDistance(0), "60.00000000");
    EXPECT_STREQ(f.manager.CalcDistance(1), "32.50000000");
    EXPECT_DOUBLE_EQ(f.manager.GetAddDistanceDouble(1), 92.5);
    EXPECT_STREQ(f.manager.GetAddDistance(1), "92.5");
}

TEST(ZuCvRosenEventManager, FilesAndTheModifiedFlag) {
    Fixture f;
    const std::string path = f.folder.Path("a.arf");
    f.manager.AddSP();
    // A new route file drops the station added before it and clears the modified flag.
    ASSERT_EQ(f.manager.NewRosen(path.c_str()), 1);
    EXPECT_EQ(f.manager.GetRosenData().GetCount(), 0);
    EXPECT_EQ(f.manager.IsModified(), 0);
    f.manager.AddSP();
    f.manager.AddSP();
    f.manager.SetDistance(1, "10");
    ASSERT_EQ(f.manager.Save(), 1);
    EXPECT_STREQ(f.manager.GetActivePath(), path.c_str());

    CZuCvRosenEventManager other;
    ASSERT_EQ(other.Load(path.c_str()), 1);
    EXPECT_EQ(other.GetRosenData().GetCount(), 2);
    EXPECT_EQ(other.GetActiveIndex(), 0);
    // A failed load also drops the selection and marks the data invalid, although this manager had
    // a good route a moment ago.
    EXPECT_EQ(other.Load(f.folder.Path("missing.arf").c_str()), 0);
    EXPECT_EQ(other.IsValidData(), 0);
    EXPECT_EQ(other.GetActiveIndex(), -1);

    const std::string renamed = f.folder.Path("b.arf");
    // A colon is not allowed in a Windows file name. The refused rename must leave the route on
    // its old file, because the next rename starts from there.
    EXPECT_EQ(f.manager.Rename(f.folder.Path("bad:name.arf").c_str()), 0);
    ASSERT_EQ(f.manager.Rename(renamed.c_str()), 1);
    EXPECT_TRUE(std::filesystem::exists(renamed));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_STREQ(f.manager.GetActivePath(), renamed.c_str());

    // Another route file in the folder: the stations and the active path stay.
    CZuCvRosenData spare = road_testing::MakeRoute({0});
    ASSERT_EQ(spare.SaveXML(f.folder.Path("c.arf").c_str()), 1);
    // SaveXML of the spare route made c.arf the active path, which all routes share. It has to be
    // set back, or DeleteRosen would delete c.arf.
    CZuCvRosenFileCtrl::Instance()->SetActivePath(renamed.c_str());
    f.manager.DeleteRosen();
    EXPECT_FALSE(std::filesystem::exists(renamed));
    EXPECT_EQ(f.manager.GetRosenData().GetCount(), 2);
    EXPECT_STREQ(f.manager.GetActivePath(), renamed.c_str());
    EXPECT_EQ(CZuCvRosenEventManager::IsExistRosenFile(f.folder.Root().c_str()), 1);

    // Now c.arf is the last route file in the folder. Deleting it empties the route, the active
    // path and the selection, unlike the deletion above.
    CZuCvRosenFileCtrl::Instance()->SetActivePath(f.folder.Path("c.arf").c_str());
    f.manager.DeleteRosen();
    EXPECT_EQ(f.manager.GetRosenData().GetCount(), 0);
    EXPECT_STREQ(f.manager.GetActivePath(), "");
    EXPECT_EQ(f.manager.GetActiveIndex(), -1);
    EXPECT_EQ(f.observer.events.back(), (std::pair<int, int>{15, 0}));
}

// The message separates its two sentences by a blank line in CR LF line ends.
TEST(ZuCvRosenEventManager, InitializeWithANewerRouteFileTellsTheUser) {
    Fixture f;
    platform::ui::ScriptedMessages messages;
    const std::string path = f.folder.Path("newer.arf");
    road_testing::WriteRawRoute(path, "<ZuRosenData version=\"102000\"><StationData/></ZuRosenData>");
    // Initialize takes no path; it reads the file named by the shared active path, so this must be
    // set first.
    CZuCvRosenFileCtrl::Instance()->SetActivePath(path.c_str());
    f.manager.Initialize();
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].type, platform::ui::MessageType::Information);
    EXPECT_EQ(messages.Shown()[0].text,
              "路線データが現在お使いのクエネットより新しいバージョンで作成されているため開くことができません。\r\n\r\n"
              "最新版のクエネットをインストールしてください。");
    // Events 12 and 13 are sent even though no station could be read.
    EXPECT_EQ(f.observer.events, (Events{{12, 0}, {13, 0}}));
}

TEST(ZuCvRosenEventManager, ImportsFromTablesAndRoutes) {
    Fixture f;
    CZuCvCSVList narrow;
    CStringArray two;
    two.Add("a");
    two.Add("b");
    narrow.AddRow(&two);
    // A table of two columns is too narrow: nothing is imported and no event is sent.
    f.manager.ImportSktMgrCSV(narrow);
    EXPECT_TRUE(f.observer.events.empty());
    CZuCvCSVList table;
    // The rows are out of order on purpose, at 0, 40 and 20; the import must leave the stations at
    // 0, 20 and 40.
    for (const char* row : {"No.0,x,0", "No.2,x,40", "No.1,x,20"}) {
        CStringArray fields;
        CString text(row);
        // Cuts one field per comma: "No.0,x,0" gives "No.0" and "x" here, and the rest "0" is
        // added after the loop.
        for (int comma; (comma = text.Find(',')) >= 0; text = text.Mid(comma + 1)) fields.Add(text.Left(comma));
        fields.Add(text);
        table.AddRow(&fields);
    }
    f.manager.ImportSktMgrCSV(table);
    EXPECT_EQ(road_testing::Distances(f.manager.GetRosenData()), (std::vector<double>{0, 20, 40}));
    EXPECT_EQ(f.manager.GetActiveIndex(), 0);

    const CZuCvRosenData source = road_testing::MakeRoute({0, 10, 20});
    ZuCvImpRosenParam param;
    param.pRosen = &source;
    param.hashes.Add(source.GetHashValue(1));
    // No station of the source has this hash. One unknown hash refuses the whole import, so the
    // valid station before it is not added either and the count stays 3.
    param.hashes.Add(12345);
    std::vector<ZuCvPairRosenParam> pairs;
    EXPECT_EQ(f.manager.ImportRosen(param, pairs), 0);
    EXPECT_EQ(f.manager.GetRosenData().GetCount(), 3);
    param.hashes.RemoveAll();
    param.hashes.Add(source.GetHashValue(1));
    ASSERT_EQ(f.manager.ImportRosen(param, pairs), 1);
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0].otherHash, source.GetHashValue(1));
    // The station at 10 goes between those at 0 and 20, hence index 1.
    EXPECT_EQ(f.manager.GetRosenData().GetSPIndex(pairs[0].hash), 1);

    std::vector<ZuCvPairRosenParam> matched;
    std::vector<std::uint32_t> unmatched;
    f.manager.GetMatchingSPs(source, matched, unmatched);
    ASSERT_EQ(matched.size(), 1u);  // only "S1" at 10 is in both
    EXPECT_EQ(matched[0].otherHash, source.GetHashValue(1));
    // This route has stations at 0 and 20 too, but under other names, so an equal distance alone
    // makes no match.
    EXPECT_EQ(unmatched.size(), 2u);
}

TEST(ZuCvRosenEventManager, ImportedCrossSectionsAreWrittenAtTheNextSave) {
    Fixture f;
    const std::string path = f.folder.Path("x.arf");
    f.manager.AddSP();
    ASSERT_EQ(f.manager.Save(path.c_str()), 1);
    const std::uint32_t mine = f.manager.GetHashValue(0);

    CZuCvXSections imported;
    // The section hangs on station 777 of a foreign route; the pair below maps it to this route's
    // own station.
    imported.GetAt(imported.Add("取込"))->Add(777)->SetGLHeight("5");
    ZuCvImpXSectionParam param;
    param.pXSections = &imported;
    param.pairs.push_back(ZuCvPairRosenParam{mine, 777});
    // Without a source set the import is refused.
    EXPECT_EQ(f.manager.ImportXSection(ZuCvImpXSectionParam{}), 0);
    ASSERT_EQ(f.manager.ImportXSection(param), 1);
    EXPECT_EQ(f.manager.GetPendingXSections().GetCount(), 1);
    ASSERT_EQ(f.manager.Save(), 1);
    // A successful save writes the pending sets and empties the list, so they are not written a
    // second time.
    EXPECT_EQ(f.manager.GetPendingXSections().GetCount(), 0);
    CZuCvXSections read;
    ASSERT_EQ(read.LoadXML(path.c_str()), 1);
    ASSERT_EQ(read.GetCount(), 1);
    // The section is found under this route's hash, which shows that the link was changed from
    // 777.
    EXPECT_NE(read.GetAt(0)->GetCrossData(mine), nullptr);
    EXPECT_EQ(CZuCvRosenEventManager::IsExistXSectionData(path.c_str()), 1);
    EXPECT_EQ(CZuCvRosenEventManager::IsExistSoilData(path.c_str()), 0);
}

}  // namespace
