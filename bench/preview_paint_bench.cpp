// libs: DesktopCommon
// The first paint of a scan preview: an A0 sheet scanned at 400 dpi (one bit, CCITT
// group 4) loaded as a TIFF preview graphic and drawn into 500 x 375 pixels, against
// ImageMagick's `convert -thumbnail 500x375` of the same file in the same run, both whole
// processes through the peak probe (ours is this program run for that side alone), taking
// turns at going first. Counters per side (ours, imagemagick): "_ms" wall, "_cpu_ms" user
// and system, "_mb" peak resident; "ratio" our time over ImageMagick's (the target is at
// most 1), "cpu_ratio", "mb_ratio".
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/a0_scan.h"
#include "desktop/common/graphics/image_graphics.h"
#include "platform/gdi/dib_dc_testing.h"

namespace {

namespace fs = std::filesystem;

bool PaintPreview(const std::string& tiff) {
    platform::gdi::testing::DibDc window(500, 375);
    TGraphicTIFF preview;
    preview.LoadFromFile(tiff);
    vcl::TCanvas canvas(window.dc);
    canvas.StretchDraw(RECT{0, 0, 500, 375}, &preview);
    // The grid's lines reach the window.
    return preview.Width() == 13244 && window.Count(RGB(255, 255, 255)) < 500 * 375;
}

void BM_FirstPaintOfAnA0ScanAgainstImageMagickThumbnail(benchmark::State& state) {
    const std::string root = bench::Scratch("preview-bench");
    fs::create_directories(root);
    const std::string tiff = root + "/a0.tif";
    if (!bench::MakeA0Scan(root, tiff)) {
        state.SkipWithError("Ghostscript could not make the scan");
        return;
    }
    bench::WriteImageMagickPolicy(root);
    bench::RaceImageMagick(state, "preview", root, tiff, {"-thumbnail", "500x375", "null:"},
                           "the preview or ImageMagick failed");
    fs::remove_all(root);
}
BENCHMARK(BM_FirstPaintOfAnA0ScanAgainstImageMagickThumbnail)
    ->Unit(benchmark::kSecond)
    ->Iterations(3)
    ->UseRealTime();

const vtbench::OwnSide kPreview("preview", PaintPreview);

}  // namespace
