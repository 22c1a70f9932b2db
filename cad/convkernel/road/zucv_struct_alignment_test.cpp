// The alignments of a horizontal structure: editing, the parts they are kept in, and an
// empty alignment that must read back.
#include "cad/convkernel/road/zucv_struct_alignment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cad/convkernel/base/text_conv.h"
#include "cad/convkernel/road/zucv_road_testing.h"
#include "cad/convkernel/road/zucv_struct_document.h"

namespace {

std::string Text(const CString& s) { return static_cast<const char*>(s); }

CDPointArray Points(std::initializer_list<DPoint> points) {
    CDPointArray out;
    for (const DPoint& p : points) out.Add(p);
    return out;
}

// Writes both alignments into a structure file and reads them back into fresh ones.
struct RoundTrip {
    // The headers must be set before saving, since SetValue refuses a part whose header does not
    // pass. The checks are EXPECT and not ASSERT because a fatal assertion cannot return from a
    // constructor, so a failed step is recorded and the rest still runs.
    RoundTrip(const CZuCvStructHorAlignment& h, const CZuCvStructVerAlignment& v, const std::string& path) {
        CZuStructDocument document;
        document.GetInfoXmlDocument()->SetHeaderInfo();
        for (CZuZipXmlDocument* part : {document.GetAlignmentHXml(), document.GetAlignmentVXml(), document.GetStructXml()})
            part->SetHeaderInfo();
        EXPECT_EQ(h.GetValue(*document.GetAlignmentHXml()), 1);
        EXPECT_EQ(v.GetValue(*document.GetAlignmentVXml()), 1);
        EXPECT_EQ(document.SaveDocument(path.c_str()), 1);
        CZuStructDocument read;
        EXPECT_EQ(read.LoadDocument(path.c_str()), 1);
        horizontalResult = horizontal.SetValue(*read.GetAlignmentHXml());
        verticalResult = vertical.SetValue(*read.GetAlignmentVXml());
    }
    CZuCvStructHorAlignment horizontal;
    CZuCvStructVerAlignment vertical;
    // -1 is neither of the results SetValue gives, so a value left unassigned cannot pass for
    // success or failure.
    int horizontalResult = -1;
    int verticalResult = -1;
};

}  // namespace

// Covers the unset base distance, the building of segments from points, the length, and moves that
// count as no change.
TEST(StructAlignmentTest, HorizontalCourse) {
    CZuCvStructHorAlignment h;
    double base = 0.0;
    EXPECT_EQ(h.GetBaseDist(base), 0);
    h.SetBaseDist(12.5);
    // Zero and negative distances are refused without touching the 12.5 set before.
    h.SetBaseDist(0.0);
    h.SetBaseDist(-5.0);
    ASSERT_EQ(h.GetBaseDist(base), 1);
    EXPECT_EQ(base, 12.5);

    // Expected segments are the distinct points less one, and none for a single point.
    struct Case {
        CDPointArray points;
        int segments;
    };
    Case cases[] = {
        {Points({{0, 0}, {0, 0}, {10, 0}}), 1},
        {Points({{0, 0}, {10, 0}, {10, 10}, {0, 0}}), 2},  // the closing point repeats the first
        {Points({{5, 5}}), 0},
    };
    for (Case& c : cases) {
        h.SetAlignment(c.points);
        EXPECT_EQ(h.GetCount(), c.segments);
        // The first case starts with 12.5 still set, so this shows that SetAlignment unsets it.
        EXPECT_EQ(h.GetBaseDist(base), 0);
    }
    h.SetAlignment(Points({{0, 0}, {30, 40}, {30, 50}}));
    // The segments are 50 long (a 30 by 40 right triangle) and 10 long, together 60.
    EXPECT_DOUBLE_EQ(h.GetTotalLength(), 60.0);
    CDPointArray course;
    ASSERT_EQ(h.GetAlignment(course), 1);
    EXPECT_EQ(course.GetCount(), 3);

    CZuCvStructHorAlignment moved = h;
    EXPECT_TRUE(moved == h);
    const DPoint zero{0, 0};
    const DPoint shift{1, 2};
    // 360 and -720 both fold to 0 degrees, so Rote reports no change and the coordinates stay bit
    // for bit equal, as the comparison below requires.
    EXPECT_EQ(moved.Rote(&zero, 360.0), 0);
    EXPECT_EQ(moved.Rote(&zero, -720.0), 0);
    EXPECT_EQ(moved.Prll(&zero), 0);
    EXPECT_TRUE(moved == h);
    EXPECT_EQ(moved.Prll(&shift), 1);
    EXPECT_EQ(moved.GetElem(0)->start.y, 2.0);
    EXPECT_EQ(moved.Rote(&zero, 90.0), 1);
    // The start was moved from (0, 0) to (1, 2), and a quarter turn about the origin takes it to
    // (-2, 1). The tolerance allows for rounding in the rotation.
    EXPECT_NEAR(moved.GetElem(0)->start.x, -2.0, 1e-12);
    CZuCvStructHorAlignment nudged = h;
    HorElem* e = const_cast<HorElem*>(nudged.GetElem(1));
    // Raises one coordinate by the smallest step a double can take, to prove that the comparison
    // uses no tolerance. The const_cast is needed because GetElem gives a pointer to const.
    e->end.y = std::nextafter(e->end.y, 1e9);
    EXPECT_FALSE(nudged == h);
}

// Follows ids through a deletion, then checks which edits raise events, the scaling and the copy.
TEST(StructAlignmentTest, GradePointsKeepTheirIds) {
    road_testing::RecordingSubject subject;
    CZuCvStructVerAlignment v(&subject);
    for (double x : {0.0, 10.0, 20.0}) v.AddElem(DPoint{x, x / 10});
    const std::uint32_t first = v.GetVertAlignHash(0);
    const std::uint32_t third = v.GetVertAlignHash(2);
    EXPECT_NE(first, 0u);
    v.DeleteElem(1);
    EXPECT_EQ(v.GetVertAlignHash(0), first);
    // The third point has moved from index 2 to index 1 and brought its id along.
    EXPECT_EQ(v.GetVertAlignHash(1), third);
    EXPECT_EQ(v.GetVertAlignHash(5), 0u);
    // Three additions and one deletion have happened by now, none of which sends an event.
    EXPECT_TRUE(subject.recorder.events.empty());
    v.SetElemHeight(1, 7.0);
    EXPECT_EQ(v.GetElem(1)->point.y, 7.0);
    EXPECT_EQ(subject.recorder.events, (std::vector<std::pair<int, int>>{{0, 0}}));
    // Two points are left, so 2 is the first index outside.
    EXPECT_THROW(v.SetElemHeight(2, 1.0), std::invalid_argument);
    const DPoint scale{2, 3};
    const DPoint about{10, 0};
    v.Zoom(&scale, &about);
    // The point was at (20, 7): x becomes 10 + 2 * (20 - 10) = 30 and y becomes 0 + 3 * 7 = 21.
    EXPECT_EQ(v.GetTotalDistX(1), 30.0);
    EXPECT_EQ(v.GetElem(1)->point.y, 21.0);

    CZuCvStructVerAlignment copy(v);
    EXPECT_TRUE(copy == v);
    EXPECT_NE(copy.GetElem(0), v.GetElem(0));  // no shared grade points
}

// The id of a new grade point hashes the time, the count and the previous id; an id
// that another grade point already holds is made again.
TEST(StructAlignmentTest, NewIdsNeverClash) {
    road_testing::RouteFolder folder;
    road_testing::FixedClock clock;
    const std::time_t at = 1714523400;
    // With the time held still, the count and the previous id are all that can vary in the hashed
    // text. Both profiles below start with count 0 and previous id 0, so their first ids agree.
    CZuCvStructVerAlignment::SetHashClockForTesting([at] { return at; });
    CZuCvStructVerAlignment a;
    CZuCvStructVerAlignment b;
    a.AddElem(DPoint{0, 0});
    b.AddElem(DPoint{5, 5});
    EXPECT_EQ(a.GetVertAlignHash(0), b.GetVertAlignHash(0));  // equal texts in other alignments

    // Builds in advance the text that AddElem will hash for a third point: the date, the count 2
    // and the previous id 5.
    const std::uint32_t taken = GetZuCvHash32((clock.DateText() + "2" + "5").c_str());
    CZuStructVAlignXmlDocument part;
    part.SetHeaderInfo();
    CZuXmlNode profile = part.GetRootNode().AddChildNode("ProfAlign");
    // The order matters: the point with id 5 has to come last, because AddElem takes the previous
    // id from the last element.
    for (const auto& [id, text] : {std::pair{static_cast<int>(taken), "0 0"}, std::pair{5, "10 1"}}) {
        CZuXmlNode pvi = profile.AddChildNode("PVI");
        pvi.SetAttr("id", std::to_string(id).c_str());
        pvi.SetValue(text);
    }
    CZuCvStructVerAlignment loaded;
    ASSERT_EQ(loaded.SetValue(part), 1);
    ASSERT_EQ(loaded.GetVertAlignHash(0), taken);
    loaded.AddElem(DPoint{20, 2});  // its text hashes to `taken`
    EXPECT_NE(loaded.GetVertAlignHash(2), taken);
    EXPECT_NE(loaded.GetVertAlignHash(2), 5u);
    // The clock is static and would otherwise stay fixed for the tests that run afterwards.
    CZuCvStructVerAlignment::SetHashClockForTesting(nullptr);
}

// Saves a filled pair and an empty pair of alignments and compares what comes back.
TEST(StructAlignmentTest, PartsRoundTripAndEmptyOnesReadBack) {
    road_testing::RouteFolder folder;
    CZuCvStructHorAlignment h;
    // These coordinates and the 3.25 below fit into six decimals and are exact in binary, so the
    // exact comparison still holds after passing through text.
    h.SetAlignment(Points({{0, 0}, {1000, 0}, {1000, -250.5}}));
    h.SetBaseDist(3.25);
    CZuCvStructVerAlignment v;
    v.AddElem(DPoint{0, 100});
    v.AddElem(DPoint{1000, -5});
    RoundTrip full(h, v, folder.Path("full.kzf"));
    EXPECT_EQ(full.horizontalResult, 1);
    EXPECT_EQ(full.verticalResult, 1);
    EXPECT_TRUE(full.horizontal == h);
    // Checked separately because the horizontal comparison leaves the base distance out.
    double base = 0.0;
    ASSERT_EQ(full.horizontal.GetBaseDist(base), 1);
    EXPECT_EQ(base, 3.25);
    // This covers the ids as well as the points, since the vertical comparison includes both.
    EXPECT_TRUE(full.vertical == v);
    const std::string xml = road_testing::UnzipMember(folder.Path("full.kzf"), "Alignment_H.xml");
    EXPECT_NE(xml.find("<End>1000.000000 -250.500000</End>"), std::string::npos);
    EXPECT_TRUE(road_testing::XmllintAccepts(folder.Path("full.kzf"), "Alignment_V.xml"));

    // Empty alignments are saved so that the structure opens again, empty.
    RoundTrip empty(CZuCvStructHorAlignment(), CZuCvStructVerAlignment(), folder.Path("empty.kzf"));
    EXPECT_EQ(empty.horizontalResult, 1);
    EXPECT_EQ(empty.verticalResult, 1);
    EXPECT_EQ(empty.horizontal.GetCount(), 0);
    EXPECT_EQ(empty.vertical.GetCount(), 0);
}

// Checks what stays loaded when a part is only partly readable, and how ids above the signed range
// are written.
TEST(StructAlignmentTest, BadPartsAndNegativeIds) {
    CZuStructHAlignXmlDocument hpart;
    hpart.SetHeaderInfo();
    CZuXmlNode line = hpart.GetRootNode().AddChildNode("Line");
    line.AddChildNode("Start").SetValue("0 0");  // no end
    // The mixed letter case is deliberate: element names are matched without regard to case.
    CZuXmlNode good = hpart.GetRootNode().AddChildNode("line");
    good.AddChildNode("start").SetValue("1 2");
    good.AddChildNode("END").SetValue("3 4");
    hpart.GetRootNode().AddChildNode("BaseDist").SetValue("0");
    CZuCvStructHorAlignment h;
    EXPECT_EQ(h.SetValue(hpart), 0);
    EXPECT_EQ(h.GetCount(), 1);  // the other line is read
    // Starts at -1 so that the 0.0 expected below must come from the part. SetBaseDist would
    // refuse that zero, but loading keeps it.
    double base = -1.0;
    ASSERT_EQ(h.GetBaseDist(base), 1);
    EXPECT_EQ(base, 0.0);

    CZuStructVAlignXmlDocument vpart;
    vpart.SetHeaderInfo();
    CZuXmlNode profile = vpart.GetRootNode().AddChildNode("ProfAlign");
    CZuXmlNode pvi = profile.AddChildNode("PVI");
    pvi.SetAttr("id", "-5");
    pvi.SetValue("1.5 2");
    profile.AddChildNode("PVI").SetValue("3 4");  // no id: reading stops
    CZuCvStructVerAlignment v;
    EXPECT_EQ(v.SetValue(vpart), 0);
    ASSERT_EQ(v.GetCount(), 1);
    // -5 wraps to 2^32 - 5 = 4294967291 as an unsigned id, and writing it out again gives "-5".
    EXPECT_EQ(v.GetVertAlignHash(0), 4294967291u);
    CZuStructVAlignXmlDocument written;
    written.SetHeaderInfo();
    v.GetValue(written);
    EXPECT_EQ(Text(written.GetRootNode().GetNode("ProfAlign").GetNode("PVI").GetAttr("id")), "-5");

    CZuStructVAlignXmlDocument noProfile;
    // The header is valid here, so the 0 comes from the absent ProfAlign; the part after it fails
    // for lack of a header.
    noProfile.SetHeaderInfo();
    EXPECT_EQ(CZuCvStructVerAlignment().SetValue(noProfile), 0);
    CZuStructHAlignXmlDocument headless;
    EXPECT_EQ(CZuCvStructHorAlignment().SetValue(headless), 0);
}
