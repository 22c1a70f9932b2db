/*
 * Checks the drawing container first in memory and then against small database files. The
 * in-memory tests hand figures over by unique_ptr and keep raw pointers to see what the container
 * did to them. The database tests share a fixture that gives each test its own folder, builds the
 * tables by plain SQL and records message boxes instead of showing them. After linking or
 * unlinking, they look into the file through a separate connection, so they see what was really
 * written rather than what the container remembers.
 */
#include "cad/wexformat/model/wex_canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cad/wexformat/model/wex_line.h"
#include "cad/wexformat/model/wex_math.h"
#include "cad/wexformat/model/wex_survey.h"
#include "platform/db/ado.h"
#include "platform/db/connection.h"
#include "platform/ui/message_sink.h"

namespace tallis {
namespace {

// An Id of -1 asks AddData to give the next number; any other value is kept. The coordinates are
// the same for each line, so tests tell lines apart by id or pointer.
std::unique_ptr<TWexData> Line(std::int32_t Id, std::uint8_t Group = 0, std::uint8_t Layer = 0) {
    auto l = std::make_unique<TWexLine>(TDataProps{Group, Layer, 1, 1, 0, 0}, TCood{0, 0, 0}, TCood{1, 1, 0}, nullptr, nullptr);
    l->Id = Id;
    return l;
}

// Paper and survey axes are swapped: X and Y of the paper position become Y and X of the survey
// position, so a point at paper (10, 0) has survey (0, 10). The point goes to group 0, layer 0.
std::unique_ptr<TWexSurvey> Point(std::int32_t Number, const std::string& Name, double X = 0, double Y = 0) {
    TSurveyPtStruct r;
    r.Number = Number;
    r.PointName = Name;
    r.Position = {X, Y, 0};
    r.SurveyPos = {Y, X, 0};
    return TWexSurvey::Create(TDataProps{0, 0, 127, 1, 0, 0}, r, nullptr, false);
}

// Numbering follows the highest id, not the count of figures: three unnumbered lines get 0, 1 and
// 2, the fourth brings its own 10, and the fifth gets 11.
TEST(WexCanvas, IdsCountOnFromTheHighestSeen) {
    TWexCanvas c;
    std::vector<TWexData*> added;
    for (std::int32_t id : {-1, -1, -1, 10, -1}) {
        auto f = Line(id);
        added.push_back(f.get());
        c.AddData(std::move(f), false);
    }
    std::vector<std::int32_t> ids;
    for (TWexData* f : added) ids.push_back(f->Id);
    EXPECT_EQ(ids, (std::vector<std::int32_t>{0, 1, 2, 10, 11}));
    EXPECT_EQ(c.LastId, 11);
    EXPECT_EQ(c.LastAdded, added.back());
    EXPECT_EQ(c.GetLayerDataCount(ftLine, 0, true, 0), 5);
    EXPECT_EQ(c.GetDataCount(), 5);
}

TEST(WexCanvas, AttributeNumbersOnlyWhenAsked) {
    TWexCanvas c;
    // The counter moves only for figures added with the flag set. The three get 1, 0 and 2, so the
    // one in the middle uses up no number.
    for (bool number : {true, false, true}) {
        auto f = Line(-1);
        f->Attribute = std::make_unique<TAttributeData>();
        TWexData* p = f.get();
        c.AddData(std::move(f), number);
        EXPECT_EQ(p->Attribute->Number, number ? c.AttributeCounter : 0);
    }
    EXPECT_EQ(c.AttributeCounter, 2);
}

// A refused value raises no error and leaves the former one in place, so each check after a bad
// value expects the last good value or the default.
TEST(WexCanvas, SettersRefuseOutOfRangeValues) {
    TWexCanvas c;
    c.SetGroupScale(3, 0);
    EXPECT_EQ(c.GetGroupScale(3), 1.0);
    c.SetGroupScale(3, -2);
    EXPECT_EQ(c.GetGroupScale(3), 1.0);
    c.SetGroupScale(3, 0.5);
    EXPECT_EQ(c.GetGroupScale(3), 0.5);
    // 4 is just past the top of the range and 3 is its last value, so the pair pins the limit.
    c.SetLineWidthMode(4);
    EXPECT_EQ(c.LineWidthMode(), 0);
    c.SetLineWidthMode(3);
    EXPECT_EQ(c.LineWidthMode(), 3);
    // 0 and 20 lie on either side of the accepted levels; both leave the default of 3, while 19
    // below is still taken.
    for (int level : {0, 20}) {
        c.SetDisplayLevel(static_cast<std::uint8_t>(level));
        EXPECT_EQ(c.DisplayLevel(), 3);
    }
    c.SetDisplayLevel(19);
    EXPECT_EQ(c.DisplayLevel(), 19);
    c.SetSurveyDigits(7);
    EXPECT_EQ(c.SurveyDigits(), 3);
    EXPECT_EQ(c.GetPenColor(0), 0xFFFFFF);
    EXPECT_EQ(c.GetPenColor(1), 0xFF0000);
    EXPECT_EQ(c.GetPenColor(10), 0x000080);
}

TEST(WexCanvas, PaperKindAndPaperPerPixel) {
    TWexCanvas c;
    EXPECT_EQ(c.GetPaperSize(), A4);
    EXPECT_DOUBLE_EQ(c.GetPaperPerPixel(), 297.0 / 105);
    c.SetPaperSize(A1);
    EXPECT_EQ(c.PaperWidth(), 841);
    EXPECT_EQ(c.DrawingExtent, 841 * 6);
    EXPECT_DOUBLE_EQ(c.GetPaperPerPixel(), 841.0 / 105);
}

TEST(WexCanvas, AttributeFieldPropertiesListIsCreatedOnFirstUse) {
    TWexCanvas c;
    // -1 tells a list that was never made from an empty one, so callers must not take the count as
    // a size without checking it. Reading an entry at this stage gives null.
    EXPECT_EQ(c.GetAttFieldPropCount(), -1);
    EXPECT_EQ(c.GetAttFieldProp(0), nullptr);
    // The list grows as b, then a, b, then a, b, c: index 0 inserts at the front, and an index
    // beyond the end, here 9, appends.
    c.AddAttFieldProp(TAttFieldProp{"b"}, -1);
    c.AddAttFieldProp(TAttFieldProp{"a"}, 0);
    c.AddAttFieldProp(TAttFieldProp{"c"}, 9);
    ASSERT_EQ(c.GetAttFieldPropCount(), 3);
    EXPECT_EQ(c.GetAttFieldProp(0)->Name, "a");
    EXPECT_EQ(c.GetAttFieldProp(1)->Name, "b");
    EXPECT_EQ(c.GetAttFieldProp(2)->Name, "c");
    EXPECT_EQ(c.GetAttFieldProp(3), nullptr);
}

// All three figures share id 5, so only the search order decides. The line in group 1, layer 7
// wins over the one in group 2, layer 0, though it has the higher layer and was added later.
TEST(WexCanvas, FindDataByIdFollowsKindsThenGroupsThenLayers) {
    TWexCanvas c;
    auto late = Line(5, 2, 0);
    auto early = Line(5, 1, 7);
    auto text = Point(1, "p");  // a survey point with the same id
    text->Id = 5;
    TWexData* lateP = late.get();
    TWexData* earlyP = early.get();
    TWexData* surveyP = text.get();
    c.AddData(std::move(late), false);
    c.AddData(std::move(early), false);
    c.AddData(std::move(text), false);
    EXPECT_EQ(c.FindDataById(5, {ftLine}), earlyP);
    EXPECT_EQ(c.FindDataById(5, {ftAll}), earlyP);
    // Kinds are searched in the order the caller lists them, so putting survey points first
    // changes the answer.
    EXPECT_EQ(c.FindDataById(5, {ftSurveyPt, ftLine}), surveyP);
    EXPECT_EQ(c.FindDataById(5, {ftCircle}), nullptr);
    EXPECT_EQ(c.FindDataById(6, {ftAll}), nullptr);
    // ftAll leaves survey points out.
    auto alone = Point(2, "q");
    alone->Id = 9;
    c.AddData(std::move(alone), false);
    EXPECT_EQ(c.FindDataById(9, {ftAll}), nullptr);
    (void)lateP;
}

// Points are added out of numeric order, with 8 first. The cases ask for numbers near the low and
// the high end, one in a gap (5), one above the highest (13) and a negative one; the last three
// must give null.
TEST(WexCanvas, FindSurveyPointFromEitherEnd) {
    TWexCanvas c;
    for (std::int32_t n : {8, 2, 4, 6, 10, 12}) c.AddData(Point(n, "p" + std::to_string(n)), false);
    struct Case {
        std::int32_t number;
        const char* name;
    };
    for (const Case& k : {Case{2, "p2"}, Case{4, "p4"}, Case{10, "p10"}, Case{12, "p12"}, Case{5, nullptr},
                          Case{13, nullptr}, Case{-1, nullptr}}) {
        TWexSurvey* p = c.FindSurveyPoint(0, k.number);
        if (!k.name) {
            EXPECT_EQ(p, nullptr) << k.number;
            continue;
        }
        ASSERT_NE(p, nullptr) << k.number;
        EXPECT_EQ(p->GetPointName(), k.name);
    }
    // Number 2 exists in group 0 only, so the search must not stray into other groups.
    EXPECT_EQ(c.FindSurveyPoint(1, 2), nullptr);
}

// Names are compared without regard to case, but each keeps its own spelling. The first holder
// stays as it is, and later ones get (1), (2) and so on, so "KIJUN" becomes "KIJUN(1)" and "kijun"
// becomes "kijun(2)".
TEST(WexCanvas, RenameDuplicatesNumbersLaterNamesInSortedOrder) {
    TWexCanvas c;
    c.AddData(Point(1, "Kijun"), false);
    c.AddData(Point(2, "b"), false);
    c.AddData(Point(3, "KIJUN"), false);
    c.AddData(Point(4, "kijun"), false);
    EXPECT_TRUE(c.RenameDuplicates(0));
    std::vector<std::string> names;
    for (int i = 0; i < 4; ++i) names.push_back(static_cast<TWexSurvey*>(c.GetLayerData(ftSurveyPt, 0, i, 0))->GetPointName());
    EXPECT_EQ(names, (std::vector<std::string>{"Kijun", "b", "KIJUN(1)", "kijun(2)"}));
    // The new names are all different, so a second run finds nothing to rename and says so by
    // returning false.
    EXPECT_FALSE(c.RenameDuplicates(0));
}

TEST(WexCanvas, PaperAndSurveyCoordinatesRoundTrip) {
    TWexCanvas c;
    TSurveySeting& s = c.GetSurveySetting(2);
    s.PaperOrigin = {100, 50, 0};
    s.SurveyOrigin = {-12000.5, 3000.25, 0};
    // Lengths on paper are in millimetres and survey values in metres: 10 mm / 0.002 is 5000 mm,
    // or 5 m, which takes survey X from -12000.5 to -11995.5.
    c.SetGroupScale(2, 0.002);  // 1:500
    TCood q;
    c.PaperToSurvey(2, s.PaperOrigin, q, 255);
    EXPECT_DOUBLE_EQ(q.X, -12000.5);
    EXPECT_DOUBLE_EQ(q.Y, 3000.25);
    // 10 mm up the paper is 5 m along survey X at 1:500.
    c.PaperToSurvey(2, TCood{100, 60, 0}, q, 255);
    EXPECT_NEAR(q.X, -11995.5, 1e-9);
    EXPECT_NEAR(q.Y, 3000.25, 1e-9);
    // Turned groups must come back too. Rounding to 6 digits shifts a survey value by up to 0.0005
    // mm, which at 0.002 is 0.000001 mm on paper, well inside the tolerance of 1e-5.
    for (double angle : {0.0, 0.3, 2.0}) {
        s.Angle = angle;
        const TCood p{123.4, 56.7, 0};
        c.PaperToSurvey(2, p, q, 6);
        TCood back;
        c.SurveyToPaper(2, q, back);
        EXPECT_NEAR(back.X, p.X, 1e-5) << angle;
        EXPECT_NEAR(back.Y, p.Y, 1e-5) << angle;
    }
    // Halves round up at the digits asked.
    s.Angle = 0;
    s.PaperOrigin = {};
    s.SurveyOrigin = {};
    // At scale 1 a paper millimetre is 0.001 m, so 2.5 mm gives 0.0025 m, a half at three digits
    // that must go up to 0.003.
    c.SetGroupScale(2, 1);
    c.PaperToSurvey(2, TCood{0, 1.2345, 0}, q, 3);  // 0.0012345 m
    EXPECT_DOUBLE_EQ(q.X, 0.001);
    c.PaperToSurvey(2, TCood{0, 2.5, 0}, q, 3);
    EXPECT_DOUBLE_EQ(q.X, 0.003);
}

// Changing a group's origin or angle moves the paper position of points already in it, while
// changing digits or unit rewrites their survey values. GetPoint(1) reads the former and
// GetPoint(2) the latter.
TEST(WexCanvas, SurveySettingsMoveTheGroupsPoints) {
    TWexCanvas c;
    auto p = Point(1, "a", 10, 0);
    TWexSurvey* pp = p.get();
    c.AddData(std::move(p), false);
    c.SetSurveyAngle(0, kPi / 2);  // turned by -pi/2 about the origin
    EXPECT_NEAR(pp->GetPoint(1).X, 0, 1e-9);
    EXPECT_NEAR(pp->GetPoint(1).Y, -10, 1e-9);
    EXPECT_DOUBLE_EQ(c.GetSurveyAngle(0), kPi / 2);
    c.SetSurveyAngle(0, 0);
    EXPECT_NEAR(pp->GetPoint(1).X, 10, 1e-9);
    // The origin goes from (0, 0) to (5, 5), so the point at (10, 0) is carried along to (15, 5).
    c.SetPaperOrigin(0, TCood{5, 5, 0});
    EXPECT_NEAR(pp->GetPoint(1).X, 15, 1e-9);
    EXPECT_NEAR(pp->GetPoint(1).Y, 5, 1e-9);

    pp->SetPoint(2, TCood{1.23456, -1.23456, 0});
    // The digits are already 3 by default, so the test goes to 4 and back to make a real change.
    // 1.23456 becomes 1.2346 and then 1.235, and the negative value mirrors it.
    c.SetSurveyDigits(4);
    c.SetSurveyDigits(3);
    EXPECT_DOUBLE_EQ(pp->GetPoint(2).X, 1.235);
    EXPECT_DOUBLE_EQ(pp->GetPoint(2).Y, -1.235);
    // Unit 1 is feet of 0.3048 m, so the stored 1.235 becomes about 4.052. The rounded value is
    // what gets converted, not the one first set.
    c.SetSurveyUnit(1);
    EXPECT_NEAR(pp->GetPoint(2).X, 1.235 / 0.3048, 1e-9);
    c.SetSurveyUnit(1);  // no change, no conversion
    EXPECT_NEAR(pp->GetPoint(2).X, 1.235 / 0.3048, 1e-9);
}

// Listeners hear once per figure: two points moved by the origin and again by the angle give four
// shifts, and clearing the group gives two deletions. Setting the same angle again or clearing an
// empty group must stay silent.
TEST(WexCanvas, MovedAndClearedSurveyFiguresAreReported) {
    TWexCanvas c;
    std::vector<std::string> events;
    c.OnShiftingData = [&](TWexCanvas*, TWexData* Figure, TWexData* Old) {
        EXPECT_EQ(Old, nullptr);
        events.push_back("shift " + static_cast<TWexSurvey*>(Figure)->GetPointName());
    };
    c.OnDelData = [&](TWexCanvas* Sender, TWexData* Figure, TWexData*) {
        // Still in the container while it is reported.
        EXPECT_GT(Sender->GetGroupDataCount(Figure->Kind, Figure->Group, false), 0);
        events.push_back("del " + std::to_string(Figure->Kind));
    };
    c.AddData(Point(1, "a", 10, 0), false);
    c.AddData(Point(2, "b", 20, 0), false);
    c.SetPaperOrigin(0, TCood{5, 5, 0});
    c.SetSurveyAngle(0, kPi / 2);
    c.SetSurveyAngle(0, kPi / 2);  // no turn: nothing moves
    c.ClearSurveyGroup(1);         // an empty group: nothing goes
    c.ClearSurveyGroup(0);
    const std::string del = "del " + std::to_string(ftSurveyPt);
    EXPECT_EQ(events, (std::vector<std::string>{"shift a", "shift b", "shift a", "shift b", del, del}));
    EXPECT_EQ(c.GetGroupDataCount(ftSurveyPt, 0, false), 0);
}

// --- databases ------------------------------------------------------------------------

class WexCanvasDatabase : public ::testing::Test {
protected:
    // The process id and test name in the folder keep tests that run side by side apart, and
    // removing the folder first clears what a broken run left. The handler answers each message
    // with OK, so a refusal cannot stop the test at a dialog.
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("wex_canvas_db_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        previous_ = platform::ui::SetMessageHandler([this](const platform::ui::Message& m) {
            messages_.push_back(m.text);
            return platform::ui::kResultOk;
        });
    }
    void TearDown() override {
        // The handler refers to this fixture, so it has to be taken out before the fixture ends.
        platform::ui::SetMessageHandler(previous_);
        std::filesystem::remove_all(folder_);
    }

    // A survey database with three points (1, 2, 3), a lot over them through table
    // A_0001, a lot whose table is missing, and the usage rows given.
    std::string SurveyDatabase(const std::vector<int>& UsageIds, bool WithSvyType = true, bool Lock = true) {
        const std::string path = (folder_ / "survey.mdb").string();
        platform::db::Connection db(path, true);
        std::string pointColumns = "Num INTEGER, Name TEXT, X REAL, Y REAL, Z REAL";
        // Makes 28 columns, 0 to 27, because survey rows are read by column position as well as by
        // name. The added columns have no type, so they can hold numbers, text or null alike.
        for (int i = 5; i < 28; ++i) pointColumns += ", c" + std::to_string(i);
        db.Execute(("CREATE TABLE SurveyPt (" + pointColumns + ")").c_str());
        // Stored out of order, so the points come in by number only through the ORDER BY of the
        // reader.
        for (int n : {3, 1, 2}) {
            std::string row = std::to_string(n) + ", 'P" + std::to_string(n) + "', " + std::to_string(n * 10) + ", " +
                              std::to_string(n * 20) + ", 1.5";
            for (int i = 5; i < 28; ++i) row += i == 12 ? ", NULL" : i == 27 ? ", '\"\"'" : ", 0";
            db.Execute(("INSERT INTO SurveyPt VALUES (" + row + ")").c_str());
        }
        // A row whose number is no number is left out.
        db.Execute("INSERT INTO SurveyPt (Num, Name) VALUES ('x', 'bad')");
        std::string areaColumns = "Name TEXT";
        for (int i = 1; i < 34; ++i) areaColumns += ", a" + std::to_string(i);
        db.Execute(("CREATE TABLE SurveyArea (" + areaColumns + ")").c_str());
        for (const auto& [name, table] : {std::pair{"L1", 1}, std::pair{"L2", 2}}) {
            std::string row = std::string("'") + name + "'";
            // Column 24 holds the number of the lot's corner table: L1 points to A_0001, made
            // below, and L2 to a table 2 that is never made.
            for (int i = 1; i < 34; ++i) row += i == 24 ? ", " + std::to_string(table) : i == 25 ? ", '\"\"'" : ", 0";
            db.Execute(("INSERT INTO SurveyArea VALUES (" + row + ")").c_str());
        }
        db.Execute("CREATE TABLE A_0001 (PtNum INTEGER)");
        db.Execute("INSERT INTO A_0001 VALUES (1), (2), (3)");
        // The short form has only the first two columns, which makes a writable link add the other
        // three.
        db.Execute(WithSvyType ? "CREATE TABLE Usesing (PcID INTEGER, PcName TEXT, SvyType INTEGER, SvyPt INTEGER, "
                                 "SvyArea INTEGER)"
                               : "CREATE TABLE Usesing (PcID INTEGER, PcName TEXT)");
        for (int id : UsageIds) db.Execute(("INSERT INTO Usesing (PcID, PcName) VALUES (" + std::to_string(id) + ", 'x')").c_str());
        db.Execute("CREATE TABLE SvyType (TypeName TEXT)");
        db.Execute("INSERT INTO SvyType VALUES ('k0'), ('k1')");
        // An empty file is enough, as linking only asks whether it exists. With it the usage rows
        // count as live; without it they are wiped as stale.
        if (Lock) std::ofstream(folder_ / "survey.ldb") << "";
        return path;
    }

    // Without Attrs one of the four required tables is missing, which gives a file that must be
    // refused.
    std::string AttributeDatabase(bool WithAttrs) {
        const std::string path = (folder_ / "attr.mdb").string();
        platform::db::Connection db(path, true);
        db.Execute("CREATE TABLE Title (A TEXT)");
        db.Execute("CREATE TABLE Figures (FigureName TEXT, TableName TEXT)");
        db.Execute("INSERT INTO Figures VALUES ('Road', 'T_ROAD'), ('River', 'T_RIVER')");
        db.Execute("CREATE TABLE FIDs (FID INTEGER)");
        if (WithAttrs) db.Execute("CREATE TABLE Attrs (A TEXT)");
        return path;
    }

    // Opens the file read-only and apart from the container, so looking at the rows does not
    // change them. The sorting makes the result independent of the order in which numbers were
    // taken.
    static std::vector<std::int64_t> UsageIds(const std::string& Path) {
        platform::db::AdoConnection c;
        c.ConnectionString = "Data Source=" + Path + ";";
        c.ReadOnly = true;
        c.Open();
        platform::db::AdoDataSet d(c);
        d.CommandText = "SELECT * FROM Usesing ORDER BY PcID";
        d.Open();
        std::vector<std::int64_t> ids;
        for (; !d.Eof(); d.Next()) ids.push_back(d.FieldByName("PcID").AsInteger());
        return ids;
    }

    // Read in binary mode, so that a comparison covers each byte without any line-end conversion.
    static std::string Bytes(const std::string& Path) {
        std::ifstream in(Path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::filesystem::path folder_;
    std::vector<std::string> messages_;
    platform::ui::MessageHandler previous_;
};

// Numbers 1, 2 and 4 are in use and the lock file keeps them alive, so the link takes 3, the first
// gap, rather than 5.
TEST_F(WexCanvasDatabase, LinkReadsPointsAndLotsAndTakesTheFirstFreeUsageSlot) {
    const std::string path = SurveyDatabase({1, 2, 4});
    TWexCanvas c;
    c.LinkSurveyDatabase(3, path);
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(c.GetSurveyDatabasePath(3), path);
    EXPECT_EQ(UsageIds(path), (std::vector<std::int64_t>{1, 2, 3, 4}));
    // Four rows were stored, but the one with 'x' for its number makes no point.
    ASSERT_EQ(c.GetLayerDataCount(ftSurveyPt, 3, false, 0), 3);
    EXPECT_EQ(c.FindSurveyPoint(3, 2)->GetPointName(), "P2");
    // Points from a database carry the reserved id instead of one from the container's own
    // counting.
    EXPECT_EQ(c.FindSurveyPoint(3, 2)->Id, kReservedId);
    // The lot whose point table is missing is skipped.
    ASSERT_EQ(c.GetLayerDataCount(ftSurveyArea, 3, false, 0), 1);
    auto* lot = static_cast<TWexKakuti*>(c.GetLayerData(ftSurveyArea, 3, 0, 0));
    EXPECT_EQ(lot->GetText(0), "L1");
    EXPECT_EQ(lot->GetVertexCount(), 3);
    EXPECT_EQ(c.GetSurveySetting(3).KindNames[1], "k1");

    // A point that moves gives its lot a new area, posted into the lot's row.
    c.FindSurveyPoint(3, 1)->SetPoint(2, TCood{0, 100, 0});
    ASSERT_FALSE(lot->GetText(3).empty());
    {
        platform::db::AdoConnection a;
        a.ConnectionString = "Data Source=" + path + ";";
        a.ReadOnly = true;
        a.Open();
        platform::db::AdoDataSet d(a);
        d.CommandText = "SELECT * FROM SurveyArea WHERE Name = 'L1'";
        d.Open();
        ASSERT_FALSE(d.Eof());
        const std::string posted = d.Field(3).AsString();
        EXPECT_FALSE(posted.empty());
        // The posted text need only be the beginning of the lot's own text, which may go on after
        // it.
        EXPECT_EQ(lot->GetText(3).rfind(posted, 0), 0u) << lot->GetText(3);
    }
    c.LinkSurveyDatabase(3, path);  // the same path again opens nothing
    EXPECT_EQ(UsageIds(path), (std::vector<std::int64_t>{1, 2, 3, 4}));
    // The empty path must take away the figures as well as the link, and delete only this
    // container's usage row: 3 goes, while 1, 2 and 4 stay.
    c.LinkSurveyDatabase(3, "");
    EXPECT_EQ(c.GetLayerDataCount(ftSurveyPt, 3, false, 0), 0);
    EXPECT_EQ(c.GetSurveyDatabasePath(3), "");
    EXPECT_EQ(UsageIds(path), (std::vector<std::int64_t>{1, 2, 4}));
}

// No lock file exists, so rows 5 and 6 are wiped before the link takes its number, and that number
// is 1. The table also starts without the three Svy columns.
TEST_F(WexCanvasDatabase, WithoutLockFileStaleUsageRowsGoAndMissingColumnsAreAdded) {
    const std::string path = SurveyDatabase({5, 6}, false, false);
    {
        TWexCanvas c;
        c.LinkSurveyDatabase(0, path);
        EXPECT_EQ(UsageIds(path), (std::vector<std::int64_t>{1}));
    }
    // The container's end took its row away.
    EXPECT_TRUE(UsageIds(path).empty());
    platform::db::AdoConnection a;
    a.ConnectionString = "Data Source=" + path + ";";
    a.Open();
    platform::db::AdoDataSet d(a);
    d.CommandText = "SELECT * FROM Usesing";
    d.Open();
    for (const char* column : {"SvyType", "SvyPt", "SvyArea"}) EXPECT_GE(d.FindField(column), 0) << column;
}

// Covers both refusals. The lock file matters for the first: without it the eight rows would be
// wiped as stale and the link would succeed.
TEST_F(WexCanvasDatabase, RefusalsLeaveTheGroupUnlinked) {
    const std::string full = SurveyDatabase({1, 2, 3, 4, 5, 6, 7, 8});
    TWexCanvas c;
    c.LinkSurveyDatabase(0, full);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0], full + "への接続ユーザー数が最大値(8ﾕｰｻﾞｰ)を超えてしまいます\nDBリンクに接続できませんでした");
    EXPECT_EQ(c.GetSurveyDatabasePath(0), "");
    EXPECT_EQ(c.GetLayerDataCount(ftSurveyPt, 0, false, 0), 0);

    const std::string attr = AttributeDatabase(true);  // not a survey database
    // This file has the four attribute tables but none of the survey ones, so it fails at the
    // trial, before any usage row is touched.
    c.LinkSurveyDatabase(0, attr);
    ASSERT_EQ(messages_.size(), 2u);
    EXPECT_EQ(messages_[1], "Mepの測量データベースとして認識できません");
    EXPECT_EQ(c.GetSurveyDatabasePath(0), "");
}

// The setup invites each write that linking can do: no lock file, so rows would be wiped, and
// missing columns that would be added. A read-only link must do neither, take no usage number, and
// still read the three points.
TEST_F(WexCanvasDatabase, ReadOnlyLinksLeaveTheFileAsItWas) {
    const std::string path = SurveyDatabase({1, 2, 4}, false, false);
    const std::string before = Bytes(path);
    {
        TWexCanvas c;
        c.DatabaseReadOnly = true;
        c.LinkSurveyDatabase(0, path);
        EXPECT_EQ(c.GetLayerDataCount(ftSurveyPt, 0, false, 0), 3);
        // Moving a point would post a lot's new area text: refused, silently.
        c.FindSurveyPoint(0, 1)->SetPoint(2, TCood{0, 0, 0});
        c.LinkSurveyDatabase(0, "");
    }
    EXPECT_EQ(Bytes(path), before);
}

TEST_F(WexCanvasDatabase, AttributeDatabaseNeedsItsFourTables) {
    TWexCanvas c;
    c.LinkAttributeDatabase(AttributeDatabase(false));
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0], "MepのSXF属性データベースとして認識できません");
    EXPECT_FALSE(c.HasAttributeDatabase());
    EXPECT_EQ(c.GetAttributeTableName("Road"), "");

    // The helper creates its tables anew, so the refused file has to go before it can build the
    // complete one under the same name.
    std::filesystem::remove(folder_ / "attr.mdb");
    const std::string path = AttributeDatabase(true);
    c.LinkAttributeDatabase(path);
    EXPECT_TRUE(c.HasAttributeDatabase());
    EXPECT_EQ(c.GetAttributeDatabasePath(), path);
    EXPECT_EQ(c.GetAttributeTableName("River"), "T_RIVER");
    // An unknown figure name gives an empty string, the same answer as with no database linked at
    // all.
    EXPECT_EQ(c.GetAttributeTableName("Sea"), "");
    c.LinkAttributeDatabase("");
    EXPECT_FALSE(c.HasAttributeDatabase());
}

}  // namespace
}  // namespace tallis
