// libs: Morvane geos_c
// Loop arrays on a wavy closed outline of 10^4 line elements (a circle of radius 1000 with
// 50 waves): the hatching with 1000 scan lines beside GEOS intersecting the same 1000
// lines with the same polygon, and the element array's offset of the outline by 5 inwards
// beside GEOS's offset curve of the same ring. Both sides run in turn, each in a forked
// child of the benchmark, on the outline and lines made before. Counters per side (ours,
// peer = GEOS): "_ms" wall, "_cpu_ms" user and system, "_mb" peak resident (counted from
// what the child starts with); "ratio", "cpu_ratio", "mb_ratio" ours over GEOS's; and what
// each side made.
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <cmath>
#include <vector>

#include "bench/measured_run.h"
#include "bench/wavy_outline.h"
#include "cad/kernel/elem/qo_elem_loop_array.h"

namespace {

// The scan lines of the hatching: about 1000 across the outline's extent of +-1030.
constexpr double kPitch = 2.06;
constexpr double kBaseY = 0.03;

void BM_HatchingAgainstGeosIntersection(benchmark::State& state) {
    CQoElemLoopArray loops;
    loops.AddDt(vtbench::WavyOutline());
    GEOSContextHandle_t h = GEOS_init_r();
    GEOSGeometry* poly = vtbench::WavyGeosPolygon(h);
    std::vector<GEOSGeometry*> lines;
    DRect box;
    loops.GetMaxRect(&box);
    const double y0 = kBaseY + kPitch * std::trunc((box.Min.y - kBaseY + 1e-10) / kPitch);
    for (int k = 0; y0 + k * kPitch < box.Max.y; ++k) {
        const double y = y0 + k * kPitch;
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, 2, 2);
        GEOSCoordSeq_setXY_r(h, seq, 0, -2000, y);
        GEOSCoordSeq_setXY_r(h, seq, 1, 2000, y);
        lines.push_back(GEOSGeom_createLineString_r(h, seq));
    }
    const DPoint base{0.0, kBaseY};
    vtbench::Shared<long> ours, peer;
    auto hatching = [&] {
        CQoElemArray out;
        loops.Hatching(&base, kPitch, 0.0, &out);
        *ours = out.GetCount();
        return *ours > 0;
    };
    auto intersection = [&] {
        long segments = 0;
        for (GEOSGeometry* l : lines) {
            GEOSGeometry* cut = GEOSIntersection_r(h, poly, l);
            for (int i = 0; i < GEOSGetNumGeometries_r(h, cut); ++i)
                segments += GEOSGeomTypeId_r(h, GEOSGetGeometryN_r(h, cut, i)) == GEOS_LINESTRING &&
                            !GEOSisEmpty_r(h, GEOSGetGeometryN_r(h, cut, i));
            GEOSGeom_destroy_r(h, cut);
        }
        *peer = segments;
        return segments > 0;
    };
    vtbench::Side oursSide("ours"), peerSide("peer");
    if (vtbench::RaceInChildren(state, oursSide, peerSide, hatching, intersection)) {
        state.counters["scan_lines"] = static_cast<double>(lines.size());
        state.counters["segments"] = static_cast<double>(*ours);
        state.counters["peer_segments"] = static_cast<double>(*peer);
    }
    for (GEOSGeometry* l : lines) GEOSGeom_destroy_r(h, l);
    GEOSGeom_destroy_r(h, poly);
    GEOS_finish_r(h);
}
BENCHMARK(BM_HatchingAgainstGeosIntersection)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();

void BM_OffsetAgainstGeosOffsetCurve(benchmark::State& state) {
    const CQoElemArray outline = vtbench::WavyOutline();
    GEOSContextHandle_t h = GEOS_init_r();
    GEOSGeometry* ring = GEOSGeom_createLineString_r(h, vtbench::WavyGeosCoords(h));
    vtbench::Shared<int> result, pieces, peerPoints;
    auto offset = [&] {
        CQoElemArray out;
        // The outline runs counter-clockwise: its inside is on the left (-1).
        *result = out.Offset(outline, 5.0, -1, 0);
        *pieces = out.GetCount();
        return *pieces > 0;
    };
    auto offsetCurve = [&] {
        GEOSGeometry* off = GEOSOffsetCurve_r(h, ring, 5.0, 8, GEOSBUF_JOIN_MITRE, 5.0);
        *peerPoints = off != nullptr ? GEOSGeomGetNumPoints_r(h, off) : 0;
        if (off != nullptr) GEOSGeom_destroy_r(h, off);
        return *peerPoints > 0;
    };
    vtbench::Side oursSide("ours"), peerSide("peer");
    if (vtbench::RaceInChildren(state, oursSide, peerSide, offset, offsetCurve)) {
        state.counters["pieces"] = *pieces;
        state.counters["result"] = *result;
        state.counters["peer_points"] = *peerPoints;
    }
    GEOSGeom_destroy_r(h, ring);
    GEOS_finish_r(h);
}
BENCHMARK(BM_OffsetAgainstGeosOffsetCurve)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace
