// libs: Morvane
// A pick of the element search over 10^5 and 10^6 mixed elements (points, lines, arcs and
// four-point polylines spread over a 10000 x 10000 sheet), without snapping (hits only)
// and with snapping (tips, crossings, centres, middles and feet), beside Boost.Geometry
// measuring the same elements: the distance from the pick to every element, and with
// snapping also to the ends of those in reach. Both sides run alternately in each
// iteration; the counter "ratio" is our time over Boost's.
#include <benchmark/benchmark.h>

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/linestring.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/segment.hpp>

#include <cmath>
#include <memory>
#include <random>
#include <variant>
#include <vector>

#include "bench/peer_ratio.h"
#include "cad/kernel/figure/qo_fig_testing.h"
#include "cad/kernel/search/qo_sch.h"

namespace bg = boost::geometry;

namespace {

using BPoint = bg::model::d2::point_xy<double>;
using BSegment = bg::model::segment<BPoint>;
using BLine = bg::model::linestring<BPoint>;

constexpr double kSide = 10000;
constexpr double kTolerance = 5;

// An arc as Boost sees it: its centre, radius and sweep (Boost has no arcs; the distance
// to the circle is that to the centre less the radius).
struct BArc {
    BPoint centre;
    double r;
    double as;
    double ae;
};
using BElem = std::variant<BPoint, BSegment, BArc, BLine>;

struct Scene {
    CTestSettingsFig fig;
    int no = -1;
    std::vector<BElem> peer;
    std::vector<DPoint> picks;
};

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
    s->peer.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const DPoint p{at(rng), at(rng)};
        switch (i % 4) {
            case 0:
                s->fig.dtbCtrl.Write(s->no, 0, p, point);
                s->peer.emplace_back(BPoint(p.x, p.y));
                break;
            case 1: {
                const DPoint q{p.x + step(rng), p.y + step(rng)};
                s->fig.dtbCtrl.Write(s->no, 0, DtLine{p, q}, line);
                s->peer.emplace_back(BSegment(BPoint(p.x, p.y), BPoint(q.x, q.y)));
                break;
            }
            case 2: {
                const double r = 1 + std::fabs(step(rng));
                const double a = angle(rng);
                s->fig.dtbCtrl.Write(s->no, 0, DtArc{p, r, a, a + 120, 0}, line);
                s->peer.emplace_back(BArc{BPoint(p.x, p.y), r, a, a + 120});
                break;
            }
            default: {
                std::vector<DPoint> pts{p};
                for (int k = 0; k < 3; ++k) pts.push_back({pts.back().x + step(rng), pts.back().y + step(rng)});
                const DtPolyLine pl{4, pts.data(), 0};
                s->fig.dtbCtrl.Write(s->no, 0, pl, line);
                BLine bl;
                for (const DPoint& q : pts) bl.emplace_back(q.x, q.y);
                s->peer.push_back(bl);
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

double ArcDistance(const BArc& a, const BPoint& p) {
    const double dir = std::atan2(p.y() - a.centre.y(), p.x() - a.centre.x()) * 180 / M_PI;
    double rel = std::fmod(dir - a.as + 720, 360);
    if (rel <= a.ae - a.as) return std::fabs(bg::distance(p, a.centre) - a.r);
    const double s = a.as * M_PI / 180, e = a.ae * M_PI / 180;
    const BPoint ts(a.centre.x() + a.r * std::cos(s), a.centre.y() + a.r * std::sin(s));
    const BPoint te(a.centre.x() + a.r * std::cos(e), a.centre.y() + a.r * std::sin(e));
    return std::min(bg::distance(p, ts), bg::distance(p, te));
}

// The peer's pick: every element's distance; with snapping the ends of those in reach too.
int PeerPick(const std::vector<BElem>& elems, const DPoint& pick, bool snap) {
    const BPoint p(pick.x, pick.y);
    int found = 0;
    double nearest = 1e300;
    for (const BElem& e : elems) {
        double d = 0;
        if (const auto* q = std::get_if<BPoint>(&e))
            d = bg::distance(p, *q);
        else if (const auto* s = std::get_if<BSegment>(&e))
            d = bg::distance(p, *s);
        else if (const auto* a = std::get_if<BArc>(&e))
            d = ArcDistance(*a, p);
        else
            d = bg::distance(p, std::get<BLine>(e));
        if (d > kTolerance) continue;
        ++found;
        if (!snap) continue;
        if (const auto* s = std::get_if<BSegment>(&e)) {
            nearest = std::min({nearest, bg::distance(p, s->first), bg::distance(p, s->second)});
        } else if (const auto* l = std::get_if<BLine>(&e)) {
            for (const BPoint& v : *l) nearest = std::min(nearest, bg::distance(p, v));
        }
    }
    benchmark::DoNotOptimize(nearest);
    return found;
}

void BM_Pick(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const bool snap = state.range(1) != 0;
    Scene& s = SceneOf(count);
    const std::uint32_t recog = snap ? kSchRecogTip | kSchRecogCross | kSchRecogCenter | kSchRecogMiddle |
                                           kSchRecogOnLine
                                     : 0;
    // Each side walks the same picks in the same order.
    std::size_t oursNext = 0, peerNext = 0;
    long ours = 0, peer = 0, points = 0;
    vtbench::RunAgainstPeer(
        state,
        [&] {
            const DPoint& pick = s.picks[oursNext++ % s.picks.size()];
            CQoSch sch(&s.fig, -1);
            sch.SetMode(0, kSchModeEntry | recog);
            sch.SchElem(-1, &pick, kTolerance, 50);
            ours += sch.GetSchElemCount();
            points += sch.GetSchPointCount();
        },
        [&] {
            peer += PeerPick(s.peer, s.picks[peerNext++ % s.picks.size()], snap);
        });
    state.counters["elements"] = count;
    state.counters["hits"] = static_cast<double>(ours) / static_cast<double>(state.iterations());
    state.counters["peer_hits"] = static_cast<double>(peer) / static_cast<double>(state.iterations());
    state.counters["snap_points"] = static_cast<double>(points) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Pick)
    ->ArgsProduct({{100000, 1000000}, {0, 1}})
    ->ArgNames({"elements", "snap"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(16);

}  // namespace
