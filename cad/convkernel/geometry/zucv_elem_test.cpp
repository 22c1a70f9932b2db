#include "cad/convkernel/geometry/zucv_elem.h"

#include <gtest/gtest.h>

#include "cad/convkernel/base/convkernel_testing.h"
#include "cad/kernel/geom/dt_polyline.h"

namespace {

constexpr double kPi = 3.141592653589793;

CZuCvElem ArcElem(double cx, double cy, double r, double as, double ae) {
    const DtArc a{{cx, cy}, r, as, ae, 0};
    return CZuCvElem(CQoElem(&a));
}

TEST(ZuCvElemValue, InsideAndRepresentativePoint) {
    const CZuCvElem half = ArcElem(0, 0, 10, 0, 180);
    const DPoint above{0, 5}, below{0, -5}, end{10, 0};
    EXPECT_EQ(half.IsInside(&above, 0), 1);
    EXPECT_EQ(half.IsInside(&below, 0), 0);
    EXPECT_EQ(half.IsInside(&end, 1), 1);
    for (const DPoint centre : {DPoint{0, 0}, DPoint{500000, 200000}}) {
        DPoint c{};
        ASSERT_EQ(ArcElem(centre.x, centre.y, 10, 0, 180).GetAnalizePoint(&c), 1) << centre.x;
        EXPECT_NEAR(c.x - centre.x, 0, 1e-6) << centre.x;
        EXPECT_NEAR(c.y - centre.y, 40 / (3 * kPi), 1e-6) << centre.x;
    }
    const DtLine l{{0, 0}, {4, 2}};
    DPoint m{};
    ASSERT_EQ(CZuCvElem(CQoElem(&l)).GetAnalizePoint(&m), 1);
    EXPECT_DOUBLE_EQ(m.x, 2);
    const DPoint flat[] = {{0, 0}, {1, 0}, {2, 0}};
    CDtPolyLine pl(flat, 3, 0);
    EXPECT_EQ(CZuCvElem(CQoElem(pl)).GetAnalizePoint(&m), 0);
}

TEST(ZuCvElemValue, SeparationCrossingAndOverlapByKind) {
    const DtLine a{{0, 0}, {10, 0}}, b{{5, -1}, {5, 1}}, far{{50, 50}, {60, 50}}, along{{5, 0}, {15, 0}};
    const CZuCvElem la{CQoElem(&a)}, lb{CQoElem(&b)}, lf{CQoElem(&far)}, ll{CQoElem(&along)};
    EXPECT_EQ(la.IsAbsoluteNoCrossElem(lf, 1), 1);
    EXPECT_EQ(la.IsAbsoluteNoCrossElem(lb, 1), 0);
    EXPECT_EQ(la.IsCross(lb, 0, 0), 1);
    EXPECT_EQ(la.IsCross(lf, 0, 0), 0);
    EXPECT_EQ(la.IsOverlap(ll, 0), 1);
    EXPECT_EQ(la.IsOverlap(lb, 0), 0);
    const CZuCvElem arc = ArcElem(5, 0, 3, 0, 180);
    EXPECT_EQ(la.IsCross(arc, 0, 0), 1);
    EXPECT_EQ(arc.IsCross(la, 0, 0), 1);
    EXPECT_EQ(la.IsOverlap(arc, 0), 0);
    const DPoint p{20, 20};
    EXPECT_EQ(la.IsAbsoluteNoCrossPoint(&p, 1), 1);
    EXPECT_EQ(arc.IsAbsoluteNoCrossPoint(&p, 1), 1);

    const DtEllipse e{{0, 0}, 5, 2, 0, 0, 360, kDtFull};
    const CZuCvElem ellipse{CQoElem(&e)};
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
    EXPECT_EQ(static_cast<const void*>(out.Elem.PolyLine.Points),
              static_cast<const void*>(static_cast<const DtPolyLine*>(poly)->Points));
    const DtLine l{{0, 0}, {4, 2}};
    ASSERT_EQ(CZuCvElem(CQoElem(&l)).GetDtElement(&out), 1);
    EXPECT_EQ(out.Kind, kDtElemLine);
    EXPECT_DOUBLE_EQ(out.Elem.Line.End.x, 4);
    EXPECT_EQ(CZuCvElem().GetDtElement(&out), 0);
}

}  // namespace
