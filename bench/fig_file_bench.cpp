// libs: Morvane z
// The figure file with 10^6 lines and 10^5 texts: saving it (the archive of every block,
// the element cells compressed in blocks of 512 cells and checked, written beside the
// target, flushed to disk and renamed over it) and loading it, each against zlib
// compressing the same cells in blocks of 512 in the same run, each side in a forked child
// of the benchmark working on its copy of the figure made before. Counters per side
// (ours, peer = zlib): "_ms" wall, "_cpu_ms" user and system, "_mb" peak resident (counted
// from what the child starts with); "ratio", "cpu_ratio", "mb_ratio" ours over zlib's;
// "records_per_s" our records a second. The file's size is the counter file_mb.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/measured_run.h"
#include "bench/scratch.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"

namespace {

constexpr std::uint32_t kLines = 1000000;
constexpr std::uint32_t kTexts = 100000;
constexpr std::size_t kCellsPerBlock = 512;

std::string BenchFile() {
    return vtbench::ScratchPath("fig_file_bench", ".fig");
}

// The elements go in through the database's own record writer, as a converter writes them.
void Fill(CQoFig& fig) {
    CQoDtb* dtb = fig.GetDtbCtrl()->GetPtr(kStandardDtbName);
    DtbRecord r{};
    r.Rec.Etype = kEtypeLine;
    r.Kind.Line.Attr = LinAttr{1, 7, 1, 0, 0, 0};
    for (std::uint32_t i = 1; i <= kLines; ++i) {
        const double x = (i % 1000) * 1.5;
        const double y = (i / 1000) * 2.0;
        r.Kind.Line.Line = {{x, y}, {x + 1.25, y + 0.5}};
        r.Rec.LayNo = static_cast<std::uint16_t>(i % 8);
        dtb->SetRecord(dtb->GetRecordCount() + 1, &r);
    }
    DtbRecord t;
    qoDtbRecordInit(2, &t);
    t.Rec.Etype = kEtypeChar;
    t.Kind.Char.Info = ChrInfo{3.5, 3.0, 0.5, 0, 0, 1, {1, 2, 0, 0, 0, 0, 0}};
    for (std::uint32_t i = 1; i <= kTexts; ++i) {
        const std::string text = "No." + std::to_string(i) + " 測点";
        t.Kind.Char.Base = {double(i % 500), double(i / 500)};
        qoDtbRecordSetString(&t, text.data(), static_cast<std::uint32_t>(text.size()));
        dtb->SetRecord(dtb->GetRecordCount() + 1, &t);
    }
    qoDtbRecordTerm(&t);
}

// zlib alone over the same cells, as the database block packs them.
bool CompressCells(CQoFig& fig) {
    CQoDtb* dtb = fig.GetDtbCtrl()->GetPtr(kStandardDtbName);
    const auto* base = static_cast<const Bytef*>(dtb->GetBasePtr());
    const std::size_t cells = dtb->GetRecordCount();
    std::vector<Bytef> out(compressBound(kCellsPerBlock * 108));
    std::size_t total = 0;
    for (std::size_t first = 0; first < cells; first += kCellsPerBlock) {
        const std::size_t n = std::min(kCellsPerBlock, cells - first);
        uLongf packed = out.size();
        if (compress(out.data(), &packed, base + first * 108, n * 108) != Z_OK) return false;
        total += packed;
    }
    return total > 0;
}

void ReportRecords(benchmark::State& state, const vtbench::Side& ours) {
    state.counters["records_per_s"] = (kLines + kTexts) / ours.MeanSeconds();
}

void BM_FigSave(benchmark::State& state) {
    CQoFig fig{-1, DefaultFigServices()};
    Fill(fig);
    const std::string path = BenchFile();
    vtbench::Side ours("ours"), peer("peer");
    if (vtbench::RaceInChildren(
            state, ours, peer, [&] { return fig.Save(path.c_str(), 0, nullptr) == 1; },
            [&] { return CompressCells(fig); })) {
        state.counters["file_mb"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
        ReportRecords(state, ours);
    }
    std::filesystem::remove(path);
}

void BM_FigLoad(benchmark::State& state) {
    const std::string path = BenchFile();
    auto source = std::make_unique<CQoFig>(-1, DefaultFigServices());
    Fill(*source);
    source->Save(path.c_str(), 0, nullptr);
    // Each child loads into its copy of an empty figure; the figure's end is not timed.
    CQoFig fig{-1, DefaultFigServices()};
    vtbench::Side ours("ours"), peer("peer");
    if (vtbench::RaceInChildren(
            state, ours, peer,
            [&] { return fig.Load(path.c_str(), 0, 1) == 1 && fig.GetDtbCtrl()->GetRecordCount(0) > 0; },
            [&] { return CompressCells(*source); }))
        ReportRecords(state, ours);
    std::filesystem::remove(path);
}

BENCHMARK(BM_FigSave)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();
BENCHMARK(BM_FigLoad)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();

}  // namespace
