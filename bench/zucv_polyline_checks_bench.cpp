// libs: Corvath geos_c
// The converter kernel's self-crossing and inside tests of a closed wavy polyline of 10^3,
// 10^4 and 10^5 vertices, beside GEOS's isSimple and (unprepared) contains on the same
// polygon and points. The inside runs take 1000 points each; items_per_second counts
// vertices checked for the self-crossing test and points for the inside test.
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <cmath>
#include <random>
#include <vector>

#include "cad/convkernel/base/int_array.h"
#include "cad/convkernel/geometry/zucv_dt_polyline.h"
#include "cad/kernel/geom/point_array.h"

namespace {

constexpr int kQueries = 1000;

std::vector<DPoint> Wave(int n) {
    // A circle of radius 1000 with 50 waves of amplitude 30: simple, with many segments
    // side by side along x.
    std::vector<DPoint> pts(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double t = 2.0 * M_PI * i / n;
        const double r = 1000.0 + 30.0 * std::sin(50.0 * t);
        pts[static_cast<std::size_t>(i)] = DPoint{r * std::cos(t), r * std::sin(t)};
    }
    return pts;
}

std::vector<DPoint> Queries() {
    std::mt19937_64 rng(20261228);
    std::uniform_real_distribution<double> u(-1100.0, 1100.0);
    std::vector<DPoint> p(kQueries);
    for (DPoint& q : p) q = DPoint{u(rng), u(rng)};
    return p;
}

GEOSContextHandle_t Context() {
    static GEOSContextHandle_t h = GEOS_init_r();
    return h;
}

GEOSGeometry* Polygon(const std::vector<DPoint>& pts) {
    GEOSContextHandle_t h = Context();
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, static_cast<unsigned>(pts.size() + 1), 2);
    for (std::size_t i = 0; i <= pts.size(); ++i) {
        const DPoint& p = pts[i % pts.size()];
        GEOSCoordSeq_setXY_r(h, seq, static_cast<unsigned>(i), p.x, p.y);
    }
    return GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, seq), nullptr, 0);
}

void BM_ZuCvIsSelfCross(benchmark::State& state) {
    const auto pts = Wave(static_cast<int>(state.range(0)));
    const CZuCvDtPolyLine p(pts.data(), static_cast<int>(pts.size()), 1);
    int cross = 0;
    for (auto _ : state) {
        cross = p.IsSelfCross(0.001);
        benchmark::DoNotOptimize(cross);
    }
    state.counters["cross"] = cross;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_GeosIsSimple(benchmark::State& state) {
    const auto pts = Wave(static_cast<int>(state.range(0)));
    GEOSGeometry* g = Polygon(pts);
    GEOSGeometry* ring = GEOSGeom_clone_r(Context(), GEOSGetExteriorRing_r(Context(), g));
    char simple = 0;
    for (auto _ : state) {
        simple = GEOSisSimple_r(Context(), ring);
        benchmark::DoNotOptimize(simple);
    }
    state.counters["cross"] = simple == 1 ? 0 : 1;
    state.SetItemsProcessed(state.iterations() * state.range(0));
    GEOSGeom_destroy_r(Context(), ring);
    GEOSGeom_destroy_r(Context(), g);
}

void BM_ZuCvGetInsidePoints(benchmark::State& state) {
    const auto pts = Wave(static_cast<int>(state.range(0)));
    const CZuCvDtPolyLine p(pts.data(), static_cast<int>(pts.size()), 1);
    CDPointArray queries;
    for (const DPoint& q : Queries()) queries.Add(q);
    CIntArray inside;
    for (auto _ : state) {
        p.GetInsidePoints(queries, 0, inside);
        benchmark::DoNotOptimize(inside.GetSize());
    }
    state.counters["inside"] = static_cast<double>(inside.GetSize());
    state.SetItemsProcessed(state.iterations() * kQueries);
}

void BM_GeosContains(benchmark::State& state) {
    const auto pts = Wave(static_cast<int>(state.range(0)));
    GEOSGeometry* g = Polygon(pts);
    std::vector<GEOSGeometry*> points;
    for (const DPoint& q : Queries()) points.push_back(GEOSGeom_createPointFromXY_r(Context(), q.x, q.y));
    long inside = 0;
    for (auto _ : state) {
        inside = 0;
        for (GEOSGeometry* q : points) inside += GEOSContains_r(Context(), g, q) == 1;
        benchmark::DoNotOptimize(inside);
    }
    state.counters["inside"] = static_cast<double>(inside);
    state.SetItemsProcessed(state.iterations() * kQueries);
    for (GEOSGeometry* q : points) GEOSGeom_destroy_r(Context(), q);
    GEOSGeom_destroy_r(Context(), g);
}

}  // namespace

BENCHMARK(BM_ZuCvIsSelfCross)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeosIsSimple)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZuCvGetInsidePoints)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeosContains)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
