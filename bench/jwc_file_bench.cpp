// libs: Tallis
// A JWC drawing of 100,000 lines, 20,000 chained polyline segments, 10,000 arcs and
// 3,000 texts (the strings a JWC file can count): written by the JWC writer and read back
// by the JWC reader, each through a file in the temporary folder. The counter "records" is the records in the file;
// "peak_MB" is the process's peak resident size after the run.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/scratch.h"
#include "cad/wexformat/files/jwc_format.h"
#include "cad/wexformat/files/wex_file_ctrl.h"
#include "cad/wexformat/model/wex_canvas.h"
#include "cad/wexformat/model/wex_circle.h"
#include "cad/wexformat/model/wex_line.h"
#include "cad/wexformat/model/wex_polyline.h"
#include "cad/wexformat/model/wex_settings.h"
#include "cad/wexformat/model/wex_text.h"

namespace {

using namespace tallis;

// Both benchmarks build their drawing here, so they work on the same records. The counts are
// fixed, and Finish repeats them by hand.
void FillDrawing(TWexCanvas& Canvas) {
    Canvas.SetPaperSize(A1);
    for (int i = 0; i < 100000; ++i) {
        const TDataProps props{static_cast<std::uint8_t>(i % 16), static_cast<std::uint8_t>(i % 7), 1, 1, 0, 0};
        // Start points repeat every 4,000 lines, the least common multiple of 1000 and 800, so 25
        // lines share each place.
        const double y = (i % 1000) * 0.5;
        Canvas.AddData(std::make_unique<TWexLine>(props, MakeCood(i % 800, y, 0), MakeCood(i % 800 + 3, y + 2, 0),
                                                  nullptr, nullptr),
                       false);
    }
    // Eleven points give ten segments, so 2,000 polylines make the 20,000 segments that Finish
    // counts.
    for (int i = 0; i < 2000; ++i) {
        std::vector<TCood> points;
        for (int k = 0; k <= 10; ++k) points.push_back(MakeCood(k * 2.0, i * 0.3 + (k % 2), 0));
        Canvas.AddData(std::make_unique<TWexPolyline>(TDataProps{0, 1, 1, 2, 0, 0}, kPolyOpen, points), false);
    }
    TTextSeting setting;
    setting.Base.Height = 35;
    setting.Base.Width = 35;
    for (int i = 0; i < 10000; ++i) {
        const TCood c = MakeCood(100 + i % 500, 50 + i % 300, 0);
        Canvas.AddData(std::make_unique<TWexArc>(TDataProps{1, 0, 1, 1, 0, 0}, c, 2 + i % 5, 0.1, 2.5, 0, nullptr,
                                                 nullptr),
                       false);
        // The first 3,000 rounds add a text at the arc's own centre; later rounds add the arc
        // alone.
        if (i >= 3000) continue;
        Canvas.AddData(std::make_unique<TWexText>(TDataProps{2, 0, 1, 1, 0, 0}, c, "文字列" + std::to_string(i), setting,
                                                  0.2, 0),
                       false);
    }
}

void Finish(benchmark::State& State) {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // The sum is not taken from the canvas or the file: a changed loop in FillDrawing needs the
    // same change here.
    State.counters["records"] = 100000 + 20000 + 10000 + 3000;
    // Linux gives ru_maxrss in kilobytes. It is a high-water mark of the whole process, so it
    // includes FillDrawing, and a benchmark run second cannot show less than the first reached.
    State.counters["peak_MB"] = static_cast<double>(u.ru_maxrss) / 1024.0;
}

void BM_JwcWrite(benchmark::State& State) {
    // Set in both benchmarks, since a filter can run either one alone.
    LibraryMode = true;
    TWexCanvas canvas;
    FillDrawing(canvas);
    TWexFileCtrl ctrl;
    const std::string path = vtbench::ScratchPath("jwc_write_bench", ".jwc");
    for (auto _ : State) WriteJwcFile(ctrl, path, canvas);
    std::remove(path.c_str());
    Finish(State);
}
BENCHMARK(BM_JwcWrite)->Unit(benchmark::kMillisecond);

void BM_JwcRead(benchmark::State& State) {
    LibraryMode = true;
    const std::string path = vtbench::ScratchPath("jwc_read_bench", ".jwc");
    {
        // This scope frees the source drawing before the timed reads begin.
        TWexCanvas canvas;
        FillDrawing(canvas);
        TWexFileCtrl ctrl;
        WriteJwcFile(ctrl, path, canvas);
    }
    for (auto _ : State) {
        // Each pass reads into a new canvas, so the time includes building and destroying it and
        // the controller.
        TWexFileCtrl ctrl;
        TWexCanvas canvas;
        benchmark::DoNotOptimize(ReadJwcFile(ctrl, path, canvas));
    }
    std::remove(path.c_str());
    Finish(State);
}
BENCHMARK(BM_JwcRead)->Unit(benchmark::kMillisecond);

}  // namespace
