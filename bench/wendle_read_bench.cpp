// libs: Wendle Morvane Platform z
// The PDF converter's reader on vector pages of 10^5 and 10^6 path operators (moves,
// lines and curves, stroked in runs of ten segments, Flate-compressed), against
// `mutool draw -F svg` on the same file in the same run. Counters: ours_ms, peer_ms,
// ratio (ours over the peer's), records (records of the element store after the read:
// curves become polylines, whose points run over several records), records_per_s and
// peak_MB (the process's peak resident size after the run). --curve_workers=N sets the
// curve workers (0 none, N that many whatever the load); without it the machine decides.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/peer_ratio.h"
#include "bench/run_program.h"
#include "cad/converters/pdf/curve_flattening.h"
#include "cad/converters/pdf/wendle.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"

namespace {

namespace fs = std::filesystem;

// A one-page PDF whose content holds `operators` path operators.
std::string MakePdf(long operators) {
    const std::string path = fs::temp_directory_path().string() + "/wendle_read_bench-" + std::to_string(getpid()) + "-" +
                             std::to_string(operators) + ".pdf";
    if (fs::exists(path)) return path;
    std::string content;
    content.reserve(static_cast<std::size_t>(operators) * 24);
    char buffer[96];
    for (long i = 0; i < operators;) {
        const double x = static_cast<double>(i % 1000) * 0.5;
        const double y = static_cast<double>((i / 1000) % 1000) * 0.5;
        std::snprintf(buffer, sizeof buffer, "%.1f %.1f m\n", x, y);
        content += buffer;
        ++i;
        for (int k = 0; k < 10 && i < operators; ++k, ++i) {
            if (k % 3 == 2) std::snprintf(buffer, sizeof buffer, "%.1f %.1f %.1f %.1f %.1f %.1f c\n", x + k, y + 1, x + k + 1, y + 2, x + k + 2, y);
            else std::snprintf(buffer, sizeof buffer, "%.1f %.1f l\n", x + k + 1, y + (k % 2));
            content += buffer;
        }
        content += "S\n";
    }
    uLongf size = compressBound(static_cast<uLong>(content.size()));
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(content.data()),
             static_cast<uLong>(content.size()));
    packed.resize(size);
    std::string pdf = "%PDF-1.5\n";
    std::string offsets[4];
    auto add = [&](int i, const std::string& object) {
        char o[16];
        std::snprintf(o, sizeof o, "%010zu", pdf.size());
        offsets[i] = o;
        pdf += object;
    };
    add(0, "1 0 obj\n<</Type /Catalog /Pages 2 0 R>>\nendobj\n");
    add(1, "2 0 obj\n<</Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 600 600]>>\nendobj\n");
    add(2, "3 0 obj\n<</Type /Page /Parent 2 0 R /Contents 4 0 R>>\nendobj\n");
    add(3, "4 0 obj\n<</Length " + std::to_string(packed.size()) + " /Filter /FlateDecode>>\nstream\n" + packed +
               "\nendstream\nendobj\n");
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 5\n0000000000 65535 f \n";
    for (const std::string& o : offsets) pdf += o + " 00000 n \n";
    pdf += "trailer\n<</Size 5 /Root 1 0 R>>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    std::ofstream(path, std::ios::binary) << pdf;
    return path;
}

void BM_ReadVectorPdf(benchmark::State& state) {
    const std::string path = MakePdf(state.range(0));
    long elements = 0;
    double oursSeconds = 0;
    vtbench::RunAgainstPeer(
        state,
        [&] {
            oursSeconds += vtbench::Seconds([&] {
                CQoFig fig;
                CQoWendle w;
                w.Initialized = 1;
                w.DoLoad(path.c_str(), &fig, nullptr, CQoConverter::LoadPreview);
                CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
                elements = ctrl->GetRecordCount(ctrl->FindName(kStandardDtbName));
            });
        },
        [&] { vtbench::RunProgram({"mutool", "draw", "-F", "svg", "-o", "/dev/null", path}); });
    state.counters["records"] = static_cast<double>(elements);
    state.counters["records_per_s"] = oursSeconds > 0 ? static_cast<double>(elements) * static_cast<double>(state.iterations()) / oursSeconds : 0;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    fs::remove(path);
}

}  // namespace

BENCHMARK(BM_ReadVectorPdf)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv) {
    constexpr const char* kWorkers = "--curve_workers=";
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], kWorkers, std::strlen(kWorkers)) == 0)
            wendle::SetCurveWorkersForTesting(std::atoi(argv[i] + std::strlen(kWorkers)));
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
