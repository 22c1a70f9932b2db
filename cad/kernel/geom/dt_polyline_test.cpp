/*
 * Exercises CDtPolyLine through hand-worked coordinates and, for distance, inside and crossing
 * queries, through small separate computations that share no code with the class. Tests build
 * their own shapes, mostly through P, and keep no common state, so they can run in any order.
 * Within a test the steps often edit one polyline in sequence, so a new step shifts the expected
 * values of the later ones. Exact compares are used where coordinates must come through untouched,
 * and tolerances where arithmetic may round.
 */
#include "cad/kernel/geom/dt_polyline.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <initializer_list>
#include <random>
#include <vector>

#include "cad/kernel/calc/test_records.h"
#include "cad/kernel/geom/polyline_testing.h"
#include "platform/mfc/exceptions.h"

namespace {

using cad::calc::testing::MakeArc;
using cad::calc::testing::MakeEllipse;
using cad::geom::testing::ExpectPoints;
using cad::geom::testing::PolylineDistance;

// The list's backing array dies with the calling expression, so this works only because the
// constructor copies the points. An empty list passes count 0, and begin() need not then point at
// anything readable.
CDtPolyLine P(std::initializer_list<DPoint> pts, int closed = 0) {
    return CDtPolyLine(pts.begin(), static_cast<int>(pts.size()), closed);
}

// Whether the segments (a, b) and (c, d) cross properly, computed on its own.
bool SegmentsCross(const DPoint& a, const DPoint& b, const DPoint& c, const DPoint& d) {
    auto cross = [](const DPoint& o, const DPoint& p, const DPoint& q) {
        return (p.x - o.x) * (q.y - o.y) - (p.y - o.y) * (q.x - o.x);
    };
    // Both products must be strictly negative, so touching ends and collinear segments do not
    // count. For (0,0)-(2,2) against (2,0)-(0,2) each product is -4 * 4 = -16, a proper crossing.
    return cross(a, b, c) * cross(a, b, d) < 0 && cross(c, d, a) * cross(c, d, b) < 0;
}

// The winding number of the closed ring around p.
int Winding(const std::vector<DPoint>& ring, const DPoint& p) {
    int w = 0;
    const std::size_t n = ring.size();
    for (std::size_t i = 0; i < n; ++i) {
        const DPoint& a = ring[i];
        // The index wraps, so the ring must not rely on a repeated first point to be closed.
        const DPoint& b = ring[(i + 1) % n];
        // Positive when p lies to the left of the direction a to b.
        const double c = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        // The height test is half-open, so a vertex level with p counts for one of two edges
        // passing through it, and horizontal edges never count. In the counterclockwise unit
        // square with p = (0.5, 0.5), the right edge gives c = 0.5 going up and adds 1; the left
        // edge gives 0.5 going down and adds nothing, so the result is 1.
        if (a.y <= p.y && b.y > p.y && c > 0) ++w;
        if (a.y > p.y && b.y <= p.y && c < 0) --w;
    }
    return w;
}

// The expected codes combine bits: 0x01 for a segment that exists, 0x10 for the first and 0x20 for
// the last, so a lone segment gives 0x31. Three points have three segments when closed and two
// when open, which is why index 2 is valid in one case and returns 0 in the other.
TEST(CDtPolyLine, SegmentsAndTheirFlags) {
    struct Case {
        CDtPolyLine pl;
        int i;
        int code;
        DtLine seg;
    };
    const Case cases[] = {
        {P({{0, 0}, {1, 0}, {1, 1}}, 1), 0, 0x11, {{0, 0}, {1, 0}}},
        {P({{0, 0}, {1, 0}, {1, 1}}, 1), 1, 0x01, {{1, 0}, {1, 1}}},
        {P({{0, 0}, {1, 0}, {1, 1}}, 1), 2, 0x21, {{1, 1}, {0, 0}}},
        {P({{0, 0}, {1, 0}, {1, 1}}, 1), 3, 0, {}},
        {P({{0, 0}, {1, 0}, {1, 1}}, 1), -1, 0, {}},
        {P({{0, 0}, {1, 0}, {1, 1}}), 1, 0x21, {{1, 0}, {1, 1}}},
        {P({{0, 0}, {1, 0}, {1, 1}}), 2, 0, {}},
        {P({{0, 0}, {2, 0}}), 0, 0x31, {{0, 0}, {2, 0}}},
        {P({{3, 3}}, 1), 0, 0x31, {{3, 3}, {3, 3}}},  // a closed point: the segment to itself
        {P({{3, 3}}), 0, 0, {}},
        {P({}, 1), 0, 0, {}},
    };
    for (const Case& c : cases) {
        // The nines are a marker: when the code is 0 the output must still hold them, so callers
        // may rely on a failed call leaving their segment alone.
        DtLine out{{9, 9}, {9, 9}};
        EXPECT_EQ(c.pl.GetDtLine(c.i, &out), c.code) << c.i;
        const DtLine want = c.code ? c.seg : DtLine{{9, 9}, {9, 9}};
        EXPECT_EQ(out.Start.x, want.Start.x);
        EXPECT_EQ(out.Start.y, want.Start.y);
        EXPECT_EQ(out.End.x, want.End.x);
        EXPECT_EQ(out.End.y, want.End.y);
    }
}

// Two levels of copying are told apart. SetDt and the copying constructors keep just the low three
// bits, while assignment also carries 0x0800; neither carries 0x1000. From 0x0807, SetDt gives
// 0x0007 and assignment gives 0x0807.
TEST(CDtPolyLine, CopiesKeepTheirConditionBits) {
    CDtPolyLine src = P({{0, 0}, {1, 0}, {1, 1}});
    struct Case {
        int condition;
        int bySetDt;
        int byAssign;
    };
    for (const Case& c : {Case{0x1007, 0x0007, 0x0007}, Case{0x0807, 0x0007, 0x0807},
                          Case{0xF002, 0x0002, 0x0002}}) {
        src.SetCondition(c.condition);
        CDtPolyLine a;
        a.SetDt(src);
        EXPECT_EQ(a.GetCondition(), c.bySetDt);
        EXPECT_EQ(CDtPolyLine(src).GetCondition(), c.bySetDt);
        EXPECT_EQ(CDtPolyLine(*src.GetDtPolyLine()).GetCondition(), c.bySetDt);
        CDtPolyLine b;
        b = src;
        EXPECT_EQ(b.GetCondition(), c.byAssign);
        CDtPolyLine r;
        r = *src.GetDtPolyLine();
        EXPECT_EQ(r.GetCondition(), c.byAssign);
        ExpectPoints(b, {{0, 0}, {1, 0}, {1, 1}});
    }
    // Equality is exact: all 16 Condition bits and the point bytes.
    src.SetCondition(0x0807);
    CDtPolyLine same;
    same = src;
    EXPECT_EQ(same == src, 1);
    EXPECT_EQ(same != src, 0);
    // Far below the distances that the tolerant queries treat as equal, so a tolerant comparison
    // would wrongly report a match here.
    const DPoint nudged{1, 1e-12};
    same.SetPoint(1, &nudged);
    EXPECT_EQ(same == src, 0);
    const DPoint back{1, 0};
    same.SetPoint(1, &back);
    // The points match again at this stage, so the lost 0x0800 bit alone has to make the two
    // differ.
    same.SetCondition(0x0007);
    EXPECT_EQ(same == src, 0);
    // The record view and self-assignment.
    const DtPolyLine* view = src.GetDtPolyLine();
    EXPECT_EQ(view->Count, 3);
    // The record and the pointer conversion must expose the same storage; the view is not a
    // separate copy.
    EXPECT_EQ(view->Points, static_cast<const DPoint*>(src));
    // Releasing the old points before reading the source would destroy them here, because source
    // and target are one object.
    src = src;
    ExpectPoints(src, {{0, 0}, {1, 0}, {1, 1}});
    // The source starts one point into the destination's own buffer, so the points must survive
    // the overlap: old points 1 and 2 become 0 and 1. The closed argument replaces the whole
    // condition, taking it from 0x0807 to 1.
    src.SetDt(static_cast<const DPoint*>(src) + 1, 2, 1);  // its own points
    ExpectPoints(src, {{1, 0}, {1, 1}});
    EXPECT_EQ(src.GetCondition(), 1);
}

TEST(CDtPolyLine, RectanglesAndPointEditing) {
    const DRect r{{0, 0}, {2, 1}};
    const CDtPolyLine box(&r);
    ExpectPoints(box, {{0, 0}, {2, 0}, {2, 1}, {0, 1}});
    EXPECT_EQ(box.GetCondition(), 0x0001);
    CDtPolyLine kept;
    kept.SetCondition(0x0004);
    // Setting from a rectangle adds the closed bit to what is there: 0x0004 becomes 0x0005. The
    // constructor above starts from nothing and ends at 0x0001.
    kept.SetDt(&r);
    EXPECT_EQ(kept.GetCondition(), 0x0005);

    CDtPolyLine pl;
    // Growing the count must fill the new points with zeros, not leave them unset.
    pl.SetCount(2);
    ExpectPoints(pl, {{0, 0}, {0, 0}});
    const DPoint a{5, 5};
    const DPoint b{6, 6};
    pl.SetPoint(7, &a);  // outside: appended
    pl.InsertPoint(0, &b);
    pl.AddPoint(&a);
    ExpectPoints(pl, {{6, 6}, {0, 0}, {0, 0}, {5, 5}, {5, 5}});
    // Index 5 is one past the last of five points, so nothing is removed; the next call then takes
    // out one of the two zero points.
    EXPECT_EQ(pl.DelPoint(5), 0);
    EXPECT_EQ(pl.DelPoint(1), 1);
    EXPECT_EQ(pl.GetCount(), 4);
    DPoint out{9, 9};
    EXPECT_EQ(pl.GetPoint(4, &out), 0);
    EXPECT_EQ(out.x, 9);
    // Only 5e-7 away from (5, 5), which now sits at indices 2 and 3. The second argument is where
    // the search starts, the third turns on the tolerant compare.
    const DPoint near5{5.0000005, 5};
    EXPECT_EQ(pl.FindPoint(&near5, 0, 0), -1);  // exact
    EXPECT_EQ(pl.FindPoint(&near5, 0, 1), 2);   // within e
    EXPECT_EQ(pl.FindPoint(&near5, 3, 1), 3);
    pl.SetClose(1);
    pl.SetArea(1);
    pl.SetApprox(1);
    EXPECT_EQ(pl.GetCondition(), 7);
    // Clearing one flag must leave its neighbours alone, so the closed flag is read back
    // afterwards.
    pl.SetArea(0);
    EXPECT_EQ(pl.IsArea(), 0);
    EXPECT_EQ(pl.IsClose(), 1);
}

TEST(CDtPolyLine, CleanUps) {
    // Holds both neighbouring duplicates and a last point equal to the first. On a closed polyline
    // the latter is a duplicate too, as the closing segment would have zero length.
    CDtPolyLine n = P({{0, 0}, {0, 0}, {1, 0}, {1, 0}, {0, 0}}, 1);
    n.Normalize();
    ExpectPoints(n, {{0, 0}, {1, 0}});

    CDtPolyLine b = P({{0, 0}, {1, 0}, {2, 0}, {2, 1}});
    EXPECT_EQ(b.BindLine(), 1);
    ExpectPoints(b, {{0, 0}, {2, 0}, {2, 1}});
    // The return value tells whether anything was taken out, so a second pass over a cleaned
    // polyline reports 0.
    EXPECT_EQ(b.BindLine(), 0);
    // The last point (0, 0.5) lies on the run from (0, 1) back to (0, 0), so it can only be
    // recognised by looking across the closing segment.
    CDtPolyLine sq = P({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0.5}}, 1);
    sq.Bind(0);
    ExpectPoints(sq, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    // Point 0 in the middle of the closing run goes too.
    CDtPolyLine mid = P({{0, 0.5}, {0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1);
    mid.Bind(0);
    ExpectPoints(mid, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    // mode 1: on the line through the neighbours, beyond the segment too.
    CDtPolyLine back = P({{0, 0}, {3, 0}, {2, 0}, {2, 2}});
    back.Bind(0);
    EXPECT_EQ(back.GetCount(), 4);
    back.Bind(1);
    ExpectPoints(back, {{0, 0}, {2, 0}, {2, 2}});

    CDtPolyLine t = P({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1);
    // A closed polyline keeps point 0 and reverses the others, so its starting point survives; the
    // open one below swaps its ends.
    t.Turn();
    ExpectPoints(t, {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    CDtPolyLine o = P({{0, 0}, {1, 0}, {1, 1}});
    o.Turn();
    ExpectPoints(o, {{1, 1}, {1, 0}, {0, 0}});

    CDtPolyLine a = P({{0, 0}, {1, 0}});
    // The end of one and the start of the other coincide, so they merge and 2 + 2 points give 3.
    // With a gap, as in the next append, both points stay and 3 + 2 gives 5, which adds a joining
    // segment.
    EXPECT_EQ(a.Append(P({{1, 0}, {1, 1}})), 1);
    ExpectPoints(a, {{0, 0}, {1, 0}, {1, 1}});
    EXPECT_EQ(a.Append(P({{5, 5}, {6, 6}})), 1);
    EXPECT_EQ(a.GetCount(), 5);
    // A closed polyline has no free end to join, so it is refused and the target stays as it was.
    EXPECT_EQ(a.Append(P({{0, 0}, {1, 1}}, 1)), 0);
    EXPECT_EQ(a.GetCount(), 5);
    CDtPolyLine self = P({{0, 0}, {1, 0}});
    // The argument's points are read while the same array grows, so a reallocation must not
    // invalidate them.
    EXPECT_EQ(self.Append(self), 1);
    ExpectPoints(self, {{0, 0}, {1, 0}, {0, 0}, {1, 0}});
}


// A curve made from a file's points can have millions of points: the clean-ups walk them
// once (taking them out one by one moved the rest each time, seconds for a spline of
// collinear samples), and keep what the one-by-one walk kept.
TEST(CDtPolyLine, CleanUpsOfManyPointsWalkThemOnce) {
    constexpr int kMany = 100000;
    std::vector<DPoint> twice, line;
    // Each point appears twice in a row and i % 7 varies the height, so Normalize must leave
    // exactly kMany points. The samples in line are exact in binary, hence exactly collinear.
    for (int i = 0; i < kMany; ++i) {
        twice.push_back({double(i), double(i % 7)});
        twice.push_back({double(i), double(i % 7)});
        line.push_back({i * 0.5, i * 0.25});
    }
    // Leaves the line, so the last collinear sample becomes a real corner and Bind must keep three
    // points.
    line.push_back({0, 40000});
    const auto start = std::chrono::steady_clock::now();
    CDtPolyLine n(twice.data(), static_cast<int>(twice.size()), 0);
    n.Normalize();
    CDtPolyLine b(line.data(), static_cast<int>(line.size()), 0);
    b.Bind(0);
    // The bound is coarse on purpose of scale: removing the 100000 duplicates one at a time would
    // move about 10^10 points, whereas a single walk touches 200000.
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0);
    // Must stop the test on a mismatch, since the loop below would read past the end of a shorter
    // array.
    ASSERT_EQ(n.GetCount(), kMany);
    const DPoint* kept = n;
    for (int i = 0; i < kMany; ++i) ASSERT_EQ(kept[i].x, double(i)) << i;
    ExpectPoints(b, {{0, 0}, {(kMany - 1) * 0.5, (kMany - 1) * 0.25}, {0, 40000}});
}
TEST(CDtPolyLine, Shorten) {
    struct Case {
        double len;
        std::vector<DPoint> want;
    };
    // The length is what remains, measured from the start. 1.5 cuts inside segment 1, 2 falls on
    // an existing point and must not double it, 5 exceeds the total of 3 and changes nothing, and
    // 0 leaves no points. The call returns 1 in all four cases.
    const Case cases[] = {
        {1.5, {{0, 0}, {1, 0}, {1.5, 0}}},
        {2, {{0, 0}, {1, 0}, {2, 0}}},
        {5, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        {0, {}},
    };
    for (const Case& c : cases) {
        CDtPolyLine pl = P({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
        EXPECT_EQ(pl.Shorten(c.len), 1);
        ASSERT_EQ(pl.GetCount(), static_cast<int>(c.want.size())) << c.len;
        for (int i = 0; i < pl.GetCount(); ++i) {
            DPoint p;
            pl.GetPoint(i, &p);
            EXPECT_NEAR(p.x, c.want[i].x, 1e-12) << c.len;
        }
    }
    // Into the closing segment of a closed square: its end is a new last point.
    CDtPolyLine sq = P({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1);
    // Three sides use up 3 of the 3.5, so the cut falls 0.5 below (0, 1), on the way back to (0,
    // 0).
    sq.Shorten(3.5);
    ExpectPoints(sq, {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0.5}});
}

TEST(CDtPolyLine, Measures) {
    // Area is signed, positive for counterclockwise order, and treats an open polyline as if
    // closed. Length does not: the open square measures 3 and the closed one 4.
    const CDtPolyLine ccw = P({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    const CDtPolyLine cw = P({{0, 1}, {1, 1}, {1, 0}, {0, 0}}, 1);
    EXPECT_DOUBLE_EQ(ccw.GetArea(), 1);
    EXPECT_DOUBLE_EQ(P({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1).GetArea(), 1);
    EXPECT_DOUBLE_EQ(cw.GetArea(), -1);
    EXPECT_DOUBLE_EQ(ccw.GetLength(), 3);
    EXPECT_DOUBLE_EQ(cw.GetLength(), 4);
    EXPECT_EQ(CDtPolyLine().GetLength(), 0);
    EXPECT_EQ(CDtPolyLine().IsZeroLength(), 1);
    EXPECT_EQ(P({{0, 0}, {4e-7, 0}, {8e-7, 0}}).IsZeroLength(), 1);
    // Each step is at most 4e-7 long, yet the run reaches 1.1e-6 and is no longer zero, so steps
    // cannot be judged one by one.
    EXPECT_EQ(P({{0, 0}, {4e-7, 0}, {8e-7, 0}, {1.1e-6, 0}}).IsZero(), 0);
    DRect r{{-1, -1}, {0.5, 0.5}};
    EXPECT_EQ(ccw.GetMaxRect(&r), 1);  // grown, not reset
    EXPECT_EQ(r.Min.x, -1);
    EXPECT_EQ(r.Max.x, 1);
    EXPECT_EQ(r.Max.y, 1);
}

TEST(CDtPolyLine, TipsAndTipTangents) {
    DPoint s{9, 9};
    DPoint e{9, 9};
    // A closed polyline has no tips, so the call returns 0 and the marker stays. Either output
    // pointer may be null.
    EXPECT_EQ(P({{0, 0}, {1, 0}}, 1).GetTipPoint(&s, &e), 0);
    EXPECT_EQ(s.x, 9);
    EXPECT_EQ(CDtPolyLine().GetTipPoint(&s, nullptr), 0);
    EXPECT_EQ(P({{0, 0}, {1, 0}, {1, 2}}).GetTipPoint(nullptr, &e), 1);
    EXPECT_EQ(e.y, 2);

    StLine a;
    StLine b;
    // Angles follow the direction of travel in degrees: 0 along the first segment, 90 along the
    // last.
    P({{0, 0}, {1, 0}, {1, 2}}).GetTipTangentLine(&a, &b);
    EXPECT_EQ(a.Angle, 0);
    EXPECT_EQ(b.Pos.y, 2);
    EXPECT_EQ(b.Angle, 90);
    P({{0, 0}, {1, 0}, {1, 2}}, 1).GetTipTangentLine(nullptr, &b);
    EXPECT_EQ(b.Pos.x, 0);
    // When closed, the end is back at (0, 0) and the last direction is (1, 2) to (0, 0), that is
    // 180 + 63.43 degrees.
    EXPECT_NEAR(b.Angle, 243.43494882292202, 1e-9);  // the closing segment
    // One point has no direction, so both lines come back zeroed and do not carry the point's (4,
    // 4).
    P({{4, 4}}).GetTipTangentLine(&a, &b);
    EXPECT_EQ(a.Pos.x, 0);
    EXPECT_EQ(b.Angle, 0);
}

TEST(CDtPolyLine, NearestSegmentAndFoot) {
    const CDtPolyLine zig = P({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    // Lies 4, 1 and 6 away from segments 0, 1 and 2. The second argument is the first segment
    // searched, so starting at 2 must give 6 although segment 1 is nearer; 3 and -1 name no
    // segment and give -1.
    const DPoint p{9, 4};
    double d = 0;
    DtLine link;
    EXPECT_EQ(zig.FindNearLine(&p, 0, &d, &link), 1);
    EXPECT_DOUBLE_EQ(d, 1);
    EXPECT_DOUBLE_EQ(link.End.x, 10);
    EXPECT_EQ(zig.FindNearLine(&p, 2, &d, nullptr), 2);
    EXPECT_DOUBLE_EQ(d, 6);
    EXPECT_EQ(zig.FindNearLine(&p, 3, &d, nullptr), -1);
    EXPECT_EQ(zig.FindNearLine(&p, -1, &d, nullptr), -1);
    DPoint foot{7, 7};
    EXPECT_EQ(zig.Perln(&p, &foot, &d), 0);
    EXPECT_DOUBLE_EQ(foot.x, 10);
    EXPECT_DOUBLE_EQ(foot.y, 4);
    foot = DPoint{7, 7};
    // Perln returns 0 here as it does on success, so the untouched foot is what shows that nothing
    // was found.
    EXPECT_EQ(CDtPolyLine().Perln(&p, &foot, nullptr), 0);
    EXPECT_EQ(foot.x, 7);
    // A segment too short for a perpendicular: the link ends at its start.
    const CDtPolyLine tiny = P({{1, 1}, {1.00005, 1}});
    const DPoint q{1, 3};
    EXPECT_EQ(tiny.Perln(&q, &foot, &d), 0);
    EXPECT_EQ(foot.x, 1);
    EXPECT_EQ(foot.y, 1);
    EXPECT_DOUBLE_EQ(d, 2);
    DtLine j{{7, 7}, {7, 7}};
    EXPECT_DOUBLE_EQ(tiny.GetDistance(&q, &j), 2);
    EXPECT_EQ(j.End.y, 1);
}

TEST(CDtPolyLine, DistancesWithoutSegments) {
    const CDtPolyLine none = P({{1, 1}});
    const CDtPolyLine sq = P({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1);
    const DPoint p{5, 5};
    const DtLine l{{3, 3}, {4, 4}};
    const DtArc a = MakeArc({5, 5}, 1, 0, 360, kDtFull);
    const DtEllipse el = MakeEllipse({5, 5}, 2, 1, 0, 0, 360, kDtFull);
    DtLine link{{7, 7}, {7, 7}};
    // What comes back without segments depends on the overload: 1.7e308 for most, 0 for an
    // ellipse, and -1 when the argument is the polyline lacking segments. A caller cannot use one
    // check for them all, but in each case the link keeps its old value.
    EXPECT_EQ(none.GetDistance(&p, &link), 1.7e308);
    EXPECT_EQ(none.GetDistance(&l, &link), 1.7e308);
    EXPECT_EQ(none.GetDistance(&a, &link), 1.7e308);
    EXPECT_EQ(none.GetDistance(&el, &link), 0);
    EXPECT_EQ(none.GetDistance(sq, &link), 1.7e308);
    EXPECT_EQ(sq.GetDistance(none, &link), -1);
    EXPECT_EQ(link.Start.x, 7);
    EXPECT_EQ(link.End.y, 7);
    // With segments: the line and polyline forms against their direct minimum.
    EXPECT_NEAR(sq.GetDistance(&l, &link), std::hypot(2, 2), 1e-12);
    // In this form the link starts on the polyline, at (1, 1), and ends on the argument, at (3,
    // 3).
    EXPECT_NEAR(link.Start.x, 1, 1e-12);
    EXPECT_NEAR(link.End.x, 3, 1e-12);
    EXPECT_NEAR(sq.GetDistance(P({{3, 0}, {3, 5}}), &link), 2, 1e-12);
    // The nearest corner is (1, 1), at hypot(4, 4) from the centre; the radius of 1 comes off,
    // leaving about 4.657.
    EXPECT_NEAR(sq.GetDistance(&a, nullptr), std::hypot(4, 4) - 1, 1e-9);
}

// The real outlines: distances against an independent point-to-segment computation, and the
// inside test against the winding number.
TEST(CDtPolyLine, DistancesAndInsideTestOnRealShapes) {
    const auto shapes = cad::geom::testing::LoadFixturePolylines();
    ASSERT_EQ(shapes.size(), 4u);
    // A fixed seed keeps the points the same from run to run. One generator serves every shape in
    // turn, so the order of the shapes affects which points each gets.
    std::mt19937 rng(7);
    for (const auto& [name, f] : shapes) {
        const CDtPolyLine pl = f.Make();
        DRect box{{1, 1}, {-1, -1}};
        pl.GetMaxRect(&box);
        // Widening the box by 1 on each side makes sure points outside the shape are drawn too.
        std::uniform_real_distribution<double> ux(box.Min.x - 1, box.Max.x + 1);
        std::uniform_real_distribution<double> uy(box.Min.y - 1, box.Max.y + 1);
        int inside = 0;
        for (int k = 0; k < 400; ++k) {
            const DPoint p{ux(rng), uy(rng)};
            const double direct = PolylineDistance(p, f.points, f.closed);
            DtLine link;
            EXPECT_NEAR(pl.GetDistance(&p, &link), direct, 1e-9) << name;
            // For a point the link ends on the polyline, the other way round from the line form
            // tested above.
            EXPECT_NEAR(std::hypot(link.End.x - p.x, link.End.y - p.y), direct, 1e-9) << name;
            EXPECT_EQ(pl.IsOnLine(&link.End), 1) << name;
            // So close to the outline, rounding may put the point on either side, so only the
            // distance is checked there.
            if (!f.closed || direct < 1e-6) continue;
            const int want = Winding(f.points, p) != 0 ? 1 : 0;
            EXPECT_EQ(pl.IsInSide(&p), want) << name << " " << p.x << " " << p.y;
            inside += want;
        }
        if (f.closed) {
            // Keeps the comparison from passing emptily, with hardly a point falling inside.
            EXPECT_GT(inside, 20) << name;
        }
        // The outlines do not cross themselves.
        CDPointArray self;
        EXPECT_EQ(pl.GetSelfCrossPoint(&self), 0) << name;
    }
}

TEST(CDtPolyLine, InsideTestNeedsClosedOrArea) {
    CDtPolyLine u = P({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    const DPoint p{5, 5};
    EXPECT_EQ(u.IsInSide(&p), 0);
    // An area runs on its segments alone: one crossing, no closing segment.
    u.SetArea(1);
    EXPECT_EQ(u.IsInSide(&p), 0);
    // Adds the segment from (0, 10) to (0, 0), so the outline now surrounds (5, 5).
    u.SetClose(1);
    EXPECT_EQ(u.IsInSide(&p), 1);
    const DPoint out{15, 5};
    EXPECT_EQ(u.IsInSide(&out), 0);
}

TEST(CDtPolyLine, Crossings) {
    const CDtPolyLine sq = P({{0, 0}, {2, 0}, {2, 2}, {0, 2}}, 1);
    CDPointArray pts;
    const DtLine across{{-1, 1}, {3, 1}};
    EXPECT_EQ(sq.GetCrossPoint(&across, &pts), 2);
    const DtArc circle = MakeArc({1, 1}, 1.2, 0, 360, kDtFull);
    // The sides are 1 from the centre, and sqrt(1.44 - 1) = 0.66 is less than 1, so each side is
    // met twice.
    EXPECT_EQ(sq.GetCrossPoint(&circle, &pts), 8);
    // Also shows that a call replaces the array's contents: the two points left from the line are
    // only 1 from the centre and would fail.
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(std::hypot(pts[i].x - 1, pts[i].y - 1), 1.2, 1e-9);
    DPoint buf[3];
    // With a fixed buffer the result is the number stored, capped at its size, not the 8 that
    // exist.
    EXPECT_EQ(sq.GetCrossPoint(&circle, buf, 3), 3);
    const DtEllipse el = MakeEllipse({1, 1}, 1.5, 0.5, 0, 0, 360, kDtFull);
    // Reaches past only one pair of opposite sides, each met twice.
    EXPECT_EQ(sq.GetCrossPoint(&el, &pts), 4);
    // Through two vertices: each is met by both of its segments.
    const DPoint origin{0, 0};
    EXPECT_EQ(sq.GetCrossPoint(&origin, 45.0, &pts), 4);
    const StLine diag{{0, 0}, 45};
    EXPECT_EQ(sq.GetCrossPoint(&diag, &pts), 4);
    EXPECT_EQ(CDtPolyLine().GetCrossPoint(&across, &pts), 0);
}

// Two zigzags that cross 50 times: more than twice the larger point count, which sizes
// the first search.
TEST(CDtPolyLine, PolylineCrossingsAreAllFound) {
    std::vector<DPoint> a;
    for (int i = 0; i <= 10; ++i) a.push_back({static_cast<double>(i), (i % 2) * 10.0});
    std::vector<DPoint> b;
    // Each sweep runs from x = -1 to 11, beyond both ends of the first zigzag, at heights between
    // 0.4 and 8.9, inside its 0 to 10. So 5 sweeps each meet all 10 segments.
    for (int j = 0; j <= 5; ++j) b.push_back({j % 2 ? 11.0 : -1.0, j * 1.7 + 0.4});
    const CDtPolyLine pa(a.data(), 11, 0);
    const CDtPolyLine pb(b.data(), 6, 0);
    int direct = 0;
    for (int i = 0; i < 10; ++i) {
        for (int j = 0; j < 5; ++j) direct += SegmentsCross(a[i], a[i + 1], b[j], b[j + 1]);
    }
    // Guards the test data itself: below 23 crossings the search would never have to exceed twice
    // 11 points.
    EXPECT_EQ(direct, 50);
    CDPointArray pts;
    EXPECT_EQ(pa.GetCrossPoint(pb, &pts), direct);
    EXPECT_EQ(pb.GetCrossPoint(pa.GetDtPolyLine(), &pts), direct);
    for (int i = 0; i < pts.GetCount(); ++i) {
        EXPECT_EQ(pa.IsOnLine(&pts[i]), 1);
        EXPECT_EQ(pb.IsOnLine(&pts[i]), 1);
    }
    DPoint capped[22];
    EXPECT_EQ(pa.GetCrossPoint(pb, capped, 22), 22);
}

TEST(CDtPolyLine, SelfCrossings) {
    // Steps of 144 degrees visit every second corner of a pentagon. Each of the five segments
    // meets the two it shares no point with, and 5 * 2 / 2 gives 5 crossings.
    std::vector<DPoint> star;
    for (int k = 0; k < 5; ++k) {
        const double a = (90 + 144 * k) * M_PI / 180;
        star.push_back({std::cos(a), std::sin(a)});
    }
    CDPointArray pts;
    EXPECT_EQ(CDtPolyLine::GetSelfCrossPoint(star.data(), 5, 1, &pts), 5);
    // Open, the closing segment's two crossings are missing.
    EXPECT_EQ(CDtPolyLine::GetSelfCrossPoint(star.data(), 5, 0, &pts), 3);
    const CDtPolyLine bow = P({{0, 0}, {2, 2}, {2, 0}, {0, 2}});
    EXPECT_EQ(bow.GetSelfCrossPoint(&pts), 1);
    EXPECT_DOUBLE_EQ(pts[0].x, 1);
    EXPECT_DOUBLE_EQ(pts[0].y, 1);
    // Neighbouring segments share their end points, and in a closed triangle all are neighbours,
    // so nothing counts.
    EXPECT_EQ(P({{0, 0}, {2, 2}, {2, 0}}, 1).GetSelfCrossPoint(&pts), 0);
    // A crossing at a vertex of the later segment is counted once.
    const CDtPolyLine touch = P({{0, 0}, {4, 0}, {4, 2}, {2, 0}, {2, -2}});
    EXPECT_EQ(touch.GetSelfCrossPoint(&pts), 1);
    EXPECT_DOUBLE_EQ(pts[0].x, 2);
}

TEST(CDtPolyLine, SortOnLineArray) {
    const CDtPolyLine l = P({{0, 0}, {10, 0}, {10, 10}});
    const DPoint given[] = {{10, 5}, {7, 0}, {5, 5}, {10, 0}, {3, 0}, {10, 9}};
    CDPointArray pts(given, 6);
    // Orders by distance along the polyline: 3, 7, 10, 15 and 19. Point (5, 5) is on no segment
    // and is dropped, and the corner (10, 0), which lies on two, stays single.
    l.SortOnLineArray(&pts);
    ASSERT_EQ(pts.GetCount(), 5);
    const DPoint want[] = {{3, 0}, {7, 0}, {10, 0}, {10, 5}, {10, 9}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(pts[i].x, want[i].x);
        EXPECT_EQ(pts[i].y, want[i].y);
    }
}

TEST(CDtPolyLine, FindCorner) {
    const CDtPolyLine run = P({{0, 0}, {1, 0}, {2, 0.01}, {3, 0}, {3, 1}});
    // The first argument is a turning angle in degrees. Points 1 and 2 bend by about 0.6 and 1.1,
    // below 10, and point 3 by about 90. A zero limit switches its criterion off, so the next call
    // finds nothing.
    EXPECT_EQ(run.FindCorner(10, 0, 0), 3);
    EXPECT_EQ(run.FindCorner(0, 0, 0), -1);
    EXPECT_EQ(run.FindCorner(10, 0, 4), -1);
    // The second argument acts as a ratio of neighbouring segment lengths: 1 / 1 at point 1 stays
    // under 2, while 3 / 1 at point 2 exceeds it.
    EXPECT_EQ(P({{0, 0}, {1, 0}, {2, 0}, {5, 0}}).FindCorner(0, 2, 0), 2);
    // Closed: the corner at point 0 between the closing segment and segment 0.
    CDtPolyLine sq = P({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0.5}}, 1);
    // The lengths around point 0 are 0.5 and 1, a ratio of 2, which passes 1.5 but not 2.5. The
    // result is 5, the point count, and not 0, so a caller must wrap it before using it as an
    // index.
    EXPECT_EQ(sq.FindCorner(0, 1.5, 3), 5);
    EXPECT_EQ(sq.FindCorner(0, 2.5, 3), -1);
    sq.SetClose(0);
    EXPECT_EQ(sq.FindCorner(0, 1.5, 3), -1);
}

TEST(CDtPolyLine, TransformsMoveEveryPointAndKeepTheCondition) {
    CDtPolyLine pl = P({{1, 0}, {2, 1}, {0, 3}}, 1);
    // Includes 0x0800, which SetDt would drop, so a transform that rebuilt the polyline that way
    // would be caught at the end.
    pl.SetCondition(0x0807);
    const DPoint c{1, 1};
    pl.Rote(&c, 90);
    ExpectPoints(pl, {{2, 1}, {1, 2}, {-1, 0}});
    const DPoint d{1, -1};
    pl += d;
    pl -= DPoint{2, 0};
    ExpectPoints(pl, {{1, 0}, {0, 1}, {-2, -1}});
    pl.Move(90, 2);
    ExpectPoints(pl, {{1, 2}, {0, 3}, {-2, 1}});
    const StLine axis{{0, 0}, 45};
    pl.Mirr(&axis);
    ExpectPoints(pl, {{2, 1}, {3, 0}, {1, -2}});
    const DtLine vertical{{1, 0}, {1, 5}};
    pl.Mirr(&vertical);
    ExpectPoints(pl, {{0, 1}, {-1, 0}, {1, -2}});
    const DPoint f{2, 3};
    pl.Zoom(&f, &c);
    ExpectPoints(pl, {{-1, 1}, {-3, -2}, {1, -8}});
    pl *= 2;
    // Together with the doubling before it, x keeps its size and y is halved: (-1, 1) becomes (-1,
    // 0.5).
    pl /= DPoint{2, 4};
    ExpectPoints(pl, {{-1, 0.5}, {-3, -1}, {1, -4}});
    pl /= 0.5;
    pl *= DPoint{1, 0.5};
    ExpectPoints(pl, {{-2, 0.5}, {-6, -1}, {2, -4}});
    // Without a base point the scaling is about the origin, so (-2, 0.5) becomes (-4, 1.5).
    pl.Zoom(&f, nullptr);
    ExpectPoints(pl, {{-4, 1.5}, {-12, -3}, {4, -12}});
    pl.Prll(&d);
    ExpectPoints(pl, {{-3, 0.5}, {-11, -4}, {5, -13}});
    EXPECT_EQ(pl.GetCondition(), 0x0807);
}

TEST(CDtPolyLine, CorruptedCountRaises) {
    // An index outside the points where the array itself is read.
    CDtPolyLine pl = P({{0, 0}, {1, 0}});
    const DtPolyLine* view = pl.GetDtPolyLine();
    // The view is the object's own record, so this write changes pl itself: Count says 5 while the
    // array still holds 2 points. Index 3 then passes a check against Count and is stopped only at
    // the array access.
    const_cast<DtPolyLine*>(view)->Count = 5;
    DtLine s;
    EXPECT_THROW(pl.GetDtLine(3, &s), CInvalidArgException);
    pl.Normalize();  // takes Count from the array again
    EXPECT_EQ(pl.GetCount(), 2);
}

}  // namespace
