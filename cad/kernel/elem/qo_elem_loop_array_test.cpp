/*
 * Checks the hatching, ordering, splitting, area properties and sewing of closed loops on small
 * figures whose results can be worked out by hand. Polygon and Square build the chains, and their
 * direction carries meaning: counter-clockwise is an outline, clockwise a hole. Hatch runs the
 * callback form of Hatching, and Collect gathers the segments through the user value. Loops refer
 * to one another by index through m_nOuterLoop, so the sorting and outline tests also check that
 * this index is renumbered.
 */
#include "cad/kernel/elem/qo_elem_loop_array.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "cad/kernel/geom/point_array.h"
#include "platform/mfc/exceptions.h"

namespace {

// A closed chain of lines through the points.
CQoElemArray Polygon(std::vector<DPoint> pts) {
    CQoElemArray a;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        // The index wraps, so the last line runs back to the first point. Two points give a line
        // there and back: a closed chain with length but no area.
        const DtLine l{pts[i], pts[(i + 1) % pts.size()]};
        a.AddDt(&l, 0);
    }
    a.SetClose(1);
    return a;
}

// The counter-clockwise square (x0, y0)-(x1, y1); reversed when cw is set.
CQoElemArray Square(double x0, double y0, double x1, double y1, bool cw = false) {
    std::vector<DPoint> p{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    // Reversed, the chain starts at (x0, y1) and its first line is the top edge, not the bottom
    // one.
    if (cw) std::reverse(p.begin(), p.end());
    return Polygon(p);
}

struct Segment {
    DtLine line;
    int start, end;
};

int Collect(const DtLine* l, int s, int e, long user) {
    reinterpret_cast<std::vector<Segment>*>(user)->push_back(Segment{*l, s, e});
    return 0;
}

std::vector<Segment> Hatch(CQoElemLoopArray& loops, DPoint base, double pitch, double angle, int* result = nullptr) {
    std::vector<Segment> out;
    // The address of out travels as the user value, so the callback must cast it back to the same
    // vector type.
    const int r = loops.Hatching(&base, pitch, angle, Collect, reinterpret_cast<long>(&out));
    if (result != nullptr) *result = r;
    return out;
}

std::vector<double> Ys(const std::vector<Segment>& s) {
    std::vector<double> y;
    // Rounding to six decimals lets whole lists be compared exactly. Start.y alone is enough while
    // the segments are horizontal.
    for (const Segment& g : s) y.push_back(std::round(g.line.Start.y * 1e6) / 1e6);
    return y;
}

TEST(QoElemLoopArray, HatchingOfASquareAtThePitchesAndAngles) {
    CQoElemLoopArray loops;
    loops.AddDt(Square(0, 0, 10, 10));
    struct Case {
        DPoint base;
        double pitch;
        std::vector<double> ys;
    };
    // The base fixes where the lines fall, not where they start: from y = 1 with pitch -2 the
    // first line is still at 9, and the sign only turns the order round.
    for (const Case& c : {Case{{0, 1}, 2, {1, 3, 5, 7, 9}}, Case{{0, 1}, -2, {9, 7, 5, 3, 1}},
                          Case{{0, 0}, 2, {2, 4, 6, 8}}}) {
        SCOPED_TRACE(c.pitch);
        int r = 0;
        const std::vector<Segment> s = Hatch(loops, c.base, c.pitch, 0, &r);
        EXPECT_EQ(r, 1);
        std::vector<double> ys = Ys(s);
        // The scan line on the bottom edge gives nothing or the edge itself.
        ys.erase(std::remove(ys.begin(), ys.end(), 0.0), ys.end());
        EXPECT_EQ(ys, c.ys);
        for (const Segment& g : s) {
            EXPECT_NEAR(std::min(g.line.Start.x, g.line.End.x), 0, 1e-9);
            EXPECT_NEAR(std::max(g.line.Start.x, g.line.End.x), 10, 1e-9);
            EXPECT_EQ(g.start, 0);
            EXPECT_EQ(g.end, 0);
        }
    }
    // At 90 degrees the scan runs across x and the segments come back vertical.
    const std::vector<Segment> v = Hatch(loops, {0, 1}, 2, 90);
    std::vector<double> xs;
    for (const Segment& g : v) {
        EXPECT_NEAR(g.line.Start.x, g.line.End.x, 1e-9);
        EXPECT_NEAR(std::fabs(g.line.End.y - g.line.Start.y), 10, 1e-9);
        xs.push_back(std::round(g.line.Start.x * 1e6) / 1e6);
    }
    // The lines step to the left of the hatch direction: up at 0 degrees, towards smaller x at 90.
    // With base x = 0 they fall on even x, and the edges at 0 and 10 give none.
    EXPECT_EQ(xs, (std::vector<double>{8, 6, 4, 2}));
}

TEST(QoElemLoopArray, HatchingThroughAHoleAndWhatStopsIt) {
    CQoElemLoopArray loops;
    loops.AddDt(Square(0, 0, 10, 10));
    loops.AddDt(Square(4, 4, 6, 6, true));
    const std::vector<Segment> s = Hatch(loops, {0, 1}, 2, 0);
    // The lines at y = 1, 3, 7 and 9 miss the hole and give one segment each; y = 5 is cut into
    // two, s[2] and s[3].
    ASSERT_EQ(s.size(), 6u);
    EXPECT_NEAR(s[2].line.Start.y, 5, 1e-9);
    EXPECT_NEAR(s[2].line.End.x, 4, 1e-9);
    EXPECT_EQ(s[2].start, 0);
    EXPECT_EQ(s[2].end, 1);
    EXPECT_NEAR(s[3].line.Start.x, 6, 1e-9);
    EXPECT_EQ(s[3].start, 1);
    EXPECT_EQ(s[3].end, 0);

    CQoElemArray lines;
    DPoint base{0, 1};
    EXPECT_EQ(loops.Hatching(&base, 2, 0, &lines), 1);
    ASSERT_EQ(lines.GetCount(), 6);
    // The parameter packs both loop indexes as end times 65536 plus start. Segment 2 runs from
    // loop 0 to loop 1 and gives 65536; segment 3 gives 1.
    EXPECT_EQ(lines.GetParam(2), 1 * 65536 + 0);
    EXPECT_EQ(lines.GetParam(3), 0 * 65536 + 1);

    // A pitch within the error distance would never move on.
    int r = -1;
    EXPECT_TRUE(Hatch(loops, {0, 1}, 1e-9, 0, &r).empty());
    EXPECT_EQ(r, 0);
    std::vector<Segment> seen;
    auto stop = [](const DtLine*, int, int, long user) {
        reinterpret_cast<std::vector<Segment>*>(user)->push_back({});
        return -1;
    };
    EXPECT_EQ(loops.Hatching(&base, 2, 0, stop, reinterpret_cast<long>(&seen)), 0);
    EXPECT_EQ(seen.size(), 1u);
    CQoElemLoopArray none;
    // Having no loops is a success with nothing found. The user value is 0 here, so the test
    // relies on the callback not being called.
    EXPECT_EQ(none.Hatching(&base, 2, 0, stop, 0), 1);
}

TEST(QoElemLoopArray, SortOrderPutsOutlinesBeforeHoles) {
    CQoElemLoopArray loops;
    CQoElemArray hole = Square(4, 4, 6, 6, true), other = Square(20, 0, 30, 10), outline = Square(0, 0, 10, 10);
    hole.m_nOuterLoop = 2;
    hole.m_nSourceIndex = 100;
    outline.m_nSourceIndex = 102;
    loops.AddDt(hole);
    loops.AddDt(other);
    loops.AddDt(outline);
    loops.SortOrder();
    EXPECT_EQ(loops.GetDt(0)->m_nSourceIndex, 102);
    EXPECT_EQ(loops.GetDt(2)->m_nSourceIndex, 100);
    // The outline moved from 2 to 0. Had the hole kept its old index 2, it would now name itself
    // as its outer loop.
    EXPECT_EQ(loops.GetDt(2)->m_nOuterLoop, 0);
    EXPECT_EQ(loops.GetDt(0)->m_nOuterLoop, -1);
}

TEST(QoElemLoopArray, SwapByAnOrder) {
    CQoElemLoopArray loops;
    for (int i = 0; i < 3; ++i) loops.GetDt(loops.AddDt(Square(i, 0, i + 1, 1)))->m_nSourceIndex = i;
    auto sources = [&] {
        std::vector<int> s;
        for (int i = 0; i < loops.GetCount(); ++i) s.push_back(loops.GetDt(i)->m_nSourceIndex);
        return s;
    };
    const int repeated[] = {0, 0, 2};
    // An order that names loop 0 twice would lose loop 1, so it is refused with 0 and the array
    // stays as it was.
    EXPECT_EQ(loops.Swap(repeated), 0);
    EXPECT_EQ(sources(), (std::vector<int>{0, 1, 2}));
    const int order[] = {2, 0, 1};
    EXPECT_EQ(loops.Swap(order), 1);
    EXPECT_EQ(sources(), (std::vector<int>{2, 0, 1}));
    const int outside[] = {0, 1, 3};
    EXPECT_THROW(loops.Swap(outside), CInvalidArgException);
    EXPECT_THROW(loops.Swap(0, 5), CInvalidArgException);
    CQoElemLoopArray empty;
    EXPECT_EQ(empty.GetDt(0), nullptr);
}

TEST(QoElemLoopArray, TakingOutAnOutlineWithItsHoles) {
    CQoElemLoopArray loops;
    CQoElemLoopArray out;
    loops.AddDt(Square(4, 4, 6, 6, true));
    EXPECT_EQ(loops.GetOutLineLoop(&out, -1), 0);
    EXPECT_EQ(out.GetCount(), 0);
    loops.RemoveAll();

    // [outline A, hole of A, outline B, hole of B]
    loops.AddDt(Square(0, 0, 10, 10));
    CQoElemArray h = Square(4, 4, 6, 6, true);
    // This index is the tie between a hole and its outline: 0 for A, and 2 for B further down.
    h.m_nOuterLoop = 0;
    loops.AddDt(h);
    loops.AddDt(Square(20, 0, 30, 10));
    h = Square(24, 4, 26, 6, true);
    h.m_nOuterLoop = 2;
    loops.AddDt(h);
    EXPECT_EQ(loops.GetOutLineCount(), 2);
    // -1 names no particular loop, and the first outline is taken with its hole. Both leave the
    // array, so four loops become two.
    ASSERT_EQ(loops.GetOutLineLoop(&out, -1), 1);
    ASSERT_EQ(out.GetCount(), 2);
    EXPECT_EQ(out.GetDt(0)->m_nSourceIndex, 0);
    EXPECT_EQ(out.GetDt(1)->m_nSourceIndex, 1);
    EXPECT_EQ(out.GetDt(1)->m_nOuterLoop, 0);
    // B moved down to 0 and its hole follows it.
    ASSERT_EQ(loops.GetCount(), 2);
    EXPECT_EQ(loops.GetDt(1)->m_nOuterLoop, 0);
    // Loop 1 is now the hole of B, which cannot be taken out as an outline.
    EXPECT_EQ(loops.GetOutLineLoop(&out, 1), 0);
}

TEST(QoElemLoopArray, AnalizeSubtractsHoles) {
    CQoElemLoopArray loops;
    loops.AddDt(Square(0, 0, 10, 10));
    loops.AddDt(Square(4, 4, 6, 6, true));
    double length = 0, area = 0, ixy = 0;
    DPoint c{}, m{};
    ASSERT_EQ(loops.Analize(&length, &area, &c, &m, &ixy), 1);
    EXPECT_NEAR(length, 48, 1e-9);
    EXPECT_NEAR(area, 96, 1e-9);
    EXPECT_NEAR(c.x, 5, 1e-9);
    EXPECT_NEAR(c.y, 5, 1e-9);
    // Ix about the origin: 10^4/3 for the square less the hole's 2 (6^3 - 4^3) / 3.
    EXPECT_NEAR(m.x, 10000.0 / 3 - 2 * (216.0 - 64.0) / 3, 1e-6);

    // A zero area gives no centroid rather than an infinite one.
    CQoElemLoopArray flat;
    flat.AddDt(Polygon({{0, 0}, {10, 0}}));
    // The 7 shows that a failed call overwrites the centroid rather than leaving it. The last two
    // results may be null.
    c = DPoint{7, 7};
    EXPECT_EQ(flat.Analize(&length, &area, &c, nullptr, nullptr), 0);
    EXPECT_EQ(c.x, 0);
    EXPECT_EQ(area, 0);
}

TEST(QoElemLoopArray, SelfCrossDivideOfAFigureEight) {
    // (0,0)-(10,10)-(10,0)-(0,10)-(0,0) crosses itself at (5, 5).
    const CQoElemArray eight = Polygon({{0, 0}, {10, 10}, {10, 0}, {0, 10}});
    // The crossing as the self-crossing search gives it, once on each element through it.
    CDPointArray crossings;
    crossings.Add(DPoint{5, 5});
    crossings.Add(DPoint{5, 5});
    CQoElemLoopArray a, b;
    // The loop a receives is (0,0)-(5,5)-(0,10), the parts before and after the crossing joined; b
    // receives what lies between the two passes, (5,5)-(10,10)-(10,0). They turn opposite ways,
    // and CheckDir gives -1 for counter-clockwise and 1 for clockwise.
    ASSERT_EQ(CQoElemLoopArray::CrossDivide2(&a, &b, &eight, &crossings), 1);
    ASSERT_EQ(a.GetCount(), 1);
    ASSERT_EQ(b.GetCount(), 1);
    EXPECT_EQ(a.GetDt(0)->IsClose(), 1);
    EXPECT_EQ(b.GetDt(0)->IsClose(), 1);
    EXPECT_EQ(a.GetDt(0)->CheckDir(), -1);  // the left lobe runs counter-clockwise
    EXPECT_EQ(b.GetDt(0)->CheckDir(), 1);

    // With a reference the lobe of the reference's direction is kept.
    CQoElemLoopArray loops;
    CQoElemArray ccw = Square(0, 0, 1, 1), cw = Square(0, 0, 1, 1, true);
    for (CQoElemArray* ref : {&ccw, &cw}) {
        const int want = ref->CheckDir();
        // The array is not cleared between the passes, so the second one holds only if the call
        // drops the earlier result.
        ASSERT_EQ(loops.SelfCrossDivide(eight, ref, 0, 0), 1);
        EXPECT_EQ(loops.GetDt(0)->CheckDir(), want);
        EXPECT_EQ(loops.GetDt(0)->GetDirCache(), want);
    }
    // A simple closed chain is its own one loop.
    const CQoElemArray square = Square(0, 0, 10, 10);
    ASSERT_EQ(loops.SelfCrossDivide(square, nullptr, 0, 0), 1);
    EXPECT_EQ(loops.GetDt(0)->GetCount(), 4);
    EXPECT_EQ(loops.GetDt(0)->IsClose(), 1);
}

TEST(QoElemLoopArray, FindLineAndSewLineWalkToTheNextHatchLine) {
    const CQoElemArray square = Square(0, 0, 10, 10);
    CQoElemLoopArray loops;
    loops.AddDt(square);
    CQoElemArray lines;
    DPoint base{0, 1};
    loops.Hatching(&base, 2, 0, &lines);
    ASSERT_EQ(lines.GetCount(), 5);
    CQoElem first;
    ASSERT_EQ(lines.GetElem(0, &first, nullptr), 1);
    const CDtLine current(first.m_Line);
    // The sewing takes the current line out of the lines before it walks on.
    lines.Remove(0, 1);
    // From (10, 1) the walk to the left of the line goes up the right side to (10, 3).
    int side = -1;
    CQoElemArray path;
    CQoElem next;
    long param = 0;
    const int r = CQoElemLoopArray::GetSewLine(lines, 0, square, current, 0, side, 0, &path, &next, &param);
    EXPECT_EQ(r, 0);
    ASSERT_EQ(path.GetCount(), 1);
    CQoElem piece;
    path.GetElem(0, &piece, nullptr);
    EXPECT_NEAR(piece.m_Line.Start.y, 1, 1e-9);
    EXPECT_NEAR(piece.m_Line.End.y, 3, 1e-9);
    EXPECT_NEAR(piece.m_Line.End.x, 10, 1e-9);
    // The line is handed back reversed, from (10, 3) to (0, 3).
    EXPECT_NEAR(next.m_Line.Start.x, 10, 1e-9);
    EXPECT_NEAR(next.m_Line.End.x, 0, 1e-9);
    // Both ends of this line lie on loop 0, so the packed value is 0 * 65536 + 0.
    EXPECT_EQ(param, 0);
    EXPECT_EQ(side, -1);
    CQoElemArray empty;
    EXPECT_EQ(CQoElemLoopArray::GetSewLine(empty, 0, square, current, 0, side, 0, &path, &next, &param), -1);
}

TEST(QoLoopCrossInfoArray, ListsAndTheirOrder) {
    CQoLoopCrossInfoArray lists(2);
    EXPECT_EQ(lists.GetCount(), 2);
    CQoLoopCrossInfoArray::List l{{{3, 0}, 0, 1}, {{-1, 0}, 0, 2}, {{2, 0}, 0, 3}};
    CQoLoopCrossInfoArray::SortCrossInfoX(&l);
    EXPECT_EQ(l[0].Loop, 2);
    EXPECT_EQ(l[2].Loop, 1);
    EXPECT_EQ(lists.AddDt(l), 2);
    // Removing a list moves the later ones down, so the one added at 2 is found at 1. An index of
    // -1 removes them all.
    lists.Remove(0);
    EXPECT_EQ(lists.GetDt(1)->size(), 3u);
    lists.Remove(-1);
    EXPECT_EQ(lists.GetCount(), 0);
}

}  // namespace

namespace {

TEST(QoElemLoopArray, SectionPropertiesOfARectangle) {
    CQoElemLoopArray loops;
    loops.AddDt(Square(0, 0, 2, 1));
    _QoSPInfo s{};
    double raw[3] = {};
    // The raw values are second moments about the origin, before the shift to the centroid: y2 is
    // 2/3, and 2/3 - 2 * 0.5^2 = 1/6 is Ix.
    ASSERT_EQ(loops.Analize(&s, raw), 1);
    const double pi = 3.14159265358979323846;
    // Many rows follow from others: ZxNear is Ix / EyNear = (1/6) / 0.5, Rx is the root of Ix /
    // Area, Sx is Area * CenterY. I1 is the larger principal moment, here equal to Iy, so the
    // angle is 90.
    const struct {
        const char* name;
        double got, want;
    } rows[] = {
        {"Area", s.Area, 2},           {"Length", s.Length, 6},        {"CenterX", s.CenterX, 1},
        {"CenterY", s.CenterY, 0.5},   {"Ix", s.Ix, 1.0 / 6},          {"Iy", s.Iy, 2.0 / 3},
        {"Ixy", s.Ixy, 0},             {"AngleDeg", s.AngleDeg, 90},   {"AngleRad", s.AngleRad, pi / 2},
        {"I1", s.I1, 2.0 / 3},         {"I2", s.I2, 1.0 / 6},          {"ExFar", s.ExFar, 1},
        {"ExNear", s.ExNear, 1},       {"EyFar", s.EyFar, 0.5},        {"EyNear", s.EyNear, 0.5},
        {"E2Far", s.E2Far, 0.5},       {"E2Near", s.E2Near, 0.5},      {"E1Far", s.E1Far, 1},
        {"E1Near", s.E1Near, 1},       {"ZxNear", s.ZxNear, 1.0 / 3},  {"ZyNear", s.ZyNear, 2.0 / 3},
        {"Z1Near", s.Z1Near, 2.0 / 3}, {"Z2Near", s.Z2Near, 1.0 / 3},  {"Rx", s.Rx, std::sqrt(1.0 / 12)},
        {"Sx", s.Sx, 1},               {"Sy", s.Sy, 2},                {"raw y2", raw[0], 2.0 / 3},
        {"raw x2", raw[1], 8.0 / 3},   {"raw xy", raw[2], 1},
    };
    for (const auto& r : rows) EXPECT_NEAR(r.got, r.want, 1e-9) << r.name;

    // A square with a hole: the hole's area and moments come off.
    CQoElemLoopArray holed;
    holed.AddDt(Square(0, 0, 10, 10));
    holed.AddDt(Square(4, 4, 6, 6, true));
    ASSERT_EQ(holed.Analize(&s, nullptr), 1);
    EXPECT_NEAR(s.Area, 96, 1e-9);
    // Both squares are centred at (5, 5), so their own moments, side^4 / 12, subtract directly
    // with no shift term.
    EXPECT_NEAR(s.Ix, 10000.0 / 12 - 16.0 / 12, 1e-6);
    EXPECT_NEAR(s.Length, 48, 1e-9);

    // A lone loop running clockwise counts as a hole.
    CQoElemLoopArray cw;
    cw.AddDt(Square(0, 0, 2, 1, true));
    cw.Analize(&s, nullptr);
    EXPECT_NEAR(s.Area, -2, 1e-9);

    // No area: no centroid, and the quotients are 0 rather than infinite.
    CQoElemLoopArray flat;
    flat.AddDt(Polygon({{0, 0}, {10, 0}}));
    EXPECT_EQ(flat.Analize(&s, nullptr), 0);
    // The struct still holds the clockwise rectangle's values, so the zeros show that a failed
    // call writes these fields.
    for (double q : {s.CenterX, s.CenterY, s.ZxNear, s.ZxFar, s.ZyNear, s.Z1Near, s.Z2Far, s.Rx, s.R1, s.R2})
        EXPECT_EQ(q, 0.0);
}

}  // namespace
