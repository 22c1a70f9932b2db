// libs: Morvane geos_c
// The element-by-element offset of a wavy closed outline of 10^4 line elements (a circle of
// radius 1000 with 50 waves) to the outside with rounded corners, beside GEOS's buffer of the
// same polygon with round joins (its outer ring is the offset curve of the outline). At the
// distance 5 nothing turns over; at 20 the wave crests (radius about 13) leave turned pieces
// for TurnDelete to cut away. Both sides run alternately in each iteration; the
// counter "ratio" is our time over GEOS's, "elements" and "peer_points" what each made.
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <cmath>

#include "bench/peer_ratio.h"
#include "cad/kernel/elem/qo_elem_array.h"

namespace {

constexpr int kElements = 10000;
constexpr double kRadius = 1000.0;

DPoint Wave(int i) {
    const double t = 2.0 * M_PI * i / kElements;
    const double r = kRadius + 30.0 * std::sin(50.0 * t);
    return DPoint{r * std::cos(t), r * std::sin(t)};
}

void BM_ElemOffsetAgainstGeosBuffer(benchmark::State& state) {
    const double distance = static_cast<double>(state.range(0));
    CQoElemArray outline;
    for (int i = 0; i < kElements; ++i) {
        const DtLine l{Wave(i), Wave((i + 1) % kElements)};
        outline.AddDt(&l, 0);
    }
    outline.SetClose(1);
    // Counter-clockwise: the outside lies right of the travel.
    const int outside = outline.CheckDir(0) < 0 ? 1 : -1;

    GEOSContextHandle_t h = GEOS_init_r();
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, kElements + 1, 2);
    for (int i = 0; i <= kElements; ++i) {
        const DPoint p = Wave(i % kElements);
        GEOSCoordSeq_setXY_r(h, seq, i, p.x, p.y);
    }
    GEOSGeometry* poly = GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, seq), nullptr, 0);
    long ours = 0, peer = 0;
    vtbench::RunAgainstPeer(
        state,
        [&] {
            CQoElemArray out;
            out.Offset(outline, distance, outside, 1);
            ours = out.GetCount();
        },
        [&] {
            GEOSGeometry* off = GEOSBuffer_r(h, poly, distance, 8);
            peer = off != nullptr ? GEOSGetNumCoordinates_r(h, off) : 0;
            if (off != nullptr) GEOSGeom_destroy_r(h, off);
        });
    state.counters["elements"] = static_cast<double>(ours);
    state.counters["peer_points"] = static_cast<double>(peer);
    GEOSGeom_destroy_r(h, poly);
    GEOS_finish_r(h);
}
BENCHMARK(BM_ElemOffsetAgainstGeosBuffer)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace
