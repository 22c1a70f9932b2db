// libs:
// PDF to SFC as a user runs it: the `pdf-to-sxf` program converting every page of a file,
// against `pdftocairo -svg` and `mutool convert -F svg` converting the same file, all three
// whole processes in the same run, in turn. Three kinds of file, made at run time: a
// 10-page drawing (lines, dashed lines, rectangles, fills, circles and texts on every page)
// and a 50-page text, both written by LibreOffice from documents made here, and a page of
// 200,000 line segments in 50,000 strokes written by ghostscript from a PostScript program.
// Counters per program (ours, peer = pdftocairo, mutool): "_ms" wall, "_cpu_ms" user and
// system, "_mb" peak resident; "ratio", "cpu_ratio" and "mb_ratio" ours over pdftocairo's;
// "pages" and "sfc_bytes" of our output.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bench/measured_run.h"
#include "bench/scratch.h"

namespace {

namespace fs = std::filesystem;

constexpr int kDrawingPages = 10;

// A flat LibreOffice drawing of kDrawingPages pages with a few hundred shapes each.
std::string Drawing() {
    std::string pages;
    for (int p = 0; p < kDrawingPages; ++p) {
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

// About 50 pages of plain paragraphs in LibreOffice's default page and font.
std::string Text() {
    static const char* const kWords[] = {"inspection", "drawing", "deliverable", "survey", "section",
                                         "bridge",     "road",    "culvert",     "length", "width",
                                         "height",     "station"};
    std::string body;
    for (int i = 0; i < 515; ++i) {
        body += "<text:p>";
        for (int k = 0; k < 60; ++k) body += std::string(kWords[(i * 7 + k) % 12]) + " ";
        body += std::to_string(i) + "</text:p>";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
           " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
           " office:version=\"1.2\" office:mimetype=\"application/vnd.oasis.opendocument.text\">"
           "<office:body><office:text>" +
           body + "</office:text></office:body></office:document>";
}

// An A1 page of 50,000 strokes of four segments each, with width and colour changes.
const char kSegments[] =
    "%!PS\n"
    "<< /PageSize [2384 1684] >> setpagedevice\n"
    "0 1 49999 { /k exch def\n"
    "  k 37 mul 2300 mod 0.25 add /x exch def k 53 mul 1600 mod 0.5 add /y exch def\n"
    "  k 8 mod 0 eq { k 10 mod 0.1 mul 0.05 add setlinewidth } if\n"
    "  k 8 mod 1 eq { k 3 mod 0.5 mul 0 0 setrgbcolor } if\n"
    "  newpath x y moveto x 40 add y 3 add lineto x 41 add y 30 add lineto\n"
    "  x 2 add y 31 add lineto x 1 add y 2 add lineto stroke\n"
    "} for\n"
    "showpage\n";

struct Files {
    std::string folder, drawing, text, segments;
    ~Files() {
        std::error_code error;
        if (!folder.empty()) fs::remove_all(folder, error);
    }
};

const Files& GetFiles() {
    static Files files;
    static const bool made = [] {
        files.folder = vtbench::ScratchFolder("vt-pdf-to-sxf");
        std::ofstream(files.folder + "/plans.fodg") << Drawing();
        std::ofstream(files.folder + "/text.fodt") << Text();
        std::ofstream(files.folder + "/segments.ps") << kSegments;
        const std::string profile = "-env:UserInstallation=file://" + files.folder + "/profile";
        for (const char* source : {"plans.fodg", "text.fodt"})
            vtbench::RunMeasured({"soffice", profile, "--headless", "--convert-to", "pdf", "--outdir", files.folder,
                                  files.folder + "/" + source});
        vtbench::RunMeasured({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pdfwrite",
                              "-sOutputFile=" + files.folder + "/segments.pdf", files.folder + "/segments.ps"});
        std::error_code error;
        fs::remove_all(files.folder + "/profile", error);
        files.drawing = files.folder + "/plans.pdf";
        files.text = files.folder + "/text.pdf";
        files.segments = files.folder + "/segments.pdf";
        return true;
    }();
    (void)made;
    return files;
}

void PdfToSfc(benchmark::State& state, const std::string Files::*which) {
    const Files& files = GetFiles();
    const std::string pdf = files.*which;
    if (!fs::exists(pdf)) {
        state.SkipWithError("LibreOffice or ghostscript did not write the file");
        return;
    }
    const std::string ours = files.folder + "/ours", cairo = files.folder + "/cairo", mutool = files.folder + "/mutool";
    vtbench::Side oursSide("ours"), peerSide("peer"), mutoolSide("mutool");
    auto runOurs = [&] {
        fs::remove_all(ours);
        oursSide.Add(vtbench::RunMeasured({VT_PDF_TO_SXF, pdf, ours}));
    };
    auto runPeers = [&] {
        fs::remove_all(cairo);
        fs::create_directories(cairo);
        peerSide.Add(vtbench::RunMeasured({"pdftocairo", "-svg", pdf, cairo + "/all.svg"}));
        fs::remove_all(mutool);
        fs::create_directories(mutool);
        mutoolSide.Add(vtbench::RunMeasured({"mutool", "convert", "-F", "svg", "-o", mutool + "/page.svg", pdf}));
    };
    bool oursFirst = true;
    for (auto _ : state) {
        if (oursFirst) runOurs();
        runPeers();
        if (!oursFirst) runOurs();
        oursFirst = !oursFirst;
    }
    if (!oursSide.ok || !peerSide.ok) {
        state.SkipWithError("pdf-to-sxf or pdftocairo failed");
        return;
    }
    double bytes = 0;
    int pages = 0;
    for (const auto& entry : fs::directory_iterator(ours)) {
        bytes += static_cast<double>(entry.file_size());
        ++pages;
    }
    oursSide.Report(state);
    peerSide.Report(state);
    if (mutoolSide.ok) mutoolSide.Report(state);
    vtbench::ReportRatios(state, oursSide, peerSide);
    state.counters["pages"] = pages;
    state.counters["sfc_bytes"] = bytes;
}

BENCHMARK_CAPTURE(PdfToSfc, drawing, &Files::drawing)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();
BENCHMARK_CAPTURE(PdfToSfc, text, &Files::text)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();
BENCHMARK_CAPTURE(PdfToSfc, ghostscript, &Files::segments)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();

}  // namespace
