// libs: Trevane Savrel Corvath Morvane Murrane Platform
// The vendor drawing converter's load and save through the vendor library, against the
// plain SFC load of the same drawing, in the same run: an SFC drawing of N lines read by
// the converter kernel (BM_SfcLoad), the same drawing saved as a vendor file once and read
// back through the converter (BM_WexLoad: vendor file -> SFC -> drawing), and the save
// (BM_WexSave: drawing -> SFC -> vendor file). Counters: "elements_per_s" and "peak_MB".
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "bench/scratch.h"
#include "cad/converters/front/wex_conv.h"
#include "cad/converters/sxf/conv/sxf_conv.h"
#include "cad/converters/sxfexchange/sxf_exchange.h"
#include "cad/convkernel/model/zucv_model.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/convkernel/model/zucv_fig.h"

namespace fs = std::filesystem;

namespace {

std::string Scratch() {
    return vtbench::ScratchFolder("vt-wex-bench");
}

struct Files {
    std::string sfc, wex;
};

CZuCvWEXConverter& Converter() {
    static CZuCvWEXConverter converter;
    return converter;
}

std::unique_ptr<CQoFig> Load(const std::string& sfc) {
    std::unique_ptr<CQoFig> fig(new CZuCvFig(-1));
    GetZuCvFigManager().DoLoad(sfc.c_str(), fig.get(), &SavrelSfcConverter(), nullptr, 1, 0);
    return fig;
}

// A drawing of `count` lines on two layers as SFC and as a vendor file, made once per size.
const Files& Drawing(int count) {
    static std::map<int, Files> made;
    auto found = made.find(count);
    if (found != made.end()) return found->second;
    Files files{Scratch() + "/D" + std::to_string(count) + ".sfc", Scratch() + "/D" + std::to_string(count) + ".wex"};
    QoSxfOpenInfo info{};
    qoSXFOpenFileSfc('w', files.sfc.c_str(), &info);
    qoSXFAddLayer("A", 1);
    qoSXFAddLayer("B", 1);
    qoSXFEnableColor(0);
    qoSXFEnableLType(0);
    qoSXFEnableLWidth(0);
    for (int i = 0; i < count; ++i) {
        QoSxfFeatureRecord r{};
        r.kind = kQoSxfLine;
        const double y = (i % 1000) * 0.5;
        r.line = {1 + i % 2, 1 + i % 8, 1, 1, 0, (i / 1000) * 1.0, y, (i / 1000) * 1.0 + 0.8, y + 0.3};
        qoSXFAddFeature(0, &r);
    }
    qoSXFWriteFile();
    Converter().DoSave(files.wex.c_str(), Load(files.sfc).get(), nullptr, nullptr);
    return made.emplace(count, files).first->second;
}

double PeakMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

void Rate(benchmark::State& state) {
    state.counters["elements_per_s"] =
        benchmark::Counter(static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_MB"] = PeakMb();
}

void BM_SfcLoad(benchmark::State& state) {
    const Files& files = Drawing(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(Load(files.sfc));
    Rate(state);
}

void BM_WexLoad(benchmark::State& state) {
    const Files& files = Drawing(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::unique_ptr<CQoFig> fig(new CZuCvFig(-1));
        if (Converter().DoLoad(files.wex.c_str(), fig.get(), nullptr, CQoConverter::LoadNormal) == 0)
            state.SkipWithError("the vendor file did not load");
    }
    Rate(state);
}

void BM_WexSave(benchmark::State& state) {
    const Files& files = Drawing(static_cast<int>(state.range(0)));
    const std::unique_ptr<CQoFig> fig = Load(files.sfc);
    const std::string out = Scratch() + "/out.wex";
    for (auto _ : state)
        if (Converter().DoSave(out.c_str(), fig.get(), nullptr, nullptr) == 0) state.SkipWithError("the save failed");
    Rate(state);
}

}  // namespace

BENCHMARK(BM_SfcLoad)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WexLoad)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WexSave)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
