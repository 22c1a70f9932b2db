// The crossing, inside, overlap and self-crossing tests against GEOS on random shapes:
// answers may differ only where the shapes come within the error distance of each other.
#include <gtest/gtest.h>

#include <geos_c.h>

#include <random>
#include <vector>

#include "cad/convkernel/base/int_array.h"
#include "cad/convkernel/geometry/zucv_dt_line.h"
#include "cad/convkernel/geometry/zucv_dt_polyline.h"
#include "cad/kernel/geom/point_array.h"
#include "cad/kernel/search/qo_loop_geos_testing.h"

namespace {

using loop_testing::Context;
using loop_testing::Geometry;

// GEOSGeom_createLineString_r takes ownership of the sequence, so it is not destroyed here. Two
// equal points are passed on as they are and give a line of no length.
Geometry LineString(const std::vector<DPoint>& pts) {
    GEOSContextHandle_t h = Context();
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, static_cast<unsigned>(pts.size()), 2);
    for (std::size_t i = 0; i < pts.size(); ++i) GEOSCoordSeq_setXY_r(h, seq, static_cast<unsigned>(i), pts[i].x, pts[i].y);
    return Geometry(GEOSGeom_createLineString_r(h, seq));
}

double Distance(const Geometry& a, const Geometry& b) {
    double d = 0.0;
    GEOSDistance_r(Context(), a.get(), b.get(), &d);
    return d;
}

// Random points, some snapped to a coarse grid so that touching, collinear and shared
// vertices come up often.
DPoint RandomPoint(std::mt19937& rng, bool snap) {
    // Values lie in [0, 10). Braces evaluate their items from left to right, so x is drawn before
    // y and a seed repeats the same points.
    std::uniform_real_distribution<double> u(0.0, 10.0);
    DPoint p{u(rng), u(rng)};
    // Rounds to the nearest even number: 3.4 becomes 1.7, then 2, then 4. That leaves six values
    // on each axis, 0 to 10, all exact in a double.
    if (snap) p = {std::round(p.x / 2.0) * 2.0, std::round(p.y / 2.0) * 2.0};
    return p;
}

// The error distance, in the units of the coordinates, below which a differing answer is accepted.
constexpr double kBand = 1e-5;

TEST(ZuCvGeosCompare, SegmentCrossing) {
    std::mt19937 rng(11);
    int disagreements = 0;
    for (int n = 0; n < 20000; ++n) {
        const bool snap = n % 2 == 0;
        const DPoint a = RandomPoint(rng, snap), b = RandomPoint(rng, snap), c = RandomPoint(rng, snap), d = RandomPoint(rng, snap);
        const Geometry g1 = LineString({a, b}), g2 = LineString({c, d});
        // GEOS predicates return 2 on an exception, so comparing with 1 counts only a definite
        // yes. Segments that merely touch intersect too.
        const bool geos = GEOSIntersects_r(Context(), g1.get(), g2.get()) == 1;
        const DtLine m{c, d};
        const bool ours = CZuCvDtLine(a.x, a.y, b.x, b.y).IsCross(&m, 0, 0.0) != 0;
        if (geos != ours) {
            ++disagreements;
            EXPECT_LT(Distance(g1, g2), kBand) << a.x << "," << a.y << " " << b.x << "," << b.y << " / " << c.x << "," << c.y
                                               << " " << d.x << "," << d.y << " geos " << geos;
        }
    }
    // Goes into the test report only; the count itself fails nothing.
    RecordProperty("disagreements", disagreements);
}

TEST(ZuCvGeosCompare, SegmentOverlap) {
    std::mt19937 rng(12);
    for (int n = 0; n < 20000; ++n) {
        // Always snapped, since free random segments would hardly ever be collinear. The
        // coordinates are small even integers, so the answers must match exactly, with no band.
        const DPoint a = RandomPoint(rng, true), b = RandomPoint(rng, true), c = RandomPoint(rng, true), d = RandomPoint(rng, true);
        // A segment of no length has no part of line to share.
        if ((a.x == b.x && a.y == b.y) || (c.x == d.x && c.y == d.y)) continue;
        const Geometry g1 = LineString({a, b}), g2 = LineString({c, d});
        // Overlap: the two share a part of line (intersection of dimension 1).
        const bool geos = GEOSRelatePattern_r(Context(), g1.get(), g2.get(), "1********") == 1;
        const DtLine m{c, d};
        const bool ours = CZuCvDtLine(a.x, a.y, b.x, b.y).IsOverlap(&m, 0.0) != 0;
        EXPECT_EQ(ours, geos) << a.x << "," << a.y << " " << b.x << "," << b.y << " / " << c.x << "," << c.y << " " << d.x
                              << "," << d.y;
    }
}

TEST(ZuCvGeosCompare, PointInside) {
    std::mt19937 rng(13);
    for (int shape = 0; shape < 200; ++shape) {
        // A star-shaped ring around the centre, so that it is simple.
        std::vector<DPoint> ring;
        std::uniform_real_distribution<double> radius(1.0, 5.0);
        // From 3 to 22 corners, each count used for ten of the 200 shapes.
        const int corners = 3 + shape % 20;
        for (int k = 0; k < corners; ++k) {
            const double t = 2.0 * 3.141592653589793 * k / corners;
            const double r = radius(rng);
            // With radii from 1 to 5 about (5, 5), the ring stays in the 0 to 10 square the test
            // points are drawn from. Its first point is not repeated at the end.
            ring.push_back({5.0 + r * std::cos(t), 5.0 + r * std::sin(t)});
        }
        const Geometry polygon = loop_testing::ToPolygon(ring);
        const CZuCvDtPolyLine ours(ring.data(), static_cast<int>(ring.size()), 1);
        CDPointArray pts;
        for (int i = 0; i < 200; ++i) pts.Add(RandomPoint(rng, i % 4 == 0));
        for (const DPoint& v : ring) pts.Add(v);  // vertices are on the boundary
        CIntArray inside;
        ours.GetInsidePoints(pts, 0, inside);
        // The result lists indices into pts; one flag for each point lets it be compared whatever
        // the order of that list.
        std::vector<char> mine(static_cast<std::size_t>(pts.GetCount()), 0);
        for (int i = 0; i < inside.GetSize(); ++i) mine[static_cast<std::size_t>(inside[i])] = 1;
        for (int i = 0; i < pts.GetCount(); ++i) {
            const DPoint p = pts[i];
            const bool geos = loop_testing::Within(polygon, p);
            if (geos != (mine[static_cast<std::size_t>(i)] != 0)) {
                EXPECT_LT(loop_testing::BorderDistance(polygon, p), kBand) << shape << " " << p.x << "," << p.y;
            }
        }
    }
}

TEST(ZuCvGeosCompare, SelfCrossing) {
    std::mt19937 rng(14);
    for (int n = 0; n < 5000; ++n) {
        std::vector<DPoint> pts;
        // From 3 to 8 points. n % 6 is even just when n is, so snapped chains have 3, 5 or 7
        // points and the others 4, 6 or 8.
        const int count = 3 + n % 6;
        for (int i = 0; i < count; ++i) {
            DPoint p = RandomPoint(rng, n % 2 == 0);
            // Keeps consecutive points distinct, so that no segment has zero length. On the grid
            // the shifted x is odd, so the next snapped point cannot equal it.
            if (!pts.empty() && p.x == pts.back().x && p.y == pts.back().y) p.x += 1.0;
            pts.push_back(p);
        }
        const Geometry line = LineString(pts);
        // Not simple means self-crossing; an exception returns 2 and does not count as one. A
        // chain that only closes on its first point is still simple.
        const bool geos = GEOSisSimple_r(Context(), line.get()) == 0;
        const bool ours = CZuCvDtPolyLine(pts.data(), count, 0).IsSelfCross(0.0) != 0;
        if (geos == ours) continue;
        // Only a chain whose parts come within the error distance may be judged apart.
        double closest = 1e300;
        // Starts two segments on, because neighbours share a point and their distance of 0 would
        // excuse every mismatch. Five points give the pairs (0,2), (0,3) and (1,3); three points
        // give none, so closest stays huge and a mismatch fails.
        for (int i = 0; i + 1 < count; ++i)
            for (int j = i + 2; j + 1 < count; ++j) {
                // In a closed chain the first and last segments are neighbours as well, so their
                // shared point must not count.
                if (i == 0 && j + 2 == count && pts[0].x == pts[count - 1].x && pts[0].y == pts[count - 1].y) continue;
                closest = std::min(closest, Distance(LineString({pts[i], pts[i + 1]}), LineString({pts[j], pts[j + 1]})));
            }
        EXPECT_LT(closest, kBand) << "chain " << n << " geos " << geos;
    }
}

}  // namespace
