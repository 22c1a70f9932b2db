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

#include "cad/kernel/image/dib.h"
#include "cad/kernel/image/image_io.h"

namespace {

namespace fs = std::filesystem;

std::string Scratch() {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/vt-resize-bench-" + std::to_string(getpid());
}

// Ghostscript's group 4 device renders a grid of lines and a circle on an A0 page.
bool MakeScan(const std::string& folder, const std::string& tiff) {
    const std::string ps = folder + "/plan.ps";
    std::ofstream(ps) << "%!PS\n<< /PageSize [2384 3370] >> setpagedevice\n4 setlinewidth\n"
                         "0 1 28 { /i exch def 100 i 80 mul add 100 moveto 100 i 80 mul add 3200 lineto stroke } for\n"
                         "0 1 38 { /i exch def 100 100 i 80 mul add moveto 2300 100 i 80 mul add lineto stroke } for\n"
                         "12 setlinewidth 1200 1700 600 0 360 arc stroke\nshowpage\n";
    return std::system(("gs -q -dNOPAUSE -dBATCH -sDEVICE=tiffg4 -r400 -sOutputFile=" + tiff + " " + ps +
                        " >/dev/null 2>&1")
                           .c_str()) == 0;
}

double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_LoadAndResizeAgainstImageMagick(benchmark::State& state) {
    const std::string root = Scratch();
    fs::create_directories(root);
    const std::string tiff = root + "/a0.tif";
    if (!MakeScan(root, tiff)) {
        state.SkipWithError("Ghostscript could not make the scan");
        return;
    }
    // Debian's ImageMagick refuses sides above 16000 pixels by its policy: a policy of
    // the run's own lets it read the sheet.
    std::ofstream(root + "/policy.xml")
        << "<policymap><policy domain=\"resource\" name=\"width\" value=\"128KP\"/>"
           "<policy domain=\"resource\" name=\"height\" value=\"128KP\"/>"
           "<policy domain=\"resource\" name=\"area\" value=\"4GP\"/>"
           "<policy domain=\"resource\" name=\"memory\" value=\"8GiB\"/>"
           "<policy domain=\"resource\" name=\"disk\" value=\"16GiB\"/></policymap>\n";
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
