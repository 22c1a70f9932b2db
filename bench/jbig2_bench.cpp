// libs: Brennick
// The JBIG2 decoder on an A0 sheet at 300 dpi (9933 x 14043 pixels) coded as one generic
// region (template 0, typical prediction) by the test encoder, against jbig2dec decoding
// the same file to PBM in the same run: both whole processes that read the file and
// decode it (ours is this program run for that side alone). Counters per side (ours,
// peer): "_ms" wall, "_cpu_ms" user and system, "_mb" peak resident; "ratio", "cpu_ratio",
// "mb_ratio" ours over jbig2dec's; "ours_ms_per_mpx", "peer_ms_per_mpx".
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <string>

#include "bench/a0_scan.h"
#include "bench/measured_run.h"
#include "cad/pdfimport/common/bitmap.h"
#include "cad/pdfimport/jbig2/jb2encoder_testing.h"
#include "cad/pdfimport/jbig2/wjbig2.h"

namespace {

constexpr int kWidth = 9933;
constexpr int kHeight = 14043;

// A drawing sheet as a scanner gives it: a frame, a grid of thin lines, circles, a
// block of hatching and a little noise.
void DrawSheet(Cwjb2bmp* b) {
    unsigned seed = 1;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            bool frame = x < 120 || x >= kWidth - 120 || y < 120 || y >= kHeight - 120;
            bool frameInside = x >= 140 && x < kWidth - 140 && y >= 140 && y < kHeight - 140;
            bool grid = (x % 400 < 4 || y % 400 < 4);
            int cx = x - kWidth / 2, cy = y - kHeight / 2;
            double r = std::sqrt(static_cast<double>(cx) * cx + static_cast<double>(cy) * cy);
            bool circles = std::fmod(r, 900.0) < 6.0;
            bool hatch = x > 6000 && x < 8000 && y > 2000 && y < 4000 && (x + y) % 40 < 3;
            seed = seed * 1103515245u + 12345u;
            bool noise = ((seed >> 16) & 0x3FF) == 0;
            if ((frame && !frameInside) || grid || circles || hatch || noise) b->SetPixel(x, y, 1);
        }
    }
}

const std::string& SheetFile() {
    static const std::string path = [] {
        const std::string folder = bench::Scratch("jbig2");
        std::system(("mkdir -p '" + folder + "'").c_str());
        std::unique_ptr<Cwjb2bmp> sheet(Cwjb2bmp::Make(kWidth, kHeight, nullptr, nullptr, nullptr));
        DrawSheet(sheet.get());
        const short atx[4] = {3, -3, 2, -2}, aty[4] = {-1, -1, -2, -2};
        Jb2TestStream stream;
        stream.PageInfo(0, kWidth, kHeight);
        stream.Segment(1, 38, {}, 1, Jb2TestGenericRegion(*sheet, 0, 0, 0, 0, 1, atx, aty));
        stream.End(2);
        const std::string file = folder + "/sheet.jb2";
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(stream.Bytes().data()), static_cast<std::streamsize>(stream.Bytes().size()));
        return file;
    }();
    return path;
}

// Our side as a process of its own: the file read and decoded, the page taken out.
bool DecodeFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    Cwjbig2 front;
    if (bytes.empty() ||
        front.Decode(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size())) != 0)
        return false;
    Cwbmp page;
    front.GetPageBitmap(1, &page);
    benchmark::DoNotOptimize(page.GetBits());
    return true;
}

void BM_Jbig2GenericA0(benchmark::State& state) {
    const std::string& file = SheetFile();
    const std::string out = file + ".pbm";
    vtbench::Side ours("ours"), peer("peer");
    bool oursFirst = true;
    for (auto _ : state) {
        if (oursFirst) ours.Add(vtbench::RunOwnSide("jbig2-decode", file));
        peer.Add(vtbench::RunMeasured({"jbig2dec", "-q", "-t", "pbm", "-o", out, file}));
        if (!oursFirst) ours.Add(vtbench::RunOwnSide("jbig2-decode", file));
        oursFirst = !oursFirst;
    }
    if (!ours.ok) {
        state.SkipWithError("decoding failed");
        return;
    }
    ours.Report(state);
    if (peer.ok) {
        peer.Report(state);
        vtbench::ReportRatios(state, ours, peer);
    }
    const double megapixels = static_cast<double>(kWidth) * kHeight / 1e6;
    state.counters["ours_ms_per_mpx"] = ours.MeanSeconds() * 1e3 / megapixels;
    state.counters["peer_ms_per_mpx"] = peer.MeanSeconds() * 1e3 / megapixels;
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    state.counters["coded_kb"] = static_cast<double>(in.tellg()) / 1024.0;
}
BENCHMARK(BM_Jbig2GenericA0)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

const vtbench::OwnSide kDecode("jbig2-decode", DecodeFile);

}  // namespace
