// libs: InspectorModel
// The scan of a 100 MB P21 drawing for the files it refers to (its raster images and its
// attribute file), against `grep -F -c` for the attribute marker over the same file in the
// same run, both whole processes (ours is this program run for that side alone). Counters
// per side (ours, grep): "_ms" wall, "_cpu_ms" user and system, "_mb" peak resident;
// "ratio", "cpu_ratio", "mb_ratio" the scan's over grep's, the target for "ratio" at most
// 4 (a quarter of grep's throughput); "scan_MBps" and "grep_MBps" the throughputs.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/measured_run.h"
#include "bench/scratch.h"
#include "desktop/inspector/model/reading/sxf_parser.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uintmax_t kTargetBytes = 100ull << 20;

std::string Scratch() {
    return vtbench::ScratchPath("vt-sxf-bench");
}

// A drawing as large plan drawings are: geometry entities with "$" in their unset
// attributes, and every few thousand lines an image attribute; the attribute file is
// named at the very end, so every scan reads the whole file.
std::string MakeDrawing(const std::string& Root) {
    fs::create_directories(Root);
    const std::string path = Root + "/D0PL001Z.P21";
    std::ofstream out(path, std::ios::binary);
    out << "ISO-10303-21;\r\nHEADER;\r\nFILE_DESCRIPTION(('SCADEC level2 feature_mode'),'2;1');\r\n"
           "FILE_NAME('D0PL001Z.P21','2026-12-19T10:00:00',(''),(''),'SXF','','');\r\n"
           "FILE_SCHEMA(('ASSOCIATIVE_DRAUGHTING'));\r\nENDSEC;\r\nDATA;\r\n";
    std::uintmax_t written = 0;
    char line[160];
    for (long id = 10; written < kTargetBytes; id += 3) {
        int n = std::snprintf(
            line, sizeof line,
            "#%ld=CARTESIAN_POINT('',(%ld.125,%ld.5));\r\n#%ld=POLYLINE('',(#%ld,#%ld),$,$);\r\n"
            "#%ld=DRAUGHTING_CALLOUT('',(#%ld));\r\n",
            id, id % 997, id % 991, id + 1, id, id - 3, id + 2, id + 1);
        out.write(line, n);
        written += static_cast<std::uintmax_t>(n);
        if (id % 6000 == 10 % 6000) {
            n = std::snprintf(
                line, sizeof line,
                "#%ld=TEXT_LITERAL('$$ATRU$$\\X2\\753B50CF\\X0\\$$1$$IMG%04ld.TIF',#19);\r\n",
                id + 900000000, (id / 6000) % 1000);
            out.write(line, n);
            written += static_cast<std::uintmax_t>(n);
        }
    }
    out << "#999999999=TEXT_LITERAL('$$ATRF$$$$D0PL001Z.SAF',#29);\r\nENDSEC;\r\nEND-ISO-10303-21;"
           "\r\n";
    return path;
}

// Our side as a process of its own: the drawing scanned for its raster images and its
// attribute file.
bool Scan(const std::string& drawing) {
    const std::string rasters = GetSxfRasterFiles(drawing);
    const std::string attributes = GetSxfAttributeFile(drawing);
    return !rasters.empty() && !attributes.empty();
}

void BM_ScanAgainstGrep(benchmark::State& state) {
    const std::string root = Scratch();
    fs::remove_all(root);
    const std::string drawing = MakeDrawing(root);
    const double megabytes = static_cast<double>(fs::file_size(drawing)) / (1 << 20);
    // Both read from the page cache: one pass before timing.
    {
        std::ifstream warm(drawing, std::ios::binary);
        std::string chunk(1 << 20, '\0');
        while (warm.read(chunk.data(), static_cast<std::streamsize>(chunk.size()))) {
        }
    }
    vtbench::Side scan("ours"), grep("grep");
    const std::string counted = root + "/count.txt";
    bool oursFirst = true;
    for (auto _ : state) {
        // grep's count is read back: with its output on /dev/null grep stops at the
        // first match.
        vtbench::InTurn(
            oursFirst, [&] { scan.Add(vtbench::RunOwnSide("scan", drawing)); },
            [&] { grep.Add(vtbench::RunMeasured({"grep", "-F", "-c", "$$ATRU$$", drawing}, counted)); });
        oursFirst = !oursFirst;
        long count = 0;
        std::ifstream(counted) >> count;
        if (!scan.ok || !grep.ok || count == 0) {
            state.SkipWithError("grep or the scan found nothing");
            break;
        }
    }
    fs::remove_all(root);
    vtbench::ReportPair(state, scan, grep);
    state.counters["scan_MBps"] = scan.seconds > 0 ? megabytes * scan.runs / scan.seconds : 0;
    state.counters["grep_MBps"] = grep.seconds > 0 ? megabytes * grep.runs / grep.seconds : 0;
    state.SetBytesProcessed(static_cast<int64_t>(megabytes * scan.runs * (1 << 20)));
}
BENCHMARK(BM_ScanAgainstGrep)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

const vtbench::OwnSide kScan("scan", Scan);

}  // namespace
