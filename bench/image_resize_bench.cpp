// libs: Morvane
// An A0 sheet scanned at 400 dpi (one bit, CCITT group 4, 13244 x 18722 pixels) loaded
// and resized to 25 %, against ImageMagick's `convert -resize 25%` of the same file in the
// same run, both whole processes (ours is this program run for that side alone).
// Counters per side (ours, imagemagick): "_ms" wall, "_cpu_ms" user and system, "_mb"
// peak resident; "ratio", "cpu_ratio", "mb_ratio" ours over ImageMagick's; the target is
// at most 1 in wall time.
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

bool LoadAndResize(const std::string& tiff) {
    HBITMAP bitmap = qoImageLoad(tiff.c_str(), nullptr);
    CQoDIB dib;
    bool ok = bitmap && dib.AttachBitmap(bitmap, 0) == 1;
    ok = ok && dib.DoResize(dib.GetWidth() / 4, dib.GetHeight() / 4, -1, 1) == 0;
    dib.DestroyDIB();
    if (bitmap) DeleteObject(bitmap);
    return ok;
}

void BM_LoadAndResizeAgainstImageMagick(benchmark::State& state) {
    const std::string root = bench::Scratch("resize-bench");
    fs::create_directories(root);
    const std::string tiff = root + "/a0.tif";
    if (!bench::MakeA0Scan(root, tiff)) {
        state.SkipWithError("Ghostscript could not make the scan");
        return;
    }
    bench::WriteImageMagickPolicy(root);
    bench::RaceImageMagick(state, "resize", root, tiff, {"-resize", "25%", "null:"},
                           "the load, the resize or ImageMagick failed");
    fs::remove_all(root);
}
BENCHMARK(BM_LoadAndResizeAgainstImageMagick)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

const vtbench::OwnSide kResize("resize", LoadAndResize);

}  // namespace
