// libs: Corvath Morvane Platform
// CZuCvCadUtils::GetColorNo with adding allowed, for 300 colours the drawing does not
// hold, over drawings of 10^4, 3 x 10^4 and 10^5 line records: each new colour scans every
// record for the colours in use, so the time must grow linearly with the records (the
// fitted complexity is reported as "BigO"; "ns_per_record_scan" is the time of one record
// visit, printed with the unit "s"). Each new colour's record is written before the next
// lookup, as converters do; the palette has 240 indexes for new colours, so the last 60
// find none, after a scan all the same.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "cad/convkernel/model/zucv_cad_utils.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/dtb/color_info.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"

namespace {

// A drawing whose records use colour numbers 1 to 16 only and whose palette holds no
// colour of the form 0x00AB00nn.
std::unique_ptr<CZuCvFig> Drawing(long records) {
    auto fig = std::make_unique<CZuCvFig>();
    ColorInfo info;
    fig->GetFigInt()->GetSaveColorInfo(&info);
    for (int i = 0; i < 256; ++i) info.Palette[i] = static_cast<std::uint32_t>(i);
    for (int i = 0; i < 16; ++i) info.Pen[i].PenIndex = info.SysPen[i].SysPenIndex = static_cast<std::int16_t>(i);
    fig->GetFigInt()->SetSaveColorInfo(&info);
    fig->GetFigInt()->SetColorInfo(&info);
    CQoDtbCtrl* ctrl = fig->GetDtbCtrl();
    const int dtb = ctrl->FindName("STANDARD DTB");
    for (long i = 0; i < records; ++i) {
        CQoDtbRecord rec;
        const DtLine line{{static_cast<double>(i), 0}, {static_cast<double>(i) + 1, 1}};
        rec.SetDtLine(&line);
        rec.SetColorNo(static_cast<int>(i % 16) + 1);
        ctrl->Write(dtb, &rec);
    }
    return fig;
}

void BM_GetColorNoAdding300(benchmark::State& state) {
    const long records = state.range(0);
    int added = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<CZuCvFig> fig = Drawing(records);
        CQoDtbCtrl* ctrl = fig->GetDtbCtrl();
        const int dtb = ctrl->FindName("STANDARD DTB");
        added = 0;
        state.ResumeTiming();
        // As a converter does: look the colour up, then write the record that uses it.
        for (std::uint32_t c = 0; c < 300; ++c) {
            const int index = CZuCvCadUtils::GetColorNo(fig.get(), 0x00AB0000u | c, 1);
            if (index < 0) continue;
            ++added;
            CQoDtbRecord rec;
            const DtLine line{{0, 0}, {1, 1}};
            rec.SetDtLine(&line);
            rec.SetColorNo(index + 1);
            ctrl->Write(dtb, &rec);
        }
        state.PauseTiming();
        fig.reset();
        state.ResumeTiming();
    }
    if (added != 240) state.SkipWithError(("the palette took " + std::to_string(added) + " new colours, not 240").c_str());
    state.SetComplexityN(records);
    state.counters["ns_per_record_scan"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * 300.0 * static_cast<double>(records) / 1e9,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GetColorNoAdding300)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond)
    ->Iterations(2)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
