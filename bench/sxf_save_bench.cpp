// libs: Savrel
// Saving a drawing as SFC: 100 drawing parts of 500 lines each, every line with an arrow
// at both ends, placed 20 times each at scale 2 (2,000 placements, 50,000 tipped lines in
// parts). Each tipped line inside a part looks its part's placement up for the size of
// its arrows; the save builds one index of the placements by name for that.
// Counters: placements, lines, peak_rss_mb (the process's peak resident size).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/scratch.h"
#include "cad/converters/sxf/conv/sxf_conv.h"
#include "cad/converters/sxfexchange/sxf_exchange.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/edit/qo_arrange_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"

namespace {

// Builds one drawing in memory, then times saving it again and again. WriteSource writes the parts
// and placements as a plain SFC file, Source loads that file once and adds the arrows through
// AddArrows, and the benchmark passes the same figure to a new converter in each iteration. The
// qoSXF calls take no file handle, so they depend on the open call coming first and the write call
// last.
constexpr int kParts = 100;
constexpr int kLinesPerPart = 500;
constexpr int kPlacementsPerPart = 20;

std::string BenchFile(const char* name) {
    return vtbench::ScratchPath("sxf_save_bench", name);
}

void Text(char* field, const std::string& text) {
    qoCopyString(field, text.c_str(), kQoSxfTextSize, 1);
}

bool WriteSource(const std::string& path) {
    QoSxfOpenInfo info{};
    if (qoSXFOpenFileSfc('w', path.c_str(), &info) == 0) return false;
    qoSXFEnableColor(0);
    qoSXFEnableLType(0);
    qoSXFEnableLWidth(0);
    qoSXFAddLayer("parts", 1);
    QoSxfAssemblyInfo sheet{};
    sheet.kind = kQoSxfSheet;
    Text(sheet.name, "plan");
    sheet.type = 3;
    if (qoSXFAddAssembly(&sheet) <= 0) return false;
    for (int p = 0; p < kParts; ++p) {
        QoSxfAssemblyInfo part{};
        part.kind = kQoSxfSymbol;
        part.type = 4;
        // Placements refer to a part by this text and not by its id, so the name built in the
        // placement loop below must stay the same.
        Text(part.name, "part" + std::to_string(p));
        const std::int32_t id = qoSXFAddAssembly(&part);
        if (id <= 0) return false;
        for (int i = 0; i < kLinesPerPart; ++i) {
            QoSxfFeatureRecord line{};
            line.kind = kQoSxfLine;
            line.line = {1, 1, 1, 1, 0, 0, 2.0 * i, 50, 2.0 * i};
            if (qoSXFAddFeature(id, &line) <= 0) return false;
        }
    }
    for (int p = 0; p < kParts; ++p)
        for (int k = 0; k < kPlacementsPerPart; ++k) {
            QoSxfFeatureRecord place{};
            place.kind = kQoSxfFigLocate;
            place.figLocate.layer = 1;
            Text(place.figLocate.name, "part" + std::to_string(p));
            // At scale 2 a part is 100 wide, so its copies stand edge to edge: copy 3 starts at x
            // = 300 and ends at 400.
            place.figLocate.x = 100.0 * k;
            place.figLocate.y = 1000.0 * p;
            place.figLocate.scaleX = place.figLocate.scaleY = 2;
            place.figLocate.symbolType = 4;
            if (qoSXFAddFeature(0, &place) <= 0) return false;
        }
    return qoSXFWriteFile() >= 0;
}

// Callback for LoopRead: skips records that are not lines, and for a line reads the full record by
// its database and element numbers, sets the tips on that copy and writes it back. The control
// arrives through data, which works only where long is as wide as a pointer.
int AddArrows(std::uint32_t, CQoDtbRecord* record, long data) {
    if (record->GetEtype() != kEtypeLine) return 0;
    CQoDtbRecord whole;
    auto* ctrl = reinterpret_cast<CQoDtbCtrl*>(data);
    if (ctrl->Read(record->GetDtbNo(), record->GetElemNo(), &whole) < 0) return 0;
    whole.SetTip(1, 1);
    ctrl->UpdateRecord(whole, 0, 0);
    return 0;
}

// Made on the first call and kept until the program ends, so building it stays out of the timed
// loop. A failure ends the whole program, since there would be nothing to save.
CQoFig* Source() {
    static std::unique_ptr<CQoFig> fig = [] {
        auto made = std::make_unique<CQoFig>(-1, DefaultFigServices());
        const std::string path = BenchFile("-source.sfc");
        if (!WriteSource(path) || qoGetFigManager().DoLoad(path.c_str(), made.get(), nullptr, nullptr) != 1) {
            std::fprintf(stderr, "the source drawing could not be made\n");
            std::exit(1);
        }
        std::filesystem::remove(path);
        CQoDtbCtrl* ctrl = made->GetDtbCtrl();
        // Loops over the arrangement database, where the parts' own lines are, and not over the
        // sheet that holds the placements.
        ctrl->LoopRead(CQoArrangeCtrl(made.get()).GetDtbNo(), 0x400, &AddArrows, reinterpret_cast<long>(ctrl));
        return made;
    }();
    return fig.get();
}

void BM_SaveTippedLinesInPlacedParts(benchmark::State& state) {
    CQoFig* fig = Source();
    const std::string path = BenchFile(".sfc");
    for (auto _ : state) {
        CQoSfcConv conv;
        if (conv.DoSave(path.c_str(), fig, nullptr, nullptr) != 1) {
            state.SkipWithError("the save failed");
            break;
        }
    }
    std::filesystem::remove(path);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["placements"] = kParts * kPlacementsPerPart;
    // Counts each part's lines once, 100 * 500 = 50,000, not once per placement.
    state.counters["lines"] = kParts * kLinesPerPart;
    state.counters["peak_rss_mb"] = usage.ru_maxrss / 1024.0;
}
BENCHMARK(BM_SaveTippedLinesInPlacedParts)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
