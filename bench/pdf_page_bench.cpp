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

#include "bench/peer_ratio.h"
#include "bench/run_program.h"
#include "cad/pdfimport/figure/sysfont.h"
#include "cad/pdfimport/pdf/cidmap.h"
#include "cad/pdfimport/pipeline/pipeline_testing.h"

namespace {

double PeakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

struct Page {
    std::string path;
    std::string bytes;
    Page() {
        const char* tmp = std::getenv("TMPDIR");
        path = std::string(tmp && *tmp ? tmp : "/tmp") + "/vt-pagebench-" + std::to_string(getpid()) + ".pdf";
        std::string content;
        content.reserve(16u << 20);
        int segments = 0;
        for (int k = 0; segments < 200000; ++k) {
            const double x = (k * 37) % 2300 + 0.25, y = (k * 53) % 1600 + 0.5;
            switch (k % 8) {
                case 0: content += "0." + std::to_string(k % 10) + " w "; break;
                case 1: content += std::to_string((k % 3) * 0.5) + " 0 0 RG "; break;
                default: break;
            }
            if (k % 5 == 4) {
                content += std::to_string(x) + " " + std::to_string(y) + " 12 7 re " + (k % 2 ? "f\n" : "S\n");
                segments += 4;
            } else {
                content += std::to_string(x) + " " + std::to_string(y) + " m " + std::to_string(x + 40) + " " +
                           std::to_string(y + 3) + " l " + std::to_string(x + 41) + " " + std::to_string(y + 30) +
                           " l S\n";
                segments += 2;
            }
        }
        bytes = OnePagePdf(content, "<< >>", {}, "", "[0 0 2384 1684]");
        std::ofstream(path, std::ios::binary) << bytes;
    }
    ~Page() { std::remove(path.c_str()); }
};

const Page& GetPage() {
    static const Page page;
    return page;
}

int CountShapes(const Cfigcininfo& chain) {
    int n = 0;
    for (const Ccindata* node = chain.GetFirst(); node != nullptr; node = node->GetNext()) {
        ++n;
        if (auto* clip = dynamic_cast<const Cfigclip*>(chain.ShapeOf(node))) n += CountShapes(clip->clipMembers);
    }
    return n;
}

void BM_A1PageToFigures(benchmark::State& state) {
    static Ccidmaptbl maps;
    static Cpcsysfonttbl fonts;
    const Page& page = GetPage();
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
