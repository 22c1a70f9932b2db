// Route data: station editing rules, station names, the route file's station section and
// the route settings.
#include "cad/convkernel/road/zucv_rosen_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "cad/convkernel/base/convkernel_testing.h"
#include "cad/convkernel/base/ext_registry.h"
#include "cad/convkernel/base/text_conv.h"
#include "cad/convkernel/bindings/zu_tollary.h"
#include "cad/convkernel/road/zucv_rosen_setting.h"
#include "cad/convkernel/road/zucv_rosen_xml_document.h"
#include "cad/convkernel/road/zucv_road_testing.h"
#include "platform/files/test_folder.h"
#include "platform/files/user_folders.h"
#include "platform/mfc/exceptions.h"

namespace {

using road_testing::FixedClock;
using road_testing::MakeRoute;
using road_testing::Distances;

// The key text is the date, the station count, the key before and the key after, with 0 for a
// missing neighbour. An empty route therefore hashes the date followed by "000".
TEST(ZuCvRosenData, AddOnEmptyRouteHashesDateCountAndNeighbours) {
    road_testing::RouteFolder folder;
    FixedClock clock;
    CZuCvRosenData route;
    EXPECT_EQ(route.Add(), 0);
    EXPECT_EQ(route.GetAt(0).dAddDistance, 0.0);
    EXPECT_EQ(route.GetHashValue(0), GetZuCvHash32((clock.DateText() + "000").c_str()));
    EXPECT_EQ(route.Add(), 1);
    EXPECT_EQ(route.GetAt(1).dAddDistance, 0.0);
    // For the second station the text holds count 1 and the key of station 0, so the keys differ
    // even though the clock stands still.
    EXPECT_NE(route.GetHashValue(1), route.GetHashValue(0));
}

// One editing rule: the additive distances before and after a single call, so a row shows whether
// the stations behind the edited one follow or stay.
struct EditCase {
    const char* label;
    std::vector<double> start;
    std::function<void(CZuCvRosenData&)> edit;
    std::vector<double> expected;
};

TEST(ZuCvRosenData, EditingKeepsSingleDistancesAsTheRulesSay) {
    road_testing::RouteFolder folder;
    FixedClock clock;
    // Moving station 2 from 200 to 150 shifts station 3 by the same -50, from 300 to 250; 50 would
    // fall below station 1 at 100 and is refused. Deleting station 1 takes its 100 off the rest,
    // so 250 becomes 150. Inserting at 2 with 500 is cut to the 100 between stations 1 and 2, so
    // the new one lands on 200 and the old one stays there. Replace swaps the single distances of
    // stations 1 and 3: 10, 20, 30 becomes 30, 20, 10 and adds up to 30, 50, 60.
    const std::vector<EditCase> cases = {
        {"AutoInsert after the equal one", {0, 100, 200}, [](CZuCvRosenData& r) { r.AutoInsert("x", "100"); },
         {0, 100, 100, 200}},
        {"SetAddDistance moves the rest", {0, 100, 200, 300}, [](CZuCvRosenData& r) { r.SetAddDistance(2, 150.0); },
         {0, 100, 150, 250}},
        {"SetAddDistance below the previous", {0, 100, 200, 300},
         [](CZuCvRosenData& r) { r.SetAddDistance(2, 50.0); }, {0, 100, 200, 300}},
        {"Delete closes the gap", {0, 100, 250}, [](CZuCvRosenData& r) { r.Delete(1); }, {0, 150}},
        {"Insert cut to the single distance", {0, 100, 200}, [](CZuCvRosenData& r) { r.Insert(2, "n", 500.0); },
         {0, 100, 200, 200}},
        {"Insert at the end", {0, 100, 200}, [](CZuCvRosenData& r) { r.Insert(3, "n", 50.0); }, {0, 100, 200, 200}},
        {"SetDistance of station 0 moves the route", {0, 100}, [](CZuCvRosenData& r) { r.SetDistance(0, 5.0); },
         {5, 105}},
        {"SetDistance below zero", {0, 100}, [](CZuCvRosenData& r) { r.SetDistance(1, -1.0); }, {0, 100}},
        {"Replace keeps each single distance", {0, 10, 30, 60}, [](CZuCvRosenData& r) { r.Replace(1, 3); },
         {0, 30, 50, 60}},
    };
    // Each row gets a route of its own, so no edit sees the result of another. The exact
    // comparison works because the distances are small whole numbers, which a double holds without
    // rounding.
    for (const EditCase& c : cases) {
        CZuCvRosenData route = MakeRoute(c.start);
        c.edit(route);
        EXPECT_EQ(Distances(route), c.expected) << c.label;
    }
}

// Cross sections refer to a station by its key, so a move has to carry key and name along. The
// distances alone could come out right with the keys mixed up.
TEST(ZuCvRosenData, ReplaceAndInsertAddDistanceMoveStationsWithTheirKeys) {
    road_testing::RouteFolder folder;
    FixedClock clock;
    CZuCvRosenData route = MakeRoute({0, 10, 30, 60});
    const std::uint32_t key1 = route.GetHashValue(1);
    const std::uint32_t key3 = route.GetHashValue(3);
    route.Replace(1, 3);
    EXPECT_EQ(route.GetHashValue(1), key3);
    EXPECT_EQ(route.GetHashValue(3), key1);
    EXPECT_STREQ(route.GetStationPntName(1), "S3");

    CZuCvRosenData moved = MakeRoute({0, 100, 200, 300});
    const std::uint32_t key = moved.GetHashValue(3);
    // Station 3 leaves the end of the route, which shifts no other, and comes back at 50 between 0
    // and 100 as station 1. The others keep their 100 and 200.
    moved.InsertAddDistance(3, 50.0);
    EXPECT_EQ(Distances(moved), (std::vector<double>{0, 50, 100, 200}));
    EXPECT_EQ(moved.GetHashValue(1), key);
    EXPECT_STREQ(moved.GetStationPntName(1), "S3");
}

TEST(ZuCvRosenData, IndexesOutsideRaiseOrAnswerEmpty) {
    road_testing::RouteFolder folder;
    FixedClock clock;
    CZuCvRosenData route = MakeRoute({0, 100});
    EXPECT_THROW(route.GetStationPntName(2), CInvalidArgException);
    EXPECT_THROW(route.SetAddDistance(-1, 1.0), CInvalidArgException);
    EXPECT_THROW(route.Delete(2), CInvalidArgException);
    // For Insert the count itself is still a valid index and means the end, so with two stations 3
    // is the first one that raises.
    EXPECT_THROW(route.Insert(3, "x", 0.0), CInvalidArgException);
    CZuCvRosenData empty;
    // On an empty route even 0 raises, although it equals the count; the first station comes from
    // Add or AutoInsert.
    EXPECT_THROW(empty.Insert(0, "x", 0.0), CInvalidArgException);
    // NaN compares unequal to itself, so EXPECT_EQ on the distance could not pass; hence the
    // detour through IsQNaN.
    EXPECT_EQ(IsQNaN(route.GetAt(5).dAddDistance), 1);  // the "no value" of road data
    EXPECT_EQ(route.GetDistanceDouble(5), 0.0);
    EXPECT_EQ(route.GetHashValue(5), 0u);
    // The refused calls must not have moved or removed a station before they raised.
    EXPECT_EQ(Distances(route), (std::vector<double>{0, 100}));
}

TEST(ZuCvRosenData, DisplayTextsFollowTheStationDecimals) {
    road_testing::RouteFolder folder;
    FixedClock clock;
    // Without a stored setting stations show one decimal, so 120 is displayed as 120.0, while the
    // route file's form keeps its eight.
    CZuCvRosenData route = MakeRoute({0, 120.5});
    EXPECT_STREQ(route.GetAddDistance(1), "120.5");
    EXPECT_STREQ(route.GetDistance(1), "120.5");
    EXPECT_STREQ(route.GetAddDistanceReal(1), "120.50000000");
    route.SetAddDistance(1, 120.0);
    EXPECT_STREQ(route.GetAddDistance(1), "120.0");
    CZuCvRosenData fresh;
    fresh.AutoInsert("a", "0");
    // "A" meets "a" because letter case is ignored, but a distance off by 0.1 is far beyond the
    // 1e-8 that Find allows.
    EXPECT_EQ(fresh.Find(ZuCvStationData{"A", 0.0}), 0);
    EXPECT_EQ(fresh.Find(ZuCvStationData{"A", 0.1}), -1);
}

// A new hash that another station already has is made again, so the other station keeps
// its key (and its cross sections).
TEST(ZuCvRosenData, NewHashThatIsInUseIsMadeAgain) {
    // The clash is computed from the clock's date, so the clock has to stand still until Insert
    // makes its key; another date would give another text and no clash.
    FixedClock clock;
    road_testing::RouteFolder folder;
    // Inserting at 0 into two stations makes the text date + "2" + "0" + key of station 0.
    const std::uint32_t first = 5;
    const std::uint32_t clash = GetZuCvHash32((clock.DateText() + "205").c_str());
    const std::string path = folder.Path("clash.arf");
    // Station B gets beforehand the very key that the insertion at 0 will compute first.
    road_testing::WriteRouteFile(path, {{first, "A", "0"}, {clash, "B", "10"}});
    CZuCvRosenData route;
    ASSERT_EQ(route.LoadXML(path.c_str()), Loaded);
    route.Insert(0, "new", 0.0);
    ASSERT_EQ(route.GetCount(), 3);
    // B has moved from 1 to 2 and must still be the one found under its key. A second station with
    // that key would make the links to B ambiguous.
    EXPECT_EQ(route.GetSPIndex(clash), 2);
    EXPECT_NE(route.GetHashValue(0), clash);
    // 0 means that a station has no key, so it is no valid outcome of the new attempt either.
    EXPECT_NE(route.GetHashValue(0), 0u);
}

struct NameCase {
    const char* name;
    int isK;
};

// Up to three digits may follow the K, so 1K200 counts and 1K2000 does not; 12K with none counts
// too. The digits may be full-width, but the K has to be the half-width letter, large or small. A
// comma form such as 12,345 is accepted as well.
TEST(ZuCvRosenData, KilometreNotation) {
    const NameCase cases[] = {{"1K200", 1}, {"-0.5k12", 1}, {"12K", 1},     {"12K3.25", 1}, {"12,345", 1},
                              {"No.12", 0}, {"1K2000", 0},  {"１K２００", 1}, {"１Ｋ２００", 0}};
    for (const NameCase& c : cases) EXPECT_EQ(CZuCvRosenData::IsKName(c.name), c.isK) << c.name;
}

TEST(ZuCvRosenData, DistancesFromNames) {
    road_testing::RouteFolder folder;
    FixedClock clock;
    CZuCvRosenData sp;
    sp.SetSPKind(Sp_Kind_Sp);
    // All six go in at the same distance, and AutoInsert places a station behind its equals, so
    // the list keeps the order of the names and index i meets expected[i].
    for (const char* name : {"2K5", "2K05", "2K", "2K.5", "-1K200", "+1K200"}) sp.AutoInsert(name, "0");
    // A single digit after the K counts hundreds, so 2K5 is 2500, while 2K05 is 2000 plus 5. The
    // sign covers the whole value: -1K200 is -1200, not -800.
    const double expected[] = {2500, 2005, 2000, 2000.5, -1200, 1200};
    // Station 0 stands at 0, so nothing is shifted.
    for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(sp.CalcAddDistance(i), expected[i]) << i;

    // While station 0 stands at 0 the name is taken as it is, 1250. Once station 0 stands at 100,
    // the names are shifted so that 1K100 meets 100: 1250 - 1100 + 100 = 250. The single distance
    // is the difference of the two names, 1250 - 1100 = 150.
    CZuCvRosenData shifted;
    shifted.SetSPKind(Sp_Kind_Sp);
    shifted.AutoInsert("1K100", "0");
    shifted.AutoInsert("1K250", "0");
    EXPECT_DOUBLE_EQ(shifted.CalcAddDistance(1), 1250.0);
    EXPECT_DOUBLE_EQ(shifted.CalcDistance(1), 150.0);
    shifted.SetAddDistance(0, 100.0);
    EXPECT_DOUBLE_EQ(shifted.CalcAddDistance(1), 250.0);

    // Names that fall along the route still give a positive single distance: 20 after 50 yields
    // 30, not -30.
    CZuCvRosenData falling;
    falling.SetSPKind(Sp_Kind_Sp);
    falling.AutoInsert("50", "0");
    falling.AutoInsert("20", "0");
    EXPECT_DOUBLE_EQ(falling.CalcDistance(1), 30.0);

    // A new route is numbered at an interval of 20, so No.3 is 3 * 20 = 60 and No.4+12.5 is 4 * 20
    // + 12.5 = 92.5, which leaves 32.5 between them. Station 0 has none before it and yields 0.
    CZuCvRosenData no;
    no.AutoInsert("No.3", "0");
    no.AutoInsert("No.4+12.5", "0");
    EXPECT_DOUBLE_EQ(no.CalcDistance(1), 32.5);
    EXPECT_NEAR(no.CalcAddDistance(1), 92.5, 1e-9);
    EXPECT_EQ(no.CalcDistance(0), 0.0);
}

TEST(ZuCvRosenFile, SavedStationsAreWrittenAsTheFileLayoutSays) {
    FixedClock clock;
    road_testing::RouteFolder folder;
    CZuCvRosenData route;
    route.SetSPKind(Sp_Kind_Sp);
    route.AutoInsert("No.0", "0");
    route.AutoInsert("No.1", "20");
    const std::string path = folder.Path("sub/route.arf");
    // A leftover of the old fixed work folder is never packed.
    const std::string stale = platform::files::PrivateTempFolder() + "/RosenZipTemp";
    // The stray file has to be there before the save, or the member list below could not show
    // whether it was packed.
    std::filesystem::create_directories(stale);
    convkernel_testing::WriteBytes(stale + "/stray.xml", "<x/>");
    ASSERT_EQ(route.SaveXML(path.c_str()), 1);
    std::filesystem::remove_all(stale);
    EXPECT_EQ(road_testing::Run("unzip -Z1 '" + path + "'"), "Rosen.xml\n");
    EXPECT_STREQ(CZuCvRosenFileCtrl::Instance()->GetActivePath(), path.c_str());
    // The saved file is checked with outside tools and text searches instead of LoadXML, so a
    // mistake shared by writer and reader cannot hide.
    const std::string xml = road_testing::UnzipMember(path, "Rosen.xml");
    EXPECT_NE(xml.find("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"), std::string::npos);
    EXPECT_NE(xml.find("<ZuRosenData version=\"101000\">"), std::string::npos);
    EXPECT_NE(xml.find("<SPKind>SP</SPKind>"), std::string::npos);
    EXPECT_NE(xml.find("<SPInterval>20</SPInterval>"), std::string::npos);
    EXPECT_NE(xml.find("<Elem type=\"Dist\">0.00000000</Elem>"), std::string::npos);
    EXPECT_NE(xml.find("<Elem type=\"Dist\">20.00000000</Elem>"), std::string::npos);
    EXPECT_TRUE(road_testing::XmllintAccepts(path, "Rosen.xml"));
    EXPECT_TRUE(road_testing::UnzipTestAccepts(path));
    EXPECT_EQ(CZuCvRosenData::GetStationPntCount(path.c_str()), 2);
}

TEST(ZuCvRosenFile, IdsAboveTheSignedRangeAndFallingDistancesReadBack) {
    road_testing::RouteFolder folder;
    const std::string path = folder.Path("falling.arf");
    // 3000000000 exceeds the signed 32-bit range, so the file holds 3000000000 - 4294967296 =
    // -1294967296, and reading has to turn it back into the unsigned key. The stations are written
    // from the far end to show that loading puts them in rising order.
    road_testing::WriteRouteFile(path, {{3000000000u, "C", "30"}, {7, "B", "20"}, {9, "A", "10"}});
    EXPECT_NE(road_testing::UnzipMember(path, "Rosen.xml").find("id=\"-1294967296\""), std::string::npos);
    CZuCvRosenData route;
    ASSERT_EQ(route.LoadXML(path.c_str()), Loaded);
    EXPECT_EQ(Distances(route), (std::vector<double>{10, 20, 30}));
    // Name and key must travel with the distance when the order is turned round, or cross sections
    // would end up at the wrong station.
    EXPECT_STREQ(route.GetStationPntName(0), "A");
    EXPECT_EQ(route.GetHashValue(0), 9u);
    EXPECT_EQ(route.GetHashValue(2), 3000000000u);
    EXPECT_STREQ(route.GetStationPntName(2), "C");
    EXPECT_STREQ(route.GetRosenFilePath(), path.c_str());
}

TEST(ZuCvRosenFile, VersionsAndResults) {
    road_testing::RouteFolder folder;
    // The limit lies between 101999, which still loads, and 102000, which is reported as newer.
    const std::string readable = folder.Path("v101999.arf");
    road_testing::WriteRawRoute(readable, "<ZuRosenData version=\"101999\"><StationData/></ZuRosenData>");
    const std::string newer = folder.Path("v102000.arf");
    road_testing::WriteRawRoute(newer, "<ZuRosenData version=\"102000\"><StationData/></ZuRosenData>");
    const std::string bare = folder.Path("bare.arf");
    // A root without a version is treated like a foreign root and gives NoRouteData; a proper root
    // without StationData gives NoStationData.
    road_testing::WriteRawRoute(bare, "<ZuRosenData><StationData/></ZuRosenData>");
    const std::string noStations = folder.Path("nostations.arf");
    road_testing::WriteRawRoute(noStations, "<ZuRosenData version=\"101000\"/>");
    const std::string other = folder.Path("other.arf");
    road_testing::WriteRawRoute(other, "<Other version=\"101000\"/>");

    EXPECT_EQ(CZuCvRosenData::IsReadVersion(readable.c_str()), 1);
    EXPECT_EQ(CZuCvRosenData::IsReadVersion(newer.c_str()), 0);
    CZuCvRosenData route;
    // An empty StationData element is enough for Loaded; stations themselves are not required.
    EXPECT_EQ(route.LoadXML(readable.c_str()), Loaded);
    EXPECT_EQ(route.LoadXML(bare.c_str()), NoRouteData);
    EXPECT_EQ(route.LoadXML(noStations.c_str()), NoStationData);
    EXPECT_EQ(route.LoadXML(other.c_str()), NoRouteData);
    EXPECT_EQ(route.LoadXML(folder.Path("missing.arf").c_str()), LoadFailed);
    EXPECT_EQ(route.LoadXML(newer.c_str()), NewerVersion);
    // Unlike a file that cannot be read, a newer one does become the active route file, although
    // the result is not Loaded.
    EXPECT_STREQ(CZuCvRosenFileCtrl::Instance()->GetActivePath(), newer.c_str());
}

// A file that cannot be read leaves the route as it was: its stations, its path and
// the active route file.
TEST(ZuCvRosenFile, FailedLoadKeepsTheRoute) {
    FixedClock clock;
    road_testing::RouteFolder folder;
    const std::string good = folder.Path("good.arf");
    CZuCvRosenData route = MakeRoute({0, 10});
    // Saving gives the route its path and makes the file active, which is the state that both
    // failed loads have to preserve.
    ASSERT_EQ(route.SaveXML(good.c_str()), 1);
    const std::string broken = folder.Path("broken.arf");
    // The broken file starts like a zip container but has nothing usable behind it; the other one
    // opens and lacks only its station section. This covers a failure before the XML is reached
    // and one after.
    convkernel_testing::WriteBytes(broken, "PK\x03\x04 not a container");
    const std::string noStations = folder.Path("nostations.arf");
    road_testing::WriteRawRoute(noStations, "<ZuRosenData version=\"101000\"/>");
    for (const std::string& path : {broken, noStations}) {
        EXPECT_NE(route.LoadXML(path.c_str()), Loaded);
        EXPECT_EQ(Distances(route), (std::vector<double>{0, 10}));
        EXPECT_STREQ(route.GetRosenFilePath(), good.c_str());
        EXPECT_STREQ(CZuCvRosenFileCtrl::Instance()->GetActivePath(), good.c_str());
    }
}

// Saving under a new name takes the other sections from the route's own file; when that
// file cannot be read, nothing is written and the target keeps its bytes.
TEST(ZuCvRosenFile, SaveUnderANewNameNeverOverwritesTheTargetFirst) {
    FixedClock clock;
    road_testing::RouteFolder folder;
    const std::string own = folder.Path("own.arf");
    // CZuCvRosenData has no member for the alignment, so the section can reach the target only by
    // being copied from own.arf.
    road_testing::WriteRawRoute(own, "<ZuRosenData version=\"101000\"><StationData/><HorizontalAlignment><Line/>"
                                     "</HorizontalAlignment></ZuRosenData>");
    CZuCvRosenData route;
    ASSERT_EQ(route.LoadXML(own.c_str()), Loaded);
    route.AutoInsert("A", "0");

    const std::string target = folder.Path("target.arf");
    // From this save on target.arf is the route's own file, so the next save takes the other
    // sections from there.
    ASSERT_EQ(route.SaveXML(target.c_str()), 1);
    EXPECT_NE(road_testing::UnzipMember(target, "Rosen.xml").find("<HorizontalAlignment>"), std::string::npos);

    const std::string second = folder.Path("second.arf");
    road_testing::WriteRawRoute(second, "<ZuRosenData version=\"101000\"><StationData/></ZuRosenData>");
    const std::string before = convkernel_testing::ReadBytes(second);
    // With the own file unreadable, the save has to give up before it writes to second.arf. The
    // result 0 also shows that it does not go by sections still held in memory.
    convkernel_testing::WriteBytes(target, "garbage");
    EXPECT_EQ(route.SaveXML(second.c_str()), 0);
    EXPECT_EQ(convkernel_testing::ReadBytes(second), before);
    EXPECT_STREQ(route.GetRosenFilePath(), target.c_str());
    EXPECT_STREQ(CZuCvRosenFileCtrl::Instance()->GetActivePath(), target.c_str());
}

TEST(ZuCvRosenFile, RepeatedQueriesReadTheFileOnce) {
    road_testing::RouteFolder folder;
    const std::string path = folder.Path("cached.arf");
    road_testing::WriteRouteFile(path, {{1, "A", "0"}});
    EXPECT_EQ(CZuCvRosenData::GetStationPntCount(path.c_str()), 1);
    // The file on disk now has two stations, but the query answers from the document already in
    // memory and still says 1.
    road_testing::WriteRouteFile(path, {{1, "A", "0"}, {2, "B", "5"}});
    EXPECT_EQ(CZuCvRosenData::GetStationPntCount(path.c_str()), 1);
    // With 1 as the second argument the archive is read again although the path is the same, which
    // brings the count up to date.
    EXPECT_EQ(GetZuCvRosenXmlDocument()->LoadArchive(path.c_str(), 1), 1);
    EXPECT_EQ(CZuCvRosenData::GetStationPntCount(path.c_str()), 2);
}

TEST(ZuCvRosenFile, CountingQueriesLookAtLinksToStations) {
    road_testing::RouteFolder folder;
    const std::string path = folder.Path("counts.arf");
    // Stations 1 and 2 exist, so the cross section linked to 1 counts and the one linked to 99
    // does not. In the soil data, Area 2 contributes its two T elements with a targetlink, the T
    // without one is left out, and Area 77 has no station. The border count is the two B of
    // AreaTarget plus the one of SlopeTarget, 3.
    road_testing::WriteRawRoute(
        path,
        "<ZuRosenData version=\"101000\"><StationData><StationPnt id=\"1\"/><StationPnt id=\"2\"/></StationData>"
        "<XSectionsData><XSections name=\"a\"><XSection link=\"1\"/></XSections>"
        "<XSections name=\"b\"><XSection link=\"99\"/></XSections></XSectionsData>"
        "<SoilData><AreaData><Area link=\"2\"><T targetlink=\"5\"/><T targetlink=\"6\"/><T/></Area>"
        "<Area link=\"77\"><T targetlink=\"5\"/></Area></AreaData>"
        "<AreaTarget><B/><B/></AreaTarget><SlopeTarget><B/></SlopeTarget></SoilData></ZuRosenData>");
    EXPECT_EQ(CZuCvRosenData::GetStationPntCount(path.c_str()), 2);
    EXPECT_EQ(CZuCvRosenData::GetXSectionDataCount(path.c_str()), 1);
    EXPECT_EQ(CZuCvRosenData::GetSoilDataCount(path.c_str()), 2);
    EXPECT_EQ(CZuCvRosenData::GetSoilBorderCount(path.c_str()), 3);
}

TEST(ZuCvRosenSetting, FigureInfoDefaultsAndStoredBytes) {
    road_testing::RouteFolder folder;
    // -5 is none of the expected answers, so an output that a call leaves alone can be told from
    // one it has written.
    int maximum = -5;
    int minimum = -5;
    CZuCvRosenDataFigureSetting* setting = GetZuCvRosenDataFigureSetting();
    EXPECT_EQ(setting->GetFigureInfo(RosenFigure_SP, maximum, minimum), 1);
    EXPECT_EQ(maximum, 1);
    EXPECT_EQ(minimum, 1);
    EXPECT_EQ(setting->GetFigureInfo(RosenFigure_XSection, maximum, minimum), 1);
    EXPECT_EQ(maximum, 3);
    maximum = minimum = -5;
    EXPECT_EQ(setting->GetFigureInfo(static_cast<ZuCvRosenFigureType>(3), maximum, minimum), 0);
    EXPECT_EQ(maximum, -5);
    EXPECT_EQ(setting->SetFigureInfo(static_cast<ZuCvRosenFigureType>(3), 1, 1), 0);

    setting->SetFigureInfo(RosenFigure_SP, 2, 0);
    setting->SetFigureInfo(RosenFigure_XSection, 5, 4);
    // The two bytes of 0x0102 differ, so the stored pair 2, 1 shows the byte order.
    setting->SetFigureInfo(RosenFigure_Soil, 0x0102, 7);
    // Unloading writes the settings to the registry. The setting is fetched anew further down
    // instead of through the pointer from above, so the last check sees what was read back.
    ZuCvUnloadRoadData();
    unsigned char bytes[12] = {};
    CExtRegistry registry("RosenDataFigureSetting");
    ASSERT_EQ(registry.ReadBinary("FigureInfo", bytes, 12, nullptr), 1);
    // Stations, soil, cross sections; each maximum then minimum, low byte first.
    const unsigned char expected[12] = {2, 0, 0, 0, 2, 1, 7, 0, 5, 0, 4, 0};
    EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + 12), std::vector<unsigned char>(expected, expected + 12));
    GetZuCvRosenDataFigureSetting()->GetFigureInfo(RosenFigure_Soil, maximum, minimum);
    EXPECT_EQ(maximum, 0x0102);
}

TEST(ZuCvRosenSetting, ActiveFileOnlyInsideTheProjectFolder) {
    FixedClock clock;
    road_testing::RouteFolder folder;
    road_testing::Project project(folder.Path("koji.kjd"));
    const std::string inside = project.Folder() + "in.arf";
    const std::string outside = folder.Path("out.arf");
    CZuCvRosenData route = MakeRoute({0});
    ASSERT_EQ(route.SaveXML(inside.c_str()), 1);
    ASSERT_EQ(route.SaveXML(outside.c_str()), 1);

    CExtRegistry registry;
    registry.WriteString("RosenFile", inside.c_str());
    // Both saves leave out.arf active, and unloading writes that path over the value just set. The
    // value is therefore written once more afterwards, and only then does Instance() read it.
    ZuCvUnloadRoadData();
    registry.WriteString("RosenFile", inside.c_str());
    EXPECT_STREQ(CZuCvRosenFileCtrl::Instance()->GetActivePath(), inside.c_str());
    ZuCvUnloadRoadData();

    // The file exists but lies outside the project folder, so it is not taken up as the active
    // one.
    registry.WriteString("RosenFile", outside.c_str());
    EXPECT_STREQ(CZuCvRosenFileCtrl::Instance()->GetActivePath(), "");
    // The value stays until an existing active file is written back.
    ZuCvUnloadRoadData();
    EXPECT_STREQ(registry.ReadString("RosenFile", ""), outside.c_str());
    // Lying inside the folder is not enough: a path whose file is gone is not taken up either.
    std::filesystem::remove(inside);
    registry.WriteString("RosenFile", inside.c_str());
    EXPECT_STREQ(CZuCvRosenFileCtrl::Instance()->GetActivePath(), "");
    ZuCvUnloadRoadData();
}

}  // namespace
