// libs: InspectorApp PlatformImaging
// The first paint of a 24-megapixel photo (6000 x 4000, made by ImageMagick) in the
// picture confirm view at fit, 1000 x 700 pixels on the offscreen screen, against
// libjpeg-turbo's `djpeg -scale 1/8` of the same file in the same run, both whole
// processes (ours is this program run for that side alone: the view made, shown and
// painted). Counters per side (ours, djpeg): "_ms" wall, "_cpu_ms" user and system, "_mb"
// peak resident; "ratio", "cpu_ratio", "mb_ratio" ours over djpeg's; the target is at most 2.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/measured_run.h"
#include "bench/scratch.h"
#include "desktop/inspector/app/pct_confirm.h"

namespace {

namespace fs = std::filesystem;

std::string Scratch() {
    return vtbench::ScratchPath("vt-photo-bench");
}

// A smooth picture with a grain of noise, as a camera gives: about 11 MB at quality 90.
bool MakePhoto(const std::string& Path) {
    return std::system(
               ("convert -size 1500x1000 -seed 5 plasma:fractal -resize 6000x4000! -attenuate 0.4 "
                "+noise Gaussian -quality 90 " +
                Path + " >/dev/null 2>&1")
                   .c_str()) == 0;
}

QApplication& Application() {
    static int argc = 1;
    static char name[] = "photo_confirm_bench";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication app(argc, argv);
    return app;
}

// Our side as a process of its own: the view made, shown and painted with the photo.
bool PaintAtFit(const std::string& photo) {
    Application();
    auto view = std::make_unique<TPctConfirm>(nullptr);
    view->resize(1000, 700);
    view->show();
    QApplication::processEvents();
    view->ReloadFile(photo);
    view->grab();
    return view->CachedJpegHalvings() >= 0;
}

void BM_FirstPaintAtFitAgainstDjpeg(benchmark::State& state) {
    const std::string root = Scratch();
    fs::create_directories(root);
    const std::string photo = root + "/photo.jpg";
    if (!MakePhoto(photo)) {
        state.SkipWithError("ImageMagick could not make the photo");
        return;
    }
    vtbench::Side ours("ours"), djpeg("djpeg");
    bool oursFirst = true;
    for (auto _ : state) {
        vtbench::InTurn(
            oursFirst, [&] { ours.Add(vtbench::RunOwnSide("paint", photo)); },
            [&] { djpeg.Add(vtbench::RunMeasured({"djpeg", "-scale", "1/8", photo})); });
        oursFirst = !oursFirst;
        if (!ours.ok || !djpeg.ok) {
            state.SkipWithError("a decode failed");
            break;
        }
    }
    fs::remove_all(root);
    vtbench::ReportPair(state, ours, djpeg);
}
BENCHMARK(BM_FirstPaintAtFitAgainstDjpeg)->Unit(benchmark::kMillisecond)->Iterations(6)->UseRealTime();

const vtbench::OwnSide kPaint("paint", PaintAtFit);

}  // namespace
