// libs: Morvane geos_c
// Resolving a line hatching of a holed boundary into plain lines: a wavy outline of 2000
// points around 36 round holes of 64 points each, hatched at 30 degrees with a pitch of
// 2 (about 1200 hatch lines, some 4000 pieces), written as records into a database;
// beside GEOS clipping the same hatch lines against the same polygon with its holes. Both
// sides run in turn, each in a forked child of the benchmark, on the scene made before
// (ours into a database made empty before). Counters per side (ours, peer = GEOS): "_ms"
// wall, "_cpu_ms" user and system, "_mb" peak resident (counted from what the child starts
// with); "ratio", "cpu_ratio", "mb_ratio" ours over GEOS's; "ours_lines" and "peer_lines"
// the pieces each side made.
#include <benchmark/benchmark.h>

#include <geos_c.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <vector>

#include "bench/measured_run.h"
#include "cad/kernel/figure/qo_fig_testing.h"
#include "cad/kernel/search/qo_hatching.h"

namespace {

constexpr int kOutline = 2000;
constexpr int kHoleSide = 6;
constexpr int kHolePoints = 64;
constexpr double kPitch = 2;
constexpr double kAngle = 30;

DPoint OutlinePoint(int i) {
    const double t = 2 * std::numbers::pi * i / kOutline;
    const double r = 1000 + 30 * std::sin(40 * t);
    return {r * std::cos(t), r * std::sin(t)};
}

// The holes: circles of radius 40 on a grid inside the outline.
std::vector<std::vector<DPoint>> Holes() {
    std::vector<std::vector<DPoint>> out;
    for (int gx = 0; gx < kHoleSide; ++gx) {
        for (int gy = 0; gy < kHoleSide; ++gy) {
            const DPoint c{-500 + 200.0 * gx, -500 + 200.0 * gy};
            std::vector<DPoint> ring;
            for (int k = 0; k < kHolePoints; ++k) {
                const double t = 2 * std::numbers::pi * k / kHolePoints;
                ring.push_back({c.x + 40 * std::cos(t), c.y + 40 * std::sin(t)});
            }
            out.push_back(ring);
        }
    }
    return out;
}

GEOSGeometry* GeosRing(GEOSContextHandle_t h, const std::vector<DPoint>& pts) {
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, static_cast<unsigned>(pts.size() + 1), 2);
    for (std::size_t i = 0; i <= pts.size(); ++i)
        GEOSCoordSeq_setXY_r(h, seq, static_cast<unsigned>(i), pts[i % pts.size()].x, pts[i % pts.size()].y);
    return GEOSGeom_createLinearRing_r(h, seq);
}

struct Scene {
    CTestSettingsFig fig;
    CQoHatching hatching;
    GEOSContextHandle_t geos = GEOS_init_r();
    GEOSGeometry* polygon = nullptr;
    DRect extent{};
    int no = -1;
    ~Scene() {
        if (polygon) GEOSGeom_destroy_r(geos, polygon);
        GEOS_finish_r(geos);
    }
};

std::unique_ptr<Scene> MakeScene() {
    auto s = std::make_unique<Scene>();
    s->no = s->fig.dtbCtrl.Create("STANDARD DTB");
    _HatchParam p{};
    p.Type = CQoHatching::Line;
    p.Option = 1;
    p.Line.Attr = _HatchAttr{1, 1, 1, 0, 0};
    p.Line.nPitch = 1;
    p.Line.Pitch[0] = kPitch;
    p.Line.nAngle = 1;
    p.Line.Angle[0] = kAngle;
    s->hatching.SetParam(&p);
    std::vector<DPoint> outline;
    for (int i = 0; i < kOutline; ++i) outline.push_back(OutlinePoint(i));
    const DtPolyLine ring{kOutline, outline.data(), kDtPolyClosed};
    s->hatching.AddLoop(&ring);
    s->hatching.AddLoop(static_cast<const DtElement*>(nullptr), 0, -1, -1);
    const std::vector<std::vector<DPoint>> holes = Holes();
    std::vector<GEOSGeometry*> inner;
    for (std::size_t h = 0; h < holes.size(); ++h) {
        std::vector<DPoint> pts = holes[h];
        const DtPolyLine hole{kHolePoints, pts.data(), kDtPolyClosed};
        s->hatching.AddLoop(&hole);
        s->hatching.AddLoop(static_cast<const DtElement*>(nullptr), 0, -1, -1);
        inner.push_back(GeosRing(s->geos, pts));
    }
    s->polygon = GEOSGeom_createPolygon_r(s->geos, GeosRing(s->geos, outline), inner.data(),
                                          static_cast<unsigned>(inner.size()));
    s->extent = s->hatching.GetInfo()->Area;
    return s;
}

Scene& TheScene() {
    static std::unique_ptr<Scene> s = MakeScene();
    return *s;
}

// The same sweep as the resolution: lines at 30 degrees through the origin, every 2
// across them, over the turned extent, each clipped to the polygon.
long PeerClip(const Scene& s) {
    const double a = kAngle * std::numbers::pi / 180, c = std::cos(a), sn = std::sin(a);
    const DPoint corners[4] = {s.extent.Min, {s.extent.Max.x, s.extent.Min.y}, s.extent.Max,
                               {s.extent.Min.x, s.extent.Max.y}};
    double u0 = 1e300, u1 = -1e300, v0 = 1e300, v1 = -1e300;
    for (const DPoint& q : corners) {
        const double u = q.x * c + q.y * sn, v = -q.x * sn + q.y * c;
        u0 = std::min(u0, u), u1 = std::max(u1, u), v0 = std::min(v0, v), v1 = std::max(v1, v);
    }
    long pieces = 0;
    GEOSContextHandle_t h = s.geos;
    for (double v = std::ceil(v0 / kPitch) * kPitch; v < v1; v += kPitch) {
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, 2, 2);
        GEOSCoordSeq_setXY_r(h, seq, 0, u0 * c - v * sn, u0 * sn + v * c);
        GEOSCoordSeq_setXY_r(h, seq, 1, u1 * c - v * sn, u1 * sn + v * c);
        GEOSGeometry* line = GEOSGeom_createLineString_r(h, seq);
        GEOSGeometry* out = GEOSIntersection_r(h, line, s.polygon);
        if (out && GEOSisEmpty_r(h, out) == 0) pieces += GEOSGetNumGeometries_r(h, out);
        if (out) GEOSGeom_destroy_r(h, out);
        GEOSGeom_destroy_r(h, line);
    }
    return pieces;
}

void BM_HatchResolveHoled(benchmark::State& state) {
    Scene& s = TheScene();
    // A fresh database: each child resolves into its own copy of it.
    s.fig.dtbCtrl.Destroy(s.no);
    s.no = s.fig.dtbCtrl.Create("STANDARD DTB");
    vtbench::Shared<long> ours, peer;
    auto resolve = [&] {
        s.hatching.Resolve(&s.fig.dtbCtrl, s.no, nullptr, 0);
        *ours = static_cast<long>(s.fig.dtbCtrl.GetRecordCount(s.no)) - 1;
        return *ours > 0;
    };
    auto clip = [&] {
        *peer = PeerClip(s);
        return *peer > 0;
    };
    vtbench::Side oursSide("ours"), peerSide("peer");
    if (vtbench::RaceInChildren(state, oursSide, peerSide, resolve, clip)) {
        state.counters["ours_lines"] = static_cast<double>(*ours);
        state.counters["peer_lines"] = static_cast<double>(*peer);
    }
}
BENCHMARK(BM_HatchResolveHoled)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

}  // namespace
