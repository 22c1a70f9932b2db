// libs: Morvane geos_c
// The inside test of an element array: 10^6 points against a closed wavy loop of 10^4
// line elements, beside GEOS's unprepared containment test of the same points in the same
// polygon. Each run walks the whole point set once; both sides run in turn, each in a
// forked child of the benchmark, on the loop and the points made before. Counters per
// side (ours, peer = GEOS): "_ms" wall, "_cpu_ms" user and system, "_mb" peak resident
// (counted from what the child starts with); "ratio", "cpu_ratio", "mb_ratio" ours over
// GEOS's; "queries_per_s" our queries a second; "inside" and "peer_inside" the points
// each side found inside.
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <cmath>
#include <random>
#include <vector>

#include "bench/measured_run.h"
#include "cad/kernel/elem/qo_elem_array.h"

namespace {

constexpr int kElements = 10000;
constexpr int kQueries = 1000000;

DPoint Wave(int i) {
    // A circle of radius 1000 with 50 waves of amplitude 30.
    const double t = 2.0 * M_PI * i / kElements;
    const double r = 1000.0 + 30.0 * std::sin(50.0 * t);
    return DPoint{r * std::cos(t), r * std::sin(t)};
}

CQoElemArray Loop() {
    CQoElemArray a;
    for (int i = 0; i < kElements; ++i) {
        const DtLine l{Wave(i), Wave((i + 1) % kElements)};
        a.AddDt(&l, 0);
    }
    a.SetClose(1);
    DRect r;
    a.GetMaxRect(&r);
    return a;
}

// Points spread over the loop's box and a little beyond, the same for both tests.
const std::vector<DPoint>& Points() {
    static const std::vector<DPoint> pts = [] {
        std::mt19937_64 rng(20261219);
        std::uniform_real_distribution<double> u(-1100.0, 1100.0);
        std::vector<DPoint> p(kQueries);
        for (DPoint& q : p) q = DPoint{u(rng), u(rng)};
        return p;
    }();
    return pts;
}

void BM_IsInSideAgainstGeosContains(benchmark::State& state) {
    const CQoElemArray loop = Loop();
    const std::vector<DPoint>& pts = Points();
    vtbench::Shared<long> inside, peerInside;
    auto ours = [&] {
        long n = 0;
        for (const DPoint& p : pts) n += loop.IsInSide(&p);
        *inside = n;
        return n > 0;
    };
    GEOSContextHandle_t h = GEOS_init_r();
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, kElements + 1, 2);
    for (int i = 0; i <= kElements; ++i) {
        const DPoint p = Wave(i % kElements);
        GEOSCoordSeq_setXY_r(h, seq, i, p.x, p.y);
    }
    GEOSGeometry* poly = GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, seq), nullptr, 0);
    std::vector<GEOSGeometry*> points;
    points.reserve(pts.size());
    for (const DPoint& p : pts) points.push_back(GEOSGeom_createPointFromXY_r(h, p.x, p.y));
    auto peer = [&] {
        long n = 0;
        for (GEOSGeometry* g : points) n += GEOSContains_r(h, poly, g) == 1;
        *peerInside = n;
        return n > 0;
    };
    vtbench::Side oursSide("ours"), peerSide("peer");
    if (vtbench::RaceInChildren(state, oursSide, peerSide, ours, peer)) {
        state.counters["queries_per_s"] = kQueries / oursSide.MeanSeconds();
        state.counters["inside"] = static_cast<double>(*inside);
        state.counters["peer_inside"] = static_cast<double>(*peerInside);
    }
    for (GEOSGeometry* g : points) GEOSGeom_destroy_r(h, g);
    GEOSGeom_destroy_r(h, poly);
    GEOS_finish_r(h);
}
BENCHMARK(BM_IsInSideAgainstGeosContains)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
