// libs: Tallis
// The vendor drawing model on large inputs (the hatches have wex_hatch_bench): 100,000
// survey points added to a drawing in ascending and in shuffled number order (the
// per-point time must not grow with the count); the group 4 TIFF encoding of a
// 10000 x 7000 one-bit image against `tiffcp -c g4` on the same pixels, and the turn of
// a one-bit image by 0.3 rad against ImageMagick's `convert -rotate`, both peers in the
// same run; each pair runs as whole processes through the peak probe on the same pixels
// (ours is this program run for that side alone), taking turns at going first: read
// uncompressed (tiffcp from a TIFF, ours from the PBM it was made of) and written as a
// group 4 TIFF; a PBM read, turned and written. Counters of the pairs per side (ours,
// peer): "_ms" wall, "_cpu_ms" user and system, "_mb" peak resident; "ratio", "cpu_ratio",
// "mb_ratio" ours over the peer's; "ours_bytes" and "peer_bytes" the encoded files; the
// survey points report "peak_rss_mb", the benchmark's own peak.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <random>
#include <string>

#include "bench/measured_run.h"
#include "bench/scratch.h"
#include "cad/wexformat/model/wex_bitmaps.h"
#include "cad/wexformat/model/wex_canvas.h"
#include "cad/wexformat/model/wex_survey.h"
#include "cad/wexformat/model/wex_tiff.h"
#include "platform/vcl/rtl/streams.h"

namespace {

using namespace tallis;

double PeakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

const TDataProps kProps{0, 0, 1, 1, 0, 0};

// Arg 0: count; arg 1: 0 ascending, 1 shuffled.
void BM_SurveyPoints(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<std::int32_t> numbers(static_cast<std::size_t>(n));
    std::iota(numbers.begin(), numbers.end(), 1);
    if (state.range(1)) std::shuffle(numbers.begin(), numbers.end(), std::mt19937(5));
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::unique_ptr<TWexSurvey>> points;
        points.reserve(numbers.size());
        for (std::int32_t k : numbers) {
            TSurveyPtStruct r;
            r.Number = k;
            r.Position = {k * 0.01, k * 0.02, 0};
            points.push_back(TWexSurvey::Create(TDataProps{0, 0, 127, 1, 0, 0}, r, nullptr, false));
        }
        auto canvas = std::make_unique<TWexCanvas>();
        state.ResumeTiming();
        for (auto& p : points) canvas->AddData(std::move(p), false);
        benchmark::DoNotOptimize(canvas->FindSurveyPoint(0, n / 3));
        state.PauseTiming();
        canvas.reset();
        state.ResumeTiming();
    }
    state.counters["ns_per_point"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["peak_rss_mb"] = PeakRssMb();
}
BENCHMARK(BM_SurveyPoints)->Args({10000, 0})->Args({100000, 0})->Args({10000, 1})->Args({100000, 1})->Unit(benchmark::kMillisecond);

// One bit: stripes and blocks, so that the coder has edges to code.
std::unique_ptr<TBitmap> Mono(int Width, int Height) {
    auto m = std::make_unique<TBitmap>();
    m->SetPixelFormat(platform::vcl::pf1bit);
    m->SetSize(Width, Height);
    for (int y = 0; y < m->GetHeight(); ++y) {
        BYTE* row = m->ScanLine(y);
        for (int x = 0; x < m->GetWidth() / 8; ++x)
            row[x] = static_cast<BYTE>(((x / 40 + y / 300) % 3 == 0) ? 0x00 : (y % 97 < 3 ? 0xF0 : 0xFF));
    }
    return m;
}

TBitmap& LargeMono() {
    static const std::unique_ptr<TBitmap> b = Mono(10000, 7000);
    return *b;
}

// The image as a binary PBM, whose 1 is black where the bitmap's is white.
void WritePbm(TBitmap& b, const std::string& path) {
    std::ofstream pbm(path, std::ios::binary);
    pbm << "P4 " << b.GetWidth() << " " << b.GetHeight() << "\n";
    std::string row;
    for (int y = 0; y < b.GetHeight(); ++y) {
        row.assign(reinterpret_cast<const char*>(b.ScanLine(y)), static_cast<std::size_t>((b.GetWidth() + 7) / 8));
        for (char& c : row) c = static_cast<char>(~c);
        pbm << row;
    }
}

// A binary PBM as WritePbm writes it; null when the file is not one.
std::unique_ptr<TBitmap> ReadPbm(const std::string& path) {
    std::ifstream pbm(path, std::ios::binary);
    std::string magic;
    int width = 0, height = 0;
    if (!(pbm >> magic >> width >> height) || magic != "P4" || width <= 0 || height <= 0) return nullptr;
    pbm.get();
    auto b = std::make_unique<TBitmap>();
    b->SetPixelFormat(platform::vcl::pf1bit);
    b->SetSize(width, height);
    for (int y = 0; y < height; ++y) {
        BYTE* row = b->ScanLine(y);
        if (!pbm.read(reinterpret_cast<char*>(row), (width + 7) / 8)) return nullptr;
        for (int x = 0; x < (width + 7) / 8; ++x) row[x] = static_cast<BYTE>(~row[x]);
    }
    return b;
}

std::uintmax_t FileBytes(const std::string& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    return error ? 0 : size;
}

// Our side of the encoding as a process of its own: the folder's uncompressed pixels read
// and written as a group 4 TIFF, as tiffcp does. They are read from the PBM, whose rows
// are the bitmap's: the TIFF reader takes every kind of TIFF through RGBA pixels, which
// would time that conversion instead of the coder.
bool EncodeGroup4(const std::string& folder) {
    const std::unique_ptr<TBitmap> image = ReadPbm(folder + "/m.pbm");
    if (!image) return false;
    SaveBitmapAsTiffFile(*image, folder + "/ours.tif");
    return true;
}

void BM_Group4Encode(benchmark::State& state) {
    TBitmap& b = LargeMono();
    const std::string folder = vtbench::ScratchFolder("vt-wex-model");
    const std::string plain = folder + "/plain.tif", peerOut = folder + "/peer.tif", pbmPath = folder + "/m.pbm";
    // The input of both: the same pixels uncompressed, as a PBM and as a TIFF made of it.
    WritePbm(b, pbmPath);
    if (!vtbench::RunMeasured({"pnmtotiff", pbmPath}, plain).ok) {
        state.SkipWithError("pnmtotiff failed");
        return;
    }
    vtbench::Side ours("ours"), peer("peer");
    bool oursFirst = true;
    for (auto _ : state) {
        vtbench::InTurn(
            oursFirst, [&] { ours.Add(vtbench::RunOwnSide("encode", folder)); },
            [&] { peer.Add(vtbench::RunMeasured({"tiffcp", "-c", "g4", plain, peerOut})); });
        oursFirst = !oursFirst;
        if (!ours.ok || !peer.ok) {
            state.SkipWithError(!ours.ok ? "our encoding failed" : "tiffcp failed");
            break;
        }
    }
    vtbench::ReportPair(state, ours, peer);
    state.counters["ours_bytes"] = static_cast<double>(FileBytes(folder + "/ours.tif"));
    state.counters["peer_bytes"] = static_cast<double>(FileBytes(peerOut));
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_Group4Encode)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Our side of the turn as a process of its own: the folder's PBM read, turned and written.
bool Rotate(const std::string& folder) {
    const std::unique_ptr<TBitmap> image = ReadPbm(folder + "/r.pbm");
    if (!image) return false;
    auto turned = RotateBitmap(*image, 0xFFFFFF, 0.3);
    WritePbm(*turned, folder + "/r_ours.pbm");
    return turned->GetWidth() > image->GetWidth();
}

// ImageMagick's default policy here caps its pixel cache (256 MiB memory, 1 GiB disk),
// which a turned 10000 x 7000 image exceeds: both sides turn 5000 x 3500.
void BM_Rotate(benchmark::State& state) {
    const std::string folder = vtbench::ScratchFolder("vt-wex-model");
    WritePbm(*Mono(5000, 3500), folder + "/r.pbm");
    vtbench::Side ours("ours"), peer("peer");
    bool oursFirst = true;
    for (auto _ : state) {
        vtbench::InTurn(
            oursFirst, [&] { ours.Add(vtbench::RunOwnSide("rotate", folder)); },
            // 0.3 rad in degrees; ImageMagick turns clockwise for positive angles.
            [&] {
                peer.Add(vtbench::RunMeasured({"convert", folder + "/r.pbm", "-background", "white", "-rotate",
                                               "-17.188733853924695", folder + "/r_peer.pbm"}));
            });
        oursFirst = !oursFirst;
        if (!ours.ok || !peer.ok) {
            state.SkipWithError(!ours.ok ? "our turn failed" : "convert failed");
            break;
        }
    }
    vtbench::ReportPair(state, ours, peer);
    const std::unique_ptr<TBitmap> turned = ReadPbm(folder + "/r_ours.pbm");
    state.counters["width"] = turned ? turned->GetWidth() : 0;
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_Rotate)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

const vtbench::OwnSide kEncode("encode", EncodeGroup4);
const vtbench::OwnSide kRotate("rotate", Rotate);

}  // namespace

BENCHMARK_MAIN();
