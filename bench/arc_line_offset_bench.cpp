// libs: Morvane geos_c
// The chain offset with the removal of turned-over pieces on a wavy closed outline of 10^4
// pieces (rounded corners: lines and corner arcs; sharp corners: lines only), and the
// self-crossing search at 10^4 and 5*10^4 pieces, each beside GEOS doing the same job on
// the same outline (arcs flattened): its offset curve and its simplicity test. Both sides
// run in turn, each in a forked child of the benchmark, on the outline made before.
// Counters per side (ours, peer = GEOS): "_ms" wall, "_cpu_ms" user and system, "_mb"
// peak resident (counted from what the child starts with); "ratio", "cpu_ratio",
// "mb_ratio" ours over GEOS's; "result_items" the pieces of our offset.
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <cmath>
#include <vector>

#include "bench/measured_run.h"
#include "cad/kernel/geom/dt_arc_line.h"

namespace {

constexpr double kDistance = 20.0;

DPoint Wave(int i, int n) {
    // A circle of radius 1000 with 50 waves of amplitude 30: its dips are tight enough
    // that an inward offset turns pieces over.
    const double t = 2.0 * M_PI * i / n;
    const double r = 1000.0 + 30.0 * std::sin(50.0 * t);
    return DPoint{r * std::cos(t), r * std::sin(t)};
}

// A closed outline of about `pieces` pieces. Rounded: every vertex of the wavy polygon is
// replaced by a corner arc between the trimmed neighbouring lines.
CDtArcLine Outline(int pieces, bool rounded) {
    CDtArcLine c;
    const int n = rounded ? pieces / 2 : pieces;
    std::vector<DPoint> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = Wave(i, n);
    if (!rounded) {
        for (const DPoint& p : v) c.AddPoint(&p, 0.0);
        c.SetClose(1, 0.0);
        return c;
    }
    for (int i = 0; i < n; ++i) {
        const DPoint p = v[static_cast<std::size_t>((i + n - 1) % n)];
        const DPoint q = v[static_cast<std::size_t>(i)];
        const DPoint r = v[static_cast<std::size_t>((i + 1) % n)];
        // Points a fifth of the way from the corner along both sides, joined by the arc
        // through them that touches both sides.
        const DPoint a{q.x + (p.x - q.x) * 0.2, q.y + (p.y - q.y) * 0.2};
        const DPoint b{q.x + (r.x - q.x) * 0.2, q.y + (r.y - q.y) * 0.2};
        CDtArc arc;
        const double tangent = std::atan2(q.y - p.y, q.x - p.x) * 180.0 / M_PI;
        if (arc.SetDt(&a, tangent, &b, 0) == 0) {
            c.AddPoint(&q, 0.0);
            continue;
        }
        c.AddPoint(&a, 0.0);
        c.AddPoint(&b, arc.IsCW() ? arc.R : -arc.R);
    }
    c.SetClose(1, 0.0);
    return c;
}

// The outline as GEOS points, arcs flattened into 8 segments each.
GEOSGeometry* ToGeos(GEOSContextHandle_t h, const CDtArcLine& c, bool ring) {
    std::vector<DPoint> pts;
    CDtLineArc piece;
    for (int k = 0; c.GetDt(k, &piece) != 0; ++k) {
        DPoint s{}, e{};
        piece.GetTipPoint(&s, &e);
        pts.push_back(s);
        if (piece.IsArc()) {
            const CDtArc& a = piece.m_Arc;
            const double open = a.GetOpenAngle();
            for (int j = 1; j < 8; ++j)
                pts.push_back(a.GetPoint(a.IsCW() ? a.As - open * j / 8 : a.As + open * j / 8));
        }
    }
    pts.push_back(pts.front());
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, static_cast<unsigned>(pts.size()), 2);
    for (unsigned i = 0; i < pts.size(); ++i) GEOSCoordSeq_setXY_r(h, seq, i, pts[i].x, pts[i].y);
    return ring ? GEOSGeom_createLinearRing_r(h, seq) : GEOSGeom_createLineString_r(h, seq);
}

void BM_Offset(benchmark::State& state) {
    const bool rounded = state.range(0) != 0;
    const CDtArcLine src = Outline(10000, rounded);
    const int inward = src.CheckDir() < 0 ? -1 : 1;
    vtbench::Shared<int> items;
    auto ours = [&] {
        CDtArcLine out;
        out.Offset(src, kDistance, inward, rounded ? 1 : 0);
        *items = out.GetCount();
        return *items > 0;
    };
    GEOSContextHandle_t h = GEOS_init_r();
    GEOSGeometry* line = ToGeos(h, src, false);
    const double side = src.CheckDir() < 0 ? 1.0 : -1.0;  // left of travel is positive
    auto peer = [&] {
        GEOSGeometry* off = GEOSOffsetCurve_r(h, line, side * kDistance, 8,
                                              rounded ? GEOSBUF_JOIN_ROUND : GEOSBUF_JOIN_MITRE, 1000.0);
        const bool made = off != nullptr && GEOSGetNumCoordinates_r(h, off) > 0;
        if (off != nullptr) GEOSGeom_destroy_r(h, off);
        return made;
    };
    vtbench::Side oursSide("ours"), peerSide("peer");
    if (vtbench::RaceInChildren(state, oursSide, peerSide, ours, peer)) state.counters["result_items"] = *items;
    GEOSGeom_destroy_r(h, line);
    GEOS_finish_r(h);
}
BENCHMARK(BM_Offset)->ArgName("rounded")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

// Both tests find the outline simple (it neither crosses nor touches itself).
void BM_CheckSelfCross(benchmark::State& state) {
    const CDtArcLine src = Outline(static_cast<int>(state.range(0)), true);
    GEOSContextHandle_t h = GEOS_init_r();
    GEOSGeometry* ring = ToGeos(h, src, false);
    vtbench::Side ours("ours"), peer("peer");
    vtbench::RaceInChildren(
        state, ours, peer, [&] { return src.CheckSelfCross(nullptr) == 0; },
        [&] { return GEOSisSimple_r(h, ring) == 1; });
    GEOSGeom_destroy_r(h, ring);
    GEOS_finish_r(h);
}
BENCHMARK(BM_CheckSelfCross)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

}  // namespace
