// libs: Bramwick Savrel Carrowby Corvath Morvane
// The drawing-standard check of a whole drawing through the entity processes against the
// installed standard A01: 100,000 lines on two layers, 5,000 serial linear dimensions of
// two spans and 2,000 placed symbols of 1,000 definitions (each of five lines); the nested
// walk of each definition happens once per run, found through a set of the walked
// definitions. The counter "per_element" is the time of one top-level element.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "cad/converters/entities/bramwick_module.h"
#include "cad/converters/records/zucv_dim_rec.h"
#include "cad/converters/records/zucv_element_rec.h"
#include "cad/convkernel/drawing/zucv_layer.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/stdcheck/zucv_std_check_info.h"
#include "cad/convkernel/stdcheck/zucv_std_check_manager.h"
#include "cad/convkernel/stdcheck/zucv_std_check_proc.h"
#include "cad/convkernel/stdcheck/zucv_std_check_set.h"
#include "cad/convkernel/stdcheck/zucv_std_manager.h"
#include "cad/convkernel/stdcheck/zucv_std_master.h"
#include "cad/kernel/dimension/qo_dim_line_testing.h"
#include "cad/kernel/dtb/color_info.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/edit/qo_arrange_ctrl.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"

namespace {

// Only kLines, kDims and kSymbols count as top-level elements. kSymbols is twice kDefinitions, so
// each definition is placed twice.
constexpr int kLines = 100000;
constexpr int kDims = 5000;
constexpr int kSymbols = 2000;
constexpr int kDefinitions = 1000;

// Returns the number it was given, so that a caller can name the layer and keep the number for its
// records in one step.
int AddLayer(CZuCvFig& fig, const char* name, int number) {
    CZuCvLayer layer;
    layer.SetName(name);
    fig.GetZuCvLayerCtrl()->Add(layer, number);
    return number;
}

void WriteLine(CZuCvFig& fig, int dtb, int layer, double y, int colour) {
    CZuCvLineRec line;
    line.InitZuCvRecord();
    const DtLine l{{0, y}, {50, y}};
    line.SetDtLine(&l);
    line.SetColorNo(colour);
    line.SetPen(1);
    line.SetLayNo(layer);
    fig.GetDtbCtrl()->Write(dtb, &line);
}

// The drawing; the number of its top-level elements.
int Build(CZuCvFig& fig) {
    fig.InitZuCvFig();
    ColorInfo colours{};
    // The colours are read, changed and set back as a whole: only the first four palette entries
    // and the width of pen 1 differ from what the figure held.
    fig.GetFigInt()->GetColorInfo(&colours);
    const std::uint32_t palette[] = {0xFFFFFF, 0x0000FF, 0x00FF00, 0x00FFFF};
    for (int i = 0; i < 4; ++i) colours.Palette[i] = palette[i];
    colours.Pen[1].PenWidth = 0.35f;
    fig.GetFigInt()->SetColorInfo(&colours);
    ZuCvStdData data{};
    std::strcpy(data.SelectStd, "A01\\12\\3\\");
    fig.GetZuCvExtraDataCtrl()->GetZuCvStdDataEx()->SetSelectStd(&data);
    fig.SetZuCvPathName("/work/D0PL001Z.P21", "D0PL001Z.P21");
    fig.GetZuCvLayerCtrl()->Remove(-1);
    const int str = AddLayer(fig, "D-STR", 1);
    const int dims = AddLayer(fig, "D-DIM", 2);
    const int paper = fig.GetDtbCtrl()->FindName("STANDARD DTB");
    // Even i goes to D-STR and odd i to D-DIM, 50,000 each. Every seventh line (0, 7, 14, ...)
    // takes colour 3, which makes 14,286 of them, and since 7 is odd they fall on both layers.
    for (int i = 0; i < kLines; ++i) WriteLine(fig, paper, i % 2 == 0 ? str : dims, i * 0.01, i % 7 == 0 ? 3 : 1);
    for (int i = 0; i < kDims; ++i) {
        CZuCvDimLSerialRec node(&fig);
        const DimInfo info = DimLineSetting();
        node.SetDimInfo(&info);
        // The dimensions start at y = 2000, clear of the lines, which end at 999.99.
        const double y = 2000.0 + i * 5.0;
        // Three points at 0, 30 and 50 give the two spans, 30 and 20 long.
        for (double x : {0.0, 30.0, 50.0}) node.AddElemAndSort(DimPointTarget(x, y), 1);
        node.MakeDimension(DPoint{0, y + 2}, 0.0, 90.0, 0, nullptr);
        node.ZuCvWrite(fig.GetDtbCtrl(), paper, dims);
    }
    CQoArrangeCtrl arrange(&fig);
    const int defs = arrange.GetDtbNo();
    std::vector<std::uint32_t> definitions;
    for (int d = 0; d < kDefinitions; ++d) {
        _ArrangeExAttr attr{};
        attr.Zoom = {1, 1};
        const CString name = CString("BaseModule::Figure::part") + CString(std::to_string(d).c_str());
        // The lines written between WriteBegin and WriteEnd are the definition's content. The
        // returned value is kept by index, for the placements below to link to.
        definitions.push_back(arrange.WriteBegin(defs, str, name, 0, &attr, nullptr));
        for (int k = 0; k < 5; ++k) WriteLine(fig, defs, str, k, k == 0 ? 3 : 1);
        arrange.WriteEnd(defs);
    }
    for (int s = 0; s < kSymbols; ++s) {
        _ArrangeExAttr attr{};
        // The empty initialiser leaves the zoom at zero, so it has to be set to 1 in both
        // directions.
        attr.Zoom = {1, 1};
        attr.Pos = {100.0 + s, 100.0};
        // The index wraps round: symbols 0 and 1000 both link to definition 0, so a run meets
        // every definition a second time.
        attr.Link = definitions[static_cast<std::size_t>(s % kDefinitions)];
        const std::uint32_t placed = arrange.WriteBegin(paper, str, "BaseModule::Figure::part", 0, &attr, nullptr);
        arrange.WriteEnd(paper);
        // A placed symbol of the converter kernel.
        CZuCvRecord symbol;
        // The placement is read back by the number WriteBegin gave, marked as a symbol, and stored
        // over the same record.
        fig.GetDtbCtrl()->Read(paper, placed, &symbol);
        symbol.InitZuCvBaseInfo();
        symbol.SetZuCvDataType(204);
        fig.GetDtbCtrl()->Update(symbol);
    }
    // The 5,000 lines inside the definitions are left out: 100,000 + 5,000 + 2,000 = 107,000.
    return kLines + kDims + kSymbols;
}

void BM_StandardCheckOfAWholeDrawing(benchmark::State& state) {
    // The entity processes register while the library attaches.
    if (!BramwickIsAttached()) {
        state.SkipWithError("the entity processes are not registered");
        // SkipWithError does not leave the function, so the return is needed to keep the drawing
        // from being built.
        return;
    }
    CZuCvFig fig;
    // Built before the loop, so its cost stays out of the timing; every iteration checks the same
    // drawing.
    const int elements = Build(fig);
    CZuCvStdCheckManager* check = GetStdManager()->GetStdCheckManager();
    check->SetStdMaster(GetStdManager()->GetStdMaster());
    check->GetStdCheckSet()->SetInit(1);
    std::int64_t errors = 0;
    for (auto _ : state) {
        check->Check(&fig, "B2");
        // Reset in each iteration, so the counter holds the errors of the last run and not the sum
        // of all three.
        errors = 0;
        CZuCvStdCheckInfoList* list = check->GetStdCheckInfoList();
        for (int i = 0; i < list->GetStdCheckInfoCount(); ++i)
            if (CZuCvStdErrorList* found = list->GetStdCheckInfo(i)->GetStdErrorList())
                for (int k = 0; k < found->GetErrorCount(); ++k) errors += found->GetErrorKind(k)->GetErrorInfoCount();
    }
    state.counters["errors"] = static_cast<double>(errors);
    state.counters["standard"] = GetStdManager()->GetStdMaster()->GetSelectStd(&fig) != nullptr ? 1 : 0;
    state.counters["layers_checked"] = check->GetStdCheckInfoList()->GetStdCheckInfoCount();
    state.counters["symbols_walked"] = check->GetStdCheckInfoList()->GetSymbolCheckInfoCount();
    // The rate is elements times iterations over the time, and inverting it gives seconds per
    // element: 1.07 s an iteration would show as 10 microseconds.
    state.counters["per_element"] =
        benchmark::Counter(static_cast<double>(elements), benchmark::Counter::kIsIterationInvariantRate |
                                                              benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * elements);
}
// With a fixed iteration count the library does not call the function again to find one, which
// would build the drawing anew each time.
BENCHMARK(BM_StandardCheckOfAWholeDrawing)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

