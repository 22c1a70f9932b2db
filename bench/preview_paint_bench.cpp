// libs: DesktopCommon
// The first paint of a scan preview: an A0 sheet scanned at 400 dpi (one bit, CCITT
// group 4) loaded as a TIFF preview graphic and drawn into 500 x 375 pixels, against
// ImageMagick's `convert -thumbnail 500x375` of the same file in the same run. The
// counter "ratio" is our time over ImageMagick's; the target is at most 1.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "bench/a0_scan.h"
#include "desktop/common/graphics/image_graphics.h"
#include "platform/gdi/dib_dc_testing.h"

namespace {

namespace fs = std::filesystem;

void BM_FirstPaintOfAnA0ScanAgainstImageMagickThumbnail(benchmark::State& state) {
    const std::string root = bench::Scratch("preview-bench");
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
            platform::gdi::testing::DibDc window(500, 375);
            const auto start = std::chrono::steady_clock::now();
            TGraphicTIFF preview;
            preview.LoadFromFile(tiff);
            vcl::TCanvas canvas(window.dc);
            canvas.StretchDraw(RECT{0, 0, 500, 375}, &preview);
            ours += bench::Seconds(start);
            // The grid's lines reach the window.
            return preview.Width() == 13244 && window.Count(RGB(255, 255, 255)) < 500 * 375;
        };
        const auto runTheirs = [&] {
            const auto start = std::chrono::steady_clock::now();
            const bool ok = std::system(("MAGICK_CONFIGURE_PATH=" + root + " convert " + tiff +
                                         " -thumbnail 500x375 null: >/dev/null 2>&1")
                                            .c_str()) == 0;
            theirs += bench::Seconds(start);
            return ok;
        };
        // The two take turns at going first.
        const bool ok = round++ % 2 == 0 ? runOurs() && runTheirs() : runTheirs() && runOurs();
        if (!ok) {
            state.SkipWithError("the preview or ImageMagick failed");
            break;
        }
    }
    fs::remove_all(root);
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_s"] = ours / n;
    state.counters["imagemagick_s"] = theirs / n;
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
}
BENCHMARK(BM_FirstPaintOfAnA0ScanAgainstImageMagickThumbnail)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

}  // namespace
