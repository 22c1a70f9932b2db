// libs: Corvath
// The clean-up of one database: 10^4 and 10^5 short lines scattered over a square whose
// side grows with the count, so that each line meets a few neighbours, one line in ten
// laid again over an earlier one. Each run cleans a freshly written drawing (the writing
// is not timed); items_per_second is input lines a second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/calc/dtb_record.h"

namespace {

void WriteLines(CZuCvFig& fig, int dtb, int count) {
    std::mt19937 random(7);
    const double side = std::sqrt(static_cast<double>(count)) * 3.0;
    std::uniform_real_distribution<double> where(0.0, side), turn(0.0, 2.0 * M_PI);
    LinAttr attr{};
    attr.ColorNo = 1;
    DtLine last{};
    for (int i = 0; i < count; ++i) {
        DtLine line;
        if (i % 10 == 9) {
            line = last;  // lies over the line before
        } else {
            const double x = where(random), y = where(random), a = turn(random);
            line = DtLine{{x, y}, {x + 2.0 * std::cos(a), y + 2.0 * std::sin(a)}};
        }
        fig.GetDtbCtrl()->Write(dtb, 0, line, attr);
        last = line;
    }
}

void BM_DeleteOverlapElem(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto* fig = new CZuCvFig;
        const int dtb = fig->GetDtbCtrl()->FindName("STANDARD DTB");
        WriteLines(*fig, dtb, count);
        state.ResumeTiming();
        fig->GetZuCvDtbCtrl()->DeleteOverlapElem(dtb, nullptr);
        state.PauseTiming();
        benchmark::DoNotOptimize(fig->GetDtbCtrl()->GetRecordCount(dtb));
        delete fig;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_DeleteOverlapElem)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
