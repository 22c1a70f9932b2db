// libs: Morvane
// The line and arc crossings against closed-form solves of the same problems, over 10^6
// calls on the same generated inputs in one run, each side in a forked child of the
// benchmark. Counters per side (ours, peer = the closed form): "_ms" wall, "_cpu_ms" user
// and system, "_mb" peak resident (counted from what the child starts with); "ratio",
// "cpu_ratio", "mb_ratio" the kernel's over the closed form's (target: at most 2 in wall
// time); "mismatches" counts the inputs on which their answers differ (count, code or a
// point by more than 1e-6).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/calc_inputs.h"
#include "bench/measured_run.h"
#include "cad/kernel/calc/calc.h"

namespace {

constexpr int kCalls = 1000000;

using vtbench::kInputs;
using vtbench::CalcInputs;

double Cross(double ax, double ay, double bx, double by) {
    return ax * by - ay * bx;
}

// 0 on both segments, 1 outside one, 2 parallel.
int PeerLines(const DtLine& a, const DtLine& b, DPoint* out) {
    const double dx1 = a.End.x - a.Start.x, dy1 = a.End.y - a.Start.y;
    const double dx2 = b.End.x - b.Start.x, dy2 = b.End.y - b.Start.y;
    const double den = Cross(dx1, dy1, dx2, dy2);
    if (std::fabs(den) <= 1e-6) return 2;
    const double sx = b.Start.x - a.Start.x, sy = b.Start.y - a.Start.y;
    const double t = Cross(sx, sy, dx2, dy2) / den;
    const double s = Cross(sx, sy, dx1, dy1) / den;
    *out = DPoint{a.Start.x + t * dx1, a.Start.y + t * dy1};
    return (t >= 0 && t <= 1 && s >= 0 && s <= 1) ? 0 : 1;
}

bool PeerOnSpan(const DtArc& arc, const DPoint& p) {
    double a = std::atan2(p.y - arc.Center.y, p.x - arc.Center.x) * 180.0 / M_PI - arc.As;
    a = std::fmod(a, 360.0);
    if (a < 0) a += 360.0;
    return a <= arc.Ae - arc.As;
}

// The crossings of the segment with the arc, the one further along the line first.
int PeerLineArc(const DtLine& l, const DtArc& arc, DPoint out[2]) {
    const double dx = l.End.x - l.Start.x, dy = l.End.y - l.Start.y;
    const double fx = l.Start.x - arc.Center.x, fy = l.Start.y - arc.Center.y;
    const double a = dx * dx + dy * dy;
    const double b = 2 * (fx * dx + fy * dy);
    const double c = fx * fx + fy * fy - arc.R * arc.R;
    const double disc = b * b - 4 * a * c;
    if (disc < 0) return 0;
    const double w = std::sqrt(disc);
    int n = 0;
    for (double t : {(-b + w) / (2 * a), (-b - w) / (2 * a)}) {
        if (t < 0 || t > 1) continue;
        const DPoint p{l.Start.x + t * dx, l.Start.y + t * dy};
        if (PeerOnSpan(arc, p)) out[n++] = p;
    }
    return n;
}

// The crossings of the two arcs, the one on the right of centre 1 -> centre 2 first.
int PeerArcs(const DtArc& a1, const DtArc& a2, DPoint out[2]) {
    const double ux = a2.Center.x - a1.Center.x, uy = a2.Center.y - a1.Center.y;
    const double d = std::hypot(ux, uy);
    if (d == 0 || d > a1.R + a2.R || d < std::fabs(a1.R - a2.R)) return 0;
    const double a = (a1.R * a1.R - a2.R * a2.R + d * d) / (2 * d);
    const double h = std::sqrt(std::fmax(0.0, a1.R * a1.R - a * a));
    const double mx = a1.Center.x + a * ux / d, my = a1.Center.y + a * uy / d;
    const DPoint cand[2] = {{mx + h * uy / d, my - h * ux / d}, {mx - h * uy / d, my + h * ux / d}};
    int n = 0;
    for (const DPoint& p : cand)
        if (PeerOnSpan(a1, p) && PeerOnSpan(a2, p)) out[n++] = p;
    return n;
}

bool Near(const DPoint& a, const DPoint& b) {
    return std::fabs(a.x - b.x) < 1e-6 && std::fabs(a.y - b.y) < 1e-6;
}

// f(a, b) over kCalls pairs of inputs; true when the answers, summed, are not all 0.
template <class F>
bool Repeat(F&& f) {
    long sum = 0;
    for (int i = 0; i < kCalls; ++i) sum += f(i & (kInputs - 1), (i + 1) & (kInputs - 1));
    benchmark::DoNotOptimize(sum);
    return sum != 0;
}

template <class Ours, class Peer>
void Race(benchmark::State& state, Ours&& ours, Peer&& peer, int mismatches) {
    vtbench::Side oursSide("ours"), peerSide("peer");
    if (vtbench::RaceInChildren(state, oursSide, peerSide, ours, peer)) state.counters["mismatches"] = mismatches;
}

void BM_qoCalIns2l_vs_closed_form(benchmark::State& state) {
    const auto& l = CalcInputs().lines;
    int mismatches = 0;
    for (int k = 0; k < kInputs; ++k) {
        DPoint p, q;
        const int r = qoCalIns2l(&l[k], &l[(k + 1) & (kInputs - 1)], &p);
        const int s = PeerLines(l[k], l[(k + 1) & (kInputs - 1)], &q);
        if (r != s || (r != 2 && !Near(p, q))) ++mismatches;
    }
    Race(
        state,
        [&] {
            return Repeat([&](int a, int b) {
                DPoint out;
                const int code = qoCalIns2l(&l[a], &l[b], &out);
                benchmark::DoNotOptimize(out);
                return code;
            });
        },
        [&] {
            return Repeat([&](int a, int b) {
                DPoint out;
                const int code = PeerLines(l[a], l[b], &out);
                benchmark::DoNotOptimize(out);
                return code;
            });
        },
        mismatches);
}

template <class Ours, class Peer>
int CountMismatches(Ours&& ours, Peer&& peer) {
    int mismatches = 0;
    for (int k = 0; k < kInputs; ++k) {
        DPoint p[2], q[2];
        const int n = ours(k, (k + 1) & (kInputs - 1), p);
        const int m = peer(k, (k + 1) & (kInputs - 1), q);
        bool same = n == m;
        for (int i = 0; same && i < n; ++i) same = Near(p[i], q[i]);
        if (!same) ++mismatches;
    }
    return mismatches;
}

// Times ours and the peer, each called kCalls times as f(a, b, out).
template <class Ours, class Peer>
void RunCrossings(benchmark::State& state, Ours&& ours, Peer&& peer) {
    auto calls = [](auto& f) {
        return [&f] {
            return Repeat([&](int a, int b) {
                DPoint out[2];
                const int count = f(a, b, out);
                benchmark::DoNotOptimize(out);
                return count;
            });
        };
    };
    Race(state, calls(ours), calls(peer), CountMismatches(ours, peer));
}

void BM_qoCalInslc_vs_closed_form(benchmark::State& state) {
    const auto& l = CalcInputs().lines;
    const auto& c = CalcInputs().arcs;
    auto ours = [&](int a, int, DPoint out[2]) {
        int count = 0;
        qoCalInslc(&l[a], &c[a], out, &count);
        return count;
    };
    auto peer = [&](int a, int, DPoint out[2]) { return PeerLineArc(l[a], c[a], out); };
    RunCrossings(state, ours, peer);
}

void BM_qoCalIns2c_vs_closed_form(benchmark::State& state) {
    const auto& c = CalcInputs().arcs;
    auto ours = [&](int a, int b, DPoint out[2]) {
        int count = 0;
        qoCalIns2c(&c[a], &c[b], out, &count);
        return count;
    };
    auto peer = [&](int a, int b, DPoint out[2]) { return PeerArcs(c[a], c[b], out); };
    RunCrossings(state, ours, peer);
}

}  // namespace

BENCHMARK(BM_qoCalIns2l_vs_closed_form)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_qoCalInslc_vs_closed_form)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_qoCalIns2c_vs_closed_form)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();
