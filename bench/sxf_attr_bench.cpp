// libs: Savrel Morvane Platform
// The SXF attribute model's hot paths: building the attribute tree from a drawing of
// 10,000 tagged figures (every add looks its id up in the figure index; a tenth of the
// ids are taken twice, so the duplicates get new ids and their records are rewritten),
// and 1000 clothoid polylines of 1001 points each.
#include <benchmark/benchmark.h>

#include <string>

#include "cad/clothoid/clothoid.h"
#include "cad/converters/sxf/attr/sxf_attr_tags.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/geom/dt_polyline.h"

namespace {

void FillDrawing(CQoFig& fig, int figures) {
    const int no = fig.GetDtbCtrl()->FindName("STANDARD DTB");
    for (int i = 0; i < figures; ++i) {
        CQoDtbRecord rec;
        const DPoint p{static_cast<double>(i), 0};
        rec.SetEtype(kEtypePoint);
        rec.SetDtPoint(&p);
        CQoSxfFigureTag tag;
        const int id = i % 10 == 9 ? i - 1 : i + 1;
        tag.SetAttributes(std::to_string(id).c_str(), "F");
        auto* set = new CQoSxfAttributeSetTag;
        set->SetAttributes("S", "1", "D");
        auto* attr = new CQoSxfAttrTag;
        attr->SetAttributes("等高線", "LEN", "m");
        set->Add(attr);
        tag.Add(set);
        tag.SetRecordSubExAttr(&rec, nullptr);
        fig.GetDtbCtrl()->Write(no, rec);
    }
}

void BM_BuildTenThousandFigures(benchmark::State& state) {
    CQoFig fig{-1, DefaultFigServices()};
    FillDrawing(fig, 10000);
    for (auto _ : state) {
        CQoSxfAttributeXMLTag root;
        benchmark::DoNotOptimize(root.Build(fig.GetDtbCtrl(), 0));
        benchmark::DoNotOptimize(root.GetFigureTagCount());
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_BuildTenThousandFigures)->Unit(benchmark::kMillisecond);

void BM_BuildAndRenumber(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        CQoFig fig{-1, DefaultFigServices()};
        FillDrawing(fig, 10000);
        state.ResumeTiming();
        CQoSxfAttributeXMLTag root;
        benchmark::DoNotOptimize(root.Build(fig.GetDtbCtrl(), 1));
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_BuildAndRenumber)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ClothoidPolylines(benchmark::State& state) {
    for (auto _ : state) {
        long points = 0;
        for (int i = 0; i < 1000; ++i) {
            DtZuClothoid c{};
            c.A = 60 + i % 50;
            c.StartLength = 10;
            c.EndLength = 130;
            c.Terms = 20;
            c.Pitch = 120.0 / 1000;
            c.Angle = i;
            CDtPolyLine pl;
            points += clo_MakePolyline(&c, &pl);
        }
        benchmark::DoNotOptimize(points);
    }
    state.SetItemsProcessed(state.iterations() * 1000 * 1001);
}
BENCHMARK(BM_ClothoidPolylines)->Unit(benchmark::kMillisecond);

}  // namespace
