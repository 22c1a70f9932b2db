// libs: Corvath
// The road base-map check and its amendment over a road of n points (distance signs and
// stations) and 10 n line pieces (centreline, markings, stop lines): n = 1000 and 2000,
// so 2000 points and 20 000 line pieces at the top. A tenth of the signs carry
// a height of two decimals and a tenth of the markings line ends, which DoAmend mends.
// The drawing is written untimed; items_per_second is elements a second.
#include <benchmark/benchmark.h>

#include "cad/convkernel/roadcheck/testdata/road_check_drawing.h"
#include "cad/convkernel/roadcheck/zucv_road_ec_manager.h"
#include "cad/kernel/dtb/qo_dtb_record_testing.h"

VT_IMPLEMENT_DYNCREATE(TreeAttrTag, CZuCvSxfAttrTag)
VT_IMPLEMENT_DYNCREATE(TreeGroupTag, CZuCvSxfAttrGroupTag)
VT_IMPLEMENT_DYNCREATE(TreeSetTag, CZuCvSxfAttributeSetTag)
VT_IMPLEMENT_DYNCREATE(TreeFigureTag, CZuCvSxfFigureTag)

namespace {

using cad::dtb::testing::Line;
using cad::dtb::testing::Point;
using road_testing::CommonAttr;
using road_testing::RoadDrawing;
using road_testing::SignAttr;
using road_testing::StationAttr;

// Per 20 m: a centreline piece, a station on it and a sign beside it, ten 2 m markings
// along one edge and nine 1 m stop lines along the other: 2 points and 20 line pieces.
int WriteRoad(RoadDrawing& d, int n) {
    // The road runs 20 km east: the settings' range takes it in.
    CZuCvExtraData* setting = d.fig.GetZuCvExtraDataCtrl()->GetZuCvRoadSettingDataEx();
    setting->SetLongitudeMax(road_testing::Packed(140, 10, 0));
    const double step = 20000;
    for (int i = 0; i < n / 2; ++i) {
        const double x = i * step;
        d.Add(Line({x, 0}, {x + step, 0}), ROAD_ELEM_CENTER_LINE, CommonAttr());
        d.Add(Point({x, 0}), ROAD_ELEM_STATION, StationAttr());
        RoadAttr sign = SignAttr({x, 3000});
        if (i % 10 == 0) sign.DistanceSign.Height = "12.34";
        d.Add(Point({x, 3000}), ROAD_ELEM_DISTANCE_SIGN, sign);
        for (int k = 0; k < 10; ++k) {
            const double a = x + k * 2000;
            d.Add(Line({a, 3500}, {a + 2000, 3500}, i % 10 == 0 && k == 0 ? 1 : 0), 14, CommonAttr());
        }
        for (int k = 0; k < 9; ++k) {
            const double a = x + k * 2000 + 500;
            d.Add(Line({a, -4000}, {a + 1000, -4000}), 15, CommonAttr());
        }
    }
    return n / 2 * 22;
}

void BM_RoadCheck(benchmark::State& state) {
    road_testing::RoadStandard standard;
    RoadDrawing d;
    const int elements = WriteRoad(d, static_cast<int>(state.range(0)));
    CZuCvRoadECManager manager;
    for (auto _ : state) benchmark::DoNotOptimize(manager.DoCheck(&d.fig, d.option, nullptr));
    state.SetItemsProcessed(state.iterations() * elements);
    state.counters["findings"] = manager.GetErrorData()->GetElemError()->GetCount();
}
BENCHMARK(BM_RoadCheck)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_RoadAmend(benchmark::State& state) {
    road_testing::RoadStandard standard;
    int elements = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto d = std::make_unique<RoadDrawing>();
        elements = WriteRoad(*d, static_cast<int>(state.range(0)));
        CZuCvRoadECManager manager;
        manager.DoCheck(&d->fig, d->option, nullptr);
        state.ResumeTiming();
        benchmark::DoNotOptimize(manager.DoAmend(&d->fig, d->option, nullptr));
        state.PauseTiming();
        d.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * elements);
}
BENCHMARK(BM_RoadAmend)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
