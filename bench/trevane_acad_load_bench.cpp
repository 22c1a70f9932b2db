// libs: Trevane Corvath Morvane Platform
// The AutoCAD load conversion of the converter front: a drawing of N paper-space lines and
// four viewports on a model of N / 10 lines, read by the stand-in DWG converter of the
// tests and converted by the DWG member, with and without viewport scales
// (BM_LoadConvert/N/scaled). The kernel's read is left out of the timing. Counters:
// "elements_per_s" (paper and viewed model lines together) and "peak_MB".
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "bench/scratch.h"
#include "cad/converters/front/fig_conv_acad.h"
#include "cad/converters/front/testdata/acad_test_converter.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/convkernel/model/zucv_fig.h"

namespace fs = std::filesystem;

namespace {

// The drawings' folder, removed when the program ends.
const std::string& Scratch() {
    static const struct Folder {
        std::string path;
        Folder() {
            path = vtbench::ScratchFolder("vt-acad-bench");
        }
        ~Folder() {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    } folder;
    return folder.path;
}

const std::string& Drawing(int count) {
    static std::map<int, std::string> made;
    auto found = made.find(count);
    if (found != made.end()) return found->second;
    const std::string path = Scratch() + "/D" + std::to_string(count) + ".dwg";
    std::ofstream out(path);
    out << "AREA 0 0 841 594\n";
    for (int i = 0; i < count; ++i) {
        const double y = (i % 1000) * 0.5;
        out << "LINE " << (i / 1000) << ' ' << y << ' ' << (i / 1000) + 0.8 << ' ' << y + 0.3 << '\n';
    }
    for (int i = 0; i < count / 10; ++i) out << "MODEL " << i << " 0 " << i + 5 << " 5\n";
    for (int v = 0; v < 4; ++v) out << "VIEWPORT " << 100 * v << " 100 0 0.01 0.01\n";
    return made.emplace(count, path).first->second;
}

double PeakMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

void BM_LoadConvert(benchmark::State& state) {
    acad_testing::AcadTestConverter reader(".dwg");
    CZuCvFigConvDWG member;
    member.SetViewPortScale(static_cast<int>(state.range(1)));
    const int count = static_cast<int>(state.range(0));
    const std::string& path = Drawing(count);
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<CQoFig> fig(new CZuCvFig(-1));
        qoGetFigManager().DoLoad(path.c_str(), fig.get(), &reader, nullptr);
        state.ResumeTiming();
        benchmark::DoNotOptimize(member.DoLoadConvert(*fig));
        state.PauseTiming();
        fig.reset();
        state.ResumeTiming();
    }
    state.counters["elements_per_s"] =
        benchmark::Counter(count + 4.0 * (count / 10), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_MB"] = PeakMb();
}

}  // namespace

BENCHMARK(BM_LoadConvert)
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({50000, 0})
    ->Args({10000, 1})
    ->Args({50000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
