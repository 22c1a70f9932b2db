/*
 * Checks the point array's storage rules, searches, transforms, bounds and orderings with
 * GoogleTest, on small inputs whose results can be worked out by hand. Results are mostly copied
 * out with Points and compared as whole lists by SamePoints. The circle tours take another path:
 * ShuffledCircle makes the points, the search reorders them, CircleIndexes turns them back into
 * positions and Adjacent checks neighbouring positions. CountingUI decides from which query on a
 * search is told to cancel. The tests share no objects, but within a test later numbers often
 * depend on the edits made before them.
 */
#include "cad/kernel/geom/point_array.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/mfc/exceptions.h"

namespace {

std::vector<DPoint> Points(const CDPointArray& a) {
    std::vector<DPoint> out;
    for (int i = 0; i < a.GetCount(); ++i) out.push_back(a.GetAt(i));
    return out;
}

// Exact comparison of point lists, with a readable message.
::testing::AssertionResult SamePoints(const std::vector<DPoint>& got,
                                      const std::vector<DPoint>& want) {
    // Both lists become text and the texts are compared, so a different count or order fails too.
    // std::to_string writes six digits after the decimal point, which is the resolution of the
    // comparison; a negative zero keeps its sign and differs from zero.
    std::string g, w;
    for (const DPoint& p : got) g += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
    for (const DPoint& p : want) w += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
    if (g == w) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << g << " want " << w;
}

TEST(PointArray, ArrayRulesAndAccess) {
    const DPoint pts[] = {{1, 2}, {3, 4}, {5, 6}};
    CDPointArray a(pts, 3);
    EXPECT_EQ(a.GetCount(), 3);
    EXPECT_EQ(a.GetAt(1).y, 4);
    a.SetAt(0, DPoint{7, 8});
    a[2].x = 9;
    EXPECT_TRUE(SamePoints(Points(a), {{7, 8}, {3, 4}, {9, 6}}));
    EXPECT_THROW(a.GetAt(3), CInvalidArgException);
    EXPECT_THROW(a.ElementAt(-1), CInvalidArgException);
    // The array pts decays to a pointer here, so this goes through the pointer overload of SetAt.
    EXPECT_THROW(a.SetAt(3, pts), CInvalidArgException);
    // Index 2 exists, but two points from there would run past the count of 3; the range as a
    // whole has to fit.
    EXPECT_THROW(a.RemoveAt(2, 2), CInvalidArgException);

    // Copied before the growth below: the count of 3 checked afterwards shows that the copy has
    // its own points. The assignment then brings it to 5, the size that the insert and append
    // steps further down rely on.
    CDPointArray copy(a);
    a.SetSize(5);
    EXPECT_TRUE(SamePoints(Points(a), {{7, 8}, {3, 4}, {9, 6}, {0, 0}, {0, 0}}));
    EXPECT_EQ(copy.GetCount(), 3);
    copy = a;
    EXPECT_EQ(copy.GetCount(), 5);

    a.InsertAt(7, DPoint{1, 1});  // beyond the end: zero points up to index 7
    EXPECT_EQ(a.GetCount(), 8);
    EXPECT_TRUE(SamePoints({a.GetAt(5), a.GetAt(7)}, {{0, 0}, {1, 1}}));
    // Removes indexes 3 to 6, the zero points left by SetSize and by the insert beyond the end, so
    // {1, 1} moves from 7 to 3.
    a.RemoveAt(3, 4);
    EXPECT_TRUE(SamePoints(Points(a), {{7, 8}, {3, 4}, {9, 6}, {1, 1}}));
    // Five points go in before index 1, making 4 + 5 = 9; the old point 1 moves to 1 + 5 = 6.
    a.InsertAt(1, &copy);
    EXPECT_EQ(a.GetCount(), 9);
    EXPECT_TRUE(SamePoints({a.GetAt(1), a.GetAt(6)}, {{7, 8}, {3, 4}}));
    // The cast picks the overload: a bare nullptr would fit both the DPoint pointer and the array
    // pointer version and not compile.
    EXPECT_THROW(a.InsertAt(0, static_cast<const CDPointArray*>(nullptr)), CInvalidArgException);
    EXPECT_THROW(a.InsertAt(-1, &copy), CInvalidArgException);

    EXPECT_EQ(a.Append(pts, 0), -1);
    EXPECT_EQ(a.Append(pts, 2), 9);
    // The refused append leaves the count at 9 + 2 = 11, as the index returned by the next append
    // shows.
    EXPECT_THROW(a.Append(a), CInvalidArgException);
    EXPECT_EQ(a.Append(copy), 11);
    // Points of the array itself survive the growth that appending them causes.
    const int n = a.GetCount();
    // The source is the array's own buffer, which has to grow from 16 to 32 points during the
    // call. The old contents must therefore be read before their memory is given up.
    EXPECT_EQ(a.Append(static_cast<const DPoint*>(a), n), n);
    EXPECT_TRUE(SamePoints({a.GetAt(n), a.GetAt(2 * n - 1)}, {a.GetAt(0), a.GetAt(n - 1)}));
    EXPECT_EQ(a.Add(&pts[2]), 2 * n);

    a.RemoveAll();
    EXPECT_EQ(static_cast<const DPoint*>(a), nullptr);
    EXPECT_EQ(static_cast<const DPoint*>(CDPointArray()), nullptr);
}

TEST(PointArray, FindAndFindNear) {
    // Index 2 differs from the origin by less than e, which separates exact from tolerant
    // searches; {1, 1} appears twice so that the start index matters.
    const DPoint pts[] = {{0, 0}, {1, 1}, {0, 0.0000001}, {2, 0}, {1, 1}};
    const CDPointArray a(pts, 5);
    const DPoint zero{0, 0}, one{1, 1}, near{0, 0.0000001};
    EXPECT_EQ(a.Find(&one, -5, 0), 1);
    EXPECT_EQ(a.Find(&one, 2, 0), 4);
    EXPECT_EQ(a.Find(&zero, 1, 0), -1);  // exact
    EXPECT_EQ(a.Find(&zero, 1, 1), 2);   // within e
    EXPECT_EQ(a.Find(&one, 5, 1), -1);
    EXPECT_EQ(CDPointArray::FindArray(pts, 5, &near, 0), 2);
    // The count of 2 ends the search before index 2, where the point lies.
    EXPECT_EQ(CDPointArray::FindArray(pts, 2, &near, 0), -1);

    double d = -1;
    const DPoint q{1, 0};  // (0,0), (1,1) and (2,0) all lie at distance 1
    EXPECT_EQ(a.FindNear(&q, 0, &d), 0);
    EXPECT_EQ(d, 1.0);
    // Index 2 is at a distance about 5e-15 above 1, so it loses to index 3 at exactly 1; distances
    // are compared without the tolerance. Index 4 is also at 1 but comes later.
    EXPECT_EQ(a.FindNear(&q, 2, &d), 3);  // an index into the whole array
    EXPECT_EQ(a.FindNear(&q, -1, nullptr), 0);
    EXPECT_EQ(a.FindNear(&q, 5, &d), -1);
    EXPECT_EQ(d, 0.0);
    EXPECT_EQ(CDPointArray::FindNearArray(pts, 0, &q, &d), -1);
    EXPECT_EQ(d, 0.0);
    // The static form counts from the pointer it is given: {2, 0} is index 3 of pts, but index 1
    // from pts + 2.
    EXPECT_EQ(CDPointArray::FindNearArray(pts + 2, 3, &q, &d), 1);
}

TEST(PointArray, RemovingEqualPoints) {
    const DPoint pts[] = {{0, 0}, {1, 1}, {0, 0.0000001}, {1, 1}};
    CDPointArray tolerant(pts, 4), exact(pts, 4);
    tolerant.RemoveSameAll(1);
    EXPECT_TRUE(SamePoints(Points(tolerant), {{0, 0}, {1, 1}}));
    exact.RemoveSameAll(0);
    EXPECT_TRUE(SamePoints(Points(exact), {{0, 0}, {1, 1}, {0, 0.0000001}}));

    CDPointArray r(pts, 4);
    // The argument points at slot 1 of the buffer being edited. Once that point is removed,
    // another one moves into the slot, yet the second {1, 1} must still be found and the near-zero
    // point must stay.
    EXPECT_EQ(r.RemoveSame(&r[1], 0), 1);  // the point given may lie in the array
    EXPECT_TRUE(SamePoints(Points(r), {{0, 0}, {0, 0.0000001}}));
    const DPoint absent{5, 5};
    EXPECT_EQ(r.RemoveSame(&absent, 1), 0);
    const DPoint zero{0, 0};
    EXPECT_EQ(r.RemoveSame(&zero, 1), 1);
    EXPECT_EQ(r.GetCount(), 0);
}

TEST(PointArray, TransformsAndTurning) {
    const DPoint pts[] = {{2, 1}, {1, 3}};
    CDPointArray a(pts, 2);
    const DPoint d{1, -1}, c{1, 1}, f{2, 3}, base{1, 1};
    a.Prll(&d);
    EXPECT_TRUE(SamePoints(Points(a), {{3, 0}, {2, 2}}));
    // The offset (2, -1) of the first point from c turns into (1, 2), giving (2, 3). The sine and
    // cosine are not exact for 90 degrees, hence the small margin in the checks.
    a.Rote(&c, 90);
    EXPECT_NEAR(a[0].x, 2, 1e-12);
    EXPECT_NEAR(a[0].y, 3, 1e-12);
    EXPECT_NEAR(a[1].x, 0, 1e-12);
    EXPECT_NEAR(a[1].y, 2, 1e-12);
    CDPointArray z(pts, 2);
    // Offsets from base are scaled, not the coordinates: {1, 3} has offset (0, 2), which becomes
    // (0, 6) and gives {1, 7}.
    z.Zoom(&f, &base);
    EXPECT_TRUE(SamePoints(Points(z), {{3, 1}, {1, 7}}));
    z.Zoom(&f, nullptr);
    EXPECT_TRUE(SamePoints(Points(z), {{6, 3}, {2, 21}}));
    z.Turn();
    EXPECT_TRUE(SamePoints(Points(z), {{2, 21}, {6, 3}}));
    CDPointArray t;
    // A point already in the target shows that Turn empties it before filling.
    t.Add(DPoint{9, 9});
    CDPointArray::Turn(z, &t);
    EXPECT_TRUE(SamePoints(Points(t), {{6, 3}, {2, 21}}));
}

TEST(PointArray, Bounds) {
    DRect r{{5, 5}, {6, 6}};
    EXPECT_EQ(CDPointArray().GetMaxRect(&r), 0);
    EXPECT_EQ(r.Min.x, 5);
    const DPoint pts[] = {{1, 7}, {8, 2}};
    const CDPointArray a(pts, 2);
    EXPECT_EQ(a.GetMaxRect(&r), 1);  // widened, not reset
    EXPECT_TRUE(SamePoints({r.Min, r.Max}, {{1, 2}, {8, 7}}));
    CDPointArray::MinMaxArray(pts, 0, &r);
    EXPECT_TRUE(SamePoints({r.Min, r.Max}, {{1, 1}, {-1, -1}}));
    // Merely widening the start value would leave Min.y at 1. The expected 2 shows that a
    // rectangle with Min above Max counts as empty, so the first point sets both corners.
    CDPointArray::MinMaxArray(pts, 2, &r);
    EXPECT_TRUE(SamePoints({r.Min, r.Max}, {{1, 2}, {8, 7}}));
}

TEST(PointArray, SortByProjectionAndAngle) {
    const DPoint pts[] = {{3, 1}, {-1, 5}, {2, -4}};
    const struct {
        double angle;
        std::vector<DPoint> want;
    } projections[] = {
        {0, {{-1, 5}, {2, -4}, {3, 1}}},
        {90, {{2, -4}, {3, 1}, {-1, 5}}},
        {180, {{3, 1}, {2, -4}, {-1, 5}}},
    };
    // The keys at angle 0 are the x values, at 90 the y values and at 180 the negated x values:
    // -3, -2 and 1.
    for (const auto& c : projections) {
        CDPointArray a(pts, 3);
        EXPECT_EQ(a.Sort(c.angle), 1);
        EXPECT_TRUE(SamePoints(Points(a), c.want)) << c.angle;
    }
    CDPointArray one(pts, 1);
    EXPECT_EQ(one.Sort(0.0), 0);

    // Directions 0, 180 and 270 from start -90 (270): keys 360, 540 and 270.
    const DPoint around[] = {{1, 0}, {-1, 0}, {0, -1}};
    const DPoint o{0, 0};
    CDPointArray ccw(around, 3);
    EXPECT_EQ(ccw.Sort(&o, -90, 0), 1);
    EXPECT_TRUE(SamePoints(Points(ccw), {{0, -1}, {1, 0}, {-1, 0}}));
    // Clockwise from 90: the point on the start direction comes first, the centre
    // itself takes the start direction.
    const DPoint more[] = {{1, 0}, {0, 2}, {-1, 0}, {0, 0}, {0, -3}};
    CDPointArray cw(more, 5);
    EXPECT_EQ(cw.Sort(&o, 450, 1), 1);
    const std::vector<DPoint> got = Points(cw);
    // The start 450 equals 90, and the keys fall from 450: {1, 0} has 360, {0, -3} has 270 and
    // {-1, 0} has 180. The two points with key 450 may come in either order, so only their x is
    // checked.
    EXPECT_TRUE(SamePoints({got[2], got[3], got[4]}, {{1, 0}, {0, -3}, {-1, 0}}));
    EXPECT_EQ(got[0].x, 0);  // (0, 2) and the centre share the key start + 360
    EXPECT_EQ(got[1].x, 0);
    CDPointArray ccw2(more, 5);
    ccw2.Sort(&o, 0, 0);
    const std::vector<DPoint> g2 = Points(ccw2);
    EXPECT_TRUE(SamePoints({g2[2], g2[3], g2[4]}, {{0, 2}, {-1, 0}, {0, -3}}));
}

TEST(PointArray, SortAlongAPath) {
    DPoint vertices[] = {{0, 0}, {10, 0}, {10, 10}};
    const DtPolyLine path{3, vertices, 0};
    const DPoint pts[] = {{10, 5}, {20, 20}, {2, 0}, {10, 0}};
    CDPointArray forward(pts, 4), backward(pts, 4);
    // Measured along the path, the points lie at 2, 10 and 15; {20, 20} is off the path, beyond
    // its end at 20, and comes last.
    EXPECT_EQ(forward.Sort(&path, 1), 1);
    EXPECT_TRUE(SamePoints(Points(forward), {{2, 0}, {10, 0}, {10, 5}, {20, 20}}));
    EXPECT_EQ(backward.Sort(&path, 0), 1);
    EXPECT_TRUE(SamePoints(Points(backward), {{20, 20}, {10, 5}, {10, 0}, {2, 0}}));

    const DtPolyLine single{1, vertices, 0};
    const DtPolyLine none{3, nullptr, 0};
    EXPECT_EQ(forward.Sort(&single, 1), 0);
    EXPECT_EQ(forward.Sort(&none, 1), 0);
    EXPECT_EQ(CDPointArray::SortArray(nullptr, 4, &path, 1), 0);
}

TEST(PointArray, SortByDistanceWithTieBreaks) {
    const DPoint o{0, 0};
    // In the first case all distances are 1. The y offsets 0, 0 and 1 put {0, 1} last, and the
    // remaining tie goes to the larger x because 0x2 is not set. Offsets count by size, so in the
    // last case y values of 1 and -1 are equal.
    const struct {
        std::vector<DPoint> in;
        int flags;
        std::vector<DPoint> want;
    } cases[] = {
        {{{-1, 0}, {1, 0}, {0, 1}}, 0, {{1, 0}, {-1, 0}, {0, 1}}},
        {{{1, 0}, {-1, 0}, {0, 1}}, 0x2, {{-1, 0}, {1, 0}, {0, 1}}},
        {{{0, -1}, {0, 1}, {1, 0}}, 0x1, {{0, 1}, {0, -1}, {1, 0}}},
        {{{0, 1}, {0, -1}, {1, 0}}, 0x5, {{0, -1}, {0, 1}, {1, 0}}},
        {{{3, 0}, {0, 2}, {1, 0}}, 0, {{1, 0}, {0, 2}, {3, 0}}},
        // Equal compared values: the later point wins.
        {{{0, 1}, {0, -1}}, 0, {{0, -1}, {0, 1}}},
    };
    for (const auto& c : cases) {
        CDPointArray a(c.in.data(), static_cast<int>(c.in.size()));
        EXPECT_EQ(a.Sort(&o, c.flags), 1);
        EXPECT_TRUE(SamePoints(Points(a), c.want)) << "flags " << c.flags;
    }
    CDPointArray one(&o, 1);
    EXPECT_EQ(one.Sort(&o, 0), 0);
}

TEST(PointArray, GreedyPathPrefersRowsThenColumns) {
    // From (0,0), all candidates at distance 1: the first one taken.
    const DPoint right{1, 0}, left{-1, 0}, up{0, 1}, down{0, -1}, diagonal{0.6, 0.8};
    // Each case leaves out the previous winner and lists the expected one last, so simply taking
    // the first of the equally near points would fail.
    const struct {
        std::vector<DPoint> candidates;
        DPoint first;
    } cases[] = {
        {{up, down, diagonal, left, right}, right},
        {{up, down, diagonal, left}, left},
        {{down, up, diagonal}, diagonal},
        {{down, up}, up},
    };
    for (const auto& c : cases) {
        std::vector<DPoint> pts{{0, 0}};
        pts.insert(pts.end(), c.candidates.begin(), c.candidates.end());
        EXPECT_EQ(CDPointArray::SortPath(pts.data(), static_cast<int>(pts.size()), nullptr), 1);
        EXPECT_TRUE(SamePoints({pts[1]}, {c.first}));
    }

    // From {1, 0} the nearest is {0, 1} at about 1.41, ahead of {-1, 0} at 2 and {5, 0} at 4. The
    // far point is thus left to the end, and its tag 11 with it.
    DPoint pts[] = {{0, 0}, {5, 0}, {1, 0}, {0, 1}, {-1, 0}};
    long tags[] = {10, 11, 12, 13, 14};
    EXPECT_EQ(CDPointArray::SortPath(pts, 5, tags), 1);
    EXPECT_TRUE(SamePoints({pts[0], pts[1], pts[2], pts[3], pts[4]},
                           {{0, 0}, {1, 0}, {0, 1}, {-1, 0}, {5, 0}}));
    EXPECT_EQ(std::vector<long>(tags, tags + 5), (std::vector<long>{10, 12, 13, 14, 11}));
    EXPECT_EQ(CDPointArray::SortPath(pts, 0, tags), 0);
}

// Counts the queries and answers yes from query number cancelFrom on, so 1 cancels at the first
// one. The answer stays yes, so the query at the end of a search sees it as well.
class CountingUI : public CQoSyncUI {
public:
    explicit CountingUI(int cancelFrom) : m_cancelFrom(cancelFrom) {}
    int IsCancel() override { return ++calls >= m_cancelFrom ? 1 : 0; }
    int calls = 0;

private:
    int m_cancelFrom;
};

// Positions of the points on a circle of n, by angle.
std::vector<int> CircleIndexes(const DPoint* pts, int n) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i) {
        double a = std::atan2(pts[i].y, pts[i].x) * 180 / 3.141592653589793;
        if (a < 0) a += 360;
        // For n = 6, -120 degrees becomes 240 and then position 4. The remainder folds an angle
        // just below 360, which rounds to n, back to 0.
        out.push_back(static_cast<int>(std::lround(a * n / 360)) % n);
    }
    return out;
}

std::vector<DPoint> ShuffledCircle(int n) {
    std::vector<DPoint> pts;
    for (int k = 0; k < n; ++k) {
        // For n = 10 the positions come out as 0, 7, 4, 1, 8, 5, 2, 9, 6, 3.
        const int i = (k * 7) % n;  // 7 is prime to the sizes used
        const double a = 2 * 3.141592653589793 * i / n;
        pts.push_back({100 * std::cos(a), 100 * std::sin(a)});
    }
    return pts;
}

bool Adjacent(int a, int b, int n) {
    // Adding n first keeps the left operand of % from going negative. Positions 0 and 5 of 6 are
    // neighbours: (0 - 5 + 6) % 6 is 1.
    return (a - b + n) % n == 1 || (b - a + n) % n == 1;
}

TEST(PointArray, ShortToursAndPaths) {
    // An open path along a line comes out monotone.
    const double lines[][10] = {{0, 3, 1, 2}, {4, 9, 0, 7, 2, 5, 1, 8, 3, 6}};
    const int lineSizes[] = {4, 10};
    for (int k = 0; k < 2; ++k) {
        std::vector<DPoint> pts;
        for (int i = 0; i < lineSizes[k]; ++i) pts.push_back({lines[k][i], 0});
        EXPECT_EQ(CDPointArray::SortArrayLocalSearch(pts.data(), lineSizes[k], 2, nullptr), 1);
        // A path and its reverse are equally long, so either may come out; the first step tells
        // which direction the others must follow.
        const int dir = pts[1].x > pts[0].x ? 1 : -1;
        for (int i = 1; i < lineSizes[k]; ++i) EXPECT_EQ((pts[i].x - pts[i - 1].x) * dir, 1.0);
    }
    // Closed tours of points on a circle visit them around it, exactly up to ten points and
    // by the local search above.
    for (const int n : {6, 10, 30}) {
        for (const int type : {0, 1}) {
            std::vector<DPoint> pts = ShuffledCircle(n);
            const DPoint first = pts[0];
            EXPECT_EQ(CDPointArray::SortArrayLocalSearch(pts.data(), n, type, nullptr), 1);
            const std::vector<int> idx = CircleIndexes(pts.data(), n);
            for (int i = 0; i < n; ++i) {
                // The remainder in i + 1 includes the step from the last point back to the first,
                // which closes the tour.
                EXPECT_TRUE(Adjacent(idx[i], idx[(i + 1) % n], n)) << n << " at " << i;
            }
            // Type 1 promises the first point in front; up to ten points it is expected there for
            // type 0 too. The larger type 0 tour may start anywhere.
            if (type == 1 || n <= 10) {
                EXPECT_TRUE(SamePoints({pts[0]}, {first}));
            }
        }
    }
    // A long open path on a line, and points that all coincide.
    std::vector<DPoint> line;
    // 11 and 25 have no common factor, so each x from 0 to 24 occurs once: 0, 11, 22, 8 and so on.
    // Points are moved, not recomputed, so steps of exactly 1 can be expected.
    for (int i = 0; i < 25; ++i) line.push_back({static_cast<double>((i * 11) % 25), 1});
    EXPECT_EQ(CDPointArray::SortArrayLocalSearch(line.data(), 25, 2, nullptr), 1);
    for (int i = 1; i < 25; ++i) EXPECT_EQ(std::fabs(line[i].x - line[i - 1].x), 1.0);
    std::vector<DPoint> same(12, DPoint{3, 3});
    EXPECT_EQ(CDPointArray::SortArrayLocalSearch(same.data(), 12, 0, nullptr), 1);
}

TEST(PointArray, TourSearchCancellation) {
    DPoint single{4, 4};
    CountingUI never(1000000);
    EXPECT_EQ(CDPointArray::SortArrayLocalSearch(&single, 1, 0, &never), 1);
    // With a single point there is nothing to order, and ui is not asked even once.
    EXPECT_EQ(never.calls, 0);
    EXPECT_EQ(single.x, 4);

    std::vector<DPoint> small = ShuffledCircle(6);
    EXPECT_EQ(CDPointArray::SortArrayLocalSearch(small.data(), 6, 0, &never), 1);
    EXPECT_GT(never.calls, 0);

    // Cancelled before the exact search measured any order: the points stay.
    const std::vector<DPoint> before = ShuffledCircle(7);
    std::vector<DPoint> pts = before;
    CountingUI at1(1);
    EXPECT_EQ(CDPointArray::SortArrayLocalSearch(pts.data(), 7, 2, &at1), 0);
    EXPECT_TRUE(SamePoints(pts, before));

    // The local search cancelled at once keeps its nearest-neighbour tour: on a line,
    // from the first point outwards to one side, then back.
    std::vector<DPoint> linePts;
    for (const double x : {5, 0, 11, 1, 10, 2, 9, 3, 8, 4, 7, 6}) linePts.push_back({x, 0});
    CountingUI at1b(1);
    // The result 0 does not mean unchanged points here. From 5, both 4 and 6 are at distance 1;
    // the tour takes 4, runs down to 0, and from there 6 is the nearest point left.
    EXPECT_EQ(CDPointArray::SortArrayLocalSearch(linePts.data(), 12, 0, &at1b), 0);
    std::vector<double> xs;
    for (const DPoint& p : linePts) xs.push_back(p.x);
    EXPECT_EQ(xs, (std::vector<double>{5, 4, 3, 2, 1, 0, 6, 7, 8, 9, 10, 11}));
}

}  // namespace
