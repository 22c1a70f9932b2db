// libs:
// Forms that multiply themselves and forms placed on every page, converted by the
// `pdf-to-sxf` program, whole processes: BM_FormTree100Pages, 24 forms each drawing a line
// and the next four times under 100 pages that each draw the first (the forms' work is the
// document's, all pages together); BM_FormTreeOnePage1Mb, the same tree on one page of a
// file padded to 1 MB (what a page keeps of its forms is bounded by the file);
// BM_TitleBlock1000Pages, a title block form of 200 lines on each of 1,000 pages, against
// `mutool convert -F svg` converting the same file in the same run, in turn. Counters per
// program (ours, mutool): "_ms" wall, "_cpu_ms" user and system, "_mb" peak resident;
// "file_kb" the PDF's size; "ratio", "cpu_ratio" and "mb_ratio" ours over mutool's.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bench/measured_run.h"
#include "bench/scratch.h"
#include "platform/pdf/content_limits_testing.h"

namespace {

namespace fs = std::filesystem;
using platform::pdf::testing::MultiplyingForms;
using platform::pdf::testing::PagesPdf;

std::string Written(const std::string& folder, const std::string& name, const std::string& bytes) {
    const std::string path = folder + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// Ours alone; the forms refused make pdf-to-sxf exit with 3, which counts as done here.
void RunOursOn(benchmark::State& state, const std::string& pdfBytes) {
    const std::string folder = vtbench::ScratchFolder("vt-formsbench");
    const std::string pdf = Written(folder, "forms.pdf", pdfBytes), out = folder + "/ours";
    vtbench::Side ours("ours");
    for (auto _ : state) {
        fs::remove_all(out);
        vtbench::Measured run = vtbench::RunMeasured({VT_PDF_TO_SXF, pdf, out});
        run.ok = run.seconds > 0 && fs::exists(out);
        ours.Add(run);
    }
    ours.Report(state);
    state.counters["file_kb"] = static_cast<double>(pdfBytes.size()) / 1024.0;
    fs::remove_all(folder);
}

void BM_FormTree100Pages(benchmark::State& state) {
    RunOursOn(state, PagesPdf(100, "/F0 Do", "9 0 R", MultiplyingForms(24)));
}

void BM_FormTreeOnePage1Mb(benchmark::State& state) {
    std::map<int, std::string> forms = MultiplyingForms(24);
    forms[999] = "<< /Length 1000000 >>\nstream\n" + std::string(1000000, ' ') + "\nendstream";
    RunOursOn(state, PagesPdf(1, "/F0 Do", "9 0 R", forms));
}

void BM_TitleBlock1000Pages(benchmark::State& state) {
    const std::string folder = vtbench::ScratchFolder("vt-formsbench");
    const std::string bytes = PagesPdf(1000, "q 0.5 0 0 0.5 5 5 cm /TB Do Q 0 0 m 200 100 l S", "9 0 R",
                                       platform::pdf::testing::TitleBlockForm(200));
    const std::string pdf = Written(folder, "title.pdf", bytes);
    const std::string ours = folder + "/ours", peer = folder + "/mutool";
    vtbench::Side oursSide("ours"), peerSide("mutool");
    bool oursFirst = true;
    auto runOurs = [&] {
        fs::remove_all(ours);
        oursSide.Add(vtbench::RunMeasured({VT_PDF_TO_SXF, pdf, ours}));
    };
    for (auto _ : state) {
        if (oursFirst) runOurs();
        fs::remove_all(peer);
        fs::create_directories(peer);
        peerSide.Add(vtbench::RunMeasured({"mutool", "convert", "-F", "svg", "-o", peer + "/page%d.svg", pdf}));
        if (!oursFirst) runOurs();
        oursFirst = !oursFirst;
    }
    if (!oursSide.ok) state.SkipWithError("pdf-to-sxf failed");
    oursSide.Report(state);
    if (peerSide.ok) {
        peerSide.Report(state);
        vtbench::ReportRatios(state, oursSide, peerSide);
    }
    state.counters["file_kb"] = static_cast<double>(bytes.size()) / 1024.0;
    fs::remove_all(folder);
}

BENCHMARK(BM_FormTree100Pages)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_FormTreeOnePage1Mb)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_TitleBlock1000Pages)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace
