// libs: Corvath Morvane Platform
// The drawing-standard check and its automatic amendment of a drawing of the installed
// standard A01 (plan drawing kind): n lines over four layers (one in ten of a colour the
// layer does not allow), n / 20 texts (one in four too high) and 500 symbol placements,
// for n = 20 000 and 200 000. The check should grow linearly with n.
#include <benchmark/benchmark.h>

#include <memory>

#include "cad/convkernel/drawing/zucv_layer.h"
#include "cad/convkernel/stdcheck/zucv_std_check_testing_procs.h"
#include "cad/convkernel/stdcheck/zucv_std_manager.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/edit/qo_arrange_ctrl.h"
#include "cad/kernel/figure/qo_line_style.h"
#include "platform/mfc/array.h"

namespace {

using namespace std_check_testing;

// Returns a drawing that the caller owns. The layers are set up first because the lines and texts
// written afterwards refer to them by the numbers 1 to 4 given here.
std::unique_ptr<CZuCvFig> MakeDrawing(int lines) {
    auto fig = std::make_unique<CZuCvFig>();
    PrepareFig(*fig);
    fig->SetZuCvPathName("/work/D0PL001Z.P21", "D0PL001Z.P21");
    CZuCvLayerCtrl& layers = *fig->GetZuCvLayerCtrl();
    layers.Remove(-1);
    const char* names[] = {"D-STR", "C-BMK", "C-BGD", "C-TTL"};
    for (int i = 0; i < 4; ++i) {
        CZuCvLayer layer;
        layer.SetName(names[i]);
        layers.Add(layer, i + 1);
    }
    const int paper = fig->GetZuCvDtbCtrl()->FindName("STANDARD DTB");
    const int solid = fig->GetLineStyleCtrl()->GetAt(1)->GetStyleNo();
    for (int i = 0; i < lines; ++i) {
        const double y = i * 0.01;
        const int color = i % 10 == 0 ? kRed : i % 4 == 1 ? kGreen : kWhite;
        WriteLine(*fig, paper, 1 + i % 4, DtLine{{0, y}, {50, y}}, color, kPen035, solid);
    }
    // For 20 000 lines this writes 1000 texts, 250 of them 3.6 high with wording of their own and
    // 750 of them 3.5 high.
    for (int i = 0; i < lines / 20; ++i) WriteText(*fig, paper, 1, i % 4 == 0 ? "高さ違い" : "道路", i % 4 == 0 ? 3.6 : 3.5);
    CQoArrangeCtrl arrange(fig.get());
    _ArrangeExAttr attr{};
    attr.Zoom = {1, 1};
    const int defs = arrange.GetDtbNo();
    // The symbol's definition is opened, given its single line and closed before anything is
    // placed, since every placement links to the value returned here.
    const std::uint32_t def = arrange.WriteBegin(defs, 2, "記号", 0, &attr, nullptr);
    fig->GetDtbCtrl()->Write(defs, 2, DtLine{{0, 0}, {1, 0}}, LinAttr{kPen035, kGreen, 0, 0, 0, 0});
    arrange.WriteEnd(defs);
    // The number of placements does not follow the line count. They sit at y = -10, clear of the
    // lines, which start at y = 0.
    for (int i = 0; i < 500; ++i) {
        _ArrangeExAttr place{};
        place.Zoom = {1, 1};
        place.Link = def;
        place.Pos = {i * 1.0, -10};
        arrange.WriteBegin(paper, 2, "記号", 0, &place, nullptr);
        arrange.WriteEnd(paper);
    }
    return fig;
}

CZuCvStdCheckManager* Manager() {
    CZuCvStdCheckManager* check = GetStdManager()->GetStdCheckManager();
    check->SetStdMaster(GetStdManager()->GetStdMaster());
    check->GetStdCheckSet()->SetInit(1);
    return check;
}

void BM_StdCheck(benchmark::State& state) {
    // Built once outside the loop, so each iteration checks the same drawing and the building is
    // not timed.
    const auto fig = MakeDrawing(static_cast<int>(state.range(0)));
    CZuCvStdCheckManager* check = Manager();
    for (auto _ : state) {
        check->Check(fig.get(), "A1");
        benchmark::DoNotOptimize(check->GetStdCheckInfoList()->GetErrorCount());
    }
    state.counters["findings"] = check->GetStdCheckInfoList()->GetErrorCount();
    // Items are the lines alone; texts and placements are not counted.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StdCheck)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

// Each round checks a fresh drawing and amends every finding.
void BM_StdCheckAndAutoAmend(benchmark::State& state) {
    CZuCvStdCheckManager* check = Manager();
    for (auto _ : state) {
        // The clock stands still while the drawing is built and checked and the heights are
        // supplied.
        state.PauseTiming();
        const auto fig = MakeDrawing(static_cast<int>(state.range(0)));
        check->Check(fig.get(), "A1");
        CZuCvStdPlanCheckInfo* plan = check->GetStdCheckInfoList()->GetStdPlanCheckInfo();
        // One height is added for each height counted as in use: 3.5, which MakeDrawing gives to
        // three texts in four.
        for (int i = 0; i < plan->GetUseStrHeightCount(); ++i) plan->AddAmendStrHeight(3.5);
        state.ResumeTiming();
        CUIntArray amended;
        check->AutoAmend(fig.get(), &amended, fig->GetZuCvLayerCtrl());
        benchmark::DoNotOptimize(amended.GetSize());
        state.PauseTiming();
        // Overwritten in every round, so the counter shows the last one.
        state.counters["amended"] = static_cast<double>(amended.GetSize());
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StdCheckAndAutoAmend)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
