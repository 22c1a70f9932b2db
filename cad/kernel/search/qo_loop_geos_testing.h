// Test helpers: loops as Boost.Geometry polygons, arcs sampled finely enough that areas
// agree to about 1e-5 of the loop's size.
#pragma once

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>

#include <cmath>
#include <vector>

#include "cad/kernel/geom/dt_arc.h"
#include "cad/kernel/search/qo_loop.h"

namespace loop_testing {

namespace bg = boost::geometry;
using BPoint = bg::model::d2::point_xy<double>;
using BPolygon = bg::model::polygon<BPoint>;  // clockwise outer ring, closed
using BMulti = bg::model::multi_polygon<BPolygon>;

// The loop's boundary as points, each arc cut into pieces of at most half a degree.
inline std::vector<DPoint> Sample(const CDtArcLine& c) {
    std::vector<DPoint> pts;
    const int pieces = c.IsClose() != 0 ? c.GetCount() : c.GetCount() - 1;
    for (int k = 0; k < pieces; ++k) {
        CDtLineArc piece;
        if (c.GetDt(k, &piece) == 0) continue;
        DPoint s{}, e{};
        piece.GetTipPoint(&s, &e);
        pts.push_back(s);
        if (piece.IsArc() == 0) continue;
        const CDtArc a(piece.m_Arc);
        const double sweep = a.GetOpenAngle();
        const int n = static_cast<int>(std::ceil(sweep / 0.5));
        const double sign = a.IsCW() != 0 ? -1.0 : 1.0;
        for (int i = 1; i < n; ++i) pts.push_back(a.GetPoint(a.As + sign * sweep * i / n));
    }
    return pts;
}

inline BPolygon ToPolygon(const std::vector<DPoint>& pts) {
    BPolygon poly;
    for (const DPoint& p : pts) bg::append(poly.outer(), BPoint(p.x, p.y));
    bg::correct(poly);
    return poly;
}

inline BPolygon ToPolygon(const CDtArcLine& c) { return ToPolygon(Sample(c)); }

// The signed area of a closed loop (counter-clockwise positive), arcs sampled.
inline double SignedArea(const CDtArcLine& c) {
    const std::vector<DPoint> pts = Sample(c);
    double a = 0.0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const DPoint& p = pts[i];
        const DPoint& q = pts[(i + 1) % pts.size()];
        a += p.x * q.y - q.x * p.y;
    }
    return a / 2.0;
}

}  // namespace loop_testing
