// libs: Trevane Savrel Corvath Morvane Murrane Platform
// The PDF import of the converter front against the PDF-to-SXF library's own conversion,
// in the same run: a one-page PDF of N lines written by ghostscript, converted to SFC by
// the library alone (BM_LibraryConvert) and imported into a drawing by the converter
// (BM_Import: the library's conversion, then the SFC load through the converter kernel,
// which BM_SfcLoad times alone).
// Counters: "elements_per_s" and "peak_MB".
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "bench/scratch.h"
#include "cad/converters/front/pdf_import_conv.h"
#include "cad/converters/sxf/conv/sxf_conv.h"
#include "cad/convkernel/model/zucv_model.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/convkernel/model/zucv_fig.h"

namespace fs = std::filesystem;

namespace {

std::string Scratch() {
    return vtbench::ScratchFolder("vt-pdf-import-bench");
}

// A one-page PDF of `count` short lines, made once per size; empty when ghostscript fails.
const std::string& Pdf(int count) {
    static std::map<int, std::string> made;
    auto found = made.find(count);
    if (found != made.end()) return found->second;
    const std::string ps = Scratch() + "/P" + std::to_string(count) + ".ps";
    std::string pdf = Scratch() + "/P" + std::to_string(count) + ".pdf";
    {
        std::ofstream out(ps);
        out << "%!PS\n<< /PageSize [842 595] >> setpagedevice 0.2 setlinewidth\n";
        for (int i = 0; i < count; ++i) {
            const double x = 20 + (i / 500) * 4.0, y = 20 + (i % 500) * 1.1;
            out << x << ' ' << y << " moveto " << x + 3 << ' ' << y + 0.5 << " lineto stroke\n";
        }
        out << "showpage\n";
    }
    const std::string command = "gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -sOutputFile='" + pdf + "' '" + ps + "'";
    if (std::system(command.c_str()) != 0) pdf.clear();
    return made.emplace(count, pdf).first->second;
}

double PeakMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// The SXF plug-in that reads the SFC files, linked in: its converters register while it loads.
bool SfcReaderLinked() { return &SavrelSfcConverter() != nullptr; }

void Rate(benchmark::State& state) {
    state.counters["elements_per_s"] =
        benchmark::Counter(static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_MB"] = PeakMb();
}

// The library bound by name, as the converter binds it, with one handle.
struct Library {
    Library() {
        if (!entries.Bind("Brennick.dll")) return;
        handle = entries.create();
        if (handle != nullptr) entries.init(handle, nullptr);
    }
    ~Library() {
        if (handle != nullptr) entries.release(handle);
        entries.Unbind();
    }
    BrennickEntries entries;
    BRENNICKHANDLE handle = nullptr;
};

void BM_LibraryConvert(benchmark::State& state) {
    const std::string& pdf = Pdf(static_cast<int>(state.range(0)));
    if (pdf.empty()) return state.SkipWithError("ghostscript failed");
    Library library;
    if (library.handle == nullptr) return state.SkipWithError("no PDF-to-SXF library");
    const std::string sxf = Scratch() + "/out.sfc";
    for (auto _ : state) {
        library.entries.clearall(library.handle);
        if (library.entries.brennick(library.handle, pdf.c_str(), nullptr, sxf.c_str()) < 0)
            state.SkipWithError("not converted");
    }
    Rate(state);
}

// The second half of an import: the library's SFC output loaded through the converter
// kernel, with its load conversion.
void BM_SfcLoad(benchmark::State& state) {
    const std::string& pdf = Pdf(static_cast<int>(state.range(0)));
    if (pdf.empty()) return state.SkipWithError("ghostscript failed");
    std::string written;
    {
        Library library;
        const std::string sxf = Scratch() + "/load.sfc";
        if (library.handle != nullptr && library.entries.brennick(library.handle, pdf.c_str(), nullptr, sxf.c_str()) >= 0 &&
            library.entries.getoutsxffilecount(library.handle) > 0)
            written = library.entries.getoutsxffilename(library.handle, 0);
    }
    if (written.empty()) return state.SkipWithError("not converted");
    if (!SfcReaderLinked()) return state.SkipWithError("no SFC reader");
    for (auto _ : state) {
        std::unique_ptr<CQoFig> fig(new CZuCvFig(-1));
        if (GetZuCvFigManager().DoLoad(written.c_str(), fig.get(), nullptr, nullptr, 1, 0) == 0)
            state.SkipWithError("not loaded");
    }
    Rate(state);
}

void BM_Import(benchmark::State& state) {
    const std::string& pdf = Pdf(static_cast<int>(state.range(0)));
    if (pdf.empty()) return state.SkipWithError("ghostscript failed");
    if (!SfcReaderLinked()) return state.SkipWithError("no SFC reader");
    CZuCvWendleerter converter;
    for (auto _ : state) {
        std::unique_ptr<CQoFig> fig(new CZuCvFig(-1));
        if (converter.DoLoad(pdf.c_str(), fig.get(), nullptr, CQoConverter::LoadNormal) == 0)
            state.SkipWithError("not imported");
    }
    Rate(state);
}

}  // namespace

BENCHMARK(BM_LibraryConvert)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SfcLoad)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Import)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);
