// The soil data manager: events of edits, amounts and their digits, borders and their
// keys, colours, and the three files.
#include "cad/convkernel/terrain/zucv_soil_data_manager.h"
#include "cad/convkernel/terrain/zucv_soil_data_old.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "cad/convkernel/base/convkernel_testing.h"
#include "cad/convkernel/base/ext_registry.h"
#include "cad/convkernel/base/text_conv.h"
#include "cad/convkernel/base/tree_ini.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/dtb/color_info.h"
#include "cad/convkernel/road/zucv_road_testing.h"

namespace {

using Events = std::vector<std::pair<int, int>>;

// A manager over a route of three stations, with two area borders and one slope border.
struct Soil {
    // The recorder is attached after the load, so the events of the load itself do not reach it
    // and a test starts with an empty list. The recorder is declared after the manager and so is
    // destroyed before it; the destructor therefore detaches it first, or the manager would be
    // left holding a pointer to a dead object.
    Soil() {
        // The third key is -7 taken as 32 unsigned bits, 4294967289, so the fixture also covers
        // keys whose top bit is set.
        road_testing::WriteRouteFile(route, {{101, "No.0", "0"}, {102, "No.1", "20"}, {static_cast<std::uint32_t>(-7), "No.2", "40"}});
        // A result of 0 does not mean that nothing was loaded: the three stations are in the model
        // afterwards, and just the soil data are absent.
        EXPECT_EQ(manager.LoadXML(route.c_str()), 0);  // a route without soil data
        manager.Attach(&events);
    }
    ~Soil() { manager.Detach(&events); }
    // These borders have no symbol or name yet. The list is cleared at the end so that a test can
    // compare it with its own events alone.
    void AddBorders() {
        manager.GetAreaBorders()->AddInfo(0);
        manager.GetAreaBorders()->AddInfo(0);
        manager.GetSlopeBorders()->AddInfo(0);
        events.events.clear();
    }
    // Members are initialised in this order, and the path of the route is asked from the folder,
    // so the folder has to come first.
    road_testing::RouteFolder folder;
    road_testing::FixedClock clock;
    std::string route = folder.Path("r.arf");
    CZuCvSoilDataManager manager;
    road_testing::EventRecorder events;
};

// Copies the characters, so the result stays valid after the temporary CString is gone and the
// test macros compare contents, not pointers.
std::string Text(const CString& s) { return static_cast<const char*>(s); }

}  // namespace

TEST(SoilDataTest, StationsAreTheSearchPoints) {
    Soil s;
    ASSERT_EQ(s.manager.GetSearchPointCount(), 3);
    EXPECT_EQ(s.manager.GetActiveSearchPointIndex(), 0);
    EXPECT_EQ(Text(s.manager.GetSearchName(1)), "No.1");
    // The route was written with 0, 20 and 40, and the third station answers 20: the step from the
    // station before it (40 - 20), not its running distance.
    EXPECT_EQ(Text(s.manager.GetRealDistance(2)), "20.00000000");
    EXPECT_EQ(s.manager.GetSPHashValue(2), static_cast<std::uint32_t>(-7));
    EXPECT_EQ(s.manager.GetSPIndex(102), 1);
    // Past the last station the getters answer 0 and an empty text instead of failing.
    EXPECT_EQ(s.manager.GetSPHashValue(3), 0u);
    EXPECT_EQ(Text(s.manager.GetSearchName(3)), "");
    s.manager.SetActiveSearchPointIndex(2, 1);
    // Index 3 is one past the end. It is ignored without an event, so station 2 stays active, and
    // the -1 below, which stands for the active station, still finds "No.2".
    s.manager.SetActiveSearchPointIndex(3, 1);
    EXPECT_EQ(Text(s.manager.GetSearchName(-1)), "No.2");
    EXPECT_EQ(s.events.events, (Events{{14, 2}}));
}

TEST(SoilDataTest, AmountsChangeOnlyWhenTheValueDoes) {
    Soil s;
    s.AddBorders();
    struct Step {
        const char* text;
        bool raises;
        const char* shown;
    };
    // The rows run in order on one cell, so what a row expects depends on the row before: the
    // second "1" is silent because the first stored it. 12.25 is exact in binary, so "12.3" shows
    // that a half is rounded up; rounding to even would give 12.2. An empty text takes the amount
    // away, which is a change the first time and none the second.
    const Step steps[] = {
        {"1", true, "1.0"},
        {"1", false, "1.0"},
        {"1.000000000", false, "1.0"},  // below 1e-9 apart
        {"１２．５", true, "12.5"},     // full-width digits
        {"12.25", true, "12.3"},
        {"", true, ""},
        {"", false, ""},
    };
    for (const Step& step : steps) {
        s.events.events.clear();
        s.manager.SetArea(1, step.text, 1, -1);
        EXPECT_EQ(s.events.events, (step.raises ? Events{{4, 1}} : Events{})) << step.text;
        EXPECT_EQ(Text(s.manager.GetArea(1)), step.shown) << step.text;
    }
    // The last argument picks station 2 while station 0 is active. The event carries the border
    // index, not the station, and the active station's cell stays empty.
    s.manager.SetSlope(0, "3", 1, 2);
    EXPECT_EQ(s.events.events, (Events{{5, 0}}));
    EXPECT_EQ(Text(s.manager.GetSlope(0, 2)), "3.0");
    EXPECT_EQ(Text(s.manager.GetSlope(0)), "");
    // From here the slope borders are the active kind. GetRealAmount has no argument for the kind,
    // so it reads the slope amount: the 3 stored at station 2, which the 7 set through the active
    // row has not touched.
    s.manager.SetActiveBorders(0, 0);
    EXPECT_EQ(s.manager.SetActiveAmount("7", 0), 1);
    s.manager.SetActiveAmountIndex(0, 0);
    EXPECT_EQ(Text(s.manager.GetRealAmount(0, 2)), "3.00000000");
    EXPECT_EQ(s.manager.IsModifyData(), 1);
}

TEST(SoilDataTest, AmountDigitsFollowTheSoilSetting) {
    Soil s;
    s.AddBorders();
    s.manager.SetArea(0, "12.5", 0);
    EXPECT_EQ(Text(s.manager.GetArea(0)), "12.5");
    // The setting changes how an amount is shown, not what is stored: 12.5 turns from "12.5" into
    // "12.500", while the real amount keeps its eight decimals and dAmount is still 12.5. The
    // SetArea above passed 0 for notify, so this event stands alone in the list.
    ASSERT_EQ(s.manager.SetSoilFigureInfo(3, 3), 1);
    EXPECT_EQ(s.events.events, (Events{{8, 0}}));
    EXPECT_EQ(Text(s.manager.GetArea(0)), "12.500");
    EXPECT_EQ(Text(s.manager.GetRealAmount(0)), "12.50000000");
    ASSERT_NE(s.manager.GetAreaAmountInfo(0), nullptr);
    EXPECT_EQ(s.manager.GetAreaAmountInfo(0)->dAmount, 12.5);
    // A cell that was never set has no amount record, so a caller has to expect null here.
    EXPECT_EQ(s.manager.GetAreaAmountInfo(1), nullptr);
}

TEST(SoilDataTest, BorderGridEdits) {
    Soil s;
    CZuCvBorders* b = s.manager.GetAreaBorders();
    // An empty text in the append row must not create a border.
    b->SetSymbol(0, "", 1);
    EXPECT_EQ(b->GetInfoCount(), 0);
    b->SetSymbol(0, "A", 1);
    // Typing into the append row raises two events in this order: the border is added (2), then
    // its text is changed (1). An observer thus knows the row before it hears of its contents. The
    // old manager numbers the same pair 3 and 2.
    EXPECT_EQ(s.events.events, (Events{{2, 0}, {1, 0}}));
    s.events.events.clear();
    b->SetSymbol(0, "A", 1);  // the same text
    EXPECT_TRUE(s.events.events.empty());

    // Typing into the append row adds a border and moves down to the new append row.
    struct Step {
        // x is the column, 0 for symbols and 1 for names; y is the row, and a row equal to the
        // border count is the append row.
        CPoint at;
        const char* text;
        int count;
        CPoint next;
    };
    const Step steps[] = {
        {{0, 1}, "B", 2, {0, 2}},
        {{0, 2}, "", 2, {1, 0}},   // empty in the append row: over to the names
        {{1, 0}, "名", 2, {1, 1}},
        {{1, 2}, "", 2, {1, 2}},   // names' append row: stays
    };
    // The steps share one list that starts with border "A", so the counts build on each other: "B"
    // in row 1 makes two borders and moves to row 2, and the empty text there goes over to the
    // first name without adding a third.
    for (const Step& step : steps) {
        b->SetActivePos(step.at, 0);
        b->SetTextToActiveCel(step.text, 0);
        EXPECT_EQ(b->GetInfoCount(), step.count) << step.text;
        EXPECT_EQ(b->GetActivePos(), step.next) << step.text;
    }
    EXPECT_EQ(Text(b->GetName(0)), "名");
    // Column 2 is refused as a whole: the position stays where the last step left it, at (1, 2).
    b->SetActivePos(CPoint(2, 0), 1);  // no such column
    EXPECT_EQ(b->GetActivePos(), CPoint(1, 2));
    b->InsertInfo(0, 1);
    b->RemoveInfo(2, 1);
    b->RemoveAllInfo(1);
    // Removing all borders is announced once, with -1 in place of an index, and the position goes
    // back to the first cell.
    EXPECT_EQ(s.events.events.back(), (std::pair{3, -1}));
    EXPECT_EQ(b->GetActivePos(), CPoint(0, 0));
}

// Keys hash the time, the count and the last border: two keys made in one second with
// the same text would collide; the second is made again.
TEST(SoilDataTest, NewBorderKeysNeverRepeat) {
    Soil s;
    const std::time_t at = 1714523400;
    // The clock is shared by all border lists, not held by one object. It has to be taken away
    // again at the end of the test, or later tests would make their keys from this frozen second.
    CZuCvBorders::SetKeyClockForTesting([at] { return at; });
    CZuCvBorders* b = s.manager.GetAreaBorders();
    const std::uint32_t first = b->GetKey(b->AddInfo(0));
    const std::uint32_t second = b->GetKey(b->AddInfo(0));
    EXPECT_NE(first, second);

    CZuCvBorders* slope = s.manager.GetSlopeBorders();
    // Rebuilds the text from which the third slope key is made: the date, the count 2, the empty
    // symbol and name of the last border, and its key 5. Starting from a CString makes each + join
    // text.
    const CString text = CString(s.clock.DateText().c_str()) + "2" + "" + "" + "5";
    const std::uint32_t taken = GetZuCvHash32(text);
    const std::uint32_t five = 5;
    // A key passed in is used as it is, which lets the test plant the hash that the next new key
    // would get. Index 0 then holds it and index 1 holds 5, the last border's key.
    slope->AddInfo(0, &taken);
    slope->AddInfo(0, &five);
    const std::uint32_t made = slope->GetKey(slope->AddInfo(0));  // the text hashes to `taken`
    EXPECT_NE(made, taken);
    EXPECT_NE(made, five);
    // The border that had the key first keeps it; the new one has to give way.
    EXPECT_EQ(slope->FindIndex(taken), 0);
    CZuCvBorders::SetKeyClockForTesting(nullptr);
}

TEST(SoilDataTest, ColoursTitlesAndActiveRows) {
    Soil s;
    EXPECT_EQ(s.manager.GetBorderColor(0), 0xFFFFFFu);
    // With no borders, row 0 is the append row, so setting a colour there first creates the
    // border, with the same two events as typing a symbol.
    s.manager.SetBorderColor(0, 0x0000FF, 1);  // the append row: a border first
    EXPECT_EQ(s.events.events, (Events{{2, 0}, {1, 0}}));
    EXPECT_EQ(s.manager.GetBorderColor(0), 0x0000FFu);
    s.manager.GetAreaBorders()->AddInfo(0);
    EXPECT_EQ(s.manager.GetBorderColor(1), 0xFFFFFFu);
    s.events.events.clear();
    // Two borders exist, so row 2 is the append row: it can be active, but selecting it is silent.
    s.manager.SetActiveAmountIndex(2, 1);  // the count: stored, no event
    EXPECT_EQ(s.manager.GetActiveAmountIndex(), 2);
    s.manager.SetActiveAmountIndex(0, 1);
    s.manager.DoNextAmount(1);
    s.manager.DoNextAmount(1);  // on the last row
    // Event 12 carries the row that was left, not the new one: going from 2 to 0 gives 2, and the
    // step from 0 to 1 gives 0. The second step finds no further row and raises nothing.
    EXPECT_EQ(s.events.events, (Events{{12, 2}, {12, 0}}));
    EXPECT_EQ(s.manager.GetActiveAmountIndex(), 1);

    EXPECT_EQ(Text(s.manager.GetTitleStr(1, 2)), "数量(m2)");
    EXPECT_EQ(Text(s.manager.GetTitleStr(0, 2)), "数量(m)");
    EXPECT_EQ(Text(s.manager.GetTitleStr(0, 3)), "");
    SoilDrawSet set;
    // Just the name is filled in. It replaces title 1, while the symbol title keeps its standard
    // text.
    set.strName = "土質";
    s.manager.SetActiveDrawSetting(set, 1);
    EXPECT_EQ(Text(s.manager.GetTitleStr(1, 1)), "土質");
    EXPECT_EQ(Text(s.manager.GetTitleStr(1, 0)), "記号");
    s.manager.GetAreaBorders()->SetSymbol(0, "K", 0);
    EXPECT_EQ(Text(s.manager.GetTextFromPos(1, CPoint(0, 0))), "K");
    EXPECT_EQ(Text(s.manager.GetTextFromPos(1, CPoint(5, 0))), "");
}

TEST(SoilDataTest, TitlesComeFromAndGoBackToTheRegistry) {
    road_testing::RouteFolder folder;
    {
        // The value has to be in the registry before the manager is built, because the title is
        // asked for straight after. The block ends the manager's life before the second half reads
        // the colour title back, so the test holds whether the title is written at once or on
        // destruction.
        CExtRegistry registry("ZuCvCvlC\\AmountSoil");
        registry.WriteString("SlopeAmount", "延長");
        CZuCvSoilDataManager manager;
        EXPECT_EQ(Text(manager.GetTitleStr(0, 2)), "延長");
        manager.SetColorTitle("色");
    }
    CExtRegistry registry("ZuCvCvlC\\AmountSoil");
    EXPECT_EQ(Text(registry.ReadString("AreaColor", "")), "色");
}

TEST(SoilDataTest, ModifiedFlagFollowsTheEvents) {
    Soil s;
    // The flag is cleared by hand first, so that the 0 after Initialize shows that event 1 does
    // not count as a change.
    s.manager.SetModifyFlag(0);
    s.manager.Initialize();
    EXPECT_EQ(s.manager.IsModifyData(), 0);
    s.manager.Clear();
    EXPECT_EQ(s.manager.IsModifyData(), 1);
    // The recorder now answers 0 to events. The manager returns that answer to the caller, and the
    // flag that Clear had set is 0 afterwards.
    s.events.answer = 0;
    EXPECT_EQ(s.manager.OnZuCvSubjectEvent(7, 0), 0);
    EXPECT_EQ(s.manager.IsModifyData(), 0);
}

TEST(SoilDataTest, MasterList) {
    Soil s;
    CZuCvSoilMasterData* m = s.manager.GetMasterData();
    // Raises 24 for the new entry and then 23 for its text. An insert raises 24 as well, so the
    // nine events below can be read off the calls in order, with the refused position leaving no
    // trace.
    m->SetActiveMaster("砂", 1);  // the append row
    m->SetActiveMasterPos(CPoint(1, 0), 1);
    m->SetActiveMaster("砂質土", 1);
    m->InsertMasterInfo(0, 1);
    m->SetMasterSymbol(0, "礫", 1);
    m->SetActiveMasterPos(CPoint(2, 0), 1);  // refused
    m->FixedMaterData();
    // Raises 22 but does not empty the list: two entries stand before it, and after one is removed
    // the other is still there.
    m->InitMasterInfo();
    // Takes out the inserted "礫", so that the first entry moves back to index 0.
    m->RemoveMasterInfo(0, 1);
    EXPECT_EQ(s.events.events,
              (Events{{24, 0}, {23, 0}, {26, 0}, {23, 0}, {24, 0}, {23, 0}, {27, 0}, {22, 0}, {25, 0}}));
    ASSERT_EQ(m->GetMasterInfoCount(), 1);
    EXPECT_EQ(Text(m->GetMasterSymbol(0)), "砂");
    EXPECT_EQ(Text(m->GetMasterName(0)), "砂質土");
    EXPECT_EQ(Text(m->GetMasterName(4)), "");

    const std::string path = s.folder.Path("master.ini");
    ASSERT_EQ(s.manager.SaveToMasterFile(path.c_str()), 1);
    CZuCvSoilDataManager other;
    EXPECT_EQ(other.LoadFromMasterFile(path.c_str()), 1);
    // Loading appends to the list and does not replace it, so a second load of the same file
    // doubles the single entry.
    EXPECT_EQ(other.LoadFromMasterFile(path.c_str()), 1);
    ASSERT_EQ(other.GetConstMasterData()->GetMasterInfoCount(), 2);  // loaded twice
    EXPECT_EQ(Text(other.GetConstMasterData()->GetMasterName(1)), "砂質土");
    EXPECT_EQ(other.LoadFromMasterFile(s.folder.Path("none.ini").c_str()), 0);
}

TEST(SoilFileTest, SoilDataRoundTripsThroughTheRouteFile) {
    Soil s;
    s.AddBorders();
    // The top bit is set, so as a signed number this key is -2147483647. The route file holds keys
    // in that signed form, and reading has to give back the same 32 bits.
    const std::uint32_t negative = 0x80000001u;
    s.manager.GetSlopeBorders()->AddInfo(0, &negative);
    s.manager.GetAreaBorders()->SetSymbol(0, "A1", 0);
    s.manager.GetAreaBorders()->SetName(1, "盛土", 0);
    // 0x00FF8040 is 255 * 65536 + 128 * 256 + 64 = 16744512, the decimal number looked for in the
    // file below.
    s.manager.SetBorderColor(1, 0x00FF8040, 0);
    s.manager.SetArea(0, "2.5", 0, 0);
    s.manager.SetArea(1, "4", 0, 2);
    s.manager.SetSlope(1, "9", 0, 1);
    s.manager.SetSlope(0, "1", 0, 1);
    // Border 1 now becomes border 0. Amounts belong to the border's key and not to its row, so the
    // 9 set on row 1 is read back on row 0.
    s.manager.GetSlopeBorders()->RemoveInfo(0, 0);  // its amount is not written
    // Has to be read before the save, which writes over the same file.
    const std::string before = road_testing::UnzipMember(s.route, "Rosen.xml");
    ASSERT_EQ(s.manager.SaveXML(s.route.c_str()), 1);
    EXPECT_EQ(s.manager.IsModifyData(), 0);
    const std::string xml = road_testing::UnzipMember(s.route, "Rosen.xml");
    EXPECT_NE(xml.find("link=\"-2147483647\""), std::string::npos);
    EXPECT_NE(xml.find(">2.50000000<"), std::string::npos);
    EXPECT_NE(xml.find("color=\"16744512\""), std::string::npos);
    // The route part stays as it was.
    const auto stations = [](const std::string& text) {
        std::string part = text.substr(text.find("<StationData"), text.find("</StationData>") - text.find("<StationData"));
        std::string packed;
        for (char c : part) {
            if (c != '\r' && c != '\n' && !(c == ' ' && !packed.empty() && (packed.back() == '>' || packed.back() == ' ')))
                packed += c;
        }
        return packed;
    };
    EXPECT_EQ(stations(xml), stations(before));

    CZuCvSoilDataManager read;
    // Not 0 this time, because the route now carries soil data; the fixture's plain route gave 0.
    EXPECT_NE(read.LoadXML(s.route.c_str()), 0);
    ASSERT_EQ(read.GetConstAreaBorders()->GetInfoCount(), 2);
    ASSERT_EQ(read.GetConstSlopeBorders()->GetInfoCount(), 1);
    EXPECT_EQ(read.GetConstSlopeBorders()->GetKey(0), negative);
    EXPECT_EQ(read.GetConstAreaBorders()->GetKey(1), s.manager.GetConstAreaBorders()->GetKey(1));
    EXPECT_EQ(Text(read.GetConstAreaBorders()->GetSymbol(0)), "A1");
    EXPECT_EQ(Text(read.GetConstAreaBorders()->GetName(1)), "盛土");
    EXPECT_EQ(read.GetBorderColor(1), 0x00FF8040u);
    EXPECT_EQ(Text(read.GetRealAmount(0, 0)), "2.50000000");
    EXPECT_EQ(Text(read.GetArea(1, 2)), "4.0");
    EXPECT_EQ(Text(read.GetSlope(0, 1)), "9.0");
    EXPECT_EQ(Text(read.GetSlope(0, 0)), "");
    EXPECT_EQ(read.GetActiveAmountIndex(), 0);
}

TEST(SoilFileTest, EmptySoilDataAndRepeatedLinks) {
    Soil s;
    s.AddBorders();
    ASSERT_EQ(s.manager.SaveXML(s.route.c_str()), 1);
    // The file still holds the soil data of the first save. The second save has to replace that
    // section, not merge with it, or the old borders would come back.
    s.manager.RemoveAllSoilData();
    ASSERT_EQ(s.manager.SaveXML(s.route.c_str()), 1);
    const std::string xml = road_testing::UnzipMember(s.route, "Rosen.xml");
    EXPECT_EQ(xml.find("TargetScope"), std::string::npos);
    // Both spellings of an empty element mean the same in XML, so either may be written.
    EXPECT_TRUE(xml.find("<SoilData/>") != std::string::npos || xml.find("<SoilData></SoilData>") != std::string::npos);
    EXPECT_TRUE(road_testing::XmllintAccepts(s.route, "Rosen.xml"));

    // Two borders share key 9, and amounts are given for station 5, which exists, and station 6,
    // which does not. Both borders are kept, and as amounts are found by key, both show the 3. The
    // amount 8 for station 6 creates no station and appears nowhere.
    road_testing::WriteRawRoute(
        s.route, "<ZuRosenData version=\"101000\"><RoseInfo><SPKind>NO</SPKind><SPInterval>20</SPInterval></RoseInfo><StationData><StationPnt id=\"5\"><Elem type=\"Name\">A</Elem>"
                 "<Elem type=\"Dist\">0</Elem></StationPnt></StationData><SoilData><AreaTarget>"
                 "<TargetScope link=\"9\" name=\"x\" symbol=\"1\"/><TargetScope link=\"9\" name=\"y\"/>"
                 "</AreaTarget><AreaData><Data link=\"5\"><Elem targetlink=\"9\">3</Elem></Data>"
                 "<Data link=\"6\"><Elem targetlink=\"9\">8</Elem></Data></AreaData></SoilData></ZuRosenData>");
    CZuCvSoilDataManager read;
    EXPECT_NE(read.LoadXML(s.route.c_str()), 0);
    EXPECT_EQ(read.GetSearchPointCount(), 1);
    ASSERT_EQ(read.GetConstAreaBorders()->GetInfoCount(), 2);
    EXPECT_EQ(read.GetConstAreaBorders()->GetKey(1), 9u);
    EXPECT_EQ(Text(read.GetArea(0, 0)), "3.0");
    EXPECT_EQ(Text(read.GetArea(1, 0)), "3.0");  // the key's first border holds it
}

// A file that is not a route leaves the model as it was.
TEST(SoilFileTest, AFailedLoadChangesNothing) {
    Soil s;
    s.AddBorders();
    s.manager.SetArea(0, "5", 0);
    const std::string bad = s.folder.Path("bad.arf");
    convkernel_testing::WriteBytes(bad, "not a route file");
    // The result 0 is the same as for a good route without soil data, so it cannot tell a caller
    // whether the load failed. What the test relies on is that the model is untouched.
    EXPECT_EQ(s.manager.LoadXML(bad.c_str()), 0);
    EXPECT_EQ(s.manager.LoadXML(s.folder.Path("missing.arf").c_str()), 0);
    EXPECT_EQ(s.manager.LoadFromDataFile(bad.c_str()), 0);
    EXPECT_EQ(s.manager.GetSearchPointCount(), 3);
    EXPECT_EQ(s.manager.GetConstAreaBorders()->GetInfoCount(), 2);
    EXPECT_EQ(Text(s.manager.GetArea(0)), "5.0");
}

// The head of an older soil data file: version, active index and a first area border.
static void WriteDataHead(CZuTreeIni& ini, int active) {
    // Section and key names belong to the file format and must match letter by letter what the
    // loader looks up.
    ini.WriteInteger("HEADERINFO", "FILEVERTION", 100);
    ini.WriteInteger("HEADERINFO", "ACTIVEINDEX", active);
    ini.WriteString("DKUBORDER\\0", "Symbol", "a0");
}

// The older soil data file: borders from the real children of their sections (a gap in
// the numbers skips nothing) with the amounts of their own rows, stations with new hashes,
// an active index kept in range.
TEST(SoilFileTest, OldDataFileBecomesStationsAndAmounts) {
    Soil s;
    const std::string path = s.folder.Path("old.ini");
    {
        CZuTreeIni ini;
        WriteDataHead(ini, 5);
        ini.WriteColor("DKUBORDER\\0", "Color", 0x0000FF);
        // Number 1 is left out on purpose. The borders become rows 0 and 1 of the model, while the
        // amounts keep the file's number: row "2" of a search point belongs to model row 1, which
        // is why GetArea(1, 1) is 1.5 and the 9.9 never shows.
        ini.WriteString("DKUBORDER\\2", "Symbol", "a2");
        ini.WriteString("DKUBORDER\\2", "Name", "二");
        ini.WriteString("NRGBORDER\\0", "Name", "法");
        for (int i = 0; i < 3; ++i) {
            const std::string base = "SEARCHPOINT\\" + std::to_string(i);
            ini.WriteString((base + "\\BASEINFO").c_str(), "SEARCHNAME", ("P" + std::to_string(i)).c_str());
            ini.WriteString((base + "\\BASEINFO").c_str(), "DISTANCE", "20.0");
            // Rows follow the border items' names: row 2 is border "a2"'s, row 1 no one's.
            ini.WriteString((base + "\\2").c_str(), "Area", "1.5");
            ini.WriteString((base + "\\1").c_str(), "Area", "9.9");
            // An empty text means no amount, so of the three stations just P1 gets a slope amount.
            ini.WriteString((base + "\\0").c_str(), "Slope", i == 1 ? "2.0" : "");
        }
        ASSERT_EQ(ini.SaveToFile(path.c_str()), 1);
    }
    EXPECT_EQ(s.manager.LoadFromDataFile(path.c_str()), 1);
    ASSERT_EQ(s.manager.GetConstAreaBorders()->GetInfoCount(), 2);
    EXPECT_EQ(Text(s.manager.GetConstAreaBorders()->GetSymbol(1)), "a2");
    EXPECT_EQ(Text(s.manager.GetConstAreaBorders()->GetName(1)), "二");
    EXPECT_EQ(s.manager.GetBorderColor(0), 0x0000FFu);
    EXPECT_EQ(s.manager.GetBorderColor(1), 0xFFFFFFu);
    ASSERT_EQ(s.manager.GetSearchPointCount(), 3);
    // The head asks for index 5, but there are just three stations, so the first one becomes
    // active.
    EXPECT_EQ(s.manager.GetActiveSearchPointIndex(), 0);
    EXPECT_EQ(Text(s.manager.GetSearchName(2)), "P2");
    // A distance in this file is taken as the station's own step: three times 20.0 gives 20 for
    // the third, with no subtraction as for a route file.
    EXPECT_EQ(Text(s.manager.GetRealDistance(2)), "20.00000000");
    EXPECT_EQ(Text(s.manager.GetArea(1, 1)), "1.5");
    EXPECT_EQ(Text(s.manager.GetArea(0, 1)), "");
    EXPECT_EQ(Text(s.manager.GetSlope(0, 1)), "2.0");
    EXPECT_EQ(Text(s.manager.GetSlope(0, 0)), "");
    // The stations of the file replace those of the route and get keys of their own; 101 was the
    // first station's key before the load.
    EXPECT_NE(s.manager.GetSPHashValue(0), 101u);
}

namespace {

// Like Soil, but with no route to load, since the old manager keeps its own search points. The
// recorder dies before the manager here too, hence the Detach.
struct OldSoil {
    OldSoil() { manager.Attach(&events); }
    ~OldSoil() { manager.Detach(&events); }
    road_testing::RouteFolder folder;
    CZuCvSoilDataManagerOld manager;
    road_testing::EventRecorder events;
};

}  // namespace

// An index out of range becomes 0, also in a file without search points.
TEST(SoilFileTest, AnActiveIndexOutOfRangeWithoutSearchPointsBecomesZero) {
    Soil current;
    OldSoil old;
    const std::string path = current.folder.Path("none.ini");
    {
        CZuTreeIni ini;
        WriteDataHead(ini, 5);
        // Gives the section an entry but no numbered child, so the file has the section yet no
        // search point. Both loaders still answer 1.
        ini.WriteString("SEARCHPOINT", "Note", "none");
        ASSERT_EQ(ini.SaveToFile(path.c_str()), 1);
    }
    ASSERT_EQ(current.manager.LoadFromDataFile(path.c_str()), 1);
    EXPECT_EQ(current.manager.GetSearchPointCount(), 0);
    // Index 0 with a count of 0: a valid-looking active index does not prove that a search point
    // exists. Removing all points gives -1 instead.
    EXPECT_EQ(current.manager.GetActiveSearchPointIndex(), 0);
    ASSERT_EQ(old.manager.LoadFromDataFile(path.c_str()), 1);
    EXPECT_EQ(old.manager.GetSearchPointCount(), 0);
    EXPECT_EQ(old.manager.GetActiveSearchPointIndex(), 0);
}

TEST(SoilDataOldTest, SearchPointsOfItsOwn) {
    OldSoil s;
    // Adding makes the new point active, so the name that follows lands on it. Event 17 carries
    // that index, 0 to 2, while the second notice, 18, has 0 each time.
    for (const char* name : {"A", "B", "C"}) {
        s.manager.AddSearchPoint(1);
        s.manager.SetSearchName(name, 1, 1);
    }
    EXPECT_EQ(s.events.events, (Events{{13, 0}, {17, 0}, {18, 0}, {13, 1}, {17, 1}, {18, 0}, {13, 2}, {17, 2}, {18, 0}}));
    s.events.events.clear();
    s.manager.SetActiveSearchPointIndex(0, 1);
    // "A" is first, so moving it up does nothing and raises no event. Moving it down swaps it with
    // "B", and the active index follows "A" to 1, giving the order B, A, C.
    EXPECT_EQ(s.manager.MoveUpActiveSearchPoint(1), 0);
    EXPECT_EQ(s.manager.MoveDownActiveSearchPoint(1), 1);
    EXPECT_EQ(Text(s.manager.GetSearchName(0)), "B");
    EXPECT_EQ(s.events.events, (Events{{12, 0}, {16, 1}}));
    EXPECT_EQ(s.manager.RemoveSearchPoint(2, 1), 1);  // the last: the one before becomes active
    EXPECT_EQ(s.manager.GetActiveSearchPointIndex(), 1);
    EXPECT_EQ(s.manager.RemoveSearchPoint(0, 1), 1);  // the first: the former second
    EXPECT_EQ(s.manager.GetActiveSearchPointIndex(), 0);
    EXPECT_EQ(Text(s.manager.GetSearchName(-1)), "A");
    // The new, nameless point takes index 0 and pushes "A" to 1. The active index is 0, so the
    // distances below are set on the new point.
    s.manager.InsertSearchPoint(0, 1);
    EXPECT_EQ(s.manager.GetSearchPointCount(), 2);
    EXPECT_EQ(Text(s.manager.GetSearchName(1)), "A");

    s.events.events.clear();
    EXPECT_EQ(Text(s.manager.GetDistance(0)), "");
    s.manager.SetDistance(12.34, 1);
    EXPECT_EQ(Text(s.manager.GetDistance(0)), "12.3");
    s.manager.SetDistance("-1", 1);  // refused, announced all the same
    EXPECT_EQ(Text(s.manager.GetDistance(0)), "12.3");
    s.manager.SetDistance("", 0);
    EXPECT_EQ(Text(s.manager.GetDistance(0)), "");
    // There are two events for three calls: the refused "-1" still raises one, while the call that
    // clears the distance passed 0 for notify.
    EXPECT_EQ(s.events.events, (Events{{19, 0}, {19, 0}}));
    EXPECT_EQ(s.manager.RemoveSearchPointAll(1), 1);
    EXPECT_EQ(s.manager.GetActiveSearchPointIndex(), -1);
    // Without an active point the name has nowhere to go, so no event 17 follows and the removal
    // stays the last entry.
    s.manager.SetSearchName("x", 1, 0);  // none active: nothing
    EXPECT_EQ(s.events.events.back(), (std::pair{14, -1}));
}

TEST(SoilDataOldTest, AmountsAreStoredEveryTime) {
    OldSoil s;
    // Amounts are kept in the active search point, so one has to exist before SetArea can store
    // anything.
    s.manager.AddSearchPoint(0);
    s.manager.GetAreaBorders()->AddInfo(1);
    s.manager.GetAreaBorders()->SetName(0, "n", 1);
    s.manager.SetArea(0, "2.25", 1);
    s.manager.SetArea(0, "2.25", 1);
    // The same 2.25 raises event 6 twice. The current manager compares first and stays silent, so
    // an observer of the old one must not take an event as proof of a new value.
    EXPECT_EQ(s.events.events, (Events{{3, 0}, {2, 0}, {6, 0}, {6, 0}}));
    EXPECT_EQ(Text(s.manager.GetArea(0)), "2.3");
    s.manager.SetBorderColor(1, 0x00FF00, 1);  // the append row: a border first
    EXPECT_EQ(s.events.events.back(), (std::pair{2, 1}));
    EXPECT_EQ(s.manager.GetConstAreaBorders()->GetInfoCount(), 2);
    EXPECT_EQ(Text(s.manager.GetTitleStr(0, 2)), "数量(m)");
}

// The old manager writes the soil data file and the current one takes it over: borders
// with new keys and the area colours, stations from the search points, the amounts and
// the active search point.
TEST(SoilDataOldTest, OldDataReachTheCurrentModel) {
    OldSoil s;
    CZuCvSoilDataManagerOld& old = s.manager;
    old.GetAreaBorders()->SetSymbol(0, "盛", 0);
    old.GetAreaBorders()->SetSymbol(1, "切", 0);
    old.SetBorderColor(1, 0x123456, 0);
    old.GetSlopeBorders()->SetName(0, "法面", 0);
    for (int i = 0; i < 3; ++i) {
        old.AddSearchPoint(0);
        old.SetSearchName(("No." + std::to_string(i)).c_str(), 0, 0);
        old.SetDistance(i * 20.0, 0);
        // The amounts become 0.5, 1.5 and 2.5, a different one for each point, so that a mix-up of
        // stations would show.
        old.SetArea(1, std::to_string(i + 0.5).c_str(), 0);
    }
    // The loop leaves the last point active, so the 7 goes to index 2. Choosing point 1 before
    // this line would move it there.
    old.SetSlope(0, "7", 0);
    old.SetActiveSearchPointIndex(1, 0);
    const std::string path = s.folder.Path("soil.ini");
    ASSERT_EQ(old.SaveToDataFile(path.c_str(), nullptr), 1);

    CZuCvSoilDataManagerOld again;
    ASSERT_EQ(again.LoadFromDataFile(path.c_str()), 1);
    EXPECT_EQ(again.GetSearchPointCount(), 3);
    EXPECT_EQ(again.GetActiveSearchPointIndex(), 1);
    EXPECT_EQ(Text(again.GetSlope(0, 2)), "7.0");

    CZuCvSoilDataManager current;
    ASSERT_EQ(current.LoadFromDataFile(path.c_str()), 1);
    ASSERT_EQ(current.GetConstAreaBorders()->GetInfoCount(), 2);
    EXPECT_EQ(Text(current.GetConstAreaBorders()->GetSymbol(1)), "切");
    EXPECT_EQ(current.GetBorderColor(1), 0x123456u);
    EXPECT_EQ(current.GetBorderColor(0), 0xFFFFFFu);
    EXPECT_EQ(Text(current.GetConstSlopeBorders()->GetName(0)), "法面");
    ASSERT_EQ(current.GetSearchPointCount(), 3);
    EXPECT_EQ(current.GetActiveSearchPointIndex(), 1);
    EXPECT_EQ(Text(current.GetSearchName(2)), "No.2");
    // The old manager stored 0, 20 and 40 as the points' own distances, and they are taken over
    // unchanged: 40 here, not the difference of 20.
    EXPECT_EQ(Text(current.GetRealDistance(2)), "40.00000000");
    EXPECT_EQ(Text(current.GetRealAmount(1, 2)), "2.50000000");
    EXPECT_EQ(Text(current.GetArea(1, 2)), "2.5");
    EXPECT_EQ(Text(current.GetSlope(0, 2)), "7.0");
    EXPECT_EQ(Text(current.GetSlope(0, 1)), "");
}

TEST(SoilDataOldTest, ActiveKindComesFromItsOwnSection) {
    road_testing::RouteFolder folder;
    {
        // The kind is set on one manager and expected in the next one built, so it has to outlive
        // the object. The current manager still starts with area, which shows that the two do not
        // share the setting.
        CZuCvSoilDataManagerOld old;
        old.SetActiveBorders(0, 0);
    }
    CZuCvSoilDataManagerOld old;
    EXPECT_EQ(old.IsBorderTypeArea(), 0);
    CZuCvSoilDataManager current;
    EXPECT_EQ(current.IsBorderTypeArea(), 1);
}

// Colours missing from the drawing's palette become its nearest colour.
TEST(SoilDataTest, ColoursFollowThePalette) {
    Soil s;
    CZuCvFig fig;
    ColorInfo info;
    // The structure is first filled from the drawing, so that changing the palette leaves its
    // other fields as they were.
    fig.GetFigInt()->GetSaveColorInfo(&info);
    // Entry i becomes the grey with i in all three channels: entry 40 is 0x282828 and entry 10 is
    // 0x0A0A0A.
    for (int i = 0; i < 256; ++i) info.Palette[i] = 0x010101u * static_cast<unsigned>(i);
    fig.GetFigInt()->SetSaveColorInfo(&info);
    fig.GetFigInt()->SetColorInfo(&info);
    s.manager.SetBorderColor(0, 0x282828, 0);  // in the palette
    // This case depends on how nearness is measured. 0x0A0A0A is 2 off in one channel, and
    // 0x0B0B0B is 1 off in all three. Adding up the differences gives 2 against 3 and picks the
    // first; adding up squares gives 4 against 3 and would pick the second.
    s.manager.SetBorderColor(1, 0x0A0A0C, 0);  // not: nearest 0x0A0A0A
    s.events.events.clear();
    EXPECT_EQ(s.manager.CheckColorPalette(&fig), 1);
    EXPECT_EQ(s.manager.GetBorderColor(0), 0x282828u);
    EXPECT_EQ(s.manager.GetBorderColor(1), 0x0A0A0Au);
    // Border 0 was already in the palette and raises nothing; an event comes just for the border
    // whose colour was replaced.
    EXPECT_EQ(s.events.events, (Events{{1, 1}}));
    EXPECT_EQ(s.manager.CheckColorPalette(nullptr), 0);
}

namespace {

// The developer checks of the old family name the old classes.
TEST(SoilDataOldTest, DiagnosticsNameTheOldClasses) {
    OldSoil s;
    CZuCvSoilDataManagerOld& old = s.manager;
    // Made on its own, without a manager, to reach the two amount arrays directly; index 3 is out
    // of range because both are empty.
    CZuCvSearchPointOld point;
    CZuCvBorderColors colours(kZuCvSoilFamilyOld);
    struct Case {
        const char* text;
        std::function<void()> act;
    };
    // Each call breaks one range rule and must produce the text beside it. Some texts name an
    // inner method and not the one called: GetMasterName reports GetMasterInfo, GetAt reports
    // GetInfo and GetAtRefInfo reports GetAt. The lambdas hold references to the locals above and
    // run before these go out of scope.
    const Case cases[] = {
        {"CZuCvBordersOld::GetKey()でnIndexが範囲外！", [&] { old.GetAreaBorders()->GetKey(5); }},
        {"CZuCvBordersOld::SetActivePos() でNewPos.xが範囲外",
         [&] { old.GetAreaBorders()->SetActivePos(CPoint(2, 0), 0); }},
        {"CZuCvSoilMasterDataOld::GetMasterInfo nIndが範囲外", [&] { old.GetMasterData()->GetMasterName(99); }},
        {"CZuCvSoilMasterDataOld::SetActiveMasterPos でNewPos.xが範囲外",
         [&] { old.GetMasterData()->SetActiveMasterPos(CPoint(2, 0), 0); }},
        {"CZuCvAmountInfoArrayOld::GetInfo nIndが範囲外", [&] { point.GetAreaInfo()->GetAt(3); }},
        {"CZuCvAmountInfoArrayOld::GetAt nIndが範囲外", [&] { point.GetSlopeInfo()->GetAtRefInfo(3); }},
        {"CZuCvBorderClassifyOld::GetAt nIndが範囲外", [&] { colours.GetAt(0); }},
        {"CZuCvSoilDataManagerOld::GetTitleStr()でnSubIndexが不正", [&] { old.GetTitleStr(1, 3); }},
        {"CZuCvSoilDataManagerOld::GetTextFromPos()でpoint.xが無効な値",
         [&] { old.GetTextFromPos(1, CPoint(5, 0)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new capture for each case keeps the messages apart. The comparison is exact, so a
        // second message from a nested call would fail the case as well.
        DebugCapture capture;
        c.act();
        EXPECT_EQ(capture.text, std::string(c.text) + "\n");
    }
}

}  // namespace
