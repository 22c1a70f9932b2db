// libs: Tallis
// The vendor drawing model on large inputs (the hatches have wex_hatch_bench): 100,000
// survey points added to a drawing in ascending and in shuffled number order (the
// per-point time must not grow with the count); the group 4 TIFF encoding of a
// 10000 x 7000 one-bit image against `tiffcp -c g4` on the same pixels, and the turn of
// a one-bit image by 0.3 rad against ImageMagick's `convert -rotate`, both peers in the
// same run. Counters: "ratio" ours over the peer's time, "peak_rss_mb".
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numeric>
#include <random>
#include <string>

#include "bench/peer_ratio.h"
#include "bench/scratch.h"
#include "cad/vendor/model/wex_bitmaps.h"
#include "cad/vendor/model/wex_canvas.h"
#include "cad/vendor/model/wex_survey.h"
#include "cad/vendor/model/wex_tiff.h"
#include "platform/vcl/rtl/streams.h"

namespace {

using namespace tallis;

double PeakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

std::string Scratch(const std::string& Name) {
    return vtbench::ScratchPath("vt-wex-" + Name);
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

void BM_Group4Encode(benchmark::State& state) {
    TBitmap& b = LargeMono();
    const std::string plain = Scratch("plain.tif"), peerOut = Scratch("peer.tif"), oursOut = Scratch("ours.tif");
    // The peer's input: the same pixels, uncompressed.
    {
        std::ofstream pbm(Scratch("m.pbm"), std::ios::binary);
        pbm << "P4 " << b.GetWidth() << " " << b.GetHeight() << "\n";
        for (int y = 0; y < b.GetHeight(); ++y) {
            std::string row(reinterpret_cast<const char*>(b.ScanLine(y)), static_cast<std::size_t>((b.GetWidth() + 7) / 8));
            for (char& c : row) c = static_cast<char>(~c);  // PBM: 1 is black
            pbm << row;
        }
    }
    if (std::system(("pnmtotiff " + Scratch("m.pbm") + " > " + plain + " 2>/dev/null").c_str()) != 0) {
        state.SkipWithError("pnmtotiff failed");
        return;
    }
    std::int64_t bytes = 0;
    vtbench::RunAgainstPeer(
        state,
        [&] {
            platform::vcl::TMemoryStream s;
            SaveBitmapAsTiff(b, &s);
            bytes = s.GetSize();
        },
        [&] {
            if (std::system(("tiffcp -c g4 " + plain + " " + peerOut).c_str()) != 0) state.SkipWithError("tiffcp failed");
        });
    state.counters["ours_bytes"] = static_cast<double>(bytes);
    state.counters["peak_rss_mb"] = PeakRssMb();
    for (const std::string& f : {plain, peerOut, oursOut, Scratch("m.pbm")}) std::remove(f.c_str());
}
BENCHMARK(BM_Group4Encode)->Unit(benchmark::kMillisecond)->Iterations(3);

// ImageMagick's default policy here caps its pixel cache (256 MiB memory, 1 GiB disk),
// which a turned 10000 x 7000 image exceeds: both sides turn 5000 x 3500.
void BM_Rotate(benchmark::State& state) {
    const std::unique_ptr<TBitmap> image = Mono(5000, 3500);
    TBitmap& b = *image;
    const std::string in = Scratch("r.pbm"), out = Scratch("r_out.pbm");
    {
        std::ofstream pbm(in, std::ios::binary);
        pbm << "P4 " << b.GetWidth() << " " << b.GetHeight() << "\n";
        for (int y = 0; y < b.GetHeight(); ++y)
            pbm.write(reinterpret_cast<const char*>(b.ScanLine(y)), (b.GetWidth() + 7) / 8);
    }
    int width = 0;
    vtbench::RunAgainstPeer(
        state,
        [&] {
            auto r = RotateBitmap(b, 0xFFFFFF, 0.3);
            width = r->GetWidth();
        },
        [&] {
            // 0.3 rad in degrees; ImageMagick turns clockwise for positive angles.
            if (std::system(("convert " + in + " -background white -rotate -17.188733853924695 " + out).c_str()) != 0)
                state.SkipWithError("convert failed");
        });
    state.counters["width"] = width;
    state.counters["peak_rss_mb"] = PeakRssMb();
    std::remove(in.c_str());
    std::remove(out.c_str());
}
BENCHMARK(BM_Rotate)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
