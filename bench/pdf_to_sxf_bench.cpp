// libs: Brennick
// PDF to SFC through the library's exports on a 10-page drawing written by LibreOffice
// (lines, dashed lines, rectangles, filled polygons, circles and texts on every page),
// against `pdftocairo -svg` of every page of the same file in the same run. Counters:
// "ours_ms" and "peer_ms" for the whole file, "ratio" (ours over pdftocairo's),
// "ms_per_page", "sfc_bytes".
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/peer_ratio.h"
#include "bench/run_program.h"
#include "cad/pdfimport/brennick/brennick_api.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPages = 10;

// A flat LibreOffice drawing of kPages pages with a few hundred shapes each.
std::string Drawing() {
    std::string pages;
    for (int p = 0; p < kPages; ++p) {
        pages += "<draw:page draw:name=\"page" + std::to_string(p + 1) + "\">";
        for (int i = 0; i < 120; ++i) {
            const double y = 1 + 0.15 * i;
            pages += "<draw:line svg:x1=\"1cm\" svg:y1=\"" + std::to_string(y) + "cm\" svg:x2=\"" +
                     std::to_string(10 + (i * 7 + p) % 9) + "cm\" svg:y2=\"" + std::to_string(y + (i % 5) * 0.2) +
                     "cm\"" + (i % 3 == 0 ? " draw:style-name=\"dash\"" : "") + "/>";
        }
        for (int i = 0; i < 40; ++i)
            pages += "<draw:rect svg:x=\"" + std::to_string(1 + (i % 8) * 2.3) + "cm\" svg:y=\"" +
                     std::to_string(20 + (i / 8) * 1.5) + "cm\" svg:width=\"2cm\" svg:height=\"1cm\"" +
                     (i % 2 ? " draw:style-name=\"fill\"" : "") + "/>";
        for (int i = 0; i < 20; ++i)
            pages += "<draw:circle svg:x=\"" + std::to_string(2 + (i % 10) * 1.8) + "cm\" svg:y=\"" +
                     std::to_string(12 + (i / 10) * 3) + "cm\" svg:width=\"1.5cm\" svg:height=\"1.5cm\"/>";
        for (int i = 0; i < 10; ++i)
            pages += "<draw:frame svg:x=\"12cm\" svg:y=\"" + std::to_string(1 + i * 1.2) +
                     "cm\" svg:width=\"7cm\" svg:height=\"1cm\"><draw:text-box><text:p>Plan " + std::to_string(p + 1) +
                     " item " + std::to_string(i) + "</text:p></draw:text-box></draw:frame>";
        pages += "</draw:page>";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
           " xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\""
           " xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\""
           " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
           " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
           " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
           " office:version=\"1.2\" office:mimetype=\"application/vnd.oasis.opendocument.graphics\">"
           "<office:styles><draw:stroke-dash draw:name=\"d\" draw:style=\"rect\" draw:dots1=\"1\""
           " draw:dots1-length=\"0.3cm\" draw:distance=\"0.1cm\"/></office:styles>"
           "<office:automatic-styles>"
           "<style:style style:name=\"dash\" style:family=\"graphic\"><style:graphic-properties draw:stroke=\"dash\""
           " draw:stroke-dash=\"d\"/></style:style>"
           "<style:style style:name=\"fill\" style:family=\"graphic\"><style:graphic-properties draw:fill=\"solid\""
           " draw:fill-color=\"#3070c0\"/></style:style></office:automatic-styles>"
           "<office:body><office:drawing>" +
           pages + "</office:drawing></office:body></office:document>";
}

struct Fixture {
    std::string folder, pdf, etc;
    bool ready = false;
    ~Fixture() {
        std::error_code error;
        if (!folder.empty()) fs::remove_all(folder, error);
    }
};

void Prepare(Fixture& f) {
    f.folder = (fs::temp_directory_path() / ("pdf-to-sxf-bench-" + std::to_string(getpid()))).string();
    fs::create_directories(f.folder);
    const std::string source = f.folder + "/plans.fodg";
    std::ofstream(source) << Drawing();
    const std::string profile = "-env:UserInstallation=file://" + f.folder + "/profile";
    vtbench::RunProgram({"soffice", profile, "--headless", "--convert-to", "pdf", "--outdir", f.folder, source});
    f.pdf = f.folder + "/plans.pdf";
    std::error_code error;
    fs::remove_all(f.folder + "/profile", error);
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

void BM_PdfToSfc(benchmark::State& state) {
    const Fixture& f = GetFixture();
    if (!f.ready) {
        state.SkipWithError("LibreOffice did not write the drawing, or the settings folder is missing");
        return;
    }
    BRENNICKHANDLE handle = brennick_create();
    brennick_init(handle, f.etc.c_str());
    const std::string out = f.folder + "/plans.sfc";
    int pages = 0;
    double bytes = 0;
    vtbench::RunAgainstPeer(
        state,
        [&] {
            brennick_clearoutfileinfo(handle);
            if (brennick_brennick(handle, f.pdf.c_str(), nullptr, out.c_str()) != 0) {
                state.SkipWithError(brennick_geterrormsg(handle));
                return;
            }
            pages = brennick_getoutsxffilecount(handle);
            bytes = 0;
            for (int i = 0; i < pages; ++i) bytes += static_cast<double>(fs::file_size(brennick_getoutsxffilename(handle, i)));
        },
        [&] {
            for (int p = 1; p <= kPages; ++p) {
                const std::string page = std::to_string(p);
                vtbench::RunProgram({"pdftocairo", "-svg", "-f", page, "-l", page, f.pdf, f.folder + "/page.svg"});
            }
        });
    brennick_release(handle);
    state.counters["ms_per_page"] = pages > 0 ? state.counters["ours_ms"] / pages : 0;
    state.counters["pages"] = pages;
    state.counters["sfc_bytes"] = bytes;
}

BENCHMARK(BM_PdfToSfc)->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace
