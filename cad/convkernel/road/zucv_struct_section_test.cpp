// Structure sections: outlines from edges, extents, the hollow's check, mirroring, and
// the structure data with its local sections in "Struct.xml".
#include "cad/convkernel/road/zucv_struct_section.h"

#include <gtest/gtest.h>

#include <string>

#include "cad/convkernel/road/zucv_road_testing.h"
#include "cad/convkernel/road/zucv_struct_document.h"

namespace {

// Keeps the order and any repeated point, so a ring is closed by giving its first point again at
// the end.
CDPointArray Points(std::initializer_list<DPoint> points) {
    CDPointArray out;
    for (const DPoint& p : points) out.Add(p);
    return out;
}

// A 100 by 50 box from (0, 0), with a hollow whose corners are given.
CZuCvStructSection Box(std::initializer_list<DPoint> hollow) {
    CZuCvStructSection s;
    // Five points make four steps, so the repeated start point is what gives the box its fourth
    // side.
    const CDPointArray outer = Points({{0, 0}, {100, 0}, {100, 50}, {0, 50}, {0, 0}});
    const CDPointArray inner = Points(hollow);
    // A failed check here is reported but does not stop the helper; the section is returned to the
    // calling test either way.
    EXPECT_EQ(s.SetSection(outer, &inner), 1);
    return s;
}

}  // namespace

TEST(StructSectionTest, OutlinesAndExtents) {
    CZuCvStructSection s = Box({{10, 10}, {90, 10}, {90, 40}, {10, 40}, {10, 10}});
    EXPECT_EQ(s.GetEdgeCount(), 4);
    EXPECT_EQ(s.GetInnerEdgeCount(), 4);
    // The hollow starts at (10, 10) and the outer outline at (0, 0), so the offset in x is 10.
    EXPECT_EQ(s.GetInnerOffset().x, 10.0);
    CDtPolyLine outline;
    ASSERT_EQ(s.GetSection(outline), 1);
    EXPECT_EQ(outline.GetCount(), 5);
    s.SetBasePoint(DPoint{30, 0});
    double left = 0, right = 0, innerLeft = 0, innerRight = 0;
    // Extents are signed distances from the base point at x = 30: the body runs from 0 - 30 = -30
    // to 100 - 30 = 70, the hollow from 10 - 30 = -20 to 90 - 30 = 60.
    ASSERT_EQ(s.GetLROffset(left, right, &innerLeft, &innerRight), 1);
    EXPECT_EQ(left, -30.0);
    EXPECT_EQ(right, 70.0);
    EXPECT_EQ(innerLeft, -20.0);
    EXPECT_EQ(innerRight, 60.0);
    CDtRect box;
    ASSERT_EQ(s.GetMaxRect(box), 1);
    EXPECT_EQ(box.Max.y, 50.0);

    // Two inner points make no hollow; the offset stays.
    CZuCvStructSection two;
    two.SetInnerOffset(DPoint{7, 7});
    const CDPointArray pair = Points({{0, 0}, {5, 0}});
    // The answer is 1 although the hollow is dropped: the outer outline alone decides it.
    ASSERT_EQ(two.SetSection(pair, &pair), 1);
    EXPECT_EQ(two.GetEdgeCount(), 1);
    EXPECT_EQ(two.GetInnerEdgeCount(), 0);
    EXPECT_EQ(two.GetInnerOffset().x, 7.0);
    // A single point has no step to a next one, so no edge can be made.
    EXPECT_EQ(two.SetSection(Points({{1, 1}}), nullptr), 0);

    // The outline ends at the first undetermined edge.
    s.GetEdgeRef(2)->GetDistYRef()->SetNumText("");
    // Edges 0 and 1 still lead through (0, 0), (100, 0) and (100, 50); edge 2 stops the walk.
    // Closing the line adds no point, so the count is 3.
    ASSERT_EQ(s.GetSection(outline), 1);
    EXPECT_EQ(outline.GetCount(), 3);
    EXPECT_EQ(s.GetEdge(9), nullptr);
    EXPECT_THROW(s.GetEdge(-1), std::out_of_range);
}

TEST(StructSectionTest, HollowMustStayInside) {
    struct Case {
        // The lists are initialised in place inside the array, which keeps their points alive as
        // long as the array. A Case copied out of it would only refer to those points.
        std::initializer_list<DPoint> hollow;
        int illegal;
    };
    const Case cases[] = {
        {{{10, 10}, {90, 10}, {90, 40}, {10, 40}, {10, 10}}, 0},
        {{{0, 10}, {90, 10}, {90, 40}, {0, 40}, {0, 10}}, 1},     // on the outline
        {{{10, 10}, {120, 10}, {120, 40}, {10, 40}, {10, 10}}, 1},  // outside
    };
    for (const Case& c : cases) EXPECT_EQ(Box(c.hollow).IsIllegalInnerLine(), c.illegal);
    CZuCvStructSection solid;
    solid.SetSection(Points({{0, 0}, {10, 0}, {10, 10}}), nullptr);
    EXPECT_EQ(solid.IsIllegalInnerLine(), 0);
}

TEST(StructSectionTest, MirrorAndNotices) {
    // Declared before the section, so it is destroyed after it and the section's pointer stays
    // valid.
    road_testing::RecordingSubject subject;
    CZuCvStructSection s(&subject);
    s.SetSection(Points({{0, 0}, {30, 10}}), nullptr);
    s.SetBasePoint(DPoint{5, 1});
    // Drops the notices of the set-up, so that the list compared below holds only what the
    // mirroring sends.
    subject.recorder.events.clear();
    s.Mirr();
    EXPECT_EQ(s.GetBasePoint().x, -5.0);
    EXPECT_EQ(s.GetEdge(0)->GetDistX()->GetCalcValue().GetDouble(), -30.0);
    EXPECT_EQ(s.GetEdge(0)->GetDistY()->GetCalcValue().GetDouble(), 10.0);
    EXPECT_EQ(subject.recorder.events, (std::vector<std::pair<int, int>>{{1, 0}, {2, 0}}));
}

TEST(StructSectionTest, StructureDataInItsPart) {
    road_testing::RouteFolder folder;
    CZuCvStructData data;
    data.GetStandardSectionRef() = Box({{10, 10}, {90, 10}, {90, 40}, {10, 40}, {10, 10}});
    // The addresses are compared: a grade point without its own section gets the standard one
    // itself, not a copy.
    EXPECT_EQ(&data.GetLocalSection(77), &data.GetStandardSection());
    // The largest id checks the way through the file, where it is written as the signed number -1
    // and must come back as the same unsigned key.
    CZuCvStructSection& local = data.GetLocalSectionRef(0xFFFFFFFFu);
    EXPECT_EQ(data.GetLocalSectionCount(), 1);
    EXPECT_TRUE(local == data.GetStandardSection());
    // Makes the local section differ from the standard one, so a lookup that fell back to the
    // standard section would show up below.
    local.SetCenterPoint(DPoint{50, 25});

    CZuStructXmlDocument part;
    part.SetHeaderInfo();
    ASSERT_EQ(data.GetValue(part), 1);
    const std::string path = folder.Path("s.kzf");
    CZuStructDocument document;
    document.GetInfoXmlDocument()->SetHeaderInfo();
    for (CZuZipXmlDocument* p : {document.GetAlignmentHXml(), document.GetAlignmentVXml(), document.GetStructXml()})
        p->SetHeaderInfo();
    data.GetValue(*document.GetStructXml());
    ASSERT_EQ(document.SaveDocument(path.c_str()), 1);
    const std::string xml = road_testing::UnzipMember(path, "Struct.xml");
    EXPECT_NE(xml.find("link=\"-1\""), std::string::npos);
    // This is the hollow's offset: the base point was not set in this test, and the local centre
    // is (50, 25).
    EXPECT_NE(xml.find("<Base>10.000000 10.000000</Base>"), std::string::npos);
    EXPECT_TRUE(road_testing::XmllintAccepts(path, "Struct.xml"));

    CZuStructDocument read;
    ASSERT_EQ(read.LoadDocument(path.c_str()), 1);
    CZuCvStructData back;
    ASSERT_EQ(back.SetValue(*read.GetStructXml()), 1);
    EXPECT_TRUE(back.GetStandardSection() == data.GetStandardSection());
    ASSERT_EQ(back.GetLocalSectionCount(), 1);
    EXPECT_EQ(back.GetLocalSection(0xFFFFFFFFu).GetCenterPoint().x, 50.0);
    CZuCvStructData copy;
    copy = back;
    EXPECT_TRUE(copy.GetLocalSection(0xFFFFFFFFu) == back.GetLocalSection(0xFFFFFFFFu));

    // Reading a section into one that is not emptied adds its edges again.
    CZuCvStructSection twice;
    const CZuXmlNode standard = read.GetStructXml()->GetRootNode().GetNode("StdStruct");
    twice.SetValue(standard);
    twice.SetValue(standard);
    EXPECT_EQ(twice.GetEdgeCount(), 8);
    EXPECT_EQ(twice.GetInnerEdgeCount(), 8);
}
