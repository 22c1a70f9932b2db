/*
 * Checks the ordering and cutting of polylines and the reshaping of single elements on small
 * figures whose results can be worked out by hand. The polyline tests call SortByPolyLine and
 * DfdrPolyLine directly, while the element tests store a shape in a CQoDtbRecord, pass it to
 * ExtendPointToElem and read the changed shape back. That call rewrites the record in place, so a
 * record has to be set again before it serves another check. Refused calls are checked by their
 * return codes, and for lines also by the element staying as it was.
 */
#include <gtest/gtest.h>

#include <vector>

#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/geom/point_array.h"
#include "cad/kernel/search/qo_sch_loop_dtb.h"

namespace {

std::vector<DPoint> PointsOf(const CDtPolyLine& l) {
    std::vector<DPoint> out;
    for (int i = 0; i < l.GetCount(); ++i) {
        DPoint p{};
        l.GetPoint(i, &p);
        out.push_back(p);
    }
    return out;
}

void ExpectPoints(const std::vector<DPoint>& got, const std::vector<DPoint>& want, const char* what) {
    // The assertion leaves only this helper, not the calling test, and keeps the loop from
    // indexing past the end of want.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-9) << what << " " << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-9) << what << " " << i;
    }
}

TEST(SchLoopPolyLine, PointsAreOrderedAlongThePolyline) {
    const DPoint corner[] = {{0, 0}, {10, 0}, {10, 10}};
    const CDtPolyLine l(corner, 3, 0);
    CDPointArray a;
    for (const DPoint p : {DPoint{10, 5}, DPoint{3, 0}, DPoint{10, 0}, DPoint{20, 20}}) a.Add(p);
    // One entry for each point passed in; only three are filled here, because (20,20) is not on
    // the polyline.
    CQoSchLoopDtb::_tagSortInfo t[4];
    EXPECT_EQ(CQoSchLoopDtb::SortByPolyLine(l, &a, t), 1);
    // The corner counts once, with the first segment; the point off the polyline stays last.
    ExpectPoints({a[0], a[1], a[2], a[3]}, {{3, 0}, {10, 0}, {10, 5}, {20, 20}}, "sorted");
    // The whole first segment, 10, plus 5 up the second.
    EXPECT_NEAR(t[2].position, 15.0, 1e-9);
    CDPointArray off;
    off.Add(DPoint{5, 5});
    EXPECT_EQ(CQoSchLoopDtb::SortByPolyLine(l, &off, t), 0);
}

TEST(SchLoopPolyLine, CutKeepsThePartTowardsTheDirectionPoint) {
    const DPoint open[] = {{0, 0}, {10, 0}, {10, 10}};
    const DPoint square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const CDtPolyLine l(open, 3, 0), ring(square, 4, 1);
    // In the first two cases x is 5 along the open polyline. The foot of (10,8) is 18 along, so
    // the part after x is kept; the foot of (1,1) is 1 along, so the part before x is kept,
    // reversed.
    struct Case {
        const char* what;
        const CDtPolyLine* l;
        DPoint x, q;
        std::vector<DPoint> want;
    } cases[] = {
        {"after the cut", &l, {5, 0}, {10, 8}, {{5, 0}, {10, 0}, {10, 10}}},
        {"before the cut", &l, {5, 0}, {1, 1}, {{5, 0}, {0, 0}}},
        {"at the start", &l, {0, 0}, {10, 8}, {{0, 0}, {10, 0}, {10, 10}}},
        {"at the end", &l, {10, 10}, {1, 1}, {{10, 10}, {10, 0}, {0, 0}}},
        {"ring the short way forward", &ring, {5, 0}, {11, 2}, {{5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}},
        {"ring the short way back", &ring, {5, 0}, {-1, 2}, {{5, 0}, {0, 0}, {0, 10}, {10, 10}, {10, 0}}},
    };
    CQoSchLoopDtb loop;
    for (Case& c : cases) {
        CDtPolyLine r;
        ASSERT_EQ(loop.DfdrPolyLine(*c.l, &r, &c.x, &c.q), 1) << c.what;
        ExpectPoints(PointsOf(r), c.want, c.what);
    }
    // Here the foot of q is on the polyline but x is not, which alone makes the call fail.
    DPoint x{5, 5}, q{0, 0};
    CDtPolyLine r;
    EXPECT_EQ(loop.DfdrPolyLine(l, &r, &x, &q), 0);
}

TEST(SchLoopExtend, ALineEndsAtTheFootOfThePointOrIsCutThere) {
    const DtLine base{{0, 0}, {10, 0}};
    struct Case {
        const char* what;
        std::uint32_t condition;
        DPoint p;
        bool withQ;
        DPoint q;
        int result;
        DtLine want;
    } cases[] = {
        {"shortened", 1, {5, 3}, false, {}, 0, {{0, 0}, {5, 0}}},
        {"beyond the end without extension", 1, {12, 3}, false, {}, -2, base},
        {"beyond the end", 1 | CQoSchLoopDtb::kExtend, {12, 3}, false, {}, 0, {{0, 0}, {12, 0}}},
        {"behind the start", 1 | CQoSchLoopDtb::kExtend, {-2, 1}, false, {}, -2, base},
        {"at the start", 1, {0, 1}, false, {}, -2, base},
        {"cut towards q", 1, {4, 1}, true, {8, 0}, 0, {{4, 0}, {10, 0}}},
    };
    // Each case gets its own loop and element, because the condition belongs to the loop and a
    // successful call changes the element.
    for (Case& c : cases) {
        CQoSchLoopDtb loop;
        loop.SetCondition(c.condition);
        loop.SetErrDist(1e-6);
        CQoDtbRecord k;
        k.SetDtLine(&base);
        EXPECT_EQ(loop.ExtendPointToElem(&c.p, c.withQ ? &c.q : nullptr, &k), c.result) << c.what;
        // Read back after refusals too: the cases expecting -2 want the base line unchanged.
        DtLine got{};
        k.GetDtLine(&got);
        ExpectPoints({got.Start, got.End}, {c.want.Start, c.want.End}, c.what);
    }
}

TEST(SchLoopExtend, ArcsPolylinesAndOtherKinds) {
    CQoSchLoopDtb loop;
    loop.SetErrDist(1e-6);
    CQoDtbRecord arc;
    const DtArc quarter{{0, 0}, 10, 0, 90, 0};
    arc.SetDtArc(&quarter);
    DPoint p{10, 10};
    EXPECT_EQ(loop.ExtendPointToElem(&p, nullptr, &arc), 0);
    EXPECT_NEAR(arc.GetDtArc()->Ae, 45.0, 1e-9);
    // A full circle ends a whole turn after the point.
    CQoDtbRecord circle;
    // The point (0,5) lies inside the circle, but only its angle, 90 degrees, counts. The full
    // flag goes while the angles still span 360.
    const DtArc full{{0, 0}, 10, 0, 360, kDtFull};
    circle.SetDtArc(&full);
    DPoint top{0, 5};
    EXPECT_EQ(loop.ExtendPointToElem(&top, nullptr, &circle), 0);
    EXPECT_EQ(circle.GetDtArc()->Condition & kDtFull, 0);
    EXPECT_NEAR(circle.GetDtArc()->Ae - circle.GetDtArc()->As, 360.0, 1e-9);

    const DPoint corner[] = {{0, 0}, {10, 0}, {10, 10}};
    CQoDtbRecord poly;
    poly.SetDtPolyLine(CDtPolyLine(corner, 3, 0));
    // The foot on the line of the last segment, x = 10, is (10,10.5), just past the old end. It is
    // accepted although kExtend is not set here, since the polyline branch does not look at that
    // bit.
    DPoint beyond{12, 10.5};
    EXPECT_EQ(loop.ExtendPointToElem(&beyond, nullptr, &poly), 0);
    CDtPolyLine got;
    poly.GetDtPolyLine(&got);
    ExpectPoints(PointsOf(got), {{0, 0}, {10, 0}, {10, 10.5}}, "polyline end moved");
    poly.SetDtPolyLine(CDtPolyLine(corner, 3, 0));
    // The cut falls at (5,0). From (9,9) the part after it is 1 away and the part before it nearly
    // 10, so the later part is kept.
    DPoint cut{5, 1}, towards{9, 9};
    EXPECT_EQ(loop.ExtendPointToElem(&cut, &towards, &poly), 0);
    poly.GetDtPolyLine(&got);
    ExpectPoints(PointsOf(got), {{5, 0}, {10, 0}, {10, 10}}, "polyline cut");

    CQoDtbRecord point;
    const DPoint at{1, 1};
    point.SetDtPoint(&at);
    EXPECT_EQ(loop.ExtendPointToElem(&p, nullptr, &point), -5);
}

}  // namespace
