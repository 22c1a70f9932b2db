// libs: Brennick
// Page to figures on a synthetic A1 page (2384 × 1684 points) of 200,000 line segments in
// strokes, rectangles and fills with colour and width changes, against `pdftocairo -svg`
// and `mutool draw -F stext` on the same file in the same run. Ours opens the document,
// selects the page and converts it into a figure document. Counters: "ours_ms", "peer_ms"
// (pdftocairo), "mutool_ms", "ratio" (ours over pdftocairo's), "pages_per_s", "shapes",
// "peak_rss_mb".
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "bench/pdf_a1_page.h"
#include "bench/peer_ratio.h"
#include "bench/run_program.h"
#include "cad/pdfimport/figure/sysfont.h"
#include "cad/pdfimport/pdf/cidmap.h"
#include "cad/pdfimport/pipeline/pipeline_testing.h"

namespace {

using vtbench::CountShapes;
using vtbench::PeakRssMb;

void BM_A1PageToFigures(benchmark::State& state) {
    static Ccidmaptbl maps;
    static Cpcsysfonttbl fonts;
    const vtbench::A1Page& page = vtbench::GetA1Page();
    int shapes = 0;
    double ours = 0, mutool = 0;
    const std::string svg = page.path + ".svg";
    vtbench::RunAgainstPeerTimed(
        state,
        [&] {
            const double s = vtbench::Seconds([&] {
                ConvertedPage converted =
                    ConvertWith(std::make_unique<TestPageConverter>(page.bytes, nullptr, &maps, &fonts));
                shapes = converted.result == 0 ? CountShapes(converted.Shapes()) : -1;
            });
            ours += s;
            return s;
        },
        [&] {
            mutool += vtbench::Seconds(
                [&] { vtbench::RunProgram({"mutool", "draw", "-F", "stext", "-o", "/dev/null", page.path}); });
            return vtbench::Seconds([&] { vtbench::RunProgram({"pdftocairo", "-svg", page.path, svg}); });
        });
    std::remove(svg.c_str());
    const double n = static_cast<double>(state.iterations());
    state.counters["mutool_ms"] = mutool / n * 1e3;
    state.counters["pages_per_s"] = ours > 0 ? n / ours : 0;
    state.counters["shapes"] = shapes;
    state.counters["peak_rss_mb"] = PeakRssMb();
}

BENCHMARK(BM_A1PageToFigures)->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace
