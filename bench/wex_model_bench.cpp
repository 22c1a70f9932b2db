// libs: Tallis
// The vendor drawing model on large inputs: a line hatch of a 1000 x 1000 mm square at
// 1 mm and a symbol hatch of the same square on a 5 mm grid; 100,000 survey points
// added to a drawing in ascending and in shuffled number order (the per-point time must
// not grow with the count); the group 4 TIFF encoding of a 10000 x 7000 one-bit image
// against `tiffcp -c g4` on the same pixels, and its turn by 0.3 rad against
// ImageMagick's `convert -rotate`, both peers in the same run. Counters: "ratio" ours
// over the peer's time, "peak_rss_mb".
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
#include "cad/vendor/model/wex_bitmaps.h"
#include "cad/vendor/model/wex_canvas.h"
#include "cad/vendor/model/wex_hatch.h"
#include "cad/vendor/model/wex_line.h"
#include "cad/vendor/model/wex_region.h"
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
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/vt-wex-" + Name + "-" + std::to_string(getpid());
}

const TDataProps kProps{0, 0, 1, 1, 0, 0};

TWexRegionList Square(double Side) {
    TWexRegionList ring;
    for (const TCood& p : {TCood{0, 0, 0}, TCood{0, Side, 0}, TCood{Side, Side, 0}, TCood{Side, 0, 0}, TCood{0, 0, 0}})
        ring.push_back(std::make_unique<TWexRegionPt>(p));
    return ring;
}

void BM_LineHatch(benchmark::State& state) {
    THatchStruct p;
    p.Kind = wex_1Line;
    p.LineCount = 1;
    p.Spacings[0] = 1;
    p.Angles[0] = 0.5;
    int lines = 0;
    for (auto _ : state) {
        auto h = TWexHatch::Create(kProps, Square(1000), p, "");
        lines = h->GetHatchLineCount();
        benchmark::DoNotOptimize(h);
    }
    state.counters["lines"] = lines;
    state.counters["peak_rss_mb"] = PeakRssMb();
}
BENCHMARK(BM_LineHatch)->Unit(benchmark::kMillisecond);

void BM_SymbolHatch(benchmark::State& state) {
    THatchStruct p;
    p.Kind = wex_Symbol;
    p.BasePoints[1] = {1, 1, 0};
    p.Spacings = {5, 5, 0, 0};
    p.Angles = {0, 0, 1.5707963267948966, 0};
    int figures = 0;
    for (auto _ : state) {
        THatchSymbols symbols;
        symbols.Extent.TopLeft = {0, 2, 0};
        symbols.Extent.BottomRight = {2, 0, 0};
        symbols.Figures.push_back(std::make_unique<TWexLine>(kProps, TCood{0, 1, 0}, TCood{2, 1, 0}, nullptr, nullptr));
        symbols.Figures.push_back(std::make_unique<TWexLine>(kProps, TCood{1, 0, 0}, TCood{1, 2, 0}, nullptr, nullptr));
        auto h = TWexHatch::CreateFromSymbols(kProps, Square(1000), &symbols, p, "S");
        figures = h->GetHatchLineCount();
        benchmark::DoNotOptimize(h);
    }
    state.counters["figures"] = figures;
    state.counters["peak_rss_mb"] = PeakRssMb();
}
BENCHMARK(BM_SymbolHatch)->Unit(benchmark::kMillisecond);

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

// 10000 x 7000, one bit: stripes and blocks, so that the coder has edges to code.
TBitmap& LargeMono() {
    static TBitmap* b = [] {
        auto* m = new TBitmap();
        m->SetPixelFormat(platform::vcl::pf1bit);
        m->SetSize(10000, 7000);
        for (int y = 0; y < m->GetHeight(); ++y) {
            BYTE* row = m->ScanLine(y);
            for (int x = 0; x < m->GetWidth() / 8; ++x)
                row[x] = static_cast<BYTE>(((x / 40 + y / 300) % 3 == 0) ? 0x00 : (y % 97 < 3 ? 0xF0 : 0xFF));
        }
        return m;
    }();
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

void BM_Rotate(benchmark::State& state) {
    TBitmap& b = LargeMono();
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
