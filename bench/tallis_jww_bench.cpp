// libs: Tallis
// The vendor drawing library's JWW reader and writer on a drawing of 100,000 lines and
// 5,000 filled squares (each written as two solids of one curve, merged again when read),
// with the peak resident size of the process.
#include <sys/resource.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bench/scratch.h"
#include "cad/wexformat/files/wex_file_ctrl.h"
#include "cad/wexformat/files/wex_jww.h"
#include "cad/wexformat/model/wex_canvas.h"
#include "cad/wexformat/model/wex_fillarea.h"
#include "cad/wexformat/model/wex_line.h"
#include "cad/wexformat/model/wex_region.h"
#include "platform/vcl/brush.h"

namespace {

// Times reading and writing of the same generated canvas. Fill builds it; the read side gets it
// from a file that DrawingPath writes once, while the write side fills its own canvas and
// overwrites one output file. The peak is a high-water mark of the process, so a later benchmark's
// figure includes what earlier ones used.
double PeakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

std::string TempPath(const char* Name) {
    return vtbench::ScratchPath("tallis-jww-bench", Name);
}

void Fill(tallis::TWexCanvas& Canvas) {
    using namespace tallis;
    Canvas.SetPaperSize(A1);
    for (int i = 0; i < 100000; ++i) {
        const TDataProps props{static_cast<std::uint8_t>(i % 4), static_cast<std::uint8_t>(i % 16), 1,
                               static_cast<std::uint8_t>(1 + i % 6), 0, 0};
        const double x = (i % 400) * 2.0, y = (i / 400) * 2.0;
        Canvas.AddData(std::make_unique<TWexLine>(props, MakeCood(x, y, 0), MakeCood(x + 1.5, y + 1, 0), nullptr,
                                                  nullptr),
                       false);
    }
    platform::vcl::TBrush brush;
    brush.Color = 0x00C0C0;
    for (int i = 0; i < 5000; ++i) {
        const double x = (i % 100) * 8.0, y = (i / 100) * 8.0;
        TWexRegionList ring;
        // Four corners in order round the square, without repeating the first. Square 101 spans
        // (8, 8) to (13, 13), which leaves a gap of 3 to the next.
        for (const TCood& p : {MakeCood(x, y, 0), MakeCood(x, y + 5, 0), MakeCood(x + 5, y + 5, 0), MakeCood(x + 5, y, 0)})
            ring.push_back(std::make_unique<TWexRegionPt>(p));
        Canvas.AddData(TWexFillArea::Create(TDataProps{0, 1, 1, 255, 0, 0}, ring, &brush, "s", kFillOrdinary, 0),
                       false);
    }
}

// The first call writes the file; the read benchmark makes that call before its loop, so the
// writing is not timed.
const std::string& DrawingPath() {
    static const std::string path = [] {
        const std::string p = TempPath(".jww");
        tallis::TWexFileCtrl ctrl;
        tallis::TWexCanvas canvas;
        Fill(canvas);
        tallis::WriteJwwFile(ctrl, p, canvas);
        return p;
    }();
    return path;
}

void BM_ReadJww(benchmark::State& state) {
    const std::string& path = DrawingPath();
    std::size_t figures = 0;
    for (auto _ : state) {
        // Control and canvas live inside the loop, so each pass reads into an empty canvas and its
        // destruction is timed too.
        tallis::TWexFileCtrl ctrl;
        tallis::TWexCanvas canvas;
        if (tallis::ReadJwwFile(ctrl, path, canvas) != 0) state.SkipWithError("not read");
        figures = static_cast<std::size_t>(canvas.GetDataCount());
    }
    state.counters["figures"] = static_cast<double>(figures);
    state.counters["peak_rss_mb"] = PeakRssMb();
}
BENCHMARK(BM_ReadJww)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WriteJww(benchmark::State& state) {
    tallis::TWexCanvas canvas;
    Fill(canvas);
    const std::string path = TempPath("-out.jww");
    for (auto _ : state) {
        tallis::TWexFileCtrl ctrl;
        tallis::WriteJwwFile(ctrl, path, canvas);
    }
    std::remove(path.c_str());
    state.counters["peak_rss_mb"] = PeakRssMb();
}
BENCHMARK(BM_WriteJww)->Unit(benchmark::kMillisecond)->Iterations(3);

// Deletes the drawing at program exit. The path is built anew because the static string in
// DrawingPath, constructed later than this object, is already destroyed by then.
struct TRemoveDrawing {
    ~TRemoveDrawing() { std::remove(TempPath(".jww").c_str()); }
} removeDrawing;

}  // namespace
