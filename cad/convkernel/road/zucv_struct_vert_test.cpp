// The vertical structure: its coordinate part, file, illegal types with the plane test,
// moves and site coordinates.
#include "cad/convkernel/road/zucv_struct_vert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "cad/convkernel/road/zucv_road_testing.h"
#include "cad/convkernel/road/zucv_struct_document.h"
#include "cad/convkernel/road/zucv_struct_testing.h"
#include "cad/convkernel/terrain/zucv_delaunay.h"

using struct_testing::SetOutline;
using struct_testing::Square;

namespace {

// The points zigzag so that neighbours never lie on one line: a count of 3 gives (0,0), (10,10)
// and (20,0), all at the same z.
std::string Pnts(int count, double z) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += "<Pnt>" + std::to_string(i * 10) + " " + std::to_string((i % 2) * 10) + " " + std::to_string(z) + "</Pnt>";
    return out;
}

// A negative count leaves the ring's element out altogether, which is a different case from an
// element with too few points.
std::string Outline(const std::string& name, int bottom, int top) {
    std::string out = "<" + name + ">";
    if (bottom >= 0) out += "<BottomPnt>" + Pnts(bottom, 0) + "</BottomPnt>";
    if (top >= 0) out += "<TopPnt>" + Pnts(top, 100) + "</TopPnt>";
    return out + "</" + name + ">";
}

// The coordinate part's status for a body under the root.
int CoordStatus(const std::string& body, CZuCvStructVert& s) {
    road_testing::RouteFolder folder;
    const std::string path = folder.Path("v.kzf");
    struct_testing::WriteRawStruct(path, {{"Info.xml", struct_testing::StructInfo("Vertical")},
                                          {"VStruct.xml", "<ZuVStructData version=\"101000\" unit=\"mm\">" + body +
                                                              "</ZuVStructData>"}});
    return s.Load(path.c_str());
}

}  // namespace

TEST(StructVertTest, CoordinatePartStatuses) {
    struct Case {
        std::string body;
        int status;
    };
    // For the outer outline 17 means no bottom, 18 no top, 19 unequal counts and 20 neither ring.
    // The hollow's codes lie 16 higher: a missing top gives 18 + 16 = 34, unequal counts 19 + 16 =
    // 35. A root without an Outer but with some other element counts as having neither ring, while
    // an empty root has its own status.
    for (const Case& c : {
             Case{Outline("Outer", 4, 4), 0},
             Case{Outline("Outer", 4, 3), 19},
             Case{Outline("Outer", -1, 4), 17},
             Case{Outline("Outer", 4, -1), 18},
             Case{Outline("Outer", -1, -1), 20},
             Case{Outline("Outer", 4, 4) + Outline("Inner", 4, -1), 34},
             Case{Outline("Outer", 4, 4) + Outline("Inner", 3, 4), 35},
             Case{Outline("Outer", 4, 4) + Outline("Inner", -1, -1), 36},
             Case{"<Other/>", 20},
             Case{"", 1024},
             // The older layout: the rings directly under the root.
             Case{"<BottomPnt>" + Pnts(3, 0) + "</BottomPnt><TopPnt>" + Pnts(3, 5) + "</TopPnt>", 0},
         }) {
        // Each case loads into a new structure, so no rings of the case before can influence the
        // status.
        CZuCvStructVert s(0);
        EXPECT_EQ(CoordStatus(c.body, s), c.status) << c.body;
    }
}

TEST(StructVertTest, PointTexts) {
    CZuCvStructVert s(0);
    // Of the four bottom texts two survive. "1 2 word" is kept with z = 0, and "3 4 5 6" is kept
    // as (3, 4, 5) without its fourth number. "7 8" has too few fields and "nan 1 1" no usable x,
    // so both are dropped. The two left match the two top points, which is why the load succeeds.
    ASSERT_EQ(CoordStatus("<Outer><BottomPnt><Pnt>1 2 word</Pnt><Pnt>3 4 5 6</Pnt><Pnt>7 8</Pnt><Pnt>nan 1 1</Pnt>"
                          "</BottomPnt><TopPnt><Pnt>1 2 3</Pnt><Pnt>4 5 6</Pnt></TopPnt></Outer>",
                          s),
              0);
    const CZuCvDtPoint3DArray& bottom = s.GetCoord().GetBottomCoord();
    ASSERT_EQ(bottom.GetCount(), 2);
    EXPECT_EQ(bottom[0].z, 0.0);
    EXPECT_EQ(bottom[1].x, 3.0);
    EXPECT_EQ(bottom[1].z, 5.0);
}

TEST(StructVertTest, SavedFileReadsBackAndAReloadDropsTheOldHollow) {
    road_testing::RouteFolder folder;
    CZuCvStructVert hollow(0);
    SetOutline(hollow.GetCoordRef(), Square(0, 0, 20, 0), Square(0, 0, 20, 3000));
    SetOutline(hollow.GetInnerCoordRef(), Square(0, 0, 10, 0), Square(0, 0, 10, 3000));
    hollow.SetColor(5);
    const std::string withHollow = folder.Path("hollow.kzf");
    ASSERT_EQ(hollow.Save(withHollow.c_str()), STRUCTFILE_SAVE_OK);
    EXPECT_TRUE(road_testing::UnzipTestAccepts(withHollow));
    for (const char* part : {"Info.xml", "VStruct.xml"})
        EXPECT_TRUE(road_testing::XmllintAccepts(withHollow, part)) << part;
    // A square of side 10 around the origin has its corners at 5 to either side, so this text can
    // only come from the hollow's top ring; the outer corners lie at 10. Coordinates are written
    // with six decimals.
    EXPECT_NE(road_testing::UnzipMember(withHollow, "VStruct.xml").find("<Pnt>-5.000000 -5.000000 3000.000000</Pnt>"),
              std::string::npos);

    CZuCvStructVert solid(0);
    SetOutline(solid.GetCoordRef(), Square(0, 0, 20, 0), Square(0, 0, 20, 3000));
    const std::string withoutHollow = folder.Path("solid.kzf");
    ASSERT_EQ(solid.Save(withoutHollow.c_str()), STRUCTFILE_SAVE_OK);

    // One object loads both files in turn. The second file has neither hollow nor colour, so the
    // empty inner rings and the colour -1 show that a load resets what the file does not mention.
    CZuCvStructVert s(0);
    ASSERT_EQ(s.Load(withHollow.c_str()), STRUCTFILE_LOAD_OK);
    EXPECT_TRUE(s.GetCoord() == hollow.GetCoord());
    EXPECT_TRUE(s.GetInnerCoord() == hollow.GetInnerCoord());
    EXPECT_EQ(s.GetColor(), 5);
    ASSERT_EQ(s.Load(withoutHollow.c_str()), STRUCTFILE_LOAD_OK);
    EXPECT_EQ(s.GetInnerCoord().GetBottomCoord().GetCount(), 0);
    EXPECT_EQ(s.GetInnerCoord().GetTopCoord().GetCount(), 0);
    EXPECT_EQ(s.GetColor(), -1);

    // A horizontal file is no vertical structure.
    CZuCvStructHorizon h(0);
    struct_testing::MakeStraight(h);
    const std::string horizontal = folder.Path("h.kzf");
    ASSERT_EQ(h.Save(horizontal.c_str()), STRUCTFILE_SAVE_OK);
    EXPECT_EQ(s.Load(horizontal.c_str()), STRUCTFILE_LOAD_NOT_THIS_KIND);
}

TEST(StructVertTest, IllegalTypes) {
    road_testing::RouteFolder folder;
    const std::string path = folder.Path("i.kzf");
    struct Case {
        const char* what;
        CZuCvDtPoint3DArray innerBottom;
        int illegal;
        int save;
    };
    const double slope = 0.5;  // the outer bottom lies on z = 100 + x / 2
    // With the slope, the outer corners at x = -10 have z = 95 and those at x = 10 have z = 105.
    // The top ring is level, so only the bottom can fail the plane test.
    const CZuCvDtPoint3DArray outerBottom = Square(0, 0, 20, 100, slope);
    const CZuCvDtPoint3DArray outerTop = Square(0, 0, 20, 3000);
    CZuCvDtPoint3DArray touching = Square(5, 5, 10, 100, slope);  // its corner (10, 10) is the outer corner
    for (const Case& c : {
             // The hollow's top is the same level square in each case, and only its bottom varies.
             // An offset of 1 mm already counts as off the plane and gives type 4, which Save
             // reports as 2. A hollow that touches the outline or lies outside it gives type 3,
             // reported as 1; the one around x = 30 spans 28 to 32, well beyond the outer edge at
             // 10.
             Case{"in the plane", Square(0, 0, 10, 100, slope), 0, 0},
             Case{"1 mm above", Square(0, 0, 10, 101, slope), 4, 2},
             Case{"touching", touching, 3, 1},
             Case{"outside", Square(30, 0, 4, 100, slope), 3, 1},
         }) {
        CZuCvStructVert s(0);
        SetOutline(s.GetCoordRef(), outerBottom, outerTop);
        SetOutline(s.GetInnerCoordRef(), c.innerBottom, Square(0, 0, 10, 3000));
        EXPECT_EQ(s.CheckIllegalType(), c.illegal) << c.what;
        // The file of the case before has to go first, or the check below would find it and not
        // notice that a refused save writes nothing.
        std::filesystem::remove(path);
        EXPECT_EQ(s.Save(path.c_str()), c.save) << c.what;
        EXPECT_EQ(std::filesystem::exists(path), c.save == 0) << c.what;
    }
    // Without a hollow the rings need not be plane.
    CZuCvStructVert solid(0);
    CZuCvDtPoint3DArray warped = Square(0, 0, 20, 0);
    // One corner raised by 50 mm means no single plane holds all four points, yet the check passes
    // because there is no hollow to compare with.
    warped[2].z = 50;
    SetOutline(solid.GetCoordRef(), warped, outerTop);
    EXPECT_EQ(solid.CheckIllegalType(), 0);
}

// Rings of fewer than three points, or on one line, give no triangle to take a plane from.
TEST(StructVertTest, PlaneTestWithoutTriangles) {
    CZuCvStructVert s(0);
    const CZuCvDtPoint3DArray line = struct_testing::Ring({{0, 0, 0}, {5, 0, 0}, {10, 0, 0}});
    // 0 is the answer when the first ring yields no plane, here because its three points are
    // collinear and below because there are only two.
    EXPECT_EQ(s.CheckSameSection(line, Square(0, 0, 1, 0)), 0);
    EXPECT_EQ(s.CheckSameSection(struct_testing::Ring({{0, 0, 0}, {5, 0, 0}}), CZuCvDtPoint3DArray()), 0);
    CZuCvDtDelaunay empty;
    CZuCvDtVector3D normal;
    EXPECT_EQ(s.IsSameAloneSection(empty, normal), 0);
    // A square does yield a plane, and an empty second ring has no point off it, so the answer is
    // 1.
    EXPECT_EQ(s.CheckSameSection(Square(0, 0, 10, 0), CZuCvDtPoint3DArray()), 1);
}

TEST(StructVertTest, RingsAndUpdate) {
    road_testing::RouteFolder folder;
    CZuCvVerStructCoord coord;
    coord.SetBottomCoord(Square(0, 0, 2, 0));
    // A ring of one point is not taken over, so the top stays empty beside a bottom of four
    // points.
    coord.SetTopCoord(struct_testing::Ring({{0, 0, 1}}));
    EXPECT_EQ(coord.GetTopCoord().GetCount(), 0);
    CDPointArray plan = struct_testing::Points({{0, 0}, {1, 0}, {1, 1}});
    // This overload takes plan points and one height in metres for the whole ring, and stores
    // millimetres: 1.5 becomes 1500. The three points replace the earlier four.
    coord.SetBottomCoord(plan, 1.5);
    coord.SetTopCoord(plan, 2.0);
    ASSERT_EQ(coord.GetTopCoord().GetCount(), 3);
    EXPECT_EQ(coord.GetBottomCoord()[0].z, 1500.0);
    EXPECT_EQ(coord.GetTopCoord()[2].z, 2000.0);

    const std::string path = folder.Path("u.kzf");
    CZuCvStructVert s(1);
    SetOutline(s.GetCoordRef(), Square(0, 0, 20, 0), Square(0, 0, 20, 3000));
    ASSERT_EQ(s.Save(path.c_str()), STRUCTFILE_SAVE_OK);
    // A flag that names no part of the file is refused with its own status.
    EXPECT_EQ(s.Update(0x1000), STRUCTFILE_UPDATE_NO_PART);
    s.SetColor(8);
    // Colour and rings both change in memory before the partial updates, so each update shows
    // whether it writes its own part alone.
    SetOutline(s.GetCoordRef(), Square(0, 0, 40, 0), Square(0, 0, 40, 3000));
    ASSERT_EQ(s.Update(CZuCvStructVert::UpdateInfo), STRUCTFILE_UPDATE_OK);
    CZuCvStructVert back(0);
    ASSERT_EQ(back.Load(path.c_str()), STRUCTFILE_LOAD_OK);
    EXPECT_EQ(back.GetColor(), 8);
    // The info update brought the new colour, but the file still has the old outline: half of side
    // 20 is 10. After the coordinate update the first corner stands at half of 40, x = -20.
    EXPECT_EQ(back.GetCoord().GetBottomCoord()[0].x, -10.0);
    ASSERT_EQ(s.Update(CZuCvStructVert::UpdateCoord), STRUCTFILE_UPDATE_OK);
    ASSERT_EQ(back.Load(path.c_str()), STRUCTFILE_LOAD_OK);
    EXPECT_EQ(back.GetCoord().GetBottomCoord()[0].x, -20.0);
}

TEST(StructVertTest, MovesInPlan) {
    CZuCvStructVert s(0);
    SetOutline(s.GetCoordRef(), Square(0, 0, 2, 0), Square(0, 0, 2, 10));
    const DPoint zero{0, 0};
    const DPoint shift{3, 4};
    // A move by nothing returns 0, as does a turn by whole revolutions such as -720 degrees; 1
    // reports a real change.
    EXPECT_EQ(s.Prll(&zero), 0);
    EXPECT_EQ(s.Prll(&shift), 1);  // the empty hollow moves too
    // The first corner starts at (-1,-1), and the shift by (3,4) takes it to (2,3). Heights are
    // untouched by moves in plan.
    EXPECT_EQ(s.GetCoord().GetTopCoord()[0].x, 2.0);
    EXPECT_EQ(s.GetCoord().GetTopCoord()[0].z, 10.0);
    EXPECT_EQ(s.Rote(&zero, -720.0), 0);
    // Half a turn about (3,4) takes the corner (2,3) to (4,5), since each coordinate is mirrored
    // at the centre: 2 * 3 - 2 = 4 and 2 * 4 - 3 = 5.
    EXPECT_EQ(s.Rote(&shift, 180.0), 1);
    EXPECT_NEAR(s.GetCoord().GetBottomCoord()[0].x, 4.0, 1e-9);
    EXPECT_NEAR(s.GetCoord().GetBottomCoord()[0].y, 5.0, 1e-9);
}

TEST(StructVertTest, SiteCoordinatesOfTheOuterRings) {
    road_testing::RouteFolder folder;
    CZuCvStructVert s(0);
    SetOutline(s.GetCoordRef(), Square(1000, 2000, 1000, 500), Square(1000, 2000, 1000, 1500));
    SetOutline(s.GetInnerCoordRef(), Square(1000, 2000, 200, 500), Square(1000, 2000, 200, 1500));
    CZuXYHCoordObjectArray out;
    ASSERT_EQ(s.GetZuXYHCoordObjectArray(0, "P", out), 1);
    // Each outer ring gives its centroid and then its four corners, bottom before top, so 2 * 5 =
    // 10. The hollow adds nothing.
    ASSERT_EQ(out.GetCount(), 10);
    const char* subNames[] = {"下部図心", "下部", "下部", "下部", "下部", "上部図心", "上部", "上部", "上部", "上部"};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(std::string(out[i].GetName()), "KZ_P-" + std::to_string(i + 1));
        EXPECT_STREQ(out[i].GetSubName(), subNames[i]) << i;
    }
    // Metres, the plan coordinates exchanged.
    EXPECT_NEAR(out[0].m_x, 2.0, 1e-9);
    EXPECT_NEAR(out[0].m_y, 1.0, 1e-9);
    EXPECT_NEAR(out[0].m_h, 0.5, 1e-9);
    // The first bottom corner is (500, 1500) in millimetres, so exchanged and in metres it is x =
    // 1.5 and y = 0.5. Entry 6 is the first top corner, at 1500 mm or 1.5 m.
    EXPECT_NEAR(out[1].m_x, 1.5, 1e-9);
    EXPECT_NEAR(out[1].m_y, 0.5, 1e-9);
    EXPECT_NEAR(out[6].m_h, 1.5, 1e-9);

    CZuCvStructVert uneven(0);
    // With a bottom but no top the call fails, and it also empties the array, which still held the
    // ten entries of the call before.
    uneven.GetCoordRef().SetBottomCoord(Square(0, 0, 1, 0));
    EXPECT_EQ(uneven.GetZuXYHCoordObjectArray(0, "P", out), 0);
    EXPECT_EQ(out.GetCount(), 0);
}
