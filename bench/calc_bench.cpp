// libs: Morvane
// The hot predicates of the calculation library and the line and arc crossings, each
// timed over 10^6 calls on varied inputs.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/calc_inputs.h"
#include "cad/kernel/calc/calc.h"

namespace {

// Each benchmark fetches its vectors before the loop, so building the shared inputs on first use
// stays outside the timing. A counter masked with kInputs - 1 picks the operands, and
// DoNotOptimize keeps the compiler from dropping a call whose answer nobody reads. With the count
// fixed at kCalls, a run makes about 977 passes over the 1024 inputs.
constexpr int kCalls = 1000000;

using vtbench::kInputs;

const vtbench::Inputs& Data() {
    return vtbench::CalcInputs();
}

void BM_ZERO(benchmark::State& state) {
    const auto& d = Data().values;
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(ZERO(d[i++ & (kInputs - 1)]));
}

void BM_EPD(benchmark::State& state) {
    const auto& d = Data().arcs;
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(EPD(d[i++ & (kInputs - 1)].R));
}

void BM_SAMEANGLE(benchmark::State& state) {
    const auto& d = Data().arcs;
    int i = 0;
    for (auto _ : state) {
        const DtArc& a = d[i++ & (kInputs - 1)];
        // Ae is As plus up to 360, so it can reach nearly 720 and arrives here unreduced.
        benchmark::DoNotOptimize(SAMEANGLE(a.As, a.Ae, a.R));
    }
}

void BM_qoCalChkAngle(benchmark::State& state) {
    const auto& d = Data().arcs;
    const auto& v = Data().values;
    int i = 0;
    for (auto _ : state) {
        const int k = i++ & (kInputs - 1);
        // The values lie within 1e-5 of zero, so the factor spreads them over -360 to 360 degrees,
        // negative angles included.
        benchmark::DoNotOptimize(qoCalChkAngle(&d[k], v[k] * 3.6e7));
    }
}

void BM_qoCalPointOnSegment(benchmark::State& state) {
    const auto& l = Data().lines;
    const auto& p = Data().points;
    int i = 0;
    for (auto _ : state) {
        const int k = i++ & (kInputs - 1);
        benchmark::DoNotOptimize(qoCalPointOnSegment(&l[k].Start, &l[k].End, &p[k]));
    }
}

void BM_qoCalIns2l(benchmark::State& state) {
    const auto& l = Data().lines;
    DPoint out;
    int i = 0;
    for (auto _ : state) {
        const int k = i++ & (kInputs - 1);
        benchmark::DoNotOptimize(qoCalIns2l(&l[k], &l[(k + 1) & (kInputs - 1)], &out));
    }
}

void BM_qoCalInslc(benchmark::State& state) {
    const auto& l = Data().lines;
    const auto& a = Data().arcs;
    DPoint out[2];
    int count;
    int i = 0;
    for (auto _ : state) {
        const int k = i++ & (kInputs - 1);
        qoCalInslc(&l[k], &a[k], out, &count);
        // Only the count is kept as a result; the points stay in out, which each call may
        // overwrite.
        benchmark::DoNotOptimize(count);
    }
}

void BM_qoCalIns2c(benchmark::State& state) {
    const auto& a = Data().arcs;
    DPoint out[2];
    int count;
    int i = 0;
    for (auto _ : state) {
        const int k = i++ & (kInputs - 1);
        // The neighbour is used because an arc paired with itself would share its centre and
        // radius.
        qoCalIns2c(&a[k], &a[(k + 1) & (kInputs - 1)], out, &count);
        benchmark::DoNotOptimize(count);
    }
}

}  // namespace

BENCHMARK(BM_ZERO)->Iterations(kCalls);
BENCHMARK(BM_EPD)->Iterations(kCalls);
BENCHMARK(BM_SAMEANGLE)->Iterations(kCalls);
BENCHMARK(BM_qoCalChkAngle)->Iterations(kCalls);
BENCHMARK(BM_qoCalPointOnSegment)->Iterations(kCalls);
BENCHMARK(BM_qoCalIns2l)->Iterations(kCalls);
BENCHMARK(BM_qoCalInslc)->Iterations(kCalls);
BENCHMARK(BM_qoCalIns2c)->Iterations(kCalls);
