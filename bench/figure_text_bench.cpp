// libs: Brennick
// The figure text file: saving and loading 10^5 shapes on one page, and the page index
// of a 50-page file of the same shapes, each against writing the same shapes as plain
// lines through std::ofstream and reading them back, in the same run, each side in a
// forked child of the benchmark (ours saves, or loads into, its copy of a document made
// before). Counters per side (ours, peer = the streams): "_ms" wall, "_cpu_ms" user and
// system, "_mb" peak resident (counted from what the child starts with); "ratio",
// "cpu_ratio", "mb_ratio" ours over the streams'; file_mb the size of our file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/measured_run.h"
#include "bench/scratch.h"
#include "cad/pdfimport/figure/figs.h"
#include "cad/pdfimport/figure/figshapes.h"

namespace {

constexpr int kShapes = 100000;
constexpr int kPages = 50;

std::string BenchFile(const char* name) {
    return vtbench::ScratchPath("figure_text_bench", name);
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
bool PeerWrite(const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < kShapes; ++i)
        out << "B " << (i % 500) * 1.25 << ' ' << (i / 500) * 0.5 << " 3.5 2 " << (i % 4) * 0.25 << '\n';
    return static_cast<bool>(out.flush());
}

bool PeerRead(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string tag;
    double x, y, w, h, pw, sum = 0;
    int shapes = 0;
    while (in >> tag >> x >> y >> w >> h >> pw) sum += x + y + w + h + pw, ++shapes;
    benchmark::DoNotOptimize(sum);
    return shapes == kShapes;
}

void BM_FigureTextSave(benchmark::State& state) {
    Cfigs doc(&Papers());
    doc.page.paper.SetPaper("a4", 0, 1, nullptr, nullptr, 0);
    AddBoxes(&doc.page.shapes, 0, kShapes);
    const std::string path = BenchFile(".vrd"), peer = BenchFile(".txt");
    vtbench::Side ours("ours"), streams("peer");
    if (vtbench::RaceInChildren(
            state, ours, streams,
            [&] {
                Cfigwopt options;
                options.version = 513;
                return doc.SaveFile(path.c_str(), &options) == 0;
            },
            [&] { return PeerWrite(peer); }))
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
    Cfigs doc(&Papers());
    vtbench::Side ours("ours"), streams("peer");
    vtbench::RaceInChildren(
        state, ours, streams,
        [&] {
            Cfigropt options;
            doc.LoadWhole(path.c_str(), &options);
            return doc.page.shapes.GetCount() == kShapes + 1;
        },
        [&] { return PeerRead(peer); });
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
    Cfigs doc(&Papers());
    vtbench::Side ours("ours"), streams("peer");
    vtbench::RaceInChildren(
        state, ours, streams,
        [&] {
            Cfigropt options;
            return doc.LoadFile(path.c_str(), &options) == kPages;
        },
        [&] { return PeerRead(peer); });
    std::filesystem::remove(path);
    std::filesystem::remove(peer);
}

BENCHMARK(BM_FigureTextSave)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();
BENCHMARK(BM_FigureTextLoad)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();
BENCHMARK(BM_FigureTextIndex)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();

}  // namespace
