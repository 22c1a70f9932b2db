// libs: Wendle Morvane Platform z
// The PDF converter's reader on vector pages of 10^5 and 10^6 path operators (moves,
// lines and curves, stroked in runs of ten segments, Flate-compressed), against
// `mutool draw -F svg` on the same file in the same run. Both sides are whole processes
// started through the peak probe, alternately: ours is this program reading the file in a
// child of its own (`wendle_read_bench --read FILE`, which prints the record count; with
// `--cells` after it also a sum of the element store's cells, to compare two builds' stores).
// Counters, each ours, the peer's and ours over the
// peer's: wall time (ours_ms, peer_ms, ratio), processor time of the whole process, user
// and system (ours_cpu_ms, peer_cpu_ms, cpu_ratio), and peak resident memory (ours_mb,
// peer_mb, mb_ratio); records: the records of the element store after the read (curves
// become polylines, whose points run over several records).
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/measured_run.h"
#include "bench/scratch.h"
#include "cad/converters/pdf/wendle.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"

namespace {

namespace fs = std::filesystem;

std::string g_self;  // this program, for the child that reads

// A one-page PDF whose content holds `operators` path operators.
std::string MakePdf(long operators) {
    const std::string path = vtbench::ScratchPath("wendle_read_bench", "-" + std::to_string(operators) + ".pdf");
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

// The child's side: reads the file into a figure and prints "records N", with `cells`
// followed by " cells SUM", an Adler-32 of the cells of the element store in order.
int ReadOne(const char* path, bool cells) {
    CQoFig fig{-1, DefaultFigServices()};
    CQoWendle w;
    w.Initialized = 1;
    if (w.DoLoad(path, &fig, nullptr, CQoConverter::LoadPreview) != 1) return 1;
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    const int no = ctrl->FindName(kStandardDtbName);
    const CQoDtb* dtb = ctrl->GetCPtr(no);
    if (dtb == nullptr) return 1;
    std::printf("records %ld", ctrl->GetRecordCount(no));
    if (cells) {
        uLong sum = adler32(0, nullptr, 0);
        for (std::uint32_t n = 1; n <= dtb->GetRecordCount(); ++n)
            sum = adler32(sum, reinterpret_cast<const Bytef*>(dtb->GetCPtr(n)), sizeof(CellRecord));
        std::printf(" cells %08lx", sum);
    }
    std::printf("\n");
    return 0;
}

void BM_ReadVectorPdf(benchmark::State& state) {
    const std::string path = MakePdf(state.range(0));
    const std::string printed = vtbench::ScratchPath("wendle_read_bench", ".out");
    vtbench::Side ours("ours"), peer("peer");
    long records = 0;
    bool oursFirst = true;
    for (auto _ : state) {
        vtbench::InTurn(
            oursFirst,
            [&] {
                const vtbench::Measured r = vtbench::RunMeasured({g_self, "--read", path}, printed);
                if (!r.ok) state.SkipWithError("the reading child failed");
                ours.Add(r);
                std::string word;
                std::ifstream(printed) >> word >> records;
            },
            [&] {
                const vtbench::Measured r =
                    vtbench::RunMeasured({"/usr/bin/mutool", "draw", "-F", "svg", "-o", "/dev/null", path});
                if (!r.ok) state.SkipWithError("mutool failed");
                peer.Add(r);
            });
        oursFirst = !oursFirst;
    }
    vtbench::ReportPair(state, ours, peer);
    state.counters["records"] = static_cast<double>(records);
    fs::remove(printed);
    fs::remove(path);
}

}  // namespace

BENCHMARK(BM_ReadVectorPdf)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();

int main(int argc, char** argv) {
    if ((argc == 3 || (argc == 4 && std::strcmp(argv[3], "--cells") == 0)) && std::strcmp(argv[1], "--read") == 0)
        return ReadOne(argv[2], argc == 4);
    g_self = fs::absolute(argv[0]).string();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
