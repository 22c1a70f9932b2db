/*
 * Exercises survey points and land lots through creation, change, linking, stream round trips and
 * filling from database rows. Small helpers build points and a three-corner lot, whose survey area
 * is 10 × 20 / 2 = 100, and the tests change one side of the point-lot link and check the other. A
 * change of a point's survey position reaches the area text of its lots, while a change of its
 * paper position carries its own texts along. Stream tests write a record, rewind and read it
 * back; the database test uses an in-memory row that also collects posted area texts.
 */
#include "cad/wexformat/model/wex_survey.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "cad/wexformat/model/wex_figures.h"
#include "cad/wexformat/model/wex_stream.h"
#include "cad/wexformat/model/wex_settings.h"
#include "platform/ui/message_sink.h"

namespace tallis {
namespace {

using platform::vcl::TMemoryStream;

const TDataProps kProps{3, 0, 127, 1, 0, 0};

// The paper position is a tenth of the survey position, so a test can tell which of the two a call
// has changed. Null settings leave the point without text frames.
std::unique_ptr<TWexSurvey> Point(std::int32_t Number, double X, double Y, double Z = 0, std::uint8_t Decimals = 2) {
    TSurveyPtStruct r;
    r.Number = Number;
    r.Position = {X / 10, Y / 10, 0};
    r.SurveyPos = {X, Y, Z};
    r.Decimals = Decimals;
    return TWexSurvey::Create(kProps, r, nullptr, false);
}

TEST(WexSurvey, HeightTextFollowsTheDecimalsAndRealChanges) {
    struct Case {
        double z;
        std::uint8_t decimals;
        const char* text;
    };
    // 12.5 and -0.125 are exact in binary, so these are true ties: halves go away from zero, where
    // rounding to even would give "12" and "-0.12".
    for (const Case& c : {Case{12.5, 3, "12.500"}, Case{12.5, 0, "13"}, Case{-0.125, 2, "-0.13"}})
        EXPECT_EQ(Point(1, 0, 0, c.z, c.decimals)->GetRecord().HeightText, c.text);
    auto p = Point(1, 0, 0, 12.5, 3);
    // A marker that formatting could not produce shows whether the text was rebuilt. A height
    // change of 0.0000001 leaves it alone; a change of 0.01 replaces it, using the point's three
    // decimals.
    p->Record.HeightText = "kept";
    p->SetPoint(2, TCood{0, 0, 12.5000001});
    EXPECT_EQ(p->GetRecord().HeightText, "kept");
    p->SetPoint(2, TCood{0, 0, 12.51});
    EXPECT_EQ(p->GetRecord().HeightText, "12.510");
    EXPECT_EQ(FormatThousands2(1234567.891), "1,234,567.89");
    EXPECT_EQ(FormatThousands2(100), "100.00");
}

TEST(WexSurvey, MovingThePaperPositionCarriesTheTexts) {
    auto p = Point(7, 10, 20);
    TSurveySeting settings = DefaultSurveySeting();
    p->SetDefaultTextPos(0, settings.PointLabelSettings[0].Base);
    // Paper position (1, 2) plus the default offset of (-1, +1) for this text.
    EXPECT_EQ(p->GetTextPos(0).X, 1 - 1);
    EXPECT_EQ(p->GetTextPos(0).Y, 2 + 1);
    // With angle 0 this is a plain shift: the text goes from X 0 to 5 and the point from Y 2 to 7.
    p->RotateMove(TCood{}, 5, 5, 0);
    EXPECT_EQ(p->GetTextPos(0).X, 5);
    EXPECT_EQ(p->GetPoint(1).Y, 7);
    EXPECT_EQ(p->GetPoint(2).Y, 20);  // the survey position stays
    EXPECT_EQ(p->GetText(0), "7");
    EXPECT_EQ(p->GetText(4), "");
}

struct Lot {
    // The lot refers to these points by raw address. Each point has its own heap allocation, so
    // moving the struct or growing the vector keeps those addresses valid.
    std::vector<std::unique_ptr<TWexSurvey>> points;
    std::unique_ptr<TWexKakuti> lot;
};

Lot Triangle(const std::string& AreaText) {
    Lot l;
    l.points.push_back(Point(1, 0, 0));
    l.points.push_back(Point(2, 10, 0));
    l.points.push_back(Point(3, 0, 20));
    std::vector<TWexSurvey*> v;
    for (auto& p : l.points) v.push_back(p.get());
    TKakutiStruct r;
    r.LotName = "L";
    r.AreaText = AreaText;
    const TSurveySeting settings = DefaultSurveySeting();
    // Passing settings is what links the lot and registers it with its points; without them the
    // tests on GetLot and on area updates would have nothing to follow.
    l.lot = TWexKakuti::Create(TDataProps{3, 9, 1, 1, 0, 0}, r, v, &settings, false);
    return l;
}

TEST(WexKakuti, AreaTextKeepsItsUnit) {
    struct Case {
        const char* before;
        const char* after;
    };
    // The old number is dropped and whatever follows it is kept as the unit, so "5ft^u2" becomes
    // "100.00ft^u2"; an empty text gets the default unit.
    for (const Case& c : {Case{"", "100.00㎡"}, Case{"5ft^u2", "100.00ft^u2"}}) {
        Lot l = Triangle(c.before);
        EXPECT_TRUE(l.lot->UpdateArea(false));
        EXPECT_EQ(l.lot->GetText(3), c.after);
        EXPECT_EQ(l.lot->Layer, 0);
    }
    // The given text survives creation although the corners enclose 100, so the check below
    // compares against a value that no calculation here yields.
    Lot flat = Triangle("12.34㎡");
    // SetPoint recomputes the lot's area by itself. The corners (0,0), (10,0) and (20,0) enclose
    // nothing, and a zero area leaves the old text in place.
    flat.points[2]->SetPoint(2, TCood{20, 0, 0});  // all three on one line
    EXPECT_EQ(flat.lot->GetText(3), "12.34㎡");
}

TEST(WexKakuti, PointsAndLotsForgetEachOther) {
    Lot l = Triangle("");
    EXPECT_EQ(l.points[0]->GetLotCount(), 1);
    // Index 3 wraps to the first of three corners and -1 to the last.
    EXPECT_EQ(l.lot->GetVertex(3), l.points[0].get());
    EXPECT_EQ(l.lot->GetVertex(-1), l.points[2].get());
    // After an exchange each point names the lot that now holds it.
    Lot other = Triangle("");
    l.lot->Exchange(*other.lot);
    EXPECT_EQ(l.points[0]->GetLot(0), other.lot.get());
    EXPECT_EQ(other.points[0]->GetLot(0), l.lot.get());
    // Swapping back returns each lot to its own points, which the destruction checks below depend
    // on.
    other.lot->Exchange(*l.lot);
    EXPECT_EQ(l.points[0]->GetLot(0), l.lot.get());
    // Destroying the point takes it out of the lot's corners, so three become two and no dangling
    // pointer stays behind.
    l.points.erase(l.points.begin() + 1);
    EXPECT_EQ(l.lot->GetVertexCount(), 2);
    l.lot.reset();
    EXPECT_EQ(l.points[0]->GetLotCount(), 0);
}

// Replaces the stream's content with one record and rewinds, so the caller can read at once; the
// result is the record's size in bytes.
std::int32_t Written(const TWexData& F, TMemoryStream& S) {
    S.Clear();
    EXPECT_TRUE(F.WriteToStream(&S, 0));
    S.SetPosition(0);
    return static_cast<std::int32_t>(S.GetSize());
}

TEST(WexKakuti, HiddenLotAndMissingCornersOnTheWayThroughAFile) {
    // Collects the messages raised while it exists, so that their number and wording can be
    // checked.
    platform::ui::ScriptedMessages script;
    Lot l = Triangle("");
    l.lot->Visible = 0;
    // A corner that is no survey point any more is left out, not stored as -1.
    l.lot->Vertices.push_back(nullptr);
    TMemoryStream s;
    // The write still succeeds with a null corner; the problem is reported by message alone.
    Written(*l.lot, s);
    ASSERT_EQ(script.Shown().size(), 1u);
    EXPECT_EQ(script.Shown()[0].text, "画地\"L\"は測点異常のため正常に書き出せませんでした");
    const auto* bytes = reinterpret_cast<const unsigned char*>(s.Memory());
    EXPECT_EQ(bytes[1], 1);  // the layer byte of a hidden lot
    // The corner count, low byte first: three, though the lot holds four entries.
    EXPECT_EQ(bytes[13] | bytes[14] << 8, 3);
    std::map<std::int32_t, TWexSurvey*> byNumber;
    for (auto& p : l.points) byNumber[p->Record.Number] = p.get();
    const TSurveySeting settings = DefaultSurveySeting();
    const TSurveyPointLookup lookup = [&](std::uint8_t, std::int32_t N) {
        auto it = byNumber.find(N);
        return it == byNumber.end() ? nullptr : it->second;
    };
    std::int32_t maxAttr = 0;
    TCommonRecord common;
    // The common part has to be consumed first, as ReadKakutiRecord starts at the class part that
    // follows it.
    ReadCommonRecord(&s, 7, common, maxAttr);
    auto back = ReadKakutiRecord(&s, common, lookup, &settings);
    ASSERT_TRUE(back);
    EXPECT_EQ(s.GetPosition(), s.GetSize());
    EXPECT_EQ(back->Visible, 0);
    EXPECT_EQ(back->Layer, 0);
    EXPECT_EQ(back->GetVertexCount(), 3);
    // The lot read back registers with the same points, so this one now belongs to two lots.
    EXPECT_EQ(l.points[1]->GetLotCount(), 2);
    // A corner the drawing lacks costs the lot.
    byNumber.erase(2);
    s.SetPosition(0);
    ReadCommonRecord(&s, 7, common, maxAttr);
    EXPECT_EQ(ReadKakutiRecord(&s, common, lookup, &settings), nullptr);
    // One message from the write and one from the failed read; the successful read in between
    // added none.
    ASSERT_EQ(script.Shown().size(), 2u);
    EXPECT_EQ(script.Shown()[1].text, "画地 L は測点異常により作成できません");
    // Without a drawing the numbers are kept and written again.
    s.SetPosition(0);
    auto unlinked = ReadFigureRecord(&s, ftSurveyArea, 7, maxAttr, true);
    ASSERT_TRUE(unlinked);
    TMemoryStream again;
    Written(*unlinked, again);
    // Equal sizes show that the unlinked lot writes as many corners as it read.
    EXPECT_EQ(again.GetSize(), s.GetSize());
}

TEST(WexSurvey, RecordWritesTheSecondNumberOnlyWhenThereIsOne) {
    TMemoryStream s;
    for (std::int32_t alt : {0, 4}) {
        auto p = Point(1, 1, 2, 3);
        p->Record.AltNumber = alt;
        p->Record.Text3 = "  t3 ";
        const std::int32_t size = Written(*p, s);
        const auto* bytes = reinterpret_cast<const unsigned char*>(s.Memory());
        // The top bit of this byte tells the reader whether a second number follows. In both cases
        // the reader must end exactly at the record's size.
        EXPECT_EQ(bytes[12] & 0x80, alt ? 0x80 : 0);
        std::int32_t maxAttr = 0;
        auto back = ReadFigureRecord(&s, ftSurveyPt, 7, maxAttr, true);
        ASSERT_TRUE(back);
        EXPECT_EQ(s.GetPosition(), size);
        auto& b = static_cast<TWexSurvey&>(*back);
        EXPECT_EQ(b.GetIntParam(2), alt);
        // The blanks around the text do not survive the round trip.
        EXPECT_EQ(b.GetRecord().Text3, "t3");
        EXPECT_EQ(b.GetPoint(2).Z, 3);
    }
    auto reserved = Point(1, 0, 0);
    reserved->Id = kReservedId;
    s.Clear();
    EXPECT_FALSE(reserved->WriteToStream(&s, 0));
    EXPECT_EQ(s.GetSize(), 0);
}

// A row of fixed values by column position, "GroupCode" and "Bpnt" by name.
class TFakeRow : public TSurveyRow {
public:
    // A column without an entry counts as null and reads as 0 or an empty string. Numeric reads
    // parse the text, so an entry that is no number throws.
    std::map<int, std::string> Values;
    // Maps a name to a column position; the value itself still has to be put in Values under that
    // position.
    std::map<std::string, int> Names;
    std::vector<std::pair<std::string, std::string>> Posted;
    bool IsNull(int Column) const override { return !Values.count(Column); }
    std::int64_t AsInteger(int Column) const override { return std::stoll(Get(Column, "0")); }
    double AsFloat(int Column) const override { return std::stod(Get(Column, "0")); }
    bool AsBoolean(int Column) const override { return Get(Column, "0") != "0"; }
    std::string AsString(int Column) const override { return Get(Column, ""); }
    int ColumnIndex(const std::string& Name) const override {
        auto it = Names.find(Name);
        return it == Names.end() ? -1 : it->second;
    }
    bool PostAreaText(const std::string& LotName, const std::string& Text) override {
        Posted.emplace_back(LotName, Text);
        return true;
    }

private:
    std::string Get(int Column, const char* Default) const {
        auto it = Values.find(Column);
        return it == Values.end() ? Default : it->second;
    }
};

TEST(WexSurvey, DatabaseRowsFillPointsAndLotsAndTakeTheAreaBack) {
    const TSurveySeting settings = DefaultSurveySeting();
    const TSurveyConverter toPaper = [](std::uint8_t, const TCood& S) { return TCood{S.X / 10, S.Y / 10, 0}; };
    // Declared before the points, so the rows outlive the points that keep raw pointers to them.
    std::vector<std::unique_ptr<TFakeRow>> rows;
    std::vector<std::unique_ptr<TWexSurvey>> points;
    const double xy[3][2] = {{0, 0}, {10, 0}, {0, 20}};
    for (int i = 0; i < 3; ++i) {
        auto row = std::make_unique<TFakeRow>();
        row->Values = {{0, std::to_string(i + 1)}, {1, "P"}, {2, std::to_string(xy[i][0])},
                       {3, std::to_string(xy[i][1])}, {4, "1.25"}, {10, "1"}, {14, "1"}, {15, "2"}, {16, "90"},
                       {27, "'N1'"}};
        points.push_back(TWexSurvey::CreateFromRow(3, settings, row.get(), toPaper));
        // Moving the unique_ptr does not move the row, so the pointer handed to the point stays
        // valid.
        rows.push_back(std::move(row));
    }
    const TWexSurvey& p = *points[1];
    EXPECT_EQ(p.Id, kReservedId);
    EXPECT_EQ(p.LineType, 127);
    EXPECT_EQ(p.GetPoint(1).X, 1);
    EXPECT_EQ(p.GetTextPos(0).X, 2);
    // The row gives the angle as 90 degrees; the point holds radians.
    EXPECT_NEAR(p.GetTextAngle(0), kPi2, 1e-12);
    // 1.25 at one decimal is another exact tie and goes up to 1.3.
    EXPECT_EQ(p.GetRecord().HeightText, "1.3");
    // The row's value is 'N1' in single quotes, which are stripped.
    EXPECT_EQ(p.Name, "N1");

    TFakeRow lotRow;
    lotRow.Values = {{0, "L"}, {3, "0"}, {9, "1"}, {10, "1"}, {11, "1"}, {12, "0"}, {29, "5"}, {30, "6"},
                     {31, "3"}, {25, "'A'"}};
    lotRow.Names = {{"Bpnt", 7}};
    lotRow.Values[7] = "2";
    std::vector<TWexSurvey*> v;
    for (auto& q : points) v.push_back(q.get());
    auto lot = TWexKakuti::CreateFromRow(3, v, settings, &lotRow);
    // Taken from the row's "0" with the default unit added; the area of 100 is not worked out
    // until UpdateArea.
    EXPECT_EQ(lot->GetText(3), "0㎡");
    EXPECT_EQ(lot->GetRecord().BaseAlign, 2);
    // The paper corners have X 0, 1 and 0, so 0.5 is the middle of their range, not their mean of
    // 1/3.
    EXPECT_EQ(lot->GetRecord().BasePoint.X, 0.5 + 5);  // the centre plus the offset
    EXPECT_EQ(lot->Name, "A");
    EXPECT_EQ(points[0]->GetLotCount(), 1);
    ASSERT_TRUE(lot->UpdateArea(false));
    ASSERT_EQ(lotRow.Posted.size(), 1u);
    EXPECT_EQ(lotRow.Posted[0].first, "L");
    // The row receives the bare number, without the unit that the lot's own text carries.
    EXPECT_EQ(lotRow.Posted[0].second, "100.00");
}

}  // namespace
}  // namespace tallis
