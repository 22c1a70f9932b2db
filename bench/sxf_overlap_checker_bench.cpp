// libs: Corvath
// The SXF overlap check and amendment of one sheet: 10^5 and 10^6 short lines scattered
// over a square whose side grows with the count, one in a hundred laid again over an
// earlier one, one in fifty starting on a cell border (x = n + 0.5), and one symbol
// definition holding a duplicate placed 1000 times. The drawing is written untimed;
// items_per_second is elements a second; peak_rss_mb is the process's peak memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstring>
#include <random>

#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/sxfattr/zucv_sxf_checker.h"
#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/edit/qo_arrange_ctrl.h"

// Times the overlap check, or the amendment after it, on a drawing written afresh for each
// iteration. WriteDrawing fills a new figure, Run attaches it to the checker, and the checker gets
// this class by its runtime class to judge candidate pairs. Writing, clearing and deleting happen
// with the timer paused.
class BenchLineCheckerItem : public CZuCvSXFCheckerItem {
    VT_DECLARE_DYNCREATE(BenchLineCheckerItem)

public:
    // Returns 1 only for bit-identical line data, which suffices because each repeat is written
    // from the same DtLine. A line with its ends swapped, or off in a coordinate's last bit,
    // counts as different.
    int IsOverlap(CZuCvFig*, OverlapParam* a, OverlapParam* b) override {
        return std::memcmp(&a->Data.Line, &b->Data.Line, sizeof(DtbRecLine)) == 0 ? 1 : 0;
    }
};
VT_IMPLEMENT_DYNCREATE(BenchLineCheckerItem, CObject)

namespace {

void WriteDrawing(CZuCvFig& fig, int count) {
    CZuCvDtbCtrl& ctrl = *fig.GetZuCvDtbCtrl();
    const int dtb = ctrl.FindName("STANDARD DTB");
    std::mt19937 random(11);
    // Keeps the density at one line per 9 square units whatever the count: the side is 3000 for
    // 1,000,000 lines and about 949 for 100,000.
    const double side = std::sqrt(static_cast<double>(count)) * 3.0;
    std::uniform_real_distribution<double> where(0.0, side);
    LinAttr attr{};
    attr.ColorNo = 1;
    DtLine last{};
    for (int i = 0; i < count; ++i) {
        DtLine line;
        if (i % 100 == 99) {
            line = last;
        } else {
            double x = where(random);
            const double y = where(random);
            if (i % 50 == 7) x = std::floor(x) + 0.5;
            line = DtLine{{x, y}, {x + 1.5, y + 0.5}};
        }
        ctrl.Write(dtb, 0, line, attr);
        last = line;
    }
    CQoArrangeCtrl arrange(&fig);
    const int defs = ctrl.FindName("ARRANGE DTB");
    _ArrangeExAttr attrs{};
    // Value-initialisation leaves the zoom at zero, so unit scale has to be set here and for each
    // placement.
    attrs.Zoom = {1, 1};
    const std::uint32_t def = arrange.WriteBegin(defs, 0, "BaseModule::Figure::BENCH", 0, &attrs, nullptr);
    ctrl.Write(defs, 0, DtLine{{0, 0}, {5, 0}}, attr);
    ctrl.Write(defs, 0, DtLine{{0, 0}, {5, 0}}, attr);
    arrange.WriteEnd(defs);
    for (int i = 0; i < 1000; ++i) {
        _ArrangeExAttr placed{};
        placed.Zoom = {1, 1};
        placed.Pos = {static_cast<double>(i), 0};
        placed.Link = def;
        arrange.WriteBegin(dtb, 0, "BaseModule::Figure::BENCH", 0, &placed, nullptr);
        arrange.WriteEnd(dtb);
    }
}

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void Run(benchmark::State& state, bool amend) {
    const int count = static_cast<int>(state.range(0));
    CZuCvSXFChecker checker;
    checker.SetSxfCheckRuntime(3, VT_RUNTIME_CLASS(BenchLineCheckerItem));
    for (auto _ : state) {
        state.PauseTiming();
        auto* fig = new CZuCvFig;
        WriteDrawing(*fig, count);
        checker.SetFig(fig);
        // The amendment works on what a check has found, so that check runs first, outside the
        // timing.
        if (amend) checker.DoCheck(nullptr);
        state.ResumeTiming();
        const int result = amend ? checker.DoAllAmend(nullptr) : checker.DoCheck(nullptr);
        state.PauseTiming();
        benchmark::DoNotOptimize(result);
        state.counters["groups"] = amend ? result : checker.GetOverlapCount();
        // The group count is read before this clears the results, and the checker lets go of the
        // figure before it is deleted.
        checker.ClearCheckData(0);
        checker.SetFig(nullptr);
        delete fig;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["peak_rss_mb"] = PeakMegabytes();
}

void BM_SxfOverlapDoCheck(benchmark::State& state) { Run(state, false); }
void BM_SxfOverlapDoAllAmend(benchmark::State& state) { Run(state, true); }

BENCHMARK(BM_SxfOverlapDoCheck)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SxfOverlapDoAllAmend)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
