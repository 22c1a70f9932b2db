// libs: InspectorApp PlatformSxf Platform Qt6::Widgets
// The inspection program's preview of a large P21 drawing: the project's P21 of the output
// library's form (platform/sxf/testdata/library_form.p21) with its features copied 1,000
// times into its one sheet (321,059 instances, 30 MB), shown by the file preview form
// through the drawing library offscreen at 560 x 400 and painted, with the note above it.
// BM_PreviewOfALargeP21 is the preview as the program makes it, the note from the count of
// the preview's own read; BM_PreviewOfALargeP21ThenASecondRead adds the whole second read of
// the file through the engine that the note was once made from, the same work in the same
// process. Counters: "peak_mb" the process's peak resident size after the run, "faults" the
// count the note gives (the first's) and the second read's (the second's).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QLabel>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "bench/scratch.h"
#include "desktop/common/bindings/graphic_cad_library.h"
#include "desktop/common/files/file_tools.h"
#include "desktop/inspector/app/cad_pct_confirm.h"
#include "desktop/inspector/app/file_preview.h"
#include "desktop/inspector/app/file_preview_pane.h"
#include "platform/sxf/sxf_read_summary.h"
#include "platform/sxf/sxf_testing.h"

namespace {

constexpr int kCopies = 1000;

QApplication& Application() {
    static int argc = 1;
    static char name[] = "vt-bench";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Never destroyed: fontconfig's caches are gone by the time static objects are.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// The scaled drawing, written once per process.
const std::string& LargeP21() {
    static const std::string path = [] {
        std::ifstream in(std::string(VT_BENCH_DIR) + "/../platform/sxf/testdata/library_form.p21",
                         std::ios::binary);
        const std::string original((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
        const std::string file = vtbench::ScratchFolder("drawing-preview-bench") + "/D0PL001Z.P21";
        std::ofstream(file, std::ios::binary)
            << platform::sxf::testing::ScaledDrawing(original, kCopies, false);
        return file;
    }();
    return path;
}

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

void RunPreview(benchmark::State& state, bool secondRead) {
    Application();
    if (LoadGraphicCadLibrary(GetExeDir() + "../bin/ZuCvCad/") == 0) {
        state.SkipWithError("the drawing library does not load");
        return;
    }
    InstallFilePreview();
    SetFilePreviewPaneMaker(nullptr);
    const std::string& file = LargeP21();
    long faults = -1;
    for (auto _ : state) {
        auto preview = std::make_unique<TfrmFilePreview>(nullptr);
        preview->resize(560, 400);
        preview->show();
        preview->IconFolder = false;
        QApplication::processEvents();
        preview->PreviewFile(file);
        QApplication::processEvents();  // the first paint
        if (preview->CADPctConfirm->PictureWidth() <= 0) {
            state.SkipWithError("the drawing does not show");
            return;
        }
        faults = preview->CADPctConfirm->ReadFaults();
        if (secondRead) faults = platform::sxf::SummarizeSxfFile(file).faults;
        benchmark::DoNotOptimize(preview->lblReadFaults->text());
    }
    state.counters["faults"] = static_cast<double>(faults);
    state.counters["peak_mb"] = PeakMegabytes();
}

void BM_PreviewOfALargeP21(benchmark::State& state) {
    RunPreview(state, false);
}
BENCHMARK(BM_PreviewOfALargeP21)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_PreviewOfALargeP21ThenASecondRead(benchmark::State& state) {
    RunPreview(state, true);
}
BENCHMARK(BM_PreviewOfALargeP21ThenASecondRead)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

// The second read alone.
void BM_SecondReadOfALargeP21(benchmark::State& state) {
    const std::string& file = LargeP21();
    long faults = -1;
    for (auto _ : state) faults = platform::sxf::SummarizeSxfFile(file).faults;
    state.counters["faults"] = static_cast<double>(faults);
    state.counters["peak_mb"] = PeakMegabytes();
}
BENCHMARK(BM_SecondReadOfALargeP21)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
