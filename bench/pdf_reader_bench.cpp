// libs: Brennick
// The PDF reader on large files, each against qpdf --check and mutool info on the same file
// in the same run: a 1,000-page document written plainly and with object streams (qpdf
// makes that form), and a drawing of about 200 MB (20 pages of 10 MB path contents). Ours
// opens the file and resolves every object, reading and decoding each stream and
// tokenizing its data with the content tokenizer; it runs as a whole process, as the
// peers do (this program run for that side alone). Counters per program (ours, peer =
// qpdf --check, mutool): "_ms" wall, "_cpu_ms" user and system, "_mb" peak resident;
// "ratio", "cpu_ratio", "mb_ratio" ours over qpdf's; "tokens_per_s" (content tokens),
// "objects". Opening to the page tree is timed the same way against pdfinfo.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/measured_run.h"
#include "bench/scratch.h"
#include "cad/pdfimport/pdf/pdfcontent.h"
#include "cad/pdfimport/pdf/pdfdoc_testing.h"

namespace {

std::string Scratch() {
    static const std::string folder = vtbench::ScratchPath("vt-pdfbench");
    return folder;
}

struct Files {
    std::string plain, objstm, drawing;
    Files() {
        const std::string folder = Scratch();
        std::system(("mkdir -p '" + folder + "'").c_str());
        const std::string script = std::string(VT_BENCH_DIR) + "/../cad/pdfimport/pdf/testdata/make_pdfs.py";
        std::system(("python3 '" + script + "' '" + folder + "/pages' 1000 > /dev/null").c_str());
        plain = folder + "/pages/plain.pdf";
        objstm = folder + "/pages/objstm.pdf";
        drawing = folder + "/drawing.pdf";
        // 20 pages of unfiltered path contents, 10 MB each.
        std::ofstream out(drawing, std::ios::binary);
        out << "%PDF-1.4\n";
        std::vector<std::size_t> offsets;
        auto object = [&](const std::string& head, const std::string& data) {
            offsets.push_back(static_cast<std::size_t>(out.tellp()));
            out << offsets.size() << " 0 obj\n" << head << data << "\nendobj\n";
        };
        std::string kids;
        for (int i = 0; i < 20; ++i) kids += std::to_string(3 + 2 * i) + " 0 R ";
        object("<< /Type /Catalog /Pages 2 0 R >>", "");
        object("<< /Type /Pages /Count 20 /Kids [" + kids + "] >>", "");
        std::string content;
        for (int k = 0; content.size() < (10u << 20); ++k)
            content += std::to_string(k % 5000) + ".25 " + std::to_string(k % 7000) + ".5 m " + std::to_string(k % 3000) + " 12.75 l S\n";
        for (int i = 0; i < 20; ++i) {
            object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 3370 2384] /Contents " + std::to_string(4 + 2 * i) + " 0 R >>", "");
            object("<< /Length " + std::to_string(content.size()) + " >>\nstream\n", content + "\nendstream");
        }
        const std::size_t xref = static_cast<std::size_t>(out.tellp());
        out << "xref\n0 " << offsets.size() + 1 << "\n0000000000 65535 f \n";
        char entry[32];
        for (std::size_t o : offsets) {
            std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", o);
            out << entry;
        }
        out << "trailer\n<< /Size " << offsets.size() + 1 << " /Root 1 0 R >>\nstartxref\n" << xref << "\n%%EOF\n";
    }
    ~Files() { std::system(("rm -rf '" + Scratch() + "'").c_str()); }
};

const Files& GetFiles() {
    static const Files files;
    return files;
}

// A file source over the path, the document opened and every object resolved.
struct Count {
    long objects = 0;
    long tokens = 0;
};
Count ResolveAll(const std::string& path) {
    Count count;
    TestPdfFile doc;
    if (doc.OpenFile(path.c_str()) < 0 || doc.Open() < 0) return count;
    Cpdfinput& input = *doc.GetInput();
    Cpdfcontentread reader;
    for (int n = 1; n < doc.GetTrailer()->m_size; ++n) {
        if (doc.GotoObject(n) < 0) continue;
        ++count.objects;
        input.SetInObject(1);
        int error = 0, length = 0;
        input.GetToken(&error, &length, 0);  // the header
        if (doc.ValueKind(&error, nullptr, nullptr) != 2) continue;
        Cpdfstreamdat stream;
        stream.Bind(&input, &doc);
        if (stream.Read() < 0 || stream.GetData() == nullptr || stream.GetLength() == 0) continue;
        reader.SetData(stream.GetData(), static_cast<int>(stream.GetLength()));
        while (reader.GetToken(&error, &length) != nullptr && length > 0) ++count.tokens;
    }
    return count;
}

// The two sides of ours as processes of their own.
bool ResolveFile(const std::string& path) { return ResolveAll(path).objects > 0; }
bool OpenFile(const std::string& path) {
    TestPdfFile doc;
    return doc.OpenAll(path.c_str()) == 0 && doc.GetPageCount() > 0;
}

void Bench(benchmark::State& state, const std::string& path) {
    vtbench::Side ours("ours"), peer("peer"), mutool("mutool");
    bool oursFirst = true;
    for (auto _ : state) {
        if (oursFirst) ours.Add(vtbench::RunOwnSide("resolve", path));
        mutool.Add(vtbench::RunMeasured({"mutool", "info", path}));
        peer.Add(vtbench::RunMeasured({"qpdf", "--check", path}));
        if (!oursFirst) ours.Add(vtbench::RunOwnSide("resolve", path));
        oursFirst = !oursFirst;
    }
    if (!ours.ok) {
        state.SkipWithError("the read failed");
        return;
    }
    const Count count = ResolveAll(path);
    ours.Report(state);
    if (mutool.ok) mutool.Report(state);
    if (peer.ok) {
        peer.Report(state);
        vtbench::ReportRatios(state, ours, peer);
    }
    state.counters["tokens_per_s"] = ours.MeanSeconds() > 0 ? static_cast<double>(count.tokens) / ours.MeanSeconds() : 0;
    state.counters["objects"] = static_cast<double>(count.objects);
}

// Open to the page tree: the cross-reference, the catalog, the information and every page
// registered, against pdfinfo on the same file. Counter "pages".
void OpenToPageTree(benchmark::State& state, const std::string& path) {
    vtbench::Side ours("ours"), peer("peer");
    bool oursFirst = true;
    for (auto _ : state) {
        if (oursFirst) ours.Add(vtbench::RunOwnSide("open", path));
        peer.Add(vtbench::RunMeasured({"pdfinfo", path}));
        if (!oursFirst) ours.Add(vtbench::RunOwnSide("open", path));
        oursFirst = !oursFirst;
    }
    TestPdfFile doc;
    const int pages = doc.OpenAll(path.c_str()) == 0 ? doc.GetPageCount() : -1;
    if (!ours.ok) {
        state.SkipWithError("the open failed");
        return;
    }
    ours.Report(state);
    if (peer.ok) {
        peer.Report(state);
        vtbench::ReportRatios(state, ours, peer);
    }
    state.counters["pages"] = pages;
}

void BM_ThousandPagesPlain(benchmark::State& state) { Bench(state, GetFiles().plain); }
void BM_OpenToPageTreePlain(benchmark::State& state) { OpenToPageTree(state, GetFiles().plain); }
void BM_OpenToPageTreeObjectStreams(benchmark::State& state) { OpenToPageTree(state, GetFiles().objstm); }
void BM_ThousandPagesObjectStreams(benchmark::State& state) { Bench(state, GetFiles().objstm); }
void BM_Drawing200MB(benchmark::State& state) { Bench(state, GetFiles().drawing); }

BENCHMARK(BM_ThousandPagesPlain)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ThousandPagesObjectStreams)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Drawing200MB)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_OpenToPageTreePlain)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_OpenToPageTreeObjectStreams)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

const vtbench::OwnSide kResolve("resolve", ResolveFile);
const vtbench::OwnSide kOpen("open", OpenFile);

}  // namespace
