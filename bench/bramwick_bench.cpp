// libs: Bramwick Savrel Carrowby Corvath Morvane
// The entity processes' hot paths: a redraw of 50,000 point markers and 50,000 numbers
// through their processes into a raster view, the string loader's repeated look-ups, and
// building the SXF attribute model of a drawing of 10,000 attributed records.
#include <benchmark/benchmark.h>

#include <vector>

#include "cad/converters/entities/ent_number_proc.h"
#include "cad/converters/entities/ent_point_proc.h"
#include "cad/converters/entities/ent_strings.h"
#include "cad/converters/records/zucv_element_rec.h"
#include "cad/converters/records/zucv_number_rec.h"
#include "cad/converters/sxf/attr/sxf_attr_tags.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/sxfattr/zucv_sxf_attr_tag.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/view/qo_draw_testing.h"

namespace {

using cad::kernel::view::testing::RecordingFigure;

constexpr int kMarks = 50000;
constexpr int kFigures = 10000;

// The cast gives null when the process found is not a Proc, and the redraw uses both pointers
// untested, so each name must be registered with its matching class.
template <class Proc>
Proc* Registered(const char* name) {
    return dynamic_cast<Proc*>(qoGetFigManager().GetSubEntityProc(name));
}

// All records are filled before the timed loop, so the measure covers the DrawElem calls and the
// clearing of the recorded calls, not the set-up.
void BM_RedrawPointsAndNumbers(benchmark::State& state) {
    RecordingFigure r;
    r.AddLayer(0, "0");
    auto* point = Registered<CZuCvPointEntityProc>("CZuCvPointEntityProc");
    auto* number = Registered<CZuCvNumberEntityProc>("CZuCvNumberEntityProc");
    std::vector<CZuCvPointRec> points(kMarks);
    std::vector<CZuCvNumberRec> numbers(kMarks);
    for (int i = 0; i < kMarks; ++i) {
        // Marks fill rows of 400: mark 401 lands at (1, 1) and the last, 49999, at (399, 124), so
        // the second modulo does not wrap at this count.
        const DPoint at{static_cast<double>(i % 400), static_cast<double>(i / 400 % 400)};
        CZuCvPointRec& p = points[static_cast<std::size_t>(i)];
        p.InitZuCvRecord();
        p.SetDtPoint(&at);
        p.SetPointStyle(16 + i % 9);
        ZuCvExPntAttr data{};
        // Read first, then written back whole: a fresh struct with just Scale set would overwrite
        // the record's other point data with zeros.
        p.GetZuCvPointData(&data);
        data.Scale = 1;
        p.SetZuCvPointData(&data);
        p.SetFig(&r.fig);
        CZuCvNumberRec& n = numbers[static_cast<std::size_t>(i)];
        n.InitZuCvRecord();
        ChrInfo info{};
        info.Height = info.Width = 2;
        n.SetDtChar(&at, &info, 0);
        n.SetDtCharString("1");
        ZuCvNumberAttr attr{};
        attr.Type = i % 5;
        n.SetZuCvNumberData(&attr);
        n.SetFig(&r.fig);
    }
    // One DrawBegin and DrawEnd pair encloses the whole loop, so opening and closing the drawing
    // is not timed.
    r.fig.viewCtrl.DrawBegin(0, r.dc.dc, 0);
    for (auto _ : state) {
        for (auto& p : points) point->DrawElem(&p, &r.fig.viewCtrl, 2);
        for (auto& n : numbers) number->DrawElem(&n, &r.fig.viewCtrl, 2);
        // Without this the recorded calls of every iteration would pile up in memory.
        r.view->calls.clear();
    }
    r.fig.viewCtrl.DrawEnd();
    state.SetItemsProcessed(state.iterations() * 2 * kMarks);
}
BENCHMARK(BM_RedrawPointsAndNumbers)->Unit(benchmark::kMillisecond);

void BM_EntStringLookups(benchmark::State& state) {
    for (auto _ : state) {
        // Both ends are included, 13321 - 13000 + 1 = 322 look-ups, the factor used in the item
        // count below; change them together.
        for (unsigned short id = 13000; id <= 13321; ++id) benchmark::DoNotOptimize(GetEntString(id));
    }
    state.SetItemsProcessed(state.iterations() * 322);
}
BENCHMARK(BM_EntStringLookups);

void BM_BuildSxfModel(benchmark::State& state) {
    CZuCvFig fig;
    fig.InitZuCvFig();
    const int dtb = fig.GetDtbCtrl()->FindName("STANDARD DTB");
    for (int i = 0; i < kFigures; ++i) {
        CZuCvLineRec rec;
        rec.InitZuCvRecord();
        const DtLine line{{0, static_cast<double>(i)}, {10, static_cast<double>(i)}};
        rec.SetDtLine(&line);
        CQoSxfFigureTag figure;
        // IDs run from 1 to 5000 and each is used twice: records 0 and 5000 both get ID 1.
        figure.SetID(CString(std::to_string(i % (kFigures / 2) + 1).c_str()));
        figure.SetKind(1);
        figure.SetName("橋");
        figure.GetAttr().SetName("幅員");
        figure.GetAttr().SetValue("5");
        // The attributes must be on the record before Write passes it to the database the model is
        // built from.
        figure.SetRecordSubExAttr(&rec, nullptr);
        fig.GetDtbCtrl()->Write(dtb, &rec);
    }
    for (auto _ : state) {
        // Each iteration times creation, building and deletion of a model; the manager that
        // created the root also deletes it.
        CZuCvSxfAttributeXMLTag* root = GetZuCvSxfAttrManager()->CreateSxfAttributeXMLTag();
        root->BuildFromDtbCtrl(fig.GetDtbCtrl(), 1);
        benchmark::DoNotOptimize(root->GetFigureCount());
        GetZuCvSxfAttrManager()->DeleteSxfAttributeXMLTag(root);
    }
    // Items are the records written, twice the number of distinct figure IDs.
    state.SetItemsProcessed(state.iterations() * kFigures);
}
BENCHMARK(BM_BuildSxfModel)->Unit(benchmark::kMillisecond);

}  // namespace
