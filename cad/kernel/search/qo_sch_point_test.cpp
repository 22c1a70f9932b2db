// Point recognition of the element search on small figures: what each recogniser finds
// near a pick, the thinning by rank and the limit of the point list, and the figure's own
// points (origin, area corners, grid).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "cad/kernel/search/qo_sch.h"
#include "cad/kernel/view/qo_draw_testing.h"

namespace {

using cad::kernel::view::testing::DrawTestFig;

LinAttr Pen1() {
    LinAttr a{};
    a.Pen = 1;
    a.ColorNo = 1;
    return a;
}

// A figure with a single active layer, number 1, onto which the helpers write. They return the
// element number, which tests compare with ElemNo1 and ElemNo2.
struct Figure {
    DrawTestFig fig;
    Figure() {
        CQoLayer base;
        base.SetName("base");
        base.SetCondition(2);
        fig.layerCtrl.Add(base, 1);
        fig.layerCtrl.SetActive(1);
    }
    long Line(DPoint a, DPoint b) { return fig.dtbCtrl.Write(fig.standard, 1, DtLine{a, b}, Pen1()); }
    // Angles are in degrees and the sweep runs counterclockwise, as no condition bit is set.
    long Arc(DPoint c, double r, double as, double ae) {
        return fig.dtbCtrl.Write(fig.standard, 1, DtArc{c, r, as, ae, 0}, Pen1());
    }
    long Poly(std::vector<DPoint> pts, std::uint16_t cond) {
        // The polyline only points at the vector's storage, which ends with this call, so pl must
        // not be kept beyond it.
        const DtPolyLine pl{static_cast<std::int32_t>(pts.size()), pts.data(), cond};
        return fig.dtbCtrl.Write(fig.standard, 1, pl, Pen1());
    }
    // The recognised points of one point search with the given recognisers (without the
    // element recogniser, which also registers hits, the search only measures).
    std::vector<SchPoint> Snap(std::uint32_t mode, DPoint pick, double dist) {
        // A new search object for each call keeps modes and points of an earlier search out of the
        // result. The mask, view and mode have to be set before SchElem runs, and the points are
        // returned by value because the object ends here.
        CQoSch sch(&fig, -1);
        CQoElemMask all;
        all.SetBitAllOn(0);
        sch.SetElemMask(all);
        sch.SetView(0);
        sch.SetMode(0, mode);
        // The last argument limits the point list to 50 entries, which the test of the list's
        // limit relies on.
        sch.SchElem(-1, &pick, dist, 50);
        return sch.GetDataSchPoint();
    }
};

// Compares the whole kind, not single bits, and the position in stored coordinates. Distances and
// element numbers are left to the tests themselves.
bool Has(const std::vector<SchPoint>& pts, std::int32_t kind, DPoint p) {
    return std::any_of(pts.begin(), pts.end(), [&](const SchPoint& s) {
        return s.Kind == kind && std::abs(s.Point.x - p.x) < 1e-9 && std::abs(s.Point.y - p.y) < 1e-9;
    });
}

int Count(const std::vector<SchPoint>& pts, std::int32_t kind) {
    return static_cast<int>(std::count_if(pts.begin(), pts.end(), [&](const SchPoint& s) { return s.Kind == kind; }));
}

// Where several bits are set, 0x800 wins and the lower ones follow in descending order, so 0x880
// gives 10 and 0x50 gives 5. The bit 0x1000 comes last although it is the highest: 0x1004 gives 1.
// Values without a known bit share index 0 with 0x2.
TEST(SchKindIndex, TestsTheKindsFromCornerDown) {
    const struct {
        std::uint32_t kind;
        int index;
    } cases[] = {{0x2, 0},   {0x4, 1},      {0x8, 2},       {0x10, 3},   {0x20, 4},  {0x40, 5},
                 {0x80, 6},  {0x100, 7},    {0x200, 8},     {0x400, 9},  {0x800, 10}, {0x1000, 11},
                 {0, 0},     {0x1, 0},      {0x880, 10},    {0x1004, 1}, {0x50, 5},   {0xFFFF, 10}};
    for (const auto& c : cases) EXPECT_EQ(qoSchKindIndexGet(c.kind), c.index) << std::hex << c.kind;
}

TEST(SchPointRecognition, RightAngleCornerBeatsTheTipsAtIt) {
    Figure f;
    f.Line({0, 0}, {10, 0});
    f.Line({0, 0}, {0, 10});
    // The pick lies 0.5 from the shared end, as 0.4 and 0.3 are the legs of a right triangle. Two
    // tips and one corner compete there, and only the highest in rank is kept.
    const auto pts = f.Snap(kSchRecogTip | kSchRecogCorner, {0.4, 0.3}, 1);
    // Asserted and not merely expected, because the next lines index into the list.
    ASSERT_EQ(pts.size(), 1u);
    EXPECT_EQ(pts[0].Kind, kSchKindCorner);
    EXPECT_DOUBLE_EQ(pts[0].Dist, 0.5);
    // Keeping duplicates leaves both tips, the corner first.
    const auto kept = f.Snap(kSchRecogTip | kSchRecogCorner | kSchModeKeepDup, {0.4, 0.3}, 1);
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0].Kind, kSchKindCorner);
    EXPECT_EQ(Count(kept, kSchKindTip), 2);
}

TEST(SchPointRecognition, CollinearOrSmoothJoinsAreNoCorner) {
    Figure straight;
    straight.Line({-10, 0}, {0, 0});
    straight.Line({0, 0}, {10, 0});
    EXPECT_EQ(Count(straight.Snap(kSchRecogCorner, {0.2, 0.1}, 1), kSchKindCorner), 0);
    // An arc leaving the line's end along its direction, and one turning back on it.
    Figure smooth;
    smooth.Line({-10, 0}, {0, 0});
    // The arc's start, at 270 degrees below its centre (0, 5), is (0, 0), and it leaves there
    // toward positive x. From the tip the line points to 180 degrees and the arc to 360, half a
    // turn apart, so the join is smooth.
    smooth.Arc({0, 5}, 5, 270, 360);
    EXPECT_EQ(Count(smooth.Snap(kSchRecogCorner, {0.1, 0.1}, 1), kSchKindCorner), 0);
    Figure cusp;
    cusp.Line({-10, 0}, {0, 0});
    // This arc also starts at (0, 0), but it leaves toward 180 degrees, the direction in which the
    // line lies. The two directions agree instead of opposing each other, which makes a cusp and
    // thus a corner.
    cusp.Arc({0, -5}, 5, 90, 180);
    EXPECT_EQ(Count(cusp.Snap(kSchRecogCorner, {0.1, 0.1}, 1), kSchKindCorner), 1);
}

TEST(SchPointRecognition, CrossingNamesTheNearerElementFirst) {
    Figure f;
    const long horizontal = f.Line({-5, 0}, {5, 0});
    const long vertical = f.Line({0, -5}, {0, 5});
    // The pick is 0.1 from the horizontal line and 0.3 from the vertical one, which fixes the
    // order of the two element numbers.
    const auto pts = f.Snap(kSchRecogCross, {0.3, 0.1}, 1);
    ASSERT_EQ(pts.size(), 1u);
    EXPECT_EQ(pts[0].Kind, kSchKindCross);
    EXPECT_DOUBLE_EQ(pts[0].Point.x, 0);
    EXPECT_DOUBLE_EQ(pts[0].Point.y, 0);
    EXPECT_EQ(pts[0].ElemNo1, horizontal);
    EXPECT_EQ(pts[0].ElemNo2, vertical);
    EXPECT_NE(pts[0].Dtb1, 0u);
}

TEST(SchPointRecognition, CrossingsOfEveryPairOfKinds) {
    // Putting x² + y² = 25 into x²/64 + y²/9 = 1 gives x² = 9216/495, about 18.62, so the arc and
    // the ellipse meet near (4.31, 2.53).
    const double ex = std::sqrt(9216.0 / 495.0), ey = std::sqrt(25 - 9216.0 / 495.0);
    const struct {
        const char* pair;
        void (*write)(Figure&);
        DPoint pick, cross;
    } cases[] = {
        {"line arc", [](Figure& f) { f.Line({-5, 0}, {5, 0}); f.Arc({0, 3}, 5, 180, 360); }, {4, 0.1}, {4, 0}},
        {"arc line", [](Figure& f) { f.Arc({0, 3}, 5, 180, 360); f.Line({-5, 0}, {5, 0}); }, {-4, 0.1}, {-4, 0}},
        {"polyline line", [](Figure& f) { f.Poly({{0, -5}, {0, 5}, {3, 5}}, 0); f.Line({-5, 1}, {5, 1}); },
         {0.1, 1.1}, {0, 1}},
        {"polyline polyline",
         [](Figure& f) { f.Poly({{-5, 0}, {5, 0}}, 0); f.Poly({{0, -5}, {0, 5}}, 0); }, {0.2, 0.1}, {0, 0}},
        {"arc ellipse",
         [](Figure& f) {
             f.Arc({0, 0}, 5, 0, 90);
             f.fig.dtbCtrl.Write(f.fig.standard, 1, DtEllipse{{0, 0}, 8, 3, 0, 0, 360, kDtFull}, Pen1());
         },
         {4.3, 2.5}, {ex, ey}},
    };
    for (const auto& c : cases) {
        Figure f;
        c.write(f);
        // The small reach singles out one crossing. The arc about (0, 3) with radius 5 cuts the x
        // axis at both 4 and -4, and a wider search could return the two.
        const auto pts = f.Snap(kSchRecogCross, c.pick, 0.5);
        // The pair's name is streamed so that a failure can be traced to its row. A failed
        // assertion ends the whole test, so later rows do not run.
        ASSERT_EQ(pts.size(), 1u) << c.pair;
        EXPECT_NEAR(pts[0].Point.x, c.cross.x, 1e-9) << c.pair;
        EXPECT_NEAR(pts[0].Point.y, c.cross.y, 1e-9) << c.pair;
    }
}

TEST(SchPointRecognition, PolylineSelfCrossingIsAPoint) {
    Figure f;
    // The first and third segments cross at (5, 5). Both element numbers must then name this one
    // polyline.
    const long bow = f.Poly({{0, 0}, {10, 10}, {10, 0}, {0, 10}}, 0);
    const auto pts = f.Snap(kSchRecogCross, {5, 5.2}, 1);
    ASSERT_EQ(pts.size(), 1u);
    EXPECT_TRUE(Has(pts, kSchKindCross, {5, 5}));
    EXPECT_EQ(pts[0].ElemNo1, bow);
    EXPECT_EQ(pts[0].ElemNo2, bow);
    // The window keeps crossings far from the pick out.
    EXPECT_EQ(f.Snap(kSchRecogCross, {0.5, 0.2}, 1).size(), 0u);
}

TEST(SchPointRecognition, ArcPolesAreTheQuadrantsInItsSweep) {
    Figure f;
    f.Arc({0, 0}, 5, 30, 200);
    // The reach of 20 takes in the whole arc, so only the sweep from 30 to 200 degrees can exclude
    // a pole. The quadrants at 0 and 270 fall outside it.
    const auto pts = f.Snap(kSchRecogPole, {0, 5.1}, 20);
    EXPECT_EQ(Count(pts, kSchKindPole), 2);
    EXPECT_TRUE(Has(pts, kSchKindPole, {0, 5}));
    EXPECT_TRUE(Has(pts, kSchKindPole, {-5, 0}));
    // The pole at (0, 5) is 0.1 from the pick and the one at (-5, 0) about 7.1, so the first entry
    // also proves the sorting by distance.
    EXPECT_NEAR(pts[0].Point.y, 5, 1e-12);  // the nearer one first
}

TEST(SchPointRecognition, PolylineTipsByItsCurveBit) {
    const std::vector<DPoint> zigzag{{0, 0}, {2, 1}, {4, 0}, {6, 1}};
    const struct {
        std::uint16_t cond;
        int tips;
    } cases[] = {{0, 4}, {kDtPolyApprox, 2}, {kDtPolyApprox | kDtPolyClosed, 0}};
    // The same points are stored under different conditions. Each vertex is within about 3 of the
    // pick and the reach is 10, so the counts depend on the condition alone.
    for (const auto& c : cases) {
        Figure f;
        f.Poly(zigzag, c.cond);
        EXPECT_EQ(Count(f.Snap(kSchRecogTip, {3, 0.5}, 10), kSchKindTip), c.tips) << c.cond;
    }
}

TEST(SchPointRecognition, CentresFeetAndMiddles) {
    Figure f;
    f.Arc({20, 0}, 2, 0, 180);
    f.Line({0, 0}, {10, 0});
    // The pick lies 0.1 from the arc but 1.9 from its centre, so the reach of 3 is needed to take
    // the centre in.
    const auto centre = f.Snap(kSchRecogCenter, {20, 1.9}, 3);
    ASSERT_EQ(centre.size(), 1u);
    EXPECT_TRUE(Has(centre, kSchKindCenter, {20, 0}));
    const auto foot = f.Snap(kSchRecogOnLine, {3, 0.4}, 1);
    ASSERT_EQ(foot.size(), 1u);
    EXPECT_TRUE(Has(foot, kSchKindOnLine, {3, 0}));
    EXPECT_NEAR(foot[0].Dist, 0.4, 1e-12);
    const auto middle = f.Snap(kSchRecogMiddle, {5, 0.4}, 1);
    EXPECT_TRUE(Has(middle, kSchKindMiddle, {5, 0}));
}

TEST(SchPointRecognition, SegmentMiddlesCountByTheirSegmentsDistance) {
    Figure f;
    f.Poly({{0, 0}, {100, 0}, {100, 100}}, 0);
    // Without feet and element points, a middle is taken when its segment is in reach.
    const auto pts = f.Snap(kSchRecogMiddle, {1, 0.5}, 1);
    ASSERT_EQ(pts.size(), 1u);
    EXPECT_TRUE(Has(pts, kSchKindMiddle, {50, 0}));
    // The middle is about 49 from the pick; the 0.5 recorded is the distance of its segment.
    EXPECT_NEAR(pts[0].Dist, 0.5, 1e-12);
    // With feet on, the middle itself must be in reach.
    EXPECT_EQ(Count(f.Snap(kSchRecogMiddle | kSchRecogOnLine, {1, 0.5}, 1), kSchKindMiddle), 0);
}

TEST(SchPointRecognition, PointsOfAPlacedDatabaseKeepTheirOwnCoordinates) {
    Figure f;
    const int placed = f.fig.dtbCtrl.Create("PLACED DTB");
    CQoArrangeParam shift;
    shift.Pos = {100, 0};
    // The database is shifted by 100 in x, so its line is stored from 0 to 10 and drawn from 100
    // to 110. A mix-up of the two coordinate systems then misses by far more than the reach of 1.
    f.fig.dtbCtrl.GetPtr(placed)->SetArrangeParam(&shift);
    f.fig.dtbCtrl.Write(placed, 1, DtLine{{0, 0}, {10, 0}}, Pen1());
    // Every database searched with its own placement: the tip is measured where it is
    // drawn and kept where it is stored.
    const auto pts = f.Snap(kSchRecogTip | kSchModeAllDtb, {100.3, 0.4}, 1);
    ASSERT_EQ(pts.size(), 1u);
    EXPECT_TRUE(Has(pts, kSchKindTip, {0, 0}));
    EXPECT_NEAR(pts[0].Dist, 0.5, 1e-12);
    // A pick beside the stored position finds nothing, since the tip is drawn 100 further on.
    EXPECT_EQ(f.Snap(kSchRecogTip | kSchModeAllDtb, {0.3, 0.4}, 1).size(), 0u);
    // The pick is brought back into the database's coordinates for the foot.
    const auto foot = f.Snap(kSchRecogOnLine | kSchModeAllDtb, {103, 0.4}, 1);
    ASSERT_EQ(foot.size(), 1u);
    EXPECT_TRUE(Has(foot, kSchKindOnLine, {3, 0}));
    EXPECT_NEAR(foot[0].Dist, 0.4, 1e-12);
}

TEST(SchPointRecognition, PointListHoldsAtMostFiftyBesideElementPoints) {
    Figure f;
    std::vector<DPoint> many;
    // The points run from x = 0 to 1.99 in steps of 0.01, well within the reach of 5, and
    // alternate in height. No two share a place, so the list's limit and not the thinning of
    // duplicates sets the result.
    for (int i = 0; i < 200; ++i) many.push_back({i * 0.01, (i % 2) * 0.01});
    f.Poly(many, 0);
    EXPECT_EQ(f.Snap(kSchRecogTip, {1, 0}, 5).size(), 50u);
    const auto withElem = f.Snap(kSchRecogTip | kSchRecogElem | kSchModeEntry, {1, 0}, 5);
    // The element point is accepted on top of the 50 tips and does not take the place of one.
    EXPECT_EQ(withElem.size(), 51u);
    EXPECT_EQ(Count(withElem, kSchKindElem), 1);
}

TEST(SchPointRecognition, FigureOriginAreaCornersAndGrid) {
    Figure f;
    f.Line({100, 100}, {110, 100});
    const DRect area{{0, 0}, {420, 297}};
    f.fig.figInt.SetArea(&area, 0);
    const DPoint origin{30, 40};
    f.fig.figInt.SetOrgPoint(&origin, -1);
    tagDtGrid grid{};
    grid.Type = 0;
    grid.Span = {10, 10};
    f.fig.figInt.SetGridInfo(&grid);
    // The present settings are read first and written back with only the three low bits changed,
    // which keeps the other draw settings as they were.
    DrawInfo info{};
    f.fig.figInt.GetDrawInfo(&info);
    info.DrawMask &= ~0x7u;
    f.fig.figInt.SetDrawInfo(&info);
    const std::uint32_t all = kSchRecogOrigin | kSchRecogArea | kSchRecogGrid;
    // The figure's points snap only where the figure shows them.
    EXPECT_EQ(f.Snap(all, {30.2, 40.1}, 1).size(), 0u);
    info.DrawMask |= 0x7;
    f.fig.figInt.SetDrawInfo(&info);
    // The origin outranks the grid point at the same place.
    const auto nearOrigin = f.Snap(all, {30.2, 40.1}, 1);
    ASSERT_EQ(nearOrigin.size(), 1u);
    EXPECT_TRUE(Has(nearOrigin, kSchKindOrigin, {30, 40}));
    // With only the grid recogniser on, the same pick does find a grid point. This shows that one
    // was there and gave way to the origin.
    EXPECT_EQ(f.Snap(kSchRecogGrid, {30.2, 40.1}, 1).size(), 1u);
    // The corner (420, 297) is about 0.45 from the pick, while the nearest grid point, (420, 300),
    // is more than 3 away.
    const auto nearCorner = f.Snap(all, {419.6, 296.8}, 1);
    EXPECT_EQ(Count(nearCorner, kSchKindArea), 1);
    EXPECT_TRUE(Has(nearCorner, kSchKindArea, {420, 297}));
    const auto nearGrid = f.Snap(kSchRecogGrid, {69.4, 80.3}, 1);
    ASSERT_EQ(nearGrid.size(), 1u);
    EXPECT_TRUE(Has(nearGrid, kSchKindGrid, {70, 80}));
}

TEST(SchPointRecognition, SlantedAreaCornersOnlyOnAnEvenLayer) {
    Figure f;
    const DRect area{{0, 0}, {10, 5}};
    f.fig.figInt.SetArea(&area, 0);
    const DPoint base{0, 0};
    // Turned by 90 degrees about the origin, the area's corner (10, 0) comes to lie at (0, 10),
    // the place both picks aim at.
    f.fig.figInt.SetSlant(90, &base);
    CQoLayer uneven;
    uneven.SetName("uneven");
    uneven.SetCondition(2);
    uneven.SetScaleXY(1);
    uneven.SetScale(1, 1, 2, 1);
    f.fig.layerCtrl.Add(uneven, 2);
    // Both picks lie by the corner (0, 10) on their own layer's scale.
    for (int layer : {1, 2}) {
        // Layer 2 is scaled by 2 in y, so its pick uses 4.9 where layer 1 uses 9.8. An empty
        // result on layer 2 is then due to the uneven scale and not to a pick out of reach.
        const DPoint pick{0.2, layer == 1 ? 9.8 : 4.9};
        CQoSch sch(&f.fig, -1);
        sch.SetMode(0, kSchRecogArea);
        ASSERT_EQ(sch.SchElem(layer, &pick, 1), 1);
        const std::vector<SchPoint>& pts = sch.GetDataSchPoint();
        if (layer == 1)
            EXPECT_TRUE(pts.size() == 1 && Has(pts, kSchKindArea, {0, 10}));
        else
            EXPECT_EQ(pts.size(), 0u);
    }
}

TEST(SchPointRecognition, PolarGridPointsComeFromTheViewsWalk) {
    cad::kernel::view::testing::RecordingFigure r;
    tagDtGrid grid{};
    grid.Type = 2;
    grid.Base = {200, 200};
    // The rings are 10 apart and the rays 90 degrees, so the third ring on the upward ray gives
    // (200, 230). The pick is 0.5 from it.
    grid.Span = {90, 10};  // a quarter turn, 10 units out
    r.fig.figInt.SetGridInfo(&grid);
    DrawInfo info{};
    r.fig.figInt.GetDrawInfo(&info);
    info.DrawMask |= 0x4;
    r.fig.figInt.SetDrawInfo(&info);
    CQoLayer base;
    base.SetName("base");
    base.SetCondition(2);
    r.fig.layerCtrl.Add(base, 1);
    r.fig.layerCtrl.SetActive(1);
    CQoSch sch(&r.fig, -1);
    sch.SetView(0);
    sch.SetMode(0, kSchRecogGrid);
    const DPoint pick{200.3, 229.6};
    ASSERT_EQ(sch.SchElem(-1, &pick, 1), 1);
    ASSERT_EQ(sch.GetSchPointCount(), 1);
    EXPECT_TRUE(Has(sch.GetDataSchPoint(), kSchKindGrid, {200, 230}));
    // Without a view the walk has nothing to cover.
    CQoSch blind(&r.fig, -1);
    blind.SetMode(0, kSchRecogGrid);
    // The search itself still reports success; only its point list stays empty.
    ASSERT_EQ(blind.SchElem(-1, &pick, 1), 1);
    EXPECT_EQ(blind.GetSchPointCount(), 0);
}

TEST(SchPointRecognition, EntryRulesOfAddedPoints) {
    Figure f;
    CQoSch sch(&f.fig, -1);
    sch.SetMode(0, kSchRecogTip | kSchModeEntry);
    const DPoint pick{0, 0};
    // AddSchPoint judges points by the pick, reach and limit of the last search, so one must run
    // first. The figure holds no elements, so the list starts empty, with a reach of 1 and a limit
    // of 2.
    sch.SchElem(-1, &pick, 1, 2);
    const DPoint near{0.5, 0.5}, far{2, 0};
    EXPECT_EQ(sch.AddSchPoint(kSchKindTip, 1, &far, nullptr, nullptr), 0);
    EXPECT_EQ(sch.AddSchPoint(kSchKindTip, 1, &near, nullptr, nullptr), 1);
    // The same point goes in a second time, so adding alone does not drop duplicates in this mode.
    EXPECT_EQ(sch.AddSchPoint(kSchKindTip, 1, &near, nullptr, nullptr), 1);
    // The list holds the search's limit of 2; element points still go in.
    EXPECT_EQ(sch.AddSchPoint(kSchKindTip, 1, &near, nullptr, nullptr), 0);
    ::SchElem hit{nullptr, 7, 0.25};
    // The list is already full, yet the element point is accepted. Its distance is the 0.25
    // carried by the hit, not the 0.71 from the pick to the point.
    EXPECT_EQ(sch.AddSchPoint(kSchKindElem, 1, &near, &hit, nullptr), 1);
    SchPoint last{};
    // The index counts from zero, so 2 is the third entry, the element point just added.
    ASSERT_EQ(sch.GetSchPoint(2, &last), 1);
    EXPECT_EQ(last.ElemNo1, 7);
    EXPECT_DOUBLE_EQ(last.Dist, 0.25);
    EXPECT_DOUBLE_EQ(sch.GetDataSchPoint()[0].Dist, std::hypot(0.5, 0.5));
    EXPECT_EQ(sch.AddSchPoint(nullptr), 0);
}

}  // namespace
