// libs: Brennick
// The conversion passes on the synthetic A1 page of 200,000 segments, against converting
// that page in the same run. Each iteration converts the page, then runs the passes one
// by one on it with the settings file's defaults. Counters: "convert_ms", "passes_ms" and
// one "<pass>_ms" per pass, "ratio" (passes over converting), "shapes" (after the
// passes), "peak_rss_mb".
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/pdf_a1_page.h"
#include "cad/pdfimport/figure/sysfont.h"
#include "cad/pdfimport/pdf/cidmap.h"
#include "cad/pdfimport/pipeline/cnvclip.h"
#include "cad/pdfimport/pipeline/cnvconnecttext.h"
#include "cad/pdfimport/pipeline/cnvdeloutline.h"
#include "cad/pdfimport/pipeline/cnvexpand.h"
#include "cad/pdfimport/pipeline/cnvfont.h"
#include "cad/pdfimport/pipeline/cnvregion.h"

namespace {

// Times each pass separately on a freshly converted document, so that no iteration starts from
// shapes an earlier one has already processed. Within an iteration the passes run in array order
// on the same document, so the time of each depends on what those before it left. Times are summed
// over the iterations and turned into means at the end; building the page and counting the shapes
// stay outside these timers.
constexpr double kPointsPerMillimetre = 2.83464566;

template <typename F>
double Millis(F f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_A1PagePasses(benchmark::State& state) {
    static Ccidmaptbl maps;
    static Cpcsysfonttbl fonts;
    const vtbench::A1Page& page = vtbench::GetA1Page();
    // The index ties together names, totals, passes and options, and the 7 is repeated in both
    // loops. The passes are handed their options as base pointers, so a mismatched order would
    // still compile.
    const char* names[] = {"ioconv", "figkind", "clip", "region", "font", "deloutline", "connecttext"};
    double totals[7] = {};
    double convert = 0;
    int shapes = 0;
    for (auto _ : state) {
        ConvertedPage converted;
        convert += Millis([&] {
            converted = ConvertWith(std::make_unique<TestPageConverter>(page.bytes, nullptr, &maps, &fonts));
        });
        if (converted.result != 0) {
            state.SkipWithError("the page did not convert");
            return;
        }
        Ccnvioconv ioconv;
        Ccnvioconvopt ioconvOptions;
        Ccnvfigkind figkind;
        Ccnvfigkindopt figkindOptions;
        Ccnvclip clip;
        Ccnvclipopt clipOptions;
        clipOptions.areaTest = 1;
        // An area scales with the square of the factor: 1247.4 * 100 = 124,740 square millimetres
        // become about 1,002,300 square points, a quarter of this page.
        clipOptions.maxClipArea = 1247.4 * 100 * kPointsPerMillimetre * kPointsPerMillimetre;
        clipOptions.tolerance = kPointsPerMillimetre;
        Ccnvregion region;
        Ccnvregionopt regionOptions;
        regionOptions.arcs.minSweep = 45.0;
        regionOptions.arcs.gapTolerance = 0.0005;
        regionOptions.dashes.maxPatternValues = 10.0;
        regionOptions.dashes.patternTolerance = 0.5 * kPointsPerMillimetre;
        Ccnvfont font;
        Ccnvfontopt fontOptions;
        Ccnvdeloutline deloutline;
        Ccnvdeloutlineopt deloutlineOptions;
        Ccnvconnecttext connect;
        Ccnvconnecttextopt connectOptions;
        Ccnvcom* passes[] = {&ioconv, &figkind, &clip, &region, &font, &deloutline, &connect};
        Ccnvcomopt* options[] = {&ioconvOptions, &figkindOptions,    &clipOptions,   &regionOptions,
                                 &fontOptions,   &deloutlineOptions, &connectOptions};
        for (int i = 0; i < 7; ++i) totals[i] += Millis([&] { passes[i]->Run(converted.document.get(), options[i]); });
        // Overwritten each time, so the counter shows the last iteration and not a mean.
        shapes = vtbench::CountShapes(converted.Shapes());
    }
    const double n = static_cast<double>(state.iterations());
    double passesMs = 0;
    for (int i = 0; i < 7; ++i) {
        state.counters[std::string(names[i]) + "_ms"] = totals[i] / n;
        passesMs += totals[i] / n;
    }
    state.counters["convert_ms"] = convert / n;
    state.counters["passes_ms"] = passesMs;
    // passesMs is already a mean, so the summed convert is divided by n too: 50 ms against 600 ms
    // over 3 iterations gives 0.25.
    state.counters["ratio"] = convert > 0 ? passesMs / (convert / n) : 0;
    state.counters["shapes"] = shapes;
    // Covers the whole process so far, building the page and converting it included.
    state.counters["peak_rss_mb"] = vtbench::PeakRssMb();
}

BENCHMARK(BM_A1PagePasses)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
