// libs: Corvath Morvane Platform
// The drawing information of 1000 catalogued drawing files: a pass of hits (the entry is
// read from the thumbnail catalog, no drawing is loaded) and a pass of misses (every
// file's entry gone: each drawing is loaded through its format and a fresh entry stored).
// The counter loads is the number of drawings loaded per pass.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/scratch.h"
#include "cad/convkernel/drawing/zucv_file_info_cache.h"
#include "cad/kernel/convert/qo_converter_testing.h"
#include "cad/kernel/util/file_info_cache.h"

namespace {

constexpr int kFiles = 1000;

struct Files {
    Files() {
        folder = vtbench::ScratchFolder("fig_info_cache_bench");
        // The catalog goes into the benchmark's own folder.
        setenv("TMPDIR", folder.c_str(), 1);
        for (int i = 0; i < kFiles; ++i) {
            paths.push_back((folder + "/drawing" + std::to_string(i) + ".qvx").c_str());
            std::ofstream(paths.back().str()) << "drawing";
        }
    }
    ~Files() {
        CQoFileInfoCache::DeleteCatalogFile();
        std::filesystem::remove_all(folder);
    }
    int LookUpAll(CQoFileInfoCache* catalog) {
        CZuCvFileInfoCache cache(catalog);
        int found = 0;
        for (CString& path : paths) found += cache.FindZuCvFigInfoEntry(path);
        return found;
    }

    std::string folder;
    std::vector<CString> paths;
    cad::convert::testing::FakeConverter converter{"Drawing", ".QVX"};
};

void BM_FigInfoHits(benchmark::State& state) {
    Files files;
    CQoFileInfoCache catalog;
    catalog.Open(1, 0);
    files.LookUpAll(&catalog);
    const std::size_t before = files.converter.loaded.size();
    for (auto _ : state) benchmark::DoNotOptimize(files.LookUpAll(&catalog));
    state.counters["loads"] = static_cast<double>(files.converter.loaded.size() - before) /
                              static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_FigInfoHits)->Unit(benchmark::kMillisecond);

void BM_FigInfoMisses(benchmark::State& state) {
    Files files;
    const std::size_t before = files.converter.loaded.size();
    for (auto _ : state) {
        state.PauseTiming();
        CQoFileInfoCache::DeleteCatalogFile();
        CQoFileInfoCache catalog;
        catalog.Open(1, 0);
        state.ResumeTiming();
        benchmark::DoNotOptimize(files.LookUpAll(&catalog));
    }
    state.counters["loads"] = static_cast<double>(files.converter.loaded.size() - before) /
                              static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_FigInfoMisses)->Unit(benchmark::kMillisecond);

}  // namespace
