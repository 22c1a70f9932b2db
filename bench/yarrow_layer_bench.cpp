// libs: InspectorModel Murrane Morvane Platform
// Layer names of 200 SXF drawings (P21, the largest 20 MB, most of them small as in a
// deliverable) read through the drawing library's LoadLayerName, against the inspection
// program's own line scan of the same drawings (the raster list of its SXF parser), in
// the same run. Peak RSS is reported with each.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/scratch.h"
#include "cad/converters/sxfexchange/sxf_exchange.h"
#include "cad/drawingapi/gcdll.h"
#include "desktop/inspector/model/reading/sxf_parser.h"
#include "platform/win/dynlib/dynlib.h"

namespace {

namespace fs = std::filesystem;
namespace dynlib = platform::win::dynlib;

constexpr int kDrawings = 200;
constexpr std::uintmax_t kLargest = 20u << 20;
constexpr int kLayers = 12;

bool WriteDrawing(const std::string& path, long lines) {
    QoSxfOpenInfo info{};
    if (qoSXFOpenFileP21('w', path.c_str(), &info) == 0) return false;
    for (int i = 0; i < kLayers; ++i) qoSXFAddLayer(("C-LAYER-" + std::to_string(i)).c_str(), 1);
    qoSXFEnableColor(0);
    qoSXFEnableLType(0);
    qoSXFEnableLWidth(0);
    for (long i = 0; i < lines; ++i) {
        QoSxfFeatureRecord r{};
        r.kind = kQoSxfLine;
        r.line = {static_cast<std::int32_t>(i % kLayers + 1), 1, 1, 1, 0, 0.5 * i, 1, 10.0 + i, 20};
        if (qoSXFAddFeature(0, &r) <= 0) return false;
    }
    return qoSXFWriteFile() >= 0;
}

// A folder named here keeps the drawings after the run, and a later run reads them from
// it instead of writing them again (the writer takes minutes under a profiler).
constexpr const char* kKeepVariable = "VT_YARROW_BENCH_DRAWINGS";

struct Drawings {
    std::string folder;
    bool keep = false;
    std::vector<std::string> paths;
    std::uintmax_t bytes = 0;
    Drawings() {
        const char* kept = std::getenv(kKeepVariable);
        keep = kept != nullptr && *kept != 0;
        folder = keep ? kept : vtbench::ScratchFolder("vt-yarrow-bench");
        const std::string done = folder + "/complete";
        const bool reuse = keep && fs::exists(done);
        if (keep) fs::create_directories(folder);
        // The size of one line feature, from a sample.
        double perLine = 0;
        if (!reuse) {
            const std::string sample = folder + "/sample.p21";
            WriteDrawing(sample, 1000);
            perLine = static_cast<double>(fs::file_size(sample)) / 1000.0;
            fs::remove(sample);
        }
        for (int i = 0; i < kDrawings; ++i) {
            const double share = std::pow(static_cast<double>(i + 1) / kDrawings, 12.0);
            paths.push_back(folder + "/D" + std::to_string(i) + ".P21");
            if (!reuse) WriteDrawing(paths.back(), std::max(10L, static_cast<long>(share * kLargest / perLine)));
            bytes += fs::file_size(paths.back());
        }
        if (keep && !reuse) std::ofstream{done};
    }
    ~Drawings() {
        if (!keep) fs::remove_all(folder);
    }
};

Drawings& Set() {
    static Drawings drawings;
    return drawings;
}

void Report(benchmark::State& state) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Set().bytes));
}

void BM_YarrowLoadLayerName(benchmark::State& state) {
    Drawings& set = Set();
    static dynlib::ModuleHandle module = dynlib::LoadLibrary("../bin/ZuCvCad/Yarrow.dll");
    auto load = module ? reinterpret_cast<decltype(&GCDLL_LoadLayerName)>(dynlib::GetProcAddress(module, "GCDLL_LoadLayerName"))
                       : nullptr;
    if (load == nullptr) {
        state.SkipWithError("libYarrow.so not loaded");
        return;
    }
    // The library starts up at its first call, once for the process (its plug-ins found and
    // loaded); that is timed apart here, on the smallest drawing, so that the loop measures
    // what each drawing costs.
    static const double startupMs = [&] {
        const auto start = std::chrono::steady_clock::now();
        load(set.paths.front().c_str(), [](const char*, intptr_t) -> int32_t { return 0; }, 0);
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }();
    state.counters["startup_ms"] = startupMs;
    for (auto _ : state) {
        long layers = 0;
        for (const std::string& path : set.paths) {
            load(path.c_str(), [](const char*, intptr_t value) -> int32_t { return ++*reinterpret_cast<long*>(value), 0; },
                 reinterpret_cast<intptr_t>(&layers));
        }
        if (layers != static_cast<long>(kLayers) * kDrawings) state.SkipWithError("layers missing");
        benchmark::DoNotOptimize(layers);
    }
    Report(state);
}
BENCHMARK(BM_YarrowLoadLayerName)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DesktopSxfLineScan(benchmark::State& state) {
    Drawings& set = Set();
    TP21Parser parser;
    for (auto _ : state) {
        std::size_t total = 0;
        for (const std::string& path : set.paths) total += parser.GetRasterFileList(path).size();
        benchmark::DoNotOptimize(total);
    }
    Report(state);
}
BENCHMARK(BM_DesktopSxfLineScan)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
