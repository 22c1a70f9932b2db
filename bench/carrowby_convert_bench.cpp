// libs: Carrowby Corvath Morvane
// The converter records' whole-drawing conversion: a figure of 10^5 plain kernel records
// (lines, arcs, polylines, ellipses, points and texts) turned into converter records by
// the element converters that the library registers, with the undo log on and off,
// against the kernel's load of the same drawing from its figure file in the same run,
// each side in a forked child of the benchmark (ours converts its copy of the figure the
// benchmark loaded before). Counters per side (ours, peer = the load): "_ms" wall,
// "_cpu_ms" user and system, "_mb" peak resident (counted from what the child starts
// with); "ratio", "cpu_ratio", "mb_ratio" ours over the load's; "records_per_s" records a
// second of the conversion.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/measured_run.h"
#include "bench/scratch.h"
#include "cad/converters/records/carrowby_module.h"
#include "cad/convkernel/entity/zucv_elem_conv.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_undo_ctrl.h"
#include "cad/kernel/geom/dt_polyline.h"

namespace {

constexpr int kRecords = 100000;

// Six kinds in turn (or only kind `only`, 0 to 5), each with a pen of its own, spread over
// a sheet.
void Fill(CZuCvFig& fig, int only) {
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    const int dtb = ctrl->FindName("STANDARD DTB");
    LinAttr line{};
    line.Pen = 1;
    line.ColorNo = 0;
    for (int i = 0; i < kRecords; ++i) {
        const double x = (i % 400) * 2.5, y = (i / 400) * 2.5;
        CQoDtbRecord rec;
        line.Pen = static_cast<std::uint8_t>(1 + i % 7);
        switch (only >= 0 ? only : i % 6) {
        case 0: {
            const DtLine l{{x, y}, {x + 2, y + 1}};
            rec.SetDtLine(&l);
            rec.SetLineAttr(&line);
            break;
        }
        case 1: {
            const DtArc a{{x, y}, 1, 10, 200, 0};
            rec.SetDtArc(&a);
            rec.SetLineAttr(&line);
            break;
        }
        case 2: {
            const DPoint pts[] = {{x, y}, {x + 1, y}, {x + 1, y + 1}, {x, y + 1.5}};
            CDtPolyLine pl(pts, 4, 0);
            rec.SetDtPolyLine(pl);
            rec.SetLineAttr(&line);
            break;
        }
        case 3: {
            const DtEllipse e{{x, y}, 1.2, 0.6, 30, 0, 360, 2};
            rec.SetDtEllipse(&e);
            rec.SetLineAttr(&line);
            break;
        }
        case 4: {
            const DPoint p{x, y};
            rec.SetDtPoint(&p);
            break;
        }
        default: {
            ChrInfo info{};
            info.Height = 2.5;
            info.Width = 2.5;
            info.Attr.Pen = 1;
            const DPoint base{x, y};
            rec.SetDtChar(&base, &info, 0);
            const std::string text = "No." + std::to_string(i);
            rec.SetDtCharString(text.c_str());
            break;
        }
        }
        ctrl->Write(dtb, &rec);
    }
}

void BM_ConvertWholeDrawing(benchmark::State& state) {
    const std::string path = vtbench::ScratchPath("carrowby_convert_bench", ".fig");
    {
        CZuCvFig source;
        Fill(source, static_cast<int>(state.range(0)));
        source.Save(path.c_str(), 0, nullptr);
    }
    // A call into the library keeps the linker from dropping it: without it no converter
    // is registered and the run times the fallback for records no converter takes.
    if (CarrowbyIsAttached() == 0) state.SkipWithError("the converter records library is not attached");
    // The plain drawing, loaded outside the measure; each child converts its own copy.
    CZuCvFig fig;
    fig.Load(path.c_str(), 0, 1);
    if (state.range(1) == 0 && fig.GetUndoCtrl() != nullptr) fig.GetUndoCtrl()->Enable(0);
    const int undoOn = fig.GetUndoCtrl() != nullptr ? fig.GetUndoCtrl()->IsEnable() : 0;
    CZuCvElemConvManager& manager = *GetZuCvElemConvManager();
    manager.SetData(&fig, nullptr, nullptr);
    vtbench::Shared<int> failures(-1);
    vtbench::Side ours("ours"), peer("peer");
    const bool raced = vtbench::RaceInChildren(
        state, ours, peer,
        [&] {
            *failures = manager.DoConvert();
            return *failures >= 0;
        },
        [&] {
            CZuCvFig loaded;
            loaded.Load(path.c_str(), 0, 1);
            return loaded.GetDtbCtrl()->GetRecordCount(0) > 0;
        });
    manager.Reset();
    if (raced) {
        state.counters["records_per_s"] = kRecords / ours.MeanSeconds();
        state.counters["failures"] = *failures;
        state.counters["undo"] = undoOn;
        state.counters["converters"] = static_cast<double>(manager.GetRuntimeClasses().size());
    }
    std::filesystem::remove(path);
}
// Arg 0: -1 the six kinds in turn; 0 to 5 lines, arcs, polylines, ellipses, points or
// texts alone. Arg 1: 1 with the undo log as the loaded figure has it, 0 with it off, as
// the kernel's own whole-drawing rewrites run.
BENCHMARK(BM_ConvertWholeDrawing)
    ->ArgsProduct({{-1, 0, 1, 2, 3, 4, 5}, {1, 0}})
    ->ArgNames({"kind", "undo"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

}  // namespace
