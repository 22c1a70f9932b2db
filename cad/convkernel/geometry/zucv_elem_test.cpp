/*
 * Checks the element class by kind with small shapes whose answers can be worked out by hand:
 * inside and representative points, separation, crossing, overlap and the record form. The last
 * test turns to the line, arc and polyline helpers and hands them elements of each kind. Calls
 * expected to write diagnostics run while a DebugCapture is open, so that the text can be checked
 * as well as the result.
 */
#include "cad/convkernel/geometry/zucv_elem.h"

#include <gtest/gtest.h>

#include "cad/convkernel/base/convkernel_testing.h"
#include "cad/convkernel/geometry/zucv_dt_arc.h"
#include "cad/convkernel/geometry/zucv_dt_line.h"
#include "cad/convkernel/geometry/zucv_dt_polyline.h"
#include "cad/kernel/geom/dt_polyline.h"

namespace {

constexpr double kPi = 3.141592653589793;

// Angles are in degrees, counterclockwise from the x axis: 0 to 180 is the upper half circle.
CZuCvElem ArcElem(double cx, double cy, double r, double as, double ae) {
    const DtArc a{{cx, cy}, r, as, ae, 0};
    return CZuCvElem(CQoElem(&a));
}

TEST(ZuCvElemValue, InsideAndRepresentativePoint) {
    const CZuCvElem half = ArcElem(0, 0, 10, 0, 180);
    const DPoint above{0, 5}, below{0, -5}, end{10, 0};
    EXPECT_EQ(half.IsInside(&above, 0), 1);
    EXPECT_EQ(half.IsInside(&below, 0), 0);
    // The arc's end lies on the outline itself, so it is inside only because onCounts is 1.
    EXPECT_EQ(half.IsInside(&end, 1), 1);
    // The second centre is far from the origin, where a centroid summed from large coordinates
    // would lose digits; the tolerance stays at 1e-6.
    for (const DPoint centre : {DPoint{0, 0}, DPoint{500000, 200000}}) {
        DPoint c{};
        ASSERT_EQ(ArcElem(centre.x, centre.y, 10, 0, 180).GetAnalizePoint(&c), 1) << centre.x;
        EXPECT_NEAR(c.x - centre.x, 0, 1e-6) << centre.x;
        // The centroid of a half disc lies 4r / (3 pi) from its chord, about 4.244 for r = 10.
        EXPECT_NEAR(c.y - centre.y, 40 / (3 * kPi), 1e-6) << centre.x;
    }
    const DtLine l{{0, 0}, {4, 2}};
    DPoint m{};
    ASSERT_EQ(CZuCvElem(CQoElem(&l)).GetAnalizePoint(&m), 1);
    EXPECT_DOUBLE_EQ(m.x, 2);
    // Three points on one line enclose no area, so there is no centroid to return.
    const DPoint flat[] = {{0, 0}, {1, 0}, {2, 0}};
    CDtPolyLine pl(flat, 3, 0);
    EXPECT_EQ(CZuCvElem(CQoElem(pl)).GetAnalizePoint(&m), 0);
}

TEST(ZuCvElemValue, SeparationCrossingAndOverlapByKind) {
    // Line b crosses a at (5,0), along shares the stretch from 5 to 10 with it, and far is well
    // clear of both.
    const DtLine a{{0, 0}, {10, 0}}, b{{5, -1}, {5, 1}}, far{{50, 50}, {60, 50}}, along{{5, 0}, {15, 0}};
    const CZuCvElem la{CQoElem(&a)}, lb{CQoElem(&b)}, lf{CQoElem(&far)}, ll{CQoElem(&along)};
    EXPECT_EQ(la.IsAbsoluteNoCrossElem(lf, 1), 1);
    EXPECT_EQ(la.IsAbsoluteNoCrossElem(lb, 1), 0);
    EXPECT_EQ(la.IsCross(lb, 0, 0), 1);
    EXPECT_EQ(la.IsCross(lf, 0, 0), 0);
    EXPECT_EQ(la.IsOverlap(ll, 0), 1);
    EXPECT_EQ(la.IsOverlap(lb, 0), 0);
    // This arc starts at (8,0) and ends at (2,0), both on line a, so touching with its ends
    // already counts as a cross, whichever element is asked.
    const CZuCvElem arc = ArcElem(5, 0, 3, 0, 180);
    EXPECT_EQ(la.IsCross(arc, 0, 0), 1);
    EXPECT_EQ(arc.IsCross(la, 0, 0), 1);
    EXPECT_EQ(la.IsOverlap(arc, 0), 0);
    const DPoint p{20, 20};
    EXPECT_EQ(la.IsAbsoluteNoCrossPoint(&p, 1), 1);
    EXPECT_EQ(arc.IsAbsoluteNoCrossPoint(&p, 1), 1);

    const DtEllipse e{{0, 0}, 5, 2, 0, 0, 360, kDtFull};
    const CZuCvElem ellipse{CQoElem(&e)};
    // Must be open before the ellipse calls, because their diagnostics are what the last check
    // looks for.
    DebugCapture quiet;
    EXPECT_EQ(ellipse.IsAbsoluteNoCrossElem(ellipse, 1), 1);  // no box to compare
    EXPECT_EQ(la.IsCross(ellipse, 0, 0), 0);
    EXPECT_EQ(la.IsOverlap(ellipse, 0), 0);
    EXPECT_EQ(ellipse.IsAbsoluteNoCrossPoint(&p, 1), 0);  // never skipped as apart
    EXPECT_FALSE(quiet.text.empty());
}

TEST(ZuCvElemValue, RecordForm) {
    const DPoint pts[] = {{0, 0}, {1, 0}, {1, 1}};
    CDtPolyLine pl(pts, 3, 1);
    const CZuCvElem poly{CQoElem(pl)};
    DtElement out;
    ASSERT_EQ(poly.GetDtElement(&out), 1);
    EXPECT_EQ(out.Kind, kDtElemPolyLine);
    EXPECT_EQ(out.Elem.PolyLine.Count, 3);
    // Equal addresses show that the record refers to the element's points and is no copy, so out
    // is usable only while poly lives.
    EXPECT_EQ(static_cast<const void*>(out.Elem.PolyLine.Points),
              static_cast<const void*>(static_cast<const DtPolyLine*>(poly)->Points));
    const DtLine l{{0, 0}, {4, 2}};
    // The temporary element is gone after this statement, yet out can still be read: a line's
    // coordinates are held in the record itself.
    ASSERT_EQ(CZuCvElem(CQoElem(&l)).GetDtElement(&out), 1);
    EXPECT_EQ(out.Kind, kDtElemLine);
    EXPECT_DOUBLE_EQ(out.Elem.Line.End.x, 4);
    EXPECT_EQ(CZuCvElem().GetDtElement(&out), 0);
}

}  // namespace

// The element forms of the line, arc and polyline helpers: each kind goes to the helper's
// own form, the kinds it has none for answer 0, and only other kinds are diagnosed.
TEST(ZuCvElemValue, HelpersOverlapWithElementsByKind) {
    const DtLine base{{0, 0}, {10, 0}}, along{{5, 0}, {15, 0}}, far{{0, 5}, {10, 5}};
    // All three arcs lie on one circle. The first two share 20 to 30 degrees; the third starts at
    // 90 and shares nothing.
    const DtArc arcA{{0, 0}, 10, 0, 30, 0}, arcB{{0, 0}, 10, 20, 60, 0}, arcFar{{0, 0}, 10, 90, 120, 0};
    const DtEllipse ellipse{{0, 0}, 5, 2, 0, 0, 360, kDtFull};
    // The stroke's last segment, (4,0) to (2,0), lies on base and on the corner's first segment,
    // so one overlapping segment decides for the whole polyline.
    const DPoint stroke[] = {{20, 20}, {4, 0}, {2, 0}}, corner[] = {{0, 0}, {10, 0}, {10, 10}};
    CDtPolyLine strokePoly(stroke, 3, 0), cornerPoly(corner, 3, 0);
    const CQoElem line(&along), lineFar(&far), arc(&arcB), arcApart(&arcFar), poly(strokePoly), el(&ellipse);

    const CZuCvDtLine l(base);
    const CZuCvDtArc a(arcA);
    const CZuCvDtPolyLine pl(cornerPoly);
    const struct {
        const char* name;
        int got;
        int overlap;
        bool diagnosed;
    } cases[] = {
        {"line/line", l.IsOverlap(line, 0), 1, false},
        {"line/far line", l.IsOverlap(lineFar, 0), 0, false},
        {"line/polyline", l.IsOverlap(poly, 0), 1, false},
        {"line/arc", l.IsOverlap(arc, 0), 0, false},
        {"arc/arc", a.IsOverlap(arc, 0), 1, false},
        {"arc/arc apart", a.IsOverlap(arcApart, 0), 0, false},
        {"arc/line", a.IsOverlap(line, 0), 0, false},
        {"arc/polyline", a.IsOverlap(poly, 0), 0, false},
        {"polyline/line", pl.IsOverlap(line, 0), 1, false},
        {"polyline/polyline", pl.IsOverlap(poly, 0), 1, false},
        {"polyline/arc", pl.IsOverlap(arc, 0), 0, false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.overlap) << c.name;

    for (int helper = 0; helper < 3; ++helper) {
        // A new capture per helper keeps one helper's diagnostic from satisfying the check for the
        // next.
        DebugCapture diagnostics;
        const int got = helper == 0 ? l.IsOverlap(el, 0) : helper == 1 ? a.IsOverlap(el, 0) : pl.IsOverlap(el, 0);
        EXPECT_EQ(got, 0) << helper;
        EXPECT_FALSE(diagnostics.text.empty()) << helper;
    }
    // Opened only now, so the text stays empty unless one of these three calls writes to it.
    DebugCapture none;
    EXPECT_EQ(a.IsOverlap(line, 0) + l.IsOverlap(arc, 0) + pl.IsOverlap(arc, 0), 0);
    EXPECT_TRUE(none.text.empty());
}
