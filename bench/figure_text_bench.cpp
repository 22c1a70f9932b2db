// libs: Brennick
// The figure text file: saving and loading 10^5 shapes on one page, and the page index
// of a 50-page file of the same shapes, each against writing the same shapes as plain
// lines through std::ofstream and reading them back, in the same run (counters ours_ms,
// peer_ms, ratio). peak_rss_mb is the peak resident size during the timed part of our
// side, file_mb the size of our file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/peer_ratio.h"
#include "bench/scratch.h"
#include "cad/pdfimport/figure/figs.h"
#include "cad/pdfimport/figure/figshapes.h"

namespace {

constexpr int kShapes = 100000;
constexpr int kPages = 50;

std::string BenchFile(const char* name) {
    return vtbench::ScratchPath("figure_text_bench", name);
}

// The peak resident size is reset before each timed run of ours and read after it.
void ResetPeak() {
    if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

double PeakMb() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (f == nullptr) return 0;
    char line[256];
    double kb = 0;
    while (std::fgets(line, sizeof line, f) != nullptr)
        if (std::sscanf(line, "VmHWM: %lf", &kb) == 1) break;
    std::fclose(f);
    return kb / 1024.0;
}

const Cfigpaperdeftbl& Papers() {
    static Cfigpaperdeftbl* table = [] {
        auto* t = new Cfigpaperdeftbl;
        t->AddPaper("a4", 595, 842);
        t->AddPaper("free", 595, 842);
        return t;
    }();
    return *table;
}

void AddBoxes(Cfigcininfo* list, int first, int count) {
    for (int i = first; i < first + count; ++i) {
        auto* box = new Cfigbox;
        box->rect.Set((i % 500) * 1.25, (i / 500) * 0.5, 3.5, 2);
        box->pen.width = (i % 4) * 0.25;
        list->AddTail(box->kind, box);
    }
}

// The peer: the same boxes as plain lines, written and read back with the streams.
double PeerWrite(const std::string& path) {
    return vtbench::Seconds([&] {
        std::ofstream out(path, std::ios::binary);
        for (int i = 0; i < kShapes; ++i)
            out << "B " << (i % 500) * 1.25 << ' ' << (i / 500) * 0.5 << " 3.5 2 " << (i % 4) * 0.25 << '\n';
    });
}

double PeerRead(const std::string& path) {
    return vtbench::Seconds([&] {
        std::ifstream in(path, std::ios::binary);
        std::string tag;
        double x, y, w, h, pw, sum = 0;
        while (in >> tag >> x >> y >> w >> h >> pw) sum += x + y + w + h + pw;
        benchmark::DoNotOptimize(sum);
    });
}

void BM_FigureTextSave(benchmark::State& state) {
    Cfigs doc(&Papers());
    doc.page.paper.SetPaper("a4", 0, 1, nullptr, nullptr, 0);
    AddBoxes(&doc.page.shapes, 0, kShapes);
    const std::string path = BenchFile(".vrd"), peer = BenchFile(".txt");
    double peak = 0;
    vtbench::RunAgainstPeerTimed(
        state,
        [&] {
            ResetPeak();
            Cfigwopt options;
            options.version = 513;
            const double s = vtbench::Seconds([&] { doc.SaveFile(path.c_str(), &options); });
            peak = PeakMb();
            return s;
        },
        [&] { return PeerWrite(peer); });
    state.counters["peak_rss_mb"] = peak;
    state.counters["file_mb"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    std::filesystem::remove(path);
    std::filesystem::remove(peer);
}

void BM_FigureTextLoad(benchmark::State& state) {
    const std::string path = BenchFile(".vrd"), peer = BenchFile(".txt");
    {
        Cfigs doc(&Papers());
        AddBoxes(&doc.page.shapes, 0, kShapes);
        Cfigwopt options;
        doc.SaveFile(path.c_str(), &options);
        PeerWrite(peer);
    }
    double peak = 0;
    vtbench::RunAgainstPeerTimed(
        state,
        [&] {
            ResetPeak();
            Cfigs doc(&Papers());
            Cfigropt options;
            const double s = vtbench::Seconds([&] { doc.LoadWhole(path.c_str(), &options); });
            peak = PeakMb();
            if (doc.page.shapes.GetCount() != kShapes + 1) state.SkipWithError("shapes lost");
            return s;
        },
        [&] { return PeerRead(peer); });
    state.counters["peak_rss_mb"] = peak;
    std::filesystem::remove(path);
    std::filesystem::remove(peer);
}

void BM_FigureTextIndex(benchmark::State& state) {
    const std::string path = BenchFile(".vrd"), peer = BenchFile(".txt");
    {
        Cfigs doc(&Papers());
        Cfigwopt options;
        AddBoxes(&doc.page.shapes, 0, kShapes / kPages);
        doc.SaveFile(path.c_str(), &options);
        std::FILE* f = std::fopen(path.c_str(), "ab");
        for (int page = 1; page < kPages; ++page) {
            doc.page.shapes.Clear();
            AddBoxes(&doc.page.shapes, page * (kShapes / kPages), kShapes / kPages);
            doc.page.WritePageBlocks(f, path.c_str(), 0, &options, nullptr, nullptr);
        }
        std::fclose(f);
        PeerWrite(peer);
    }
    double peak = 0;
    vtbench::RunAgainstPeerTimed(
        state,
        [&] {
            ResetPeak();
            Cfigs doc(&Papers());
            Cfigropt options;
            int pages = 0;
            const double s = vtbench::Seconds([&] { pages = doc.LoadFile(path.c_str(), &options); });
            peak = PeakMb();
            if (pages != kPages) state.SkipWithError("pages lost");
            return s;
        },
        [&] { return PeerRead(peer); });
    state.counters["peak_rss_mb"] = peak;
    std::filesystem::remove(path);
    std::filesystem::remove(peer);
}

BENCHMARK(BM_FigureTextSave)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_FigureTextLoad)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_FigureTextIndex)->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace
