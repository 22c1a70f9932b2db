// libs: InspectorApp PlatformImaging
// The first paint of a 24-megapixel photo (6000 x 4000, made by ImageMagick) in the
// picture confirm view at fit, 1000 x 700 pixels on the offscreen screen, against
// libjpeg-turbo's `djpeg -scale 1/8` of the same file in the same run. The counter
// "ratio" is our time over djpeg's; the target is at most 2.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <QApplication>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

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

double Seconds(std::chrono::steady_clock::time_point Start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

QApplication& Application() {
    static int argc = 1;
    static char name[] = "photo_confirm_bench";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication app(argc, argv);
    return app;
}

void BM_FirstPaintAtFitAgainstDjpeg(benchmark::State& state) {
    Application();
    const std::string root = Scratch();
    fs::create_directories(root);
    const std::string photo = root + "/photo.jpg";
    if (!MakePhoto(photo)) {
        state.SkipWithError("ImageMagick could not make the photo");
        return;
    }
    auto view = std::make_unique<TPctConfirm>(nullptr);
    view->resize(1000, 700);
    view->show();
    QApplication::processEvents();
    double ours = 0, theirs = 0;
    int round = 0;
    for (auto _ : state) {
        const auto runOurs = [&] {
            const auto start = std::chrono::steady_clock::now();
            view->ReloadFile(photo);  // read again: nothing of the last paint is kept
            view->grab();
            ours += Seconds(start);
            return view->CachedJpegHalvings() >= 0;
        };
        const auto runTheirs = [&] {
            const auto start = std::chrono::steady_clock::now();
            const bool ok = std::system(("djpeg -scale 1/8 " + photo + " >/dev/null").c_str()) == 0;
            theirs += Seconds(start);
            return ok;
        };
        // The two take turns at going first.
        const bool ok = round++ % 2 == 0 ? runOurs() && runTheirs() : runTheirs() && runOurs();
        if (!ok) {
            state.SkipWithError("a decode failed");
            break;
        }
    }
    view.reset();
    fs::remove_all(root);
    if (theirs > 0) state.counters["ratio"] = ours / theirs;
    state.counters["ours_ms"] = 1000 * ours / std::max(1, round);
    state.counters["djpeg_ms"] = 1000 * theirs / std::max(1, round);
}
BENCHMARK(BM_FirstPaintAtFitAgainstDjpeg)->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace
