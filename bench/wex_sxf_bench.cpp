// libs: Tallis
// A vendor drawing of N mixed figures (lines, circles, arcs, polylines, texts) read,
// written as SFC, read back and written as a vendor file again: the conversion the
// converter front runs both ways. Time per round and peak memory; 400k figures should
// take at most 2.2 times as long as 200k.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/scratch.h"
#include "cad/wexformat/files/tallis_exports.h"
#include "cad/wexformat/files/wex_file_ctrl.h"
#include "cad/wexformat/files/wex_format.h"
#include "cad/wexformat/files/wex_sxf.h"
#include "cad/wexformat/model/wex_canvas.h"
#include "cad/wexformat/model/wex_circle.h"
#include "cad/wexformat/model/wex_line.h"
#include "cad/wexformat/model/wex_polyline.h"
#include "cad/wexformat/model/wex_settings.h"
#include "cad/wexformat/model/wex_text.h"

namespace {

using namespace tallis;

// The drawings and their conversions, removed when the run ends.
const std::string& Folder() {
    // A function-local static, so the folder is made on the first call and lasts until the process
    // exits, when the destructor removes it. The path ends in a slash, so callers append bare file
    // names.
    static const struct Scratch {
        std::string path = vtbench::ScratchFolder("wex_sxf_bench") + "/";
        ~Scratch() {
            // With an error code remove_all reports a failure instead of throwing, and an
            // exception leaving a destructor would end the process.
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } scratch;
    return scratch.path;
}

void MakeDrawing(int N, const std::string& Path) {
    TWexFileCtrl ctrl;
    TWexCanvas canvas;
    canvas.SetGroupScale(0, 0.01);
    TTextSeting setting;
    setting.Base = TCharSetBase{1, 25, 25, 0, "ＭＳ ゴシック", 0};
    for (int i = 0; i < N; ++i) {
        // The kind of figure repeats every 5, so the i % 10 value takes only two values per kind
        // (0 and 5 for lines), while the cycles of 6 and 7 run through all their values for each
        // kind.
        const TDataProps props{0, static_cast<std::uint8_t>(i % 10), 1, static_cast<std::uint8_t>(1 + i % 6),
                               (i % 7) * 0x202020, 0};
        // Rows of 1000 figures: the integer division picks the row, so i = 2500 lands at x = 500 *
        // 0.8 = 400 and y = 2 * 0.5 = 1.
        const double x = (i % 1000) * 0.8, y = (i / 1000) * 0.5;
        switch (i % 5) {
        case 0:
            canvas.AddData(std::make_unique<TWexLine>(props, MakeCood(x, y, 0), MakeCood(x + 3, y + 1, 0), nullptr,
                                                      nullptr),
                           false);
            break;
        case 1:
            // The radius is 0.5, 1.5 or 2.5; i = 1 gives 1.5.
            canvas.AddData(std::make_unique<TWexCircle>(props, MakeCood(x, y, 0), 0.5 + i % 3), false);
            break;
        case 2:
            canvas.AddData(std::make_unique<TWexArc>(props, MakeCood(x, y, 0), 1.5, 0.2, 2.5, 0, nullptr, nullptr),
                           false);
            break;
        case 3: {
            const TCood pts[] = {{x, y, 0}, {x + 1, y + 2, 0}, {x + 2, y, 0}, {x + 3, y + 1, 0}};
            canvas.AddData(std::make_unique<TWexPolyline>(props, kPolyOpen, pts), false);
            break;
        }
        default:
            canvas.AddData(std::make_unique<TWexText>(props, MakeCood(x, y, 0), "No." + std::to_string(i), setting, 0, 0),
                           false);
            break;
        }
    }
    WriteWexFile(ctrl, Path, canvas, 1);
}

void BM_WexSfcWex(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string dir = Folder();
    const std::string wex = dir + "in_" + std::to_string(n) + ".wex";
    // Made ahead of the timed loop, so building the drawing is not counted in the time per round.
    if (!std::filesystem::exists(wex)) MakeDrawing(n, wex);
    LibraryMode = true;
    TExportOptions options{};
    options.SheetGroup = 15;
    std::strcpy(options.SxfVersion, "3.1");
    for (auto _ : state) {
        TWexFileCtrl ctrl;
        {
            // The inner block destroys the source drawing before the SFC is read back, so the two
            // canvases never add up in the peak.
            TWexCanvas canvas;
            ReadWexFile(ctrl, wex, canvas, 1);
            WriteSxfFile(ctrl, dir + "out.sfc", canvas, 1, options, fkSfc);
        }
        TWexCanvas back;
        ReadSxfFile(ctrl, dir + "out.sfc", back, 1, fkSfc);
        WriteWexFile(ctrl, dir + "out.wex", back, 1);
        benchmark::DoNotOptimize(back.GetDataCount());
    }
    state.counters["figures"] = n;
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // ru_maxrss is in KiB on Linux and is the high-water mark of the whole process, MakeDrawing
    // included.
    state.counters["peak_MB"] = static_cast<double>(u.ru_maxrss) / 1024.0;
}
// The smaller size goes first because the peak never falls: after a 400k run, the 200k figure
// would repeat the larger one.
BENCHMARK(BM_WexSfcWex)->Arg(200000)->Arg(400000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
