// libs: Corvath Morvane Platform
// The figure-converter stage of a load (every one of 10^5 plain records of a drawing given
// converter data and written back, through the native figure converter and the registered
// figure converter) against the kernel's own load of the same figure file, in the same
// run (counters ours_ms, peer_ms and ratio, the stage over the load; ours_cpu_ms,
// peer_cpu_ms and cpu_ratio the same in the thread's processor time, which a loaded
// machine disturbs less). Peak resident memory of the process is the counter peak_mb.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/peer_ratio.h"
#include "bench/scratch.h"
#include "cad/convkernel/entity/zucv_fig_conv_manager.h"
#include "cad/convkernel/entity/zucv_fig_converter.h"
#include "cad/convkernel/entity/zucv_native_fig_converter.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_undo_ctrl.h"

namespace {

constexpr int kRecords = 100000;

// Takes every figure: converts its records, as the native drawings' converter does.
class CBenchFigConv : public CZuCvCustomFigConverter {
public:
    ~CBenchFigConv() override { GetZuCvFigConvManager()->RemoveFigConverter(this); }
    int DoLoadConvert(CQoFig& fig) override {
        CZuCvNativeFigConverter native;
        native.SetFig(&fig);
        return native.DoLoadConvertElem() == 0 ? 1 : 0;
    }
    int DoSaveConvert(const char*, CQoFig&, CQoConverter&) override { return 1; }
    CString GetFileExtString() const override { return ".QVX"; }
    int CanConvert(CQoFig&, CQoConverter*) override { return 1; }
};

void NativeStage(benchmark::State& state) {
    const std::string path = vtbench::ScratchPath("zucv_native_stage_bench", ".qvx");
    {
        CZuCvFig made;
        made.InitZuCvFig();
        const CQoUndoDisable noUndo(&made);
        CQoDtbCtrl* ctrl = made.GetDtbCtrl();
        const int paper = ctrl->FindName("STANDARD DTB");
        const LinAttr attr{1, 7, 1, 0, 0, 0};
        for (int i = 0; i < kRecords; ++i) {
            const double x = (i % 1000) * 1.5, y = (i / 1000) * 1.5;
            ctrl->Write(paper, 0, DtLine{{x, y}, {x + 1, y + 1}}, attr);
        }
        if (made.Save(path.c_str(), 0, nullptr) != 1) state.SkipWithError("the figure file was not written");
    }
    CBenchFigConv figConv;
    std::unique_ptr<CZuCvFig> loaded;
    double oursCpu = 0;
    double peerCpu = 0;
    vtbench::RunAgainstPeerTimed(
        state,
        [&] {
            auto fig = std::make_unique<CZuCvFig>();
            fig->Load(path.c_str(), 0, 0);
            const double seconds = vtbench::Seconds([&] {
                const double cpu = vtbench::ThreadCpuSeconds();
                CZuCvNativeFigConverter native;
                native.SetFig(fig.get());
                benchmark::DoNotOptimize(native.DoLoadConvert());
                oursCpu += vtbench::ThreadCpuSeconds() - cpu;
            });
            loaded = std::move(fig);
            return seconds;
        },
        [&] {
            return vtbench::Seconds([&] {
                const double cpu = vtbench::ThreadCpuSeconds();
                CZuCvFig fig;
                benchmark::DoNotOptimize(fig.Load(path.c_str(), 0, 0));
                peerCpu += vtbench::ThreadCpuSeconds() - cpu;
            });
        });
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_cpu_ms"] = oursCpu / n * 1e3;
    state.counters["peer_cpu_ms"] = peerCpu / n * 1e3;
    state.counters["cpu_ratio"] = peerCpu > 0 ? oursCpu / peerCpu : 0;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.counters["records"] = kRecords;
    std::remove(path.c_str());
}
BENCHMARK(NativeStage)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
