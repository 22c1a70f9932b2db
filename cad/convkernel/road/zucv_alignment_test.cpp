// Alignments: building from a 3D polyline, their sections of the route file, and the
// refusal to replace a route file that cannot be read.
#include "cad/convkernel/road/zucv_alignment.h"

#include <gtest/gtest.h>

#include "cad/convkernel/road/zucv_road_testing.h"

namespace {

// A single point has no partner to form a segment with, yet the profile is still created and
// carries the default name.
TEST(ZuCvAlignment, SetAlignmentFromPoints) {
    CZuCvAlignment alignment;
    CZuCvDtPoint3DArray one;
    one.Add(DPoint3D{1, 2, 3});
    alignment.SetAlignment(one);
    EXPECT_EQ(alignment.GetHorizontalAlignment().GetCount(), 0);
    ASSERT_EQ(alignment.GetVerticalAlignment().GetProfAlignCount(), 1);
    EXPECT_EQ(alignment.GetVerticalAlignment().GetProfAlign(0).GetCount(), 0);
    EXPECT_STREQ(alignment.GetVerticalAlignment().GetProfAlign(0).GetName(), "新規縦断");

    CZuCvDtPoint3DArray three;
    three.Add(DPoint3D{0, 0, 10});
    three.Add(DPoint3D{3000, 4000, 12});
    three.Add(DPoint3D{3000, 10000, 11});
    // The second call on the same object must replace the result of the first: there is still a
    // profile at index 0, now with three points.
    alignment.SetAlignment(three);
    ASSERT_EQ(alignment.GetHorizontalAlignment().GetCount(), 2);
    // The second segment starts where the first one ends.
    EXPECT_EQ(alignment.GetHorizontalAlignment().GetElem(1)->start.y, 4000.0);
    const CZuCvVertProfAlignment& profile = alignment.GetVerticalAlignment().GetProfAlign(0);
    ASSERT_EQ(profile.GetCount(), 3);
    // 5000 is the plan length of a 3000 by 4000 step, and 11000 adds the 6000 of the second step.
    // The heights are the Z values unchanged.
    const double expected[3][2] = {{0, 10}, {5000, 12}, {11000, 11}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(profile.GetElem(i)->point.x, expected[i][0]);
        EXPECT_DOUBLE_EQ(profile.GetElem(i)->point.y, expected[i][1]);
    }
    // Index 3 is one past the last point and gives null.
    EXPECT_EQ(profile.GetElem(3), nullptr);
}

TEST(ZuCvAlignment, SectionsRoundTripAndKeepTheOtherSections) {
    road_testing::FixedClock clock;
    road_testing::RouteFolder folder;
    const std::string path = folder.Path("route.arf");
    CZuCvRosenData route = road_testing::MakeRoute({0, 20});
    // The file first gets a route of two entries, so that the alignment is saved into an archive
    // that already has other content.
    ASSERT_EQ(route.SaveXML(path.c_str()), 1);

    CZuCvAlignment alignment;
    alignment.GetHorizontalAlignmentRef().AddElem(DtLine{{12345, -3500}, {0, 0}});
    // An empty name is not a null name: it must stay empty and not become the default one.
    CZuCvVertProfAlignment unnamed("");
    // In metres this height is -0.0000000001, which six decimals round to zero; the text expected
    // below has no minus sign.
    unnamed.AddElem(DPoint{1000, -0.0000001});
    alignment.GetVerticalAlignmentRef().AddProfAlign(unnamed);
    ASSERT_EQ(alignment.SaveXML(path.c_str()), 1);
    const std::string xml = road_testing::UnzipMember(path, "Rosen.xml");
    EXPECT_NE(xml.find("<Start>12.345000 -3.500000</Start>"), std::string::npos);
    EXPECT_NE(xml.find("<ProfAlign Name=\"\">"), std::string::npos);
    EXPECT_NE(xml.find("<PVI>1.000000 0.000000</PVI>"), std::string::npos);
    EXPECT_TRUE(road_testing::XmllintAccepts(path, "Rosen.xml"));

    CZuCvRosenData again;
    // The route must still load with both entries after the alignment sections were added.
    EXPECT_EQ(again.LoadXML(path.c_str()), Loaded);
    EXPECT_EQ(again.GetCount(), 2);
    CZuCvAlignment read;
    ASSERT_EQ(read.LoadXML(path.c_str()), 1);
    ASSERT_EQ(read.GetHorizontalAlignment().GetCount(), 1);
    // 12.345000 metres in the file come back as 12345 millimetres.
    EXPECT_DOUBLE_EQ(read.GetHorizontalAlignment().GetElem(0)->start.x, 12345.0);
    EXPECT_DOUBLE_EQ(read.GetHorizontalAlignment().GetElem(0)->start.y, -3500.0);
    ASSERT_EQ(read.GetVerticalAlignment().GetProfAlignCount(), 1);
    EXPECT_STREQ(read.GetVerticalAlignment().GetProfAlign(0).GetName(), "");
}

TEST(ZuCvAlignment, ReadingAcceptsAnyCaseAndSkipsBadLines) {
    road_testing::RouteFolder folder;
    const std::string path = folder.Path("lines.arf");
    // The first line has its tags in other cases, the second lacks its end, and in the profile the
    // second point has one number instead of two.
    road_testing::WriteRawRoute(
        path,
        "<ZuRosenData version=\"101000\"><HorizontalAlignment>"
        "<line><START>1 2</START><end>3 4</end></line><Line><Start>5 6</Start></Line>"
        "<Line><Start>7 8</Start><End>9 10</End></Line></HorizontalAlignment>"
        "<VerticalAlignment><ProfAlign Name=\"a\"><PVI>0 1</PVI><PVI>2</PVI><PVI>4 5</PVI></ProfAlign>"
        "</VerticalAlignment></ZuRosenData>");
    CZuCvHorizontalAlignment horizontal;
    // The result is 0 because of the second line, but the first and third are kept, which is why
    // element 1 starts at 7 metres.
    EXPECT_EQ(horizontal.LoadXML(path.c_str()), 0);
    ASSERT_EQ(horizontal.GetCount(), 2);
    EXPECT_DOUBLE_EQ(horizontal.GetElem(0)->end.y, 4000.0);
    EXPECT_DOUBLE_EQ(horizontal.GetElem(1)->start.x, 7000.0);
    CZuCvVerticalAlignment vertical;
    EXPECT_EQ(vertical.LoadXML(path.c_str()), 0);
    ASSERT_EQ(vertical.GetProfAlignCount(), 1);
    // Unlike the plan lines, a profile stops at its first bad point, so the readable "4 5" after
    // it is not taken.
    EXPECT_EQ(vertical.GetProfAlign(0).GetCount(), 1);

    // The file check comes before the list is cleared, so a wrong path costs no data.
    CZuCvHorizontalAlignment untouched;
    untouched.AddElem(DtLine{{0, 0}, {1, 1}});
    EXPECT_EQ(untouched.LoadXML(folder.Path("missing.arf").c_str()), 0);
    EXPECT_EQ(untouched.GetCount(), 1);
}

// A route file that cannot be read is left as it is: replacing it by one section would
// lose its stations, the other alignment, its cross sections and its soil data.
TEST(ZuCvAlignment, UnreadableRouteFileIsNotReplaced) {
    road_testing::RouteFolder folder;
    const std::string path = folder.Path("broken.arf");
    convkernel_testing::WriteBytes(path, "not a container");
    CZuCvAlignment alignment;
    alignment.GetHorizontalAlignmentRef().AddElem(DtLine{{0, 0}, {1, 1}});
    // The halves are called directly, because the save of the pair would stop after the horizontal
    // one and leave the vertical refusal untested.
    EXPECT_EQ(alignment.GetHorizontalAlignment().SaveXML(path.c_str()), 0);
    EXPECT_EQ(alignment.GetVerticalAlignment().SaveXML(path.c_str()), 0);
    EXPECT_EQ(convkernel_testing::ReadBytes(path), "not a container");
    // An empty path is refused as well.
    EXPECT_EQ(alignment.GetHorizontalAlignment().SaveXML(""), 0);
}

}  // namespace
