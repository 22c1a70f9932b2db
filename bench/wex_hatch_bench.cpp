// libs: Tallis
// A line hatch of a 1000 x 1000 mm square at a pitch of 1 mm (about a thousand lines
// clipped to the ring each time), a brick hatch of the same square, and a symbol hatch
// placing a two-line symbol on a 5 mm grid. The counter "lines" is the figures
// generated; "peak_MB" is the process's peak resident size after the run.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <memory>

#include "cad/wexformat/model/wex_hatch.h"
#include "cad/wexformat/model/wex_line.h"

namespace {

using namespace tallis;

TWexRegionList Square(double Side) {
    TWexRegionList ring;
    for (const TCood& p : {TCood{0, 0, 0}, TCood{0, Side, 0}, TCood{Side, Side, 0}, TCood{Side, 0, 0}, TCood{0, 0, 0}})
        ring.push_back(std::make_unique<TWexRegionPt>(p));
    return ring;
}

void Finish(benchmark::State& State, int Lines) {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    State.counters["lines"] = Lines;
    State.counters["peak_MB"] = static_cast<double>(u.ru_maxrss) / 1024.0;
}

void BM_LineHatch(benchmark::State& State) {
    THatchStruct p;
    p.Kind = State.range(0) ? wex_Renga : wex_1Line;
    p.LineCount = 1;
    p.Spacings = {1, 10, 10, 0};
    p.Angles = {0, 1.5707963267948966, 1.5707963267948966, 0};
    p.BasePoints[2] = {5, 0, 0};
    const TWexRegionList ring = Square(1000);
    int lines = 0;
    for (auto _ : State) {
        auto h = TWexHatch::Create(TDataProps{}, ring, p, "");
        lines = h->GetHatchLineCount();
        benchmark::DoNotOptimize(h);
    }
    Finish(State, lines);
}
BENCHMARK(BM_LineHatch)->Arg(0)->Arg(1)->ArgNames({"brick"})->Unit(benchmark::kMillisecond);

void BM_SymbolHatch(benchmark::State& State) {
    THatchStruct p;
    p.Kind = wex_Symbol;
    p.BasePoints[1] = {1, 1, 0};
    p.Spacings = {5, 5, 0, 0};
    p.Angles = {0.3, 0, 1.5707963267948966, 0};
    const TWexRegionList ring = Square(1000);
    int lines = 0;
    for (auto _ : State) {
        THatchSymbols symbols;
        symbols.Extent.TopLeft = {0, 2, 0};
        symbols.Extent.BottomRight = {2, 0, 0};
        symbols.Figures.push_back(std::make_unique<TWexLine>(TDataProps{}, TCood{0, 0, 0}, TCood{2, 2, 0}, nullptr, nullptr));
        symbols.Figures.push_back(std::make_unique<TWexLine>(TDataProps{}, TCood{0, 2, 0}, TCood{2, 0, 0}, nullptr, nullptr));
        auto h = TWexHatch::CreateFromSymbols(TDataProps{}, ring, &symbols, p, "S");
        lines = h->GetHatchLineCount();
        benchmark::DoNotOptimize(h);
    }
    Finish(State, lines);
}
BENCHMARK(BM_SymbolHatch)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
