// libs: Morvane
// Resolving a line hatching of a holed boundary into plain lines: a wavy outline of 2000
// points around 36 round holes of 64 points each, hatched at 30 degrees with a pitch of
// 2 (about 1200 hatch lines, some 4000 pieces), written as records into a database;
// beside Boost.Geometry clipping the same hatch lines against the same polygon with its
// holes. Both sides run alternately in each iteration; the counter "ratio" is our time
// over Boost's, "ours_lines" and "peer_lines" the pieces each side made.
#include <benchmark/benchmark.h>

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/linestring.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <vector>

#include "bench/peer_ratio.h"
#include "cad/kernel/figure/qo_fig_testing.h"
#include "cad/kernel/search/qo_hatching.h"

namespace bg = boost::geometry;

namespace {

using BPoint = bg::model::d2::point_xy<double>;
using BPolygon = bg::model::polygon<BPoint>;
using BLine = bg::model::linestring<BPoint>;
using BMultiLine = bg::model::multi_linestring<BLine>;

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

struct Scene {
    CTestSettingsFig fig;
    CQoHatching hatching;
    BPolygon polygon;
    DRect extent{};
    int no = -1;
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
    for (const DPoint& q : outline) bg::append(s->polygon.outer(), BPoint(q.x, q.y));
    const std::vector<std::vector<DPoint>> holes = Holes();
    s->polygon.inners().resize(holes.size());
    for (std::size_t h = 0; h < holes.size(); ++h) {
        std::vector<DPoint> pts = holes[h];
        const DtPolyLine hole{kHolePoints, pts.data(), kDtPolyClosed};
        s->hatching.AddLoop(&hole);
        s->hatching.AddLoop(static_cast<const DtElement*>(nullptr), 0, -1, -1);
        for (const DPoint& q : pts) bg::append(s->polygon.inners()[h], BPoint(q.x, q.y));
    }
    bg::correct(s->polygon);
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
    BMultiLine out;
    for (double v = std::ceil(v0 / kPitch) * kPitch; v < v1; v += kPitch) {
        BLine line;
        line.emplace_back(u0 * c - v * sn, u0 * sn + v * c);
        line.emplace_back(u1 * c - v * sn, u1 * sn + v * c);
        out.clear();
        bg::intersection(line, s.polygon, out);
        pieces += static_cast<long>(out.size());
    }
    return pieces;
}

void BM_HatchResolveHoled(benchmark::State& state) {
    Scene& s = TheScene();
    long ours = 0, peer = 0;
    vtbench::RunAgainstPeerTimed(
        state,
        [&] {
            // A fresh database each round, made outside the timing.
            s.fig.dtbCtrl.Destroy(s.no);
            s.no = s.fig.dtbCtrl.Create("STANDARD DTB");
            const double t = vtbench::Seconds([&] {
                const long group = s.hatching.Resolve(&s.fig.dtbCtrl, s.no, nullptr, 0);
                benchmark::DoNotOptimize(group);
            });
            ours = s.fig.dtbCtrl.GetRecordCount(s.no) - 1;
            return t;
        },
        [&] { return vtbench::Seconds([&] { peer = PeerClip(s); }); });
    state.counters["ours_lines"] = static_cast<double>(ours);
    state.counters["peer_lines"] = static_cast<double>(peer);
}
BENCHMARK(BM_HatchResolveHoled)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
