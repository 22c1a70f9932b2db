// libs: Corvath geos_c
// The converter kernel's self-crossing and inside tests of a closed wavy polyline of 10^3,
// 10^4 and 10^5 vertices, against GEOS's isSimple and (unprepared) contains on the same
// polygon and points, each side in a forked child of the benchmark (the geometry made
// before it starts), taking turns at going first. The inside runs take 1000 points each;
// a small polyline's self-crossing test runs "repeats" times in a run, about 10^6
// vertices in all. Counters
// per side (ours, geos): "_ms" wall, "_cpu_ms" user and system, "_mb" peak resident
// (counted from what the child starts with) of a run; "ratio", "cpu_ratio", "mb_ratio"
// ours over GEOS's; "items_per_second" ours, vertices checked for the self-crossing test
// and points for the inside test; "cross" and "geos_cross", "inside" and "geos_inside"
// the two answers.
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "bench/measured_run.h"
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

// Small polylines are tested many times over in each child, so that every run is long
// enough to time: about 10^6 vertices a run.
int Repeats(int vertices) {
    return std::max(1, 1000000 / vertices);
}

// Both sides in forked children, taking turns at going first, each test run `repeats`
// times in a child; `items` are what one test checks.
template <class Ours, class Geos>
void Race(benchmark::State& state, int repeats, long items, Ours&& ourTest, Geos&& geosTest) {
    const auto run = [repeats](auto& test) {
        return vtbench::InChildMeasured([&] {
            bool ok = true;
            for (int r = 0; r < repeats; ++r) ok = test() && ok;
            return ok;
        });
    };
    vtbench::Side ours("ours"), geos("geos");
    if (!vtbench::Race(state, ours, geos, [&] { return run(ourTest); }, [&] { return run(geosTest); })) return;
    state.counters["repeats"] = repeats;
    state.counters["items_per_second"] =
        ours.MeanSeconds() > 0 ? static_cast<double>(items) * repeats / ours.MeanSeconds() : 0;
}

void BM_SelfCrossAgainstGeosIsSimple(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const auto pts = Wave(n);
    const CZuCvDtPolyLine p(pts.data(), n, 1);
    GEOSGeometry* g = Polygon(pts);
    GEOSGeometry* ring = GEOSGeom_clone_r(Context(), GEOSGetExteriorRing_r(Context(), g));
    Race(
        state, Repeats(n), n, [&] { return p.IsSelfCross(0.001) >= 0; },
        [&] { return GEOSisSimple_r(Context(), ring) != 2; });
    state.counters["cross"] = p.IsSelfCross(0.001);
    state.counters["geos_cross"] = GEOSisSimple_r(Context(), ring) == 1 ? 0 : 1;
    GEOSGeom_destroy_r(Context(), ring);
    GEOSGeom_destroy_r(Context(), g);
}

void BM_InsideAgainstGeosContains(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const auto pts = Wave(n);
    const CZuCvDtPolyLine p(pts.data(), n, 1);
    CDPointArray queries;
    for (const DPoint& q : Queries()) queries.Add(q);
    GEOSGeometry* g = Polygon(pts);
    std::vector<GEOSGeometry*> points;
    for (const DPoint& q : Queries()) points.push_back(GEOSGeom_createPointFromXY_r(Context(), q.x, q.y));
    const auto ourInside = [&] {
        CIntArray inside;
        p.GetInsidePoints(queries, 0, inside);
        return static_cast<long>(inside.GetSize());
    };
    const auto geosInside = [&] {
        long inside = 0;
        for (GEOSGeometry* q : points) inside += GEOSContains_r(Context(), g, q) == 1;
        return inside;
    };
    // A point's test costs about the polyline's vertices: one run is long enough.
    Race(
        state, 1, kQueries, [&] { return ourInside() >= 0; }, [&] { return geosInside() >= 0; });
    state.counters["inside"] = static_cast<double>(ourInside());
    state.counters["geos_inside"] = static_cast<double>(geosInside());
    for (GEOSGeometry* q : points) GEOSGeom_destroy_r(Context(), q);
    GEOSGeom_destroy_r(Context(), g);
}

}  // namespace

BENCHMARK(BM_SelfCrossAgainstGeosIsSimple)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_InsideAgainstGeosContains)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(4)->Unit(benchmark::kMillisecond)->UseRealTime();
