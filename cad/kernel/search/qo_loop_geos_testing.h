// Test helpers: loops as GEOS polygons, arcs sampled finely enough that areas agree to
// about 1e-5 of the loop's size, and the few GEOS operations the loop tests compare with.
#pragma once

#include <geos_c.h>

#include <cmath>
#include <vector>

#include "cad/kernel/geom/dt_arc.h"
#include "cad/kernel/search/qo_loop.h"

namespace loop_testing {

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

// One context for every geometry of the tests, so that they can be combined.
inline GEOSContextHandle_t Context() {
    static GEOSContextHandle_t context = GEOS_init_r();
    return context;
}

// One GEOS geometry, freed with the object.
class Geometry {
public:
    explicit Geometry(GEOSGeometry* g) : g_(g) {}
    Geometry(Geometry&& o) noexcept : g_(o.g_) { o.g_ = nullptr; }
    Geometry(const Geometry&) = delete;
    Geometry& operator=(const Geometry&) = delete;
    ~Geometry() {
        if (g_) GEOSGeom_destroy_r(Context(), g_);
    }
    const GEOSGeometry* get() const { return g_; }

    double Area() const {
        double a = 0.0;
        GEOSArea_r(Context(), g_, &a);
        return a;
    }
    // The number of polygons (a polygon counts 1).
    int Parts() const { return GEOSGetNumGeometries_r(Context(), g_); }
    // True when the geometry is one polygon without holes.
    bool OneOutline() const {
        return Parts() == 1 && GEOSGetNumInteriorRings_r(Context(), GEOSGetGeometryN_r(Context(), g_, 0)) == 0;
    }

private:
    GEOSGeometry* g_;
};

inline Geometry ToPolygon(const std::vector<DPoint>& pts) {
    GEOSContextHandle_t h = Context();
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, static_cast<unsigned>(pts.size() + 1), 2);
    for (std::size_t i = 0; i <= pts.size(); ++i) {
        const DPoint& p = pts[i % pts.size()];
        GEOSCoordSeq_setXY_r(h, seq, static_cast<unsigned>(i), p.x, p.y);
    }
    // GEOS takes rings in either turn; normalising makes the outer ring clockwise.
    GEOSGeometry* poly = GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, seq), nullptr, 0);
    GEOSNormalize_r(h, poly);
    return Geometry(poly);
}

inline Geometry ToPolygon(const CDtArcLine& c) { return ToPolygon(Sample(c)); }

inline Geometry Union(const Geometry& a, const Geometry& b) {
    return Geometry(GEOSUnion_r(Context(), a.get(), b.get()));
}

inline Geometry Difference(const Geometry& a, const Geometry& b) {
    return Geometry(GEOSDifference_r(Context(), a.get(), b.get()));
}

// The polygons as one multi-polygon (they take ownership of nothing: copies are made).
inline Geometry Collect(const std::vector<const Geometry*>& parts) {
    std::vector<GEOSGeometry*> copies;
    for (const Geometry* g : parts) copies.push_back(GEOSGeom_clone_r(Context(), g->get()));
    return Geometry(GEOSGeom_createCollection_r(Context(), GEOS_MULTIPOLYGON, copies.data(),
                                                           static_cast<unsigned>(copies.size())));
}

// Grown (d > 0) or shrunk by d with round joins of 1440 pieces to the full circle.
inline Geometry Buffer(const Geometry& g, double d) {
    return Geometry(GEOSBufferWithStyle_r(Context(), g.get(), d, 360, GEOSBUF_CAP_FLAT, GEOSBUF_JOIN_ROUND, 5.0));
}

// True when the point lies inside the polygon (not on its border).
inline bool Within(const Geometry& g, const DPoint& p) {
    GEOSGeometry* point = GEOSGeom_createPointFromXY_r(Context(), p.x, p.y);
    const bool inside = GEOSWithin_r(Context(), point, g.get()) == 1;
    GEOSGeom_destroy_r(Context(), point);
    return inside;
}

// The distance of a point from the polygon's border.
inline double BorderDistance(const Geometry& g, const DPoint& p) {
    GEOSGeometry* point = GEOSGeom_createPointFromXY_r(Context(), p.x, p.y);
    GEOSGeometry* border = GEOSBoundary_r(Context(), g.get());
    double d = 0.0;
    GEOSDistance_r(Context(), point, border, &d);
    GEOSGeom_destroy_r(Context(), border);
    GEOSGeom_destroy_r(Context(), point);
    return d;
}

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
