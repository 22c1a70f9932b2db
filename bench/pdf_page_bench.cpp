// libs:
// One large page to SFC: the synthetic A1 page (2384 × 1684 points) of 200,000 line
// segments in strokes, rectangles and fills with colour and width changes, converted by
// the `pdf-to-sxf` program into its SFC file, against `pdftocairo -svg` and
// `mutool convert -F svg` converting the same file, all whole processes in the same run,
// in turn. Counters per program (ours, peer = pdftocairo, mutool): "_ms" wall, "_cpu_ms"
// user and system, "_mb" peak resident; "ratio", "cpu_ratio" and "mb_ratio" ours over
// pdftocairo's; "features" and "sfc_bytes" of our SFC file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bench/measured_run.h"
#include "bench/pdf_a1_page.h"
#include "bench/scratch.h"

namespace {

namespace fs = std::filesystem;

void BM_A1PageToSfc(benchmark::State& state) {
    const vtbench::A1Page& page = vtbench::GetA1Page();
    const std::string folder = vtbench::ScratchFolder("vt-pagebench-out");
    const std::string ours = folder + "/ours", cairo = folder + "/cairo", mutool = folder + "/mutool";
    vtbench::Side oursSide("ours"), peerSide("peer"), mutoolSide("mutool");
    auto runOurs = [&] {
        fs::remove_all(ours);
        oursSide.Add(vtbench::RunMeasured({VT_PDF_TO_SXF, page.path, ours}));
    };
    auto runPeers = [&] {
        fs::remove_all(cairo);
        fs::create_directories(cairo);
        peerSide.Add(vtbench::RunMeasured({"pdftocairo", "-svg", page.path, cairo + "/page.svg"}));
        fs::remove_all(mutool);
        fs::create_directories(mutool);
        mutoolSide.Add(vtbench::RunMeasured({"mutool", "convert", "-F", "svg", "-o", mutool + "/page.svg", page.path}));
    };
    bool oursFirst = true;
    for (auto _ : state) {
        if (oursFirst) runOurs();
        runPeers();
        if (!oursFirst) runOurs();
        oursFirst = !oursFirst;
    }
    if (!oursSide.ok || !peerSide.ok) {
        state.SkipWithError("pdf-to-sxf or pdftocairo failed");
        fs::remove_all(folder);
        return;
    }
    double bytes = 0, features = 0;
    for (const auto& entry : fs::directory_iterator(ours)) {
        bytes += static_cast<double>(entry.file_size());
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const std::string sfc = text.str();
        for (std::size_t at = sfc.find("_feature("); at != std::string::npos; at = sfc.find("_feature(", at + 1))
            ++features;
    }
    fs::remove_all(folder);
    oursSide.Report(state);
    peerSide.Report(state);
    if (mutoolSide.ok) mutoolSide.Report(state);
    vtbench::ReportRatios(state, oursSide, peerSide);
    state.counters["features"] = features;
    state.counters["sfc_bytes"] = bytes;
}

BENCHMARK(BM_A1PageToSfc)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();

}  // namespace
