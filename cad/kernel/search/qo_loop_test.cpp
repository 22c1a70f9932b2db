/*
 * Checks single loops, arrays of loops and loops kept as database records. The first tests ask a
 * loop about points, nesting and crossings; the array tests then nest, sort, move, sew and write
 * loops; the last ones read a loop back from a node and its child lines. Loops built here carry no
 * direction until CheckPosition gives them one, so tests that rely on outlines and holes call it
 * first. Arrays refer to an including outline by index, which is why many checks follow that index
 * after loops have moved or gone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/search/qo_loop_array.h"
#include "cad/kernel/search/qo_loop_geos_testing.h"
#include "cad/kernel/search/qo_sch_loop.h"

namespace {

// No direction is set, so GetDir gives 0 for these loops whichever way their points run.
CQoLoop* Polygon(const std::vector<DPoint>& pts) {
    auto* l = new CQoLoop;
    for (const DPoint& p : pts) l->AddPoint(&p, 0.0);
    l->SetClose(1);
    l->ResetInfo(3);
    return l;
}

CQoLoop* Square(double x0, double y0, double size, bool clockwise = false) {
    std::vector<DPoint> pts{{x0, y0}, {x0 + size, y0}, {x0 + size, y0 + size}, {x0, y0 + size}};
    // Swapping these two corners reverses the turn and keeps the first point where it is.
    if (clockwise) std::swap(pts[1], pts[3]);
    return Polygon(pts);
}

TEST(Loop, PointTestsByMode) {
    std::unique_ptr<CQoLoop> sq(Square(0, 0, 10));
    struct Case {
        DPoint p;
        int mode0, mode1, mode2;
    } cases[] = {
        {{5, 5}, 1, 1, 1},    // inside
        {{15, 5}, 0, 0, 0},   // outside
        {{-3, 5}, 0, 0, 0},   // outside, left
        {{10, 5}, 0, 1, 2},   // on the right edge
        {{0, 4}, 0, 1, 2},    // on the left edge
    };
    // The modes differ just for points on the boundary: mode 0 counts them as outside, mode 1 as
    // inside, and mode 2 reports them with a 2 of their own.
    for (const Case& c : cases) {
        EXPECT_EQ(sq->IsInSide(&c.p, 0), c.mode0) << c.p.x << "," << c.p.y;
        EXPECT_EQ(sq->IsInSide(&c.p, 1), c.mode1) << c.p.x << "," << c.p.y;
        EXPECT_EQ(sq->IsInSide(&c.p, 2), c.mode2) << c.p.x << "," << c.p.y;
    }
    const DPoint in{5, 5};
    EXPECT_EQ(sq->IsInSide(&in), 1);

    // An open chain has no inside, so even a point amid the former square gives 0 in each mode.
    // The test opens a copy and leaves sq closed.
    CQoLoop open(*sq);
    open.SetClose(0);
    for (int mode = 0; mode <= 2; ++mode) EXPECT_EQ(open.IsInSide(&in, mode), 0);
    EXPECT_EQ(open.IsInSide(&in), 0);
}

TEST(Loop, FullCircleAnswersOneForAPointOnIt) {
    CQoLoop circle;
    const DPoint a{10, 0}, b{-10, 0};
    circle.AddPoint(&a, -10.0);
    circle.AddPoint(&b, -10.0);
    circle.SetClose(1, -10.0);
    ASSERT_EQ(circle.IsCircle(), 1);
    const DPoint on{0, 10}, in{1, 1}, out{20, 0};
    // On a circle mode 2 answers 1 for a boundary point, where the square in the test above
    // answers 2. Callers that look for the 2 have to allow for this.
    EXPECT_EQ(circle.IsInSide(&on, 2), 1);
    EXPECT_EQ(circle.IsInSide(&on, 1), 1);
    EXPECT_EQ(circle.IsInSide(&on, 0), 0);
    EXPECT_EQ(circle.IsInSide(&in, 0), 1);
    EXPECT_EQ(circle.IsInSide(&out, 2), 0);
}

TEST(Loop, FieldsAndEquality) {
    CQoLoop l;
    // Before it has points, a loop has no rectangle: GetMaxRect gives null and CheckMaxRect
    // answers -1 instead of 0 or 1.
    EXPECT_EQ(l.GetMaxRect(), nullptr);
    const DPoint p{0, 0};
    EXPECT_EQ(l.CheckMaxRect(&p), -1);
    l.SetDir(0);
    l.SetInclude(0);
    EXPECT_EQ(l.IsInLoop(), 0);  // an including index of 0 does not count
    std::unique_ptr<CQoLoop> a(Square(0, 0, 10)), b(Square(0, 0, 10, true));
    EXPECT_DOUBLE_EQ(a->GetLength(), 40.0);
    // The second square runs the other way and still counts as equal, so this operator cannot tell
    // two directions apart.
    EXPECT_EQ(*a == *b, 1);  // rectangle and length only
    *a *= 2.0;
    EXPECT_DOUBLE_EQ(a->GetLength(), 80.0);
    const DPoint corner{20, 20}, beside{21, 20};
    // Scaling by 2 moves the far corner from (10, 10) to (20, 20). A point on the rectangle's
    // border answers 0 and one beyond it 1.
    EXPECT_EQ(a->CheckMaxRect(&corner), 0);
    EXPECT_EQ(a->CheckMaxRect(&beside), 1);
}

TEST(Loop, NestedLoopsAndCrossings) {
    std::unique_ptr<CQoLoop> outer(Square(0, 0, 10)), inner(Square(2, 2, 3)), apart(Square(20, 0, 5)),
        over(Square(5, 5, 10));
    EXPECT_EQ(outer->IsInSide(*inner), 1);
    EXPECT_EQ(inner->IsInSide(*outer), 0);
    EXPECT_EQ(outer->IsInSide(*apart), 0);
    EXPECT_EQ(outer->IsCross(*over), 1);
    EXPECT_EQ(outer->IsCross(*inner), 0);
    EXPECT_EQ(outer->IsInSide2(*inner), 1);
    // IsInSide2 tells crossing apart from nesting: 1 for a loop inside, 2 for one that crosses, 0
    // for one that lies apart.
    EXPECT_EQ(outer->IsInSide2(*over), 2);
    EXPECT_EQ(outer->IsInSide2(*apart), 0);

    // One call fills the lists of both loops. The two numbers are the loops' own indexes, and each
    // entry stores that of the other loop: the outer square's entries name 1, those of the other
    // name 0.
    EXPECT_EQ(outer->AddCrossInfo(over.get(), 0, 1), 2);
    ASSERT_EQ(outer->GetCrossInfo().size(), 2u);
    ASSERT_EQ(over->GetCrossInfo().size(), 2u);
    for (const auto& c : outer->GetCrossInfo()) EXPECT_EQ(c.Loop, 1);
    for (const auto& c : over->GetCrossInfo()) EXPECT_EQ(c.Loop, 0);
    // (10, 5) and (5, 10): 15 and 25 along the outer square; 0 and 30 ... along the other,
    // whose first point (5, 5) is no crossing.
    outer->SortCrossInfoLength();
    EXPECT_NEAR(outer->GetCrossInfo()[0].Length, 15.0, 1e-9);
    EXPECT_NEAR(outer->GetCrossInfo()[1].Length, 25.0, 1e-9);
    over->SortCrossInfoLength();
    // Measured from (5, 5), the crossing (10, 5) comes after 5. The crossing (5, 10) lies on the
    // last side, after three sides of 10 and another 5, which makes 35.
    EXPECT_NEAR(over->GetCrossInfo()[0].Length, 5.0, 1e-9);
    EXPECT_NEAR(over->GetCrossInfo()[1].Length, 35.0, 1e-9);
    outer->DelCrossInfo(-1);
    EXPECT_TRUE(outer->GetCrossInfo().empty());
}

TEST(LoopArray, NestedSquaresGiveTheOuterFirst) {
    CQoLoopArray arr;
    arr.AddDt(Square(2, 2, 3));          // the hole, counter-clockwise
    arr.AddDt(Square(0, 0, 10, true));   // the outline, clockwise
    arr.AddDt(Square(20, 0, 5));         // alone
    // Both nested loops are given with the wrong turn and in the wrong order, so the call has to
    // move the outline ahead of its hole, fill in the index and count, and reverse the points of
    // both.
    arr.CheckPosition(0, 0);
    ASSERT_EQ(arr.GetCount(), 3);
    EXPECT_EQ(arr[0].GetMaxRect()->Max.x, 10.0);
    EXPECT_EQ(arr[0].GetDir(), -1);
    EXPECT_EQ(arr[0].GetInclude(), -1);
    EXPECT_EQ(arr[0].GetIncludeCount(), 1);
    // GetDir returns the stored direction; the base class's CheckDir shows that the points really
    // run that way.
    EXPECT_EQ(arr[0].CDtArcLine::CheckDir(), -1);
    EXPECT_EQ(arr[1].GetInclude(), 0);
    EXPECT_EQ(arr[1].GetDir(), 1);
    EXPECT_EQ(arr[1].CDtArcLine::CheckDir(), 1);
    EXPECT_EQ(arr[2].GetInclude(), -1);
    EXPECT_EQ(arr[2].GetDir(), -1);
    EXPECT_EQ(arr.GetOutLineCount(), 2);
    // The array holds 3 loops, so index 3 is the first one out of range and must raise an
    // exception.
    EXPECT_THROW(arr[3], CInvalidArgException);
}

TEST(LoopArray, RemoveNullRenumbersAndAppendRaises) {
    CQoLoopArray arr;
    arr.AddDt(Square(0, 0, 10));
    arr.AddDt(nullptr);
    CQoLoop* hole = Square(2, 2, 3);
    // The hole names the square at index 2. Removing the empty slot at index 1 moves that square
    // to 1, and the hole's entry has to follow.
    hole->SetInclude(2);
    arr.AddDt(Square(1, 1, 8));
    arr.AddDt(hole);
    arr.RemoveNULL();
    ASSERT_EQ(arr.GetCount(), 3);
    EXPECT_EQ(arr[2].GetInclude(), 1);
    CQoLoopArray copy;
    copy.AddDt(Square(50, 50, 1));
    EXPECT_EQ(copy.Append(arr), 1);
    // One loop stood in copy before, so the appended indexes rise by 1: the hole is now at 3 and
    // its outline at 2.
    EXPECT_EQ(copy[3].GetInclude(), 2);
    EXPECT_EQ(copy.FindLoop(arr[1]), 2);
    DRect r{};
    EXPECT_EQ(copy.GetMaxRect(&r), 1);
    EXPECT_EQ(r.Max.x, 51.0);
    CQoLoopArray empty;
    EXPECT_EQ(empty.GetMaxRect(&r), 0);
    const DPoint origin{0, 0};
    // With no loop to measure, the distance is a huge value, so that a search for the smallest one
    // would pass over it. Null is accepted for both outputs.
    EXPECT_EQ(empty.GetDistance(&origin, nullptr, nullptr), 1.7e308);
}

TEST(LoopArray, OutlineWithItsHolesMovesOut) {
    CQoLoopArray arr;
    arr.AddDt(Square(0, 0, 10, true));
    arr.AddDt(Square(20, 0, 10, true));
    arr.AddDt(Square(22, 2, 2));
    arr.AddDt(Square(2, 2, 2));
    arr.AddDt(Square(5, 5, 2));
    arr.CheckPosition(0, 0);
    ASSERT_EQ(arr.GetOutLineCount(), 2);
    CQoLoopArray out;
    // The outline at 0 takes its two holes along, and in the new array they refer to it as 0. The
    // loops that stay behind close up, and the remaining hole must point to its outline's new
    // index.
    ASSERT_EQ(arr.GetOutLineLoop(&out, 0), 1);
    ASSERT_EQ(out.GetCount(), 3);
    EXPECT_EQ(out[0].GetMaxRect()->Min.x, 0.0);
    EXPECT_EQ(out[1].GetInclude(), 0);
    EXPECT_EQ(out[2].GetInclude(), 0);
    ASSERT_EQ(arr.GetCount(), 2);
    EXPECT_EQ(arr[0].GetMaxRect()->Min.x, 20.0);
    EXPECT_EQ(arr[1].GetInclude(), 0);

    // The only hole takes its outline along.
    arr.RemoveEx(1);
    EXPECT_EQ(arr.GetCount(), 0);

    out.RemoveEx(1);  // one of two holes: the outline stays
    ASSERT_EQ(out.GetCount(), 2);
    EXPECT_EQ(out[1].GetInclude(), 0);
}

TEST(LoopArray, LoopOfNoSenseMovesOutAloneLeavingItsSlot) {
    CQoLoopArray arr;
    arr.AddDt(Square(0, 0, 10));
    arr.AddDt(Square(20, 0, 10));
    // CheckPosition has not run, so the loop is neither outline nor hole.
    ASSERT_EQ(arr[1].GetDir(), 0);
    CQoLoopArray out;
    ASSERT_EQ(arr.GetOutLineLoop(&out, 1), 1);
    ASSERT_EQ(out.GetCount(), 1);
    EXPECT_EQ(out[0].GetMaxRect()->Min.x, 20.0);
    ASSERT_EQ(arr.GetCount(), 2);
    // The place of the moved loop stays as a null entry, so the other indexes hold until
    // RemoveNULL closes the gap.
    EXPECT_EQ(arr.GetDt(1), nullptr);
    arr.RemoveNULL();
    EXPECT_EQ(arr.GetCount(), 1);
}

TEST(LoopArray, HolesOrderedFromAPointAndOutlinesForShortTravel) {
    CQoLoopArray arr;
    arr.AddDt(Square(0, 0, 20, true));
    arr.AddDt(Square(14, 2, 2));
    arr.AddDt(Square(2, 2, 2));
    arr.AddDt(Square(8, 2, 2));
    arr.CheckPosition(0, 0);
    const DPoint from{0, 0};
    ASSERT_EQ(arr.SortInLoop(&from, 0), 1);
    ASSERT_EQ(arr.GetCount(), 4);
    DPoint p{};
    double xs[3];
    for (int i = 1; i < 4; ++i) {
        // CheckPosition may have reversed a hole, so its first point need not be the corner given
        // above. The holes span x 2 to 4, 8 to 10 and 14 to 16, so whichever corner comes first,
        // the order is clear.
        arr[i].GetPoint(0, &p, nullptr);
        xs[i - 1] = p.x;
        EXPECT_EQ(arr[i].GetInclude(), 0);
    }
    EXPECT_LT(xs[0], xs[1]);
    EXPECT_LT(xs[1], xs[2]);

    CQoLoopArray outlines;
    for (double x : {0.0, 60.0, 30.0, 90.0}) outlines.AddDt(Square(x, 0, 5, true));
    outlines.AddDt(Square(61, 1, 2));
    outlines.CheckPosition(0, 0);
    // In the given order the outlines lie 60, 30 and 60 apart, 150 in all; sorted along the row it
    // is 90. The hole at 61 has to travel with the outline at 60.
    ASSERT_EQ(outlines.SortArrayLocalSearch(1, nullptr), 1);
    ASSERT_EQ(outlines.GetCount(), 5);
    std::vector<double> order;
    for (int i = 0; i < 5; ++i) order.push_back(outlines[i].GetMaxRect()->Min.x);
    // An open path over 0, 30, 60, 90 in either direction, the hole behind its outline.
    const std::vector<double> up{0, 30, 60, 61, 90}, down{90, 60, 61, 30, 0};
    // The path has no fixed start, so both directions are equally short and either may come out.
    EXPECT_TRUE(order == up || order == down) << order[0] << " " << order[1] << " " << order[2];
    EXPECT_EQ(outlines[order == up ? 3 : 2].GetInclude(), order == up ? 2 : 1);
}

TEST(LoopArray, WritesLoopsAsRecords) {
    CQoFig fig{-1, DefaultFigServices()};
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    const int no = ctrl->Create("LOOPS");
    ASSERT_GE(no, 0);
    std::unique_ptr<CQoLoop> sq(Square(0, 0, 10));
    // Into a database without records: written, but the count before was 0.
    EXPECT_EQ(CQoLoopArray::LoopWrite(*sq, &fig, no, 0), 0);
    const long before = ctrl->GetRecordCount(no);
    EXPECT_EQ(before, 4);
    // The result is the record count before the write and not a success flag. That is why the
    // first write above gave 0 although it wrote four lines.
    EXPECT_EQ(CQoLoopArray::LoopWrite(*sq, &fig, no, 0), before);
    EXPECT_EQ(ctrl->GetRecordCount(no), 8);

    CQoLoop circle;
    const DPoint a{10, 0}, b{-10, 0};
    circle.AddPoint(&a, -10.0);
    circle.AddPoint(&b, -10.0);
    circle.SetClose(1, -10.0);
    // The two half arcs are joined into one record. The result is again the count before, 8.
    EXPECT_EQ(CQoLoopArray::LoopWrite(circle, &fig, no, 1), 8);
    EXPECT_EQ(ctrl->GetRecordCount(no), 9);  // one full-circle record

    CQoLoop empty;
    EXPECT_EQ(CQoLoopArray::LoopWrite(empty, &fig, no, 0), 0);
    EXPECT_EQ(CQoLoopArray::LoopWrite(empty, &fig, no, 3, 0), 0);
    // The group node stays only as a deleted cell.
    const long cells = ctrl->GetRecordCount(no);
    EXPECT_EQ(cells, 10);
    int nodes = 0;
    // Numbers are tried from 0 up to and including the count, and those that cannot be read are
    // passed over, so the scan does not depend on where numbering begins.
    for (long n = 0; n <= cells; ++n) {
        CQoDtbRecord rec;
        if (ctrl->Read(no, static_cast<std::uint32_t>(n), &rec) < 0 || rec.IsNodeType() == 0) continue;
        ++nodes;
        EXPECT_NE(rec.IsDelete(), 0);
    }
    EXPECT_EQ(nodes, 1);

    CQoLoopArray arr;
    arr.AddDt(Square(0, 0, 5));
    arr.AddDt(Square(20, 0, 5));
    arr[1].ConditionON(1);  // not written
    EXPECT_EQ(arr.Write(&fig, no, 2, 0), 1);
    // There were 10 cells. The first square adds its node and four lines, and the second is passed
    // over because of its condition.
    EXPECT_EQ(ctrl->GetRecordCount(no), 15);  // a group node and four lines
}

CQoLoop* Open(std::initializer_list<DPoint> pts) {
    auto* l = new CQoLoop;
    for (const DPoint& p : pts) l->AddPoint(&p, 0.0);
    return l;
}

TEST(LoopArray, SewsOpenChainsWithinTheirOwnTolerance) {
    CQoLoopArray arr;
    arr.AddDt(Open({{0, 0}, {10, 0}}));
    arr.AddDt(Open({{10, 10}, {0, 10}, {0, 0.00005}}));  // meets the start within 0.0001
    arr.AddDt(Open({{10, 0}, {10, 10}}));
    arr.AddDt(Open({{50, 0}, {60, 0}}));
    CQoLoop* shy = Open({{60, 0}, {70, 0}});
    shy->ConditionON(2);  // ends are not sewn, but it may be sewn on
    arr.AddDt(shy);
    const double before = qoCalErrDistGet();
    // The first three chains form the square: the first ends at (10, 0), where the third begins,
    // and that one ends at (10, 10), where the second begins. The last two chains join at (60, 0)
    // and stay open.
    ASSERT_EQ(arr.LoopSew(0), 1);
    // The error distance is shared by other calculations, so LoopSew must leave it as it found it.
    EXPECT_EQ(qoCalErrDistGet(), before);
    ASSERT_EQ(arr.GetCount(), 2);
    EXPECT_EQ(arr[0].IsClose(), 1);
    // Each joint is kept as one point, as is the place where the ends meet within 0.00005.
    EXPECT_EQ(arr[0].GetCount(), 4);
    EXPECT_EQ(arr[0].GetFlags() & CQoLoop::kBindSame, CQoLoop::kBindSame);
    EXPECT_EQ(arr[1].IsClose(), 0);
    EXPECT_EQ(arr[1].GetCount(), 3);

    // Mode 1 turns a chain that starts where another starts.
    CQoLoopArray two;
    two.AddDt(Open({{0, 0}, {10, 0}, {10, 10}}));
    two.AddDt(Open({{0, 0}, {0, 10}, {10, 10}}));
    // Both chains start at (0, 0) and end at (10, 10). Mode 0 joins an end to a start, so it finds
    // nothing to sew.
    two.LoopSew(0);
    EXPECT_EQ(two.GetCount(), 2);
    two.LoopSew(1);
    ASSERT_EQ(two.GetCount(), 1);
    EXPECT_EQ(two[0].IsClose(), 1);
    EXPECT_EQ(two[0].GetCount(), 4);
}

// Random star-shaped polygons: the point test agrees with GEOS away from the boundary.
TEST(Loop, RandomPolygonsAgreeWithGeos) {
    std::mt19937 rng(48);
    std::uniform_real_distribution<double> radius(2.0, 10.0), coord(-12.0, 12.0);
    int compared = 0;
    for (int poly = 0; poly < 30; ++poly) {
        const int n = 5 + poly % 12;
        std::vector<DPoint> pts;
        for (int i = 0; i < n; ++i) {
            // The term with poly % 3 turns the polygon by 0, 0.3 or 0.6 of a corner step, so that
            // the corners do not always lie at the same angles.
            const double a = 2.0 * M_PI * (i + 0.3 * (poly % 3)) / n;
            const double r = radius(rng);
            pts.push_back({r * std::cos(a), r * std::sin(a)});
        }
        std::unique_ptr<CQoLoop> loop(Polygon(pts));
        const loop_testing::Geometry g = loop_testing::ToPolygon(pts);
        for (int k = 0; k < 200; ++k) {
            const DPoint p{coord(rng), coord(rng)};
            // Close to the border the answer depends on the error distance of the point test,
            // which GEOS does not share, so such points are skipped.
            if (loop_testing::BorderDistance(g, p) < 1e-3) continue;
            const int inside = loop_testing::Within(g, p) ? 1 : 0;
            ++compared;
            ASSERT_EQ(loop->IsInSide(&p, 0), inside) << poly << " " << p.x << "," << p.y;
            // The call without a mode has to agree with mode 0 on points off the boundary.
            ASSERT_EQ(loop->IsInSide(&p), inside) << poly << " " << p.x << "," << p.y;
        }
    }
    // Of 30 x 200 = 6000 points, the skipped ones may take up fewer than 1000.
    EXPECT_GT(compared, 5000);
}

// Gives each test its own control with a fresh database. The helper writes one line with a data
// block attached under the node info name and reads the record back; null with size 0 writes a
// line without such data.
class LoopNode : public ::testing::Test {
protected:
    void SetUp() override { no = ctrl.Create("STANDARD DTB"); }
    CQoDtbRecord Line(const void* data, std::uint32_t size) {
        const LinAttr attr{1, 2, 3, 0, 0, 0};
        const auto n = static_cast<std::uint32_t>(ctrl.Write(no, 1, DtLine{{0, 0}, {1, 0}}, attr,
                                                             CQoSchLoop::kNodeInfoName, data, size));
        CQoDtbRecord rec;
        // An ASSERT cannot be used here, because it returns without a value and this function has
        // to return a record.
        EXPECT_GE(ctrl.Read(no, n, &rec), 0);
        return rec;
    }
    CQoDtbCtrl ctrl;
    int no = -1;
};

TEST_F(LoopNode, ReadsTheBlockAndRefusesAShortOne) {
    const SchLoopNodeInfo info{-1, CQoSchLoop::kNodeClosed | 0x5, {{1, 2}, {3, 4}}, 12.5, 3.25};
    const CQoDtbRecord full = Line(&info, sizeof info);
    int dir = 0, closed = 0;
    std::uint32_t flags = 0;
    DRect r{};
    double len = 0, area = 0;
    ASSERT_EQ(CQoSchLoop::GetNodeInfoEx(&full, &dir, &flags, &r, &len, &area), 1);
    EXPECT_EQ(dir, -1);
    EXPECT_EQ(flags, CQoSchLoop::kNodeClosed | 0x5);
    EXPECT_EQ(r.Max.y, 4.0);
    EXPECT_EQ(len, 12.5);
    EXPECT_EQ(area, 3.25);
    // GetNodeInfo answers with 1 for the closed bit alone, while GetNodeInfoEx above handed out
    // the whole flag word. Outputs that are not wanted may be null.
    EXPECT_EQ(CQoSchLoop::GetNodeInfo(&full, nullptr, &closed, nullptr, nullptr), 1);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(CQoSchLoop::GetNodeInfoEx(&full, nullptr, nullptr, nullptr, nullptr, nullptr), 1);

    // A block cut short counts as none: nothing is read past its end.
    const CQoDtbRecord shortOne = Line(&info, 40);
    dir = 7;
    len = 9;
    EXPECT_EQ(CQoSchLoop::GetNodeInfoEx(&shortOne, &dir, nullptr, nullptr, &len, nullptr), 0);
    EXPECT_EQ(dir, 7);
    EXPECT_EQ(len, 9.0);

    const CQoDtbRecord plain = Line(nullptr, 0);
    EXPECT_EQ(CQoSchLoop::GetNodeInfo(&plain, &dir, &closed, &r, &len), 0);
    EXPECT_EQ(dir, 7);
}

TEST_F(LoopNode, BuildsAClosedLoopFromTheNodeChildren) {
    const SchLoopNodeInfo info{-1, CQoSchLoop::kNodeClosed, {{0, 0}, {10, 10}}, 40.0, 100.0};
    std::uint32_t node = 0;
    ASSERT_GT(ctrl.WriteNodeBegin(no, 0xffff, CQoSchLoop::kNodeName, 0, &node, CQoSchLoop::kNodeInfoName, &info,
                                  sizeof info),
              0);
    const LinAttr attr{1, 2, 3, 0, 0, 0};
    const DPoint c[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // The fourth line runs back to (0, 0), so the children trace a full round. They have to be
    // written between WriteNodeBegin and WriteNodeEnd to belong to the node.
    for (int i = 0; i < 4; ++i) ctrl.Write(no, 0xffff, DtLine{c[i], c[(i + 1) % 4]}, attr);
    ctrl.WriteNodeEnd(no, -1);
    CQoDtbRecord rec;
    ASSERT_GE(ctrl.Read(no, node, &rec), 0);

    CQoLoop loop(&rec);
    EXPECT_EQ(loop.IsClose(), 1);
    EXPECT_EQ(loop.GetCount(), 4);  // the repeated first point became the closing piece
    // The direction comes from the node's data block, as does the closed state, which its flag
    // sets.
    EXPECT_EQ(loop.GetDir(), -1);
    EXPECT_EQ(loop.GetLength(), 40.0);
    EXPECT_EQ(loop.CDtArcLine::GetLength(), 40.0);
    const DPoint in{3, 4};
    EXPECT_EQ(loop.IsInSide(&in, 0), 1);

    CQoDtbRecord detached;
    // A record that was never read from a database has no children to build from, so the call
    // answers 0.
    EXPECT_EQ(loop.CreateLoop(&detached), 0);
}

}  // namespace
