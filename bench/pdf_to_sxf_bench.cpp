// libs:
// PDF to SFC as a user runs it: the `pdf-to-sxf` program converting every page of a file,
// against `pdftocairo -svg` and `mutool draw -q -F svg -o /dev/null` converting the same
// file, all three whole processes in the same run, in turn (the three in a different order
// each round). Three kinds of file, made at run time: a 10-page drawing (lines, dashed
// lines, rectangles, fills, circles and texts on every page) and a 50-page text, both
// written by LibreOffice from documents made here, and a page of 200,000 line segments in
// 50,000 strokes written by ghostscript from a PostScript program.
// Beside them the three files of the shared generator (../shared/tools/pdf-bench-inputs/make.sh DIR:
// lo10.pdf, gs_200000.pdf, text50.pdf) in the folder VT_PDF_BENCH_INPUTS names; without
// it, or without a file, that case is skipped with a message.
// Counters per program (ours, peer = pdftocairo, mutool): "_ms" wall, "_cpu_ms" user and
// system, "_mb" peak resident; "ratio", "cpu_ratio" and "mb_ratio" ours over pdftocairo's,
// "mutool_ratio", "mutool_cpu_ratio" and "mutool_mb_ratio" ours over mutool's; the
// medians of the runs, "ours_median_ms", "ours_median_cpu_ms" and "ours_median_mb" (and
// "peer_..." for pdftocairo, "mutool_..." for mutool), with "median_ratio",
// "median_cpu_ratio" and "median_mb_ratio" ours over pdftocairo's and
// "median_mutool_ratio", "median_mutool_cpu_ratio" and "median_mutool_mb_ratio" ours over
// mutool's; "pages" and "sfc_bytes" of our output. Without mutool its counters are left
// out.
// With VT_PDF_TO_SXF_SFC_REFERENCE naming a folder, every SFC file written is compared with
// the one of its name in the case's subfolder there, but for its time stamp line; a case
// whose files differ fails, and a file the folder does not hold yet is kept there as the
// reference (a first run with the code before a change writes them).
// The Forms cases race ours against mutool alone (pdftocairo takes tens of seconds there)
// on the two pages of form XObjects of the shared generator, made at run time by
// make_forms.py in the folder VT_PDF_BENCH_TOOLS names (../shared/tools/pdf-bench-inputs):
// "make_forms.py 2000 20000 1" (2,000 forms sharing one resource dictionary, placed 20,000
// times) and "make_forms.py 2000 100000 20" (100,000 placements of forms of 20 strokes); a
// run of ours that leaves anything out (status 3) fails the case. The FormsGrowth cases time
// ours and mutool on four sizes of such a page, in turn: placements 25,000 to 200,000 of
// 2,000 forms of a stroke, and 1,000 placements of 1,000 to 8,000 forms in the dictionary,
// with "<side>_<size>_ms" and "_mb" for each size and "growth_<size>" ours at the size over
// ours at the size before.
// The Bounded cases time the shapes whose work grew fastest with their size, made by
// pdf_bounded_inputs.py beside this file (nested squares both ways round, edges spanning
// every height around a hole, a megabyte of operands, a run of strokes, sheared small
// pictures, pages), each at its size and at twice it (pages: ten times), ours, pdftocairo
// and mutool on the same files: "_2x" counters for the larger file, "growth" and
// "cpu_growth", ours on the larger over ours on the smaller, wall and processor time, and
// "peer_growth" and "mutool_growth" the same of the peers.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "bench/measured_run.h"
#include "bench/scratch.h"
#include "platform/text/std_regex.h"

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

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// An SFC file's bytes without its time stamp line, the only one that differs from run to run.
std::string WithoutTimeStamp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    static const std::regex stamp("\t'\\d{4}-\\d{1,2}-\\d{1,2}T\\d{1,2}:\\d{1,2}:\\d{1,2}',\r?");
    std::string out;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t end = bytes.find('\n', at);
        end = end == std::string::npos ? bytes.size() : end + 1;
        const std::string line = bytes.substr(at, end - at);
        const std::string bare = line.back() == '\n' ? line.substr(0, line.size() - 1) : line;
        if (!std::regex_match(bare, stamp)) out += line;
        at = end;
    }
    return out;
}

// The first SFC file of the output that differs from its reference; "" when none does.
std::string DifferingFromReference(const std::string& output, const std::string& name) {
    const char* root = std::getenv("VT_PDF_TO_SXF_SFC_REFERENCE");
    if (root == nullptr || *root == '\0') return "";
    const fs::path folder = fs::path(root) / name;
    fs::create_directories(folder);
    for (const auto& entry : fs::directory_iterator(output)) {
        if (entry.path().extension() != ".sfc") continue;
        const fs::path reference = folder / entry.path().filename();
        if (!fs::exists(reference)) {
            fs::copy_file(entry.path(), reference);
            continue;
        }
        if (WithoutTimeStamp(entry.path()) != WithoutTimeStamp(reference)) return entry.path().filename().string();
    }
    return "";
}

// mutool's conversion of every page to SVG, its output thrown away.
vtbench::Measured RunMutool(const std::string& pdf) {
    return vtbench::RunMeasured({"mutool", "draw", "-q", "-F", "svg", "-o", "/dev/null", pdf});
}

// The runs of a side with their medians beside the means the Side keeps.
struct Runs {
    vtbench::Side side;
    std::vector<vtbench::Measured> runs;
    explicit Runs(const char* name) : side(name) {}
    void Add(const vtbench::Measured& run) {
        side.Add(run);
        runs.push_back(run);
    }
    double MedianOf(double vtbench::Measured::*value) const {
        std::vector<double> values;
        for (const vtbench::Measured& run : runs) values.push_back(run.*value);
        return Median(values);
    }
    double Wall() const { return MedianOf(&vtbench::Measured::seconds); }
    double Cpu() const { return MedianOf(&vtbench::Measured::cpuSeconds); }
    double Mb() const { return MedianOf(&vtbench::Measured::peakMb); }
    // "<name>_median_ms", "<name>_median_cpu_ms" and "<name>_median_mb".
    void ReportMedians(benchmark::State& state) const {
        state.counters[side.name + "_median_ms"] = Wall() * 1e3;
        state.counters[side.name + "_median_cpu_ms"] = Cpu() * 1e3;
        state.counters[side.name + "_median_mb"] = Mb();
    }
};

double Ratio(double a, double b) { return b > 0 ? a / b : 0; }

// "<prefix>ratio", "<prefix>cpu_ratio" and "<prefix>mb_ratio" of the means, and the same
// of the medians with "median_" before the prefix: ours over the peer's.
void ReportRatiosTo(benchmark::State& state, const Runs& ours, const Runs& peer, const std::string& prefix) {
    state.counters[prefix + "ratio"] = Ratio(ours.side.seconds, peer.side.seconds);
    state.counters[prefix + "cpu_ratio"] = Ratio(ours.side.cpuSeconds, peer.side.cpuSeconds);
    state.counters[prefix + "mb_ratio"] = Ratio(ours.side.peakMb, peer.side.peakMb);
    state.counters["median_" + prefix + "ratio"] = Ratio(ours.Wall(), peer.Wall());
    state.counters["median_" + prefix + "cpu_ratio"] = Ratio(ours.Cpu(), peer.Cpu());
    state.counters["median_" + prefix + "mb_ratio"] = Ratio(ours.Mb(), peer.Mb());
}

// The three runs of a round, each round starting one further along, so that over the
// rounds no program always has the caches another warmed.
void InRotation(int round, const std::vector<std::function<void()>>& runs) {
    for (std::size_t i = 0; i < runs.size(); ++i) runs[(i + static_cast<std::size_t>(round)) % runs.size()]();
}

// Ours against the peers on the file, in turn over the iterations, their outputs in the
// scratch folder; `name` names the case's folder of reference files. Without `cairo` the
// peer is mutool alone, and it must have run.
void Race(benchmark::State& state, const std::string& pdf, const std::string& name, const std::string& scratch,
          bool cairo = true) {
    const std::string ours = scratch + "/ours", cairoOut = scratch + "/cairo";
    Runs oursRuns("ours"), peerRuns("peer"), mutoolRuns("mutool");
    std::vector<std::function<void()>> runs = {
        [&] {
            fs::remove_all(ours);
            oursRuns.Add(vtbench::RunMeasured({VT_PDF_TO_SXF, pdf, ours}));
        },
        [&] { mutoolRuns.Add(RunMutool(pdf)); }};
    if (cairo)
        runs.push_back([&] {
            fs::remove_all(cairoOut);
            fs::create_directories(cairoOut);
            peerRuns.Add(vtbench::RunMeasured({"pdftocairo", "-svg", pdf, cairoOut + "/all.svg"}));
        });
    int round = 0;
    for (auto _ : state) InRotation(round++, runs);
    if (!oursRuns.side.ok || (cairo ? !peerRuns.side.ok : !mutoolRuns.side.ok)) {
        state.SkipWithError(cairo ? "pdf-to-sxf or pdftocairo failed"
                                  : "pdf-to-sxf or mutool failed, or pdf-to-sxf left content out");
        return;
    }
    double bytes = 0;
    int pages = 0;
    for (const auto& entry : fs::directory_iterator(ours)) {
        bytes += static_cast<double>(entry.file_size());
        ++pages;
    }
    const std::string differing = DifferingFromReference(ours, name);
    if (!differing.empty()) {
        state.SkipWithError(("the SFC file differs from its reference: " + name + "/" + differing).c_str());
        return;
    }
    for (const Runs* side : {&oursRuns, &peerRuns, &mutoolRuns}) {
        if (!side->side.ok || side->runs.empty()) continue;
        side->side.Report(state);
        side->ReportMedians(state);
    }
    if (cairo) ReportRatiosTo(state, oursRuns, peerRuns, "");
    if (mutoolRuns.side.ok) ReportRatiosTo(state, oursRuns, mutoolRuns, "mutool_");
    state.counters["pages"] = pages;
    state.counters["sfc_bytes"] = bytes;
}

void PdfToSfc(benchmark::State& state, const std::string Files::*which) {
    const Files& files = GetFiles();
    const std::string pdf = files.*which;
    if (!fs::exists(pdf)) {
        state.SkipWithError("LibreOffice or ghostscript did not write the file");
        return;
    }
    Race(state, pdf, fs::path(pdf).stem().string(), files.folder);
}

// A file of the shared generator, from the folder VT_PDF_BENCH_INPUTS names.
void SharedFile(benchmark::State& state, const char* file) {
    const char* folder = std::getenv("VT_PDF_BENCH_INPUTS");
    if (folder == nullptr || *folder == '\0') {
        state.SkipWithError("VT_PDF_BENCH_INPUTS names no folder (../shared/tools/pdf-bench-inputs/make.sh DIR makes the files)");
        return;
    }
    const std::string pdf = (fs::path(folder) / file).string();
    if (!fs::exists(pdf)) {
        state.SkipWithError((pdf + " is not there (../shared/tools/pdf-bench-inputs/make.sh DIR makes it)").c_str());
        return;
    }
    static const std::string scratch = vtbench::ScratchFolder("vt-pdf-to-sxf-shared");
    Race(state, pdf, fs::path(pdf).stem().string(), scratch);
}

// A page of the forms generator in the scratch folder, made by VT_PDF_BENCH_TOOLS's
// make_forms.py once; "" with the reason when it cannot be.
std::string FormsPage(int forms, int placements, int strokes, std::string* why) {
    const char* tools = std::getenv("VT_PDF_BENCH_TOOLS");
    if (tools == nullptr || *tools == '\0') {
        *why = "VT_PDF_BENCH_TOOLS names no folder (../shared/tools/pdf-bench-inputs, which holds make_forms.py)";
        return "";
    }
    static const std::string scratch = vtbench::ScratchFolder("vt-pdf-to-sxf-forms");
    const std::string arguments[] = {std::to_string(forms), std::to_string(placements), std::to_string(strokes)};
    const std::string pdf = scratch + "/forms-" + arguments[0] + "-" + arguments[1] + "-" + arguments[2] + ".pdf";
    if (!fs::exists(pdf) && !vtbench::RunMeasured({"python3", std::string(tools) + "/make_forms.py", arguments[0],
                                                   arguments[1], arguments[2], pdf})
                                .ok) {
        *why = std::string(tools) + "/make_forms.py did not make " + pdf;
        return "";
    }
    return pdf;
}

// Ours against mutool on a page of the forms generator.
void Forms(benchmark::State& state, int forms, int placements, int strokes) {
    std::string why;
    const std::string pdf = FormsPage(forms, placements, strokes, &why);
    if (pdf.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    static const std::string scratch = vtbench::ScratchFolder("vt-pdf-to-sxf-forms-out");
    Race(state, pdf, fs::path(pdf).stem().string(), scratch, false);
    state.counters["placements"] = placements;
}

// Ours and mutool on four sizes of a forms page, in turn: the placements grow (`placements`)
// or the forms in the dictionary.
void FormsGrowth(benchmark::State& state, bool placements) {
    static const std::string scratch = vtbench::ScratchFolder("vt-pdf-to-sxf-forms-growth");
    const int sizes[] = {placements ? 25000 : 1000, placements ? 50000 : 2000, placements ? 100000 : 4000,
                         placements ? 200000 : 8000};
    std::vector<std::string> pages;
    std::vector<vtbench::Side> ours, mutool;
    for (const int size : sizes) {
        std::string why;
        pages.push_back(placements ? FormsPage(2000, size, 1, &why) : FormsPage(size, 1000, 1, &why));
        if (pages.back().empty()) {
            state.SkipWithError(why.c_str());
            return;
        }
        ours.emplace_back("ours_" + std::to_string(size));
        mutool.emplace_back("mutool_" + std::to_string(size));
    }
    int round = 0;
    for (auto _ : state)
        for (std::size_t i = 0; i < pages.size(); ++i)
            InRotation(round++, {[&] {
                                     fs::remove_all(scratch + "/ours");
                                     ours[i].Add(vtbench::RunMeasured({VT_PDF_TO_SXF, pages[i], scratch + "/ours"}));
                                 },
                                 [&] { mutool[i].Add(RunMutool(pages[i])); }});
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (!ours[i].ok || !mutool[i].ok) {
            state.SkipWithError("pdf-to-sxf or mutool failed, or pdf-to-sxf left content out");
            return;
        }
        ours[i].Report(state);
        mutool[i].Report(state);
        if (i > 0) state.counters["growth_" + std::to_string(sizes[i])] = Ratio(ours[i].seconds, ours[i - 1].seconds);
    }
}

// Ours, pdftocairo and mutool on the file of `count` of the kind and on the one of `count`
// times `times`, in turn over the iterations.
void Bounded(benchmark::State& state, const char* kind, int count, int times) {
    static const std::string scratch = vtbench::ScratchFolder("vt-pdf-to-sxf-bounded");
    const std::string name = std::string("bounded-") + kind + "-" + std::to_string(count);
    const std::string small = scratch + "/" + name + ".pdf", large = scratch + "/" + name + "-" + std::to_string(times) + "x.pdf";
    for (const auto& [file, n] : {std::pair{small, count}, std::pair{large, count * times}})
        if (!fs::exists(file) &&
            !vtbench::RunMeasured({"python3", VT_BENCH_DIR "/pdf_bounded_inputs.py", kind, std::to_string(n), file}).ok) {
            state.SkipWithError(("pdf_bounded_inputs.py did not make " + file).c_str());
            return;
        }
    vtbench::Side ours("ours"), ours2x("ours_2x"), peer("peer"), peer2x("peer_2x"), mutool("mutool"),
        mutool2x("mutool_2x");
    const std::string out = scratch + "/ours", out2x = scratch + "/ours-2x", cairo = scratch + "/cairo";
    const std::vector<std::function<void()>> runs = {
        [&] {
            fs::remove_all(out);
            fs::remove_all(out2x);
            ours.Add(vtbench::RunMeasured({VT_PDF_TO_SXF, small, out}));
            ours2x.Add(vtbench::RunMeasured({VT_PDF_TO_SXF, large, out2x}));
        },
        [&] {
            fs::remove_all(cairo);
            fs::create_directories(cairo);
            peer.Add(vtbench::RunMeasured({"pdftocairo", "-svg", small, cairo + "/small.svg"}));
            peer2x.Add(vtbench::RunMeasured({"pdftocairo", "-svg", large, cairo + "/large.svg"}));
        },
        [&] {
            mutool.Add(RunMutool(small));
            mutool2x.Add(RunMutool(large));
        }};
    int round = 0;
    for (auto _ : state) InRotation(round++, runs);
    if (!ours.ok || !ours2x.ok || !peer.ok || !peer2x.ok) {
        state.SkipWithError("pdf-to-sxf or pdftocairo failed");
        return;
    }
    for (const auto& [folder, reference] : {std::pair{out, name}, std::pair{out2x, name + "-" + std::to_string(times) + "x"}})
        if (const std::string differing = DifferingFromReference(folder, reference); !differing.empty()) {
            state.SkipWithError(("the SFC file differs from its reference: " + reference + "/" + differing).c_str());
            return;
        }
    for (const vtbench::Side* side : {&ours, &ours2x, &peer, &peer2x}) side->Report(state);
    vtbench::ReportRatios(state, ours, peer);
    state.counters["growth"] = Ratio(ours2x.seconds, ours.seconds);
    state.counters["cpu_growth"] = Ratio(ours2x.cpuSeconds, ours.cpuSeconds);
    state.counters["peer_growth"] = Ratio(peer2x.seconds, peer.seconds);
    if (mutool.ok && mutool2x.ok) {
        mutool.Report(state);
        mutool2x.Report(state);
        state.counters["mutool_ratio"] = Ratio(ours.seconds, mutool.seconds);
        state.counters["mutool_mb_ratio"] = Ratio(ours.peakMb, mutool.peakMb);
        state.counters["mutool_growth"] = Ratio(mutool2x.seconds, mutool.seconds);
    }
}

BENCHMARK_CAPTURE(PdfToSfc, drawing, &Files::drawing)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();
BENCHMARK_CAPTURE(PdfToSfc, text, &Files::text)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();
BENCHMARK_CAPTURE(PdfToSfc, ghostscript, &Files::segments)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();
// The shared files, five rounds each for the medians.
BENCHMARK_CAPTURE(SharedFile, lo10, "lo10.pdf")->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK_CAPTURE(SharedFile, gs_200000, "gs_200000.pdf")->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK_CAPTURE(SharedFile, text50, "text50.pdf")->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// The forms pages, five rounds of the first and three of the second (mutool takes 5 s there).
BENCHMARK_CAPTURE(Forms, many_forms, 2000, 20000, 1)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK_CAPTURE(Forms, many_placements, 2000, 100000, 20)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_CAPTURE(FormsGrowth, placements, true)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_CAPTURE(FormsGrowth, entries, false)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The bounded shapes at the sizes that took seconds (or a gigabyte) before their work was
// bounded, and twice those; pages at 1,000 and 10,000.
BENCHMARK_CAPTURE(Bounded, squares, "squares", 10000, 2)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_CAPTURE(Bounded, squares_outward, "squares-outward", 10000, 2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK_CAPTURE(Bounded, spanning, "spanning", 10000, 2)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_CAPTURE(Bounded, operands, "operands", 1000000, 2)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_CAPTURE(Bounded, strokes, "strokes", 30000, 2)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_CAPTURE(Bounded, sheared, "sheared", 150, 2)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_CAPTURE(Bounded, pages, "pages", 1000, 10)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace
