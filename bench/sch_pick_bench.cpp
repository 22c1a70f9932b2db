// libs: Morvane geos_c
// A pick of the element search over 10^5 and 10^6 mixed elements (points, lines, arcs and
// four-point polylines spread over a 10000 x 10000 sheet), without snapping (hits only)
// and with snapping (tips, crossings, centres, middles and feet), beside GEOS measuring
// the same elements: the distance from the pick to every element, and with snapping also
// to the ends of those in reach. Both sides run in each iteration on the same pick, each in
// a forked child of the benchmark, taking turns at going first. Counters per side (ours,
// peer = GEOS): "_ms" wall, "_cpu_ms" user and system, "_mb" peak resident (counted from
// what the child starts with); "ratio", "cpu_ratio", "mb_ratio" ours over GEOS's; "hits",
// "peer_hits" and "snap_points" a pick's finds.
#include <benchmark/benchmark.h>

#include <geos_c.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "bench/measured_run.h"
#include "cad/kernel/figure/qo_fig_testing.h"
#include "cad/kernel/search/qo_sch.h"

namespace {

constexpr double kSide = 10000;
constexpr double kTolerance = 5;

// One element as GEOS holds it. GEOS has no arcs: an arc is its centre, radius and sweep,
// and the distance to it is that to the circle within the sweep, else to its nearer end.
struct PeerElem {
    GEOSGeometry* geometry = nullptr;  // point or line string; null for an arc
    DPoint centre{};
    double r = 0, as = 0, ae = 0;
};

struct Scene {
    CTestSettingsFig fig;
    int no = -1;
    GEOSContextHandle_t geos = GEOS_init_r();
    std::vector<PeerElem> peer;
    std::vector<DPoint> picks;
    ~Scene() {
        for (PeerElem& e : peer)
            if (e.geometry) GEOSGeom_destroy_r(geos, e.geometry);
        GEOS_finish_r(geos);
    }
};

GEOSGeometry* LineString(GEOSContextHandle_t h, const std::vector<DPoint>& pts) {
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, static_cast<unsigned>(pts.size()), 2);
    for (std::size_t i = 0; i < pts.size(); ++i) GEOSCoordSeq_setXY_r(h, seq, static_cast<unsigned>(i), pts[i].x, pts[i].y);
    return GEOSGeom_createLineString_r(h, seq);
}

std::unique_ptr<Scene> MakeScene(int count) {
    auto s = std::make_unique<Scene>();
    ShowOnSheet(s->fig, DRect{{0, 0}, {kSide, kSide}});
    s->fig.layerCtrl.SetActive(0);
    s->no = s->fig.dtbCtrl.Create("STANDARD DTB");
    s->fig.dtbCtrl.SetActiveDtbNo(s->no);
    std::mt19937 rng(48);
    std::uniform_real_distribution<double> at(0, kSide), step(-20, 20), angle(0, 360);
    const LinAttr line{1, 1, 1, 0, 0, 0};
    const PntAttr point{1, 1, 1};
    GEOSContextHandle_t h = s->geos;
    s->peer.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        PeerElem& e = s->peer[static_cast<std::size_t>(i)];
        const DPoint p{at(rng), at(rng)};
        switch (i % 4) {
            case 0:
                s->fig.dtbCtrl.Write(s->no, 0, p, point);
                e.geometry = GEOSGeom_createPointFromXY_r(h, p.x, p.y);
                break;
            case 1: {
                const DPoint q{p.x + step(rng), p.y + step(rng)};
                s->fig.dtbCtrl.Write(s->no, 0, DtLine{p, q}, line);
                e.geometry = LineString(h, {p, q});
                break;
            }
            case 2: {
                const double r = 1 + std::fabs(step(rng));
                const double a = angle(rng);
                s->fig.dtbCtrl.Write(s->no, 0, DtArc{p, r, a, a + 120, 0}, line);
                e.centre = p, e.r = r, e.as = a, e.ae = a + 120;
                break;
            }
            default: {
                std::vector<DPoint> pts{p};
                for (int k = 0; k < 3; ++k) pts.push_back({pts.back().x + step(rng), pts.back().y + step(rng)});
                const DtPolyLine pl{4, pts.data(), 0};
                s->fig.dtbCtrl.Write(s->no, 0, pl, line);
                e.geometry = LineString(h, pts);
                break;
            }
        }
    }
    for (int i = 0; i < 64; ++i) s->picks.push_back({at(rng), at(rng)});
    return s;
}

Scene& SceneOf(int count) {
    static std::unique_ptr<Scene> scenes[2];
    std::unique_ptr<Scene>& s = scenes[count > 100000 ? 1 : 0];
    if (!s) s = MakeScene(count);
    return *s;
}

double ArcDistance(const PeerElem& a, const DPoint& p) {
    const double dir = std::atan2(p.y - a.centre.y, p.x - a.centre.x) * 180 / M_PI;
    double rel = std::fmod(dir - a.as + 720, 360);
    if (rel <= a.ae - a.as) return std::fabs(std::hypot(p.x - a.centre.x, p.y - a.centre.y) - a.r);
    const double s = a.as * M_PI / 180, e = a.ae * M_PI / 180;
    const DPoint ts{a.centre.x + a.r * std::cos(s), a.centre.y + a.r * std::sin(s)};
    const DPoint te{a.centre.x + a.r * std::cos(e), a.centre.y + a.r * std::sin(e)};
    return std::min(std::hypot(p.x - ts.x, p.y - ts.y), std::hypot(p.x - te.x, p.y - te.y));
}

struct PeerQuery {
    GEOSContextHandle_t h;
    GEOSGeometry* pick;
    DPoint at;
    bool snap;
    int found = 0;
    double nearest = 1e300;
};

void Measure(const PeerElem& e, PeerQuery& q) {
    double d = 0;
    if (e.geometry)
        GEOSDistance_r(q.h, q.pick, e.geometry, &d);
    else
        d = ArcDistance(e, q.at);
    if (d > kTolerance) return;
    ++q.found;
    if (!q.snap || !e.geometry || GEOSGeomTypeId_r(q.h, e.geometry) != GEOS_LINESTRING) return;
    const GEOSCoordSequence* seq = GEOSGeom_getCoordSeq_r(q.h, e.geometry);
    unsigned n = 0;
    GEOSCoordSeq_getSize_r(q.h, seq, &n);
    for (unsigned i = 0; i < n; ++i) {
        double x = 0, y = 0;
        GEOSCoordSeq_getXY_r(q.h, seq, i, &x, &y);
        q.nearest = std::min(q.nearest, std::hypot(q.at.x - x, q.at.y - y));
    }
}

// The peer's pick: every element's distance; with snapping the vertices of those in reach
// too.
int PeerPick(Scene& s, const DPoint& pick, bool snap) {
    PeerQuery q{s.geos, GEOSGeom_createPointFromXY_r(s.geos, pick.x, pick.y), pick, snap};
    for (const PeerElem& e : s.peer) Measure(e, q);
    GEOSGeom_destroy_r(s.geos, q.pick);
    benchmark::DoNotOptimize(q.nearest);
    return q.found;
}

void BM_Pick(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const bool snap = state.range(1) != 0;
    Scene& s = SceneOf(count);
    const std::uint32_t recog = snap ? kSchRecogTip | kSchRecogCross | kSchRecogCenter | kSchRecogMiddle |
                                           kSchRecogOnLine
                                     : 0;
    const auto ourPick = [&](const DPoint& pick, long* hits, long* points) {
        CQoSch sch(&s.fig, -1);
        sch.SetMode(0, kSchModeEntry | recog);
        sch.SchElem(-1, &pick, kTolerance, 50);
        *hits += sch.GetSchElemCount();
        *points += sch.GetSchPointCount();
    };
    // Each side walks the same picks in the same order, each pick in a forked child.
    vtbench::Side ours("ours"), peer("peer");
    std::size_t next = 0;
    for (auto _ : state) {
        const DPoint& pick = s.picks[next++ % s.picks.size()];
        vtbench::InTurn(
            next % 2 == 1,
            [&] {
                ours.Add(vtbench::InChildMeasured([&] {
                    long hits = 0, points = 0;
                    ourPick(pick, &hits, &points);
                    return true;
                }));
            },
            [&] { peer.Add(vtbench::InChildMeasured([&] { return PeerPick(s, pick, snap) >= 0; })); });
    }
    vtbench::ReportPair(state, ours, peer);
    // The children's finds, found again here.
    long hits = 0, points = 0, peerHits = 0;
    for (std::size_t i = 0; i < next; ++i) {
        ourPick(s.picks[i % s.picks.size()], &hits, &points);
        peerHits += PeerPick(s, s.picks[i % s.picks.size()], snap);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["elements"] = count;
    state.counters["hits"] = static_cast<double>(hits) / n;
    state.counters["peer_hits"] = static_cast<double>(peerHits) / n;
    state.counters["snap_points"] = static_cast<double>(points) / n;
}
BENCHMARK(BM_Pick)
    ->ArgsProduct({{100000, 1000000}, {0, 1}})
    ->ArgNames({"elements", "snap"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(16);

}  // namespace
