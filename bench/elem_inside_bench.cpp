// libs: Morvane geos_c
// The inside test of an element array: 10^6 points against a closed wavy loop of 10^4
// line elements, beside GEOS's unprepared containment test of the same points in the same
// polygon. Each run walks the whole point set once; items_per_second is queries a second.
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <cmath>
#include <random>
#include <vector>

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

void BM_ElemArrayIsInSide(benchmark::State& state) {
    const CQoElemArray loop = Loop();
    const std::vector<DPoint>& pts = Points();
    long inside = 0;
    for (auto _ : state) {
        inside = 0;
        for (const DPoint& p : pts) inside += loop.IsInSide(&p);
        benchmark::DoNotOptimize(inside);
    }
    state.counters["inside"] = static_cast<double>(inside);
    state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_ElemArrayIsInSide)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_GeosContains(benchmark::State& state) {
    GEOSContextHandle_t h = GEOS_init_r();
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, kElements + 1, 2);
    for (int i = 0; i <= kElements; ++i) {
        const DPoint p = Wave(i % kElements);
        GEOSCoordSeq_setXY_r(h, seq, i, p.x, p.y);
    }
    GEOSGeometry* poly = GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, seq), nullptr, 0);
    const std::vector<DPoint>& pts = Points();
    std::vector<GEOSGeometry*> points;
    points.reserve(pts.size());
    for (const DPoint& p : pts) points.push_back(GEOSGeom_createPointFromXY_r(h, p.x, p.y));
    long inside = 0;
    for (auto _ : state) {
        inside = 0;
        for (GEOSGeometry* g : points) inside += GEOSContains_r(h, poly, g) == 1;
        benchmark::DoNotOptimize(inside);
    }
    state.counters["inside"] = static_cast<double>(inside);
    state.SetItemsProcessed(state.iterations() * kQueries);
    for (GEOSGeometry* g : points) GEOSGeom_destroy_r(h, g);
    GEOSGeom_destroy_r(h, poly);
    GEOS_finish_r(h);
}
BENCHMARK(BM_GeosContains)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
