// libs: Morvane
// An A0 sheet scanned at 400 dpi (one bit, CCITT group 4, 13244 x 18722 pixels) loaded
// and resized to 25 %, against ImageMagick's `convert -resize 25%` of the same file in the
// same run. The counter "ratio" is our time over ImageMagick's; the target is at most 1.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/a0_scan.h"
#include "cad/kernel/image/dib.h"
#include "cad/kernel/image/image_io.h"

namespace {

namespace fs = std::filesystem;
using bench::Seconds;

void BM_LoadAndResizeAgainstImageMagick(benchmark::State& state) {
    const std::string root = bench::Scratch("resize-bench");
    fs::create_directories(root);
    const std::string tiff = root + "/a0.tif";
    if (!bench::MakeA0Scan(root, tiff)) {
        state.SkipWithError("Ghostscript could not make the scan");
        return;
    }
    bench::WriteImageMagickPolicy(root);
    double ours = 0, theirs = 0;
    int round = 0;
    for (auto _ : state) {
        const auto runOurs = [&] {
            const auto start = std::chrono::steady_clock::now();
            HBITMAP bitmap = qoImageLoad(tiff.c_str(), nullptr);
            CQoDIB dib;
            bool ok = bitmap && dib.AttachBitmap(bitmap, 0) == 1;
            ok = ok && dib.DoResize(dib.GetWidth() / 4, dib.GetHeight() / 4, -1, 1) == 0;
            dib.DestroyDIB();
            if (bitmap) DeleteObject(bitmap);
            ours += Seconds(start);
            return ok;
        };
        const auto runTheirs = [&] {
            const auto start = std::chrono::steady_clock::now();
            const bool ok = std::system(("MAGICK_CONFIGURE_PATH=" + root + " convert " + tiff + " -resize 25% null: >/dev/null 2>&1").c_str()) == 0;
            theirs += Seconds(start);
            return ok;
        };
        // The two take turns at going first.
        const bool ok = round++ % 2 == 0 ? runOurs() && runTheirs() : runTheirs() && runOurs();
        if (!ok) {
            state.SkipWithError("the load, the resize or ImageMagick failed");
            break;
        }
    }
    fs::remove_all(root);
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_s"] = ours / n;
    state.counters["imagemagick_s"] = theirs / n;
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
}
BENCHMARK(BM_LoadAndResizeAgainstImageMagick)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

}  // namespace
