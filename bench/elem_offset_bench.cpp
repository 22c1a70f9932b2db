// libs: Morvane geos_c
// The element-by-element offset of a wavy closed outline of 10^4 line elements (a circle of
// radius 1000 with 50 waves) to the outside with rounded corners, beside GEOS's buffer of the
// same polygon with round joins (its outer ring is the offset curve of the outline). At the
// distance 5 nothing turns over; at 20 the wave crests (radius about 13) leave turned pieces
// for TurnDelete to cut away. Both sides run in turn, each in a forked child of the
// benchmark. Counters per side (ours, peer = GEOS): "_ms" wall, "_cpu_ms" user and system,
// "_mb" peak resident (counted from what the child starts with); "ratio", "cpu_ratio",
// "mb_ratio" ours over GEOS's; "elements" and "peer_points" what each made.
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include "bench/measured_run.h"
#include "bench/wavy_outline.h"
#include "cad/kernel/elem/qo_elem_array.h"

namespace {

void BM_ElemOffsetAgainstGeosBuffer(benchmark::State& state) {
    const double distance = static_cast<double>(state.range(0));
    CQoElemArray outline = vtbench::WavyOutline();
    // Counter-clockwise: the outside lies right of the travel.
    const int outside = outline.CheckDir(0) < 0 ? 1 : -1;

    GEOSContextHandle_t h = GEOS_init_r();
    GEOSGeometry* poly = vtbench::WavyGeosPolygon(h);
    vtbench::Shared<long> ours, peer;
    auto offset = [&] {
        CQoElemArray out;
        out.Offset(outline, distance, outside, 1);
        *ours = out.GetCount();
        return *ours > 0;
    };
    auto buffer = [&] {
        GEOSGeometry* off = GEOSBuffer_r(h, poly, distance, 8);
        *peer = off != nullptr ? GEOSGetNumCoordinates_r(h, off) : 0;
        if (off != nullptr) GEOSGeom_destroy_r(h, off);
        return *peer > 0;
    };
    vtbench::Side oursSide("ours"), peerSide("peer");
    if (vtbench::RaceInChildren(state, oursSide, peerSide, offset, buffer)) {
        state.counters["elements"] = static_cast<double>(*ours);
        state.counters["peer_points"] = static_cast<double>(*peer);
    }
    GEOSGeom_destroy_r(h, poly);
    GEOS_finish_r(h);
}
BENCHMARK(BM_ElemOffsetAgainstGeosBuffer)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();

}  // namespace
