// libs: Trevane Savrel Corvath Morvane Murrane Platform
// The SXF load conversion of the converter front against the SXF plug-in's plain load, in
// the same run: an SFC drawing of N lines read by the kernel alone (BM_PlainLoad) and
// read and converted by the converter kernel's load with the convert flag
// (BM_LoadAndConvert). Counters: "elements_per_s" and "peak_MB" (the process's resident
// high-water mark after the runs); BM_ConversionOverPlain times both in each iteration
// and reports "added_over_plain", the conversion's extra time over the plain load's.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "bench/scratch.h"
#include "cad/converters/front/fig_conv_sxf.h"
#include "cad/converters/sxf/conv/sxf_conv.h"
#include "cad/converters/sxfexchange/sxf_exchange.h"
#include "cad/convkernel/model/zucv_model.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/convkernel/model/zucv_fig.h"

namespace fs = std::filesystem;

namespace {

std::string Scratch() {
    return vtbench::ScratchFolder("vt-trevane-bench");
}

// A drawing of `count` lines on two layers, written once per size.
const std::string& Drawing(int count) {
    static std::map<int, std::string> made;
    auto found = made.find(count);
    if (found != made.end()) return found->second;
    const std::string path = Scratch() + "/D" + std::to_string(count) + ".sfc";
    QoSxfOpenInfo info{};
    qoSXFOpenFileSfc('w', path.c_str(), &info);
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
    return made.emplace(count, path).first->second;
}

CQoConverter* SfcReader() { return &SavrelSfcConverter(); }

double PeakMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

double PlainLoad(const std::string& path) {
    std::unique_ptr<CQoFig> fig(new CZuCvFig(-1));
    const auto start = std::chrono::steady_clock::now();
    qoGetFigManager().DoLoad(path.c_str(), fig.get(), SfcReader(), nullptr);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double ConvertLoad(const std::string& path) {
    std::unique_ptr<CQoFig> fig(new CZuCvFig(-1));
    const auto start = std::chrono::steady_clock::now();
    GetZuCvFigManager().DoLoad(path.c_str(), fig.get(), SfcReader(), nullptr, 1, 0);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_PlainLoad(benchmark::State& state) {
    const std::string& path = Drawing(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(PlainLoad(path));
    state.counters["elements_per_s"] =
        benchmark::Counter(static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_MB"] = PeakMb();
}

void BM_LoadAndConvert(benchmark::State& state) {
    // The SXF figure converter of the library linked in.
    benchmark::DoNotOptimize(VT_RUNTIME_CLASS(CZuCvFigConvSXF));
    const std::string& path = Drawing(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(ConvertLoad(path));
    state.counters["elements_per_s"] =
        benchmark::Counter(static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_MB"] = PeakMb();
}

void BM_ConversionOverPlain(benchmark::State& state) {
    const std::string& path = Drawing(static_cast<int>(state.range(0)));
    double plain = 0, converted = 0;
    for (auto _ : state) {
        plain += PlainLoad(path);
        converted += ConvertLoad(path);
    }
    state.counters["added_over_plain"] = plain > 0 ? (converted - plain) / plain : 0;
    state.counters["peak_MB"] = PeakMb();
}

}  // namespace

BENCHMARK(BM_PlainLoad)->Arg(10000)->Arg(100000)->Arg(500000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadAndConvert)->Arg(10000)->Arg(100000)->Arg(500000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ConversionOverPlain)->Arg(10000)->Arg(100000)->Arg(500000)->Unit(benchmark::kMillisecond)->Iterations(2);
