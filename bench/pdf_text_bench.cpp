// libs: Brennick
// PDF to SFC of a 20-page Japanese document that LibreOffice prints with the IPA fonts
// (the text fixtures' generator): the `pdf-to-sxf` program against `pdftotext -bbox` of
// the same file, both whole processes, in turn in the same run. Counters per program
// (ours, peer): "_ms" wall, "_cpu_ms" user and system, "_mb" peak resident; "ratio",
// "cpu_ratio" and "mb_ratio" ours over pdftotext's, "ms_per_page"; and, as a benchmark of
// its own, the time of measuring the document's characters in their face as the text
// output measures them (each character of the text once, at 12 points).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/measured_run.h"
#include "bench/run_program.h"
#include "cad/pdfimport/common/wddraw.h"
#include "cad/pdfimport/common/wdtattr.h"
#include "platform/text/text.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPages = 20;

struct Fixture {
    std::string folder, pdf, etc;
    bool ready = false;
    ~Fixture() {
        std::error_code error;
        if (!folder.empty()) fs::remove_all(folder, error);
    }
};

void Prepare(Fixture& f) {
    f.folder = (fs::temp_directory_path() / ("pdf-text-bench-" + std::to_string(getpid()))).string();
    fs::create_directories(f.folder);
    vtbench::RunProgram({"sh", VT_BENCH_DIR "/../cad/pdfimport/pipeline/testdata/make_text_pages.sh", f.folder,
                         std::to_string(kPages)});
    f.pdf = f.folder + "/text-lo-" + std::to_string(kPages) + ".pdf";
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    // The settings folder the build lays out beside the programs.
    f.etc = (program.parent_path().parent_path() / "bin" / "Brennick").string() + "/";
    f.ready = fs::exists(f.pdf) && fs::exists(f.etc + "brennick.ini");
}

const Fixture& GetFixture() {
    static Fixture fixture;
    static const bool prepared = (Prepare(fixture), true);
    (void)prepared;
    return fixture;
}

void BM_PdfTextToSfc(benchmark::State& state) {
    const Fixture& f = GetFixture();
    if (!f.ready) {
        state.SkipWithError("LibreOffice did not write the document, or the settings folder is missing");
        return;
    }
    const std::string out = f.folder + "/sfc";
    vtbench::Side ours("ours"), peer("peer");
    bool oursFirst = true;
    for (auto _ : state) {
        auto runOurs = [&] {
            fs::remove_all(out);
            ours.Add(vtbench::RunMeasured({VT_PDF_TO_SXF, f.pdf, out}));
        };
        if (oursFirst) runOurs();
        peer.Add(vtbench::RunMeasured({"pdftotext", "-bbox", f.pdf, f.folder + "/words.html"}));
        if (!oursFirst) runOurs();
        oursFirst = !oursFirst;
    }
    if (!ours.ok || !peer.ok) {
        state.SkipWithError("pdf-to-sxf or pdftotext failed");
        return;
    }
    int pages = 0;
    for (const auto& entry : fs::directory_iterator(out)) pages += entry.path().extension() == ".sfc";
    ours.Report(state);
    peer.Report(state);
    vtbench::ReportRatios(state, ours, peer);
    state.counters["ms_per_page"] = pages > 0 ? ours.MeanSeconds() * 1e3 / pages : 0;
    state.counters["pages"] = pages;
}

BENCHMARK(BM_PdfTextToSfc)->Unit(benchmark::kMillisecond)->Iterations(6);

// The characters of the document's words, each measured in the Japanese face at 12
// points, as many times as the document holds them.
void BM_MeasureCharacters(benchmark::State& state) {
    const Fixture& f = GetFixture();
    if (!f.ready) {
        state.SkipWithError("LibreOffice did not write the document");
        return;
    }
    vtbench::RunProgram({"pdftotext", f.pdf, f.folder + "/text.txt"});
    std::ifstream in(f.folder + "/text.txt", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    const std::string text = platform::text::Utf8ToCp932(s.str());
    std::vector<std::string> characters;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = platform::text::CharLength(text, i);
        if (static_cast<unsigned char>(text[i]) > ' ') characters.push_back(text.substr(i, n));
        i += n;
    }
    Cwdglobalfont cache;
    Cwdwin32hfontlist fonts;
    Cwdtattr attributes(&cache);
    for (Cwdtattr::FaceRequest* r : {&attributes.singleByte, &attributes.doubleByte, &attributes.halfWidth})
        std::snprintf(r->face, sizeof r->face, "%s", "IPAMincho");
    attributes.proportional = 1;
    attributes.fontList = &fonts;
    attributes.height = 12;
    Cwdgbl globals;
    globals.scale = 40;
    Cwddim dimension;
    Cwddraw drawer;
    drawer.SetGlobals(&globals);
    drawer.SetDimension(&dimension);
    double sum = 0;
    for (auto _ : state) {
        for (const std::string& c : characters) {
            double w = 0, h = 0;
            drawer.MeasureText(attributes, c.c_str(), &w, &h, 0);
            sum += w;
        }
    }
    benchmark::DoNotOptimize(sum);
    state.counters["characters"] = static_cast<double>(characters.size());
}

BENCHMARK(BM_MeasureCharacters)->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace
