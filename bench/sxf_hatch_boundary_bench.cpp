// libs: Savrel Morvane Murrane Platform
// The boundary search of SXF hatches: 10,000 colour fills over 10,000 composite curves in
// the converter's curve work database, each fill naming an outer curve and one hole.
//
// BM_BoundaryIndexAgainstScan: the fills read through the converter (ReadHatching, whose
// boundaries come from the id index in database order) against the same hatchings made
// by a scan of the work database from record 1 for every fill, the way a search without
// the index finds them. Both sides build the same loops; before timing, every fill's
// loops are compared element count by element count and the run fails on a difference.
// Counters: "ours_ms" (index), "peer_ms" (scan), "ratio" (index time over scan time).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/peer_ratio.h"
#include "cad/converters/sxf/conv/sxf_conv.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/search/qo_hatching.h"

namespace {

constexpr int kCurves = 10000;
constexpr int kFills = 10000;

struct Drawing {
    CQoFig fig{-1, DefaultFigServices()};
    CQoSfcConv conv;
    CQoFig* figure = &fig;
    int workNo = -1;
    std::vector<QoSxfFeatureRecord> fills;
    std::vector<std::int32_t> holes;

    Drawing() {
        conv.m_arrLayerMap.assign(2, 0);
        workNo = conv.CurveWorkDtb(&fig);
        CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
        CQoDtb* work = ctrl->GetPtr(workNo);
        for (int id = 1; id <= kCurves; ++id) {
            char name[32];
            std::snprintf(name, sizeof name, "CCurve-%d", id);
            std::uint32_t recNo = 0;
            ctrl->WriteNodeBegin(workNo, 0xFFFF, name, 0, &recNo);
            conv.m_mapCurveNodes[id].push_back(recNo);
            const double x = (id % 100) * 10.0, y = (id / 100) * 10.0;
            CDtPolyLine square;
            for (const DPoint p : {DPoint{x, y}, DPoint{x + 8, y}, DPoint{x + 8, y + 8}, DPoint{x, y + 8}})
                square.AddPoint(&p);
            square.SetClose(1);
            CQoDtbRecord side;
            side.SetDtPolyLine(square);
            ctrl->Write(workNo, side);
            work->EndNode(-1);
        }
        holes.resize(kFills);
        for (int i = 0; i < kFills; ++i) {
            QoSxfFeatureRecord f{};
            f.kind = kQoSxfHatchFill;
            holes[static_cast<std::size_t>(i)] = (i * 7919) % kCurves + 1;
            f.hatchFill = {1, 2, (i * 104729) % kCurves + 1, 1, &holes[static_cast<std::size_t>(i)]};
            fills.push_back(f);
        }
    }

    // The search of every record from the first: node names "CCurve-" and an id, the
    // outer and the inner ids compared, stopping once k + 1 loops were made.
    void Scan(const QoSxfFeatureRecord& f, CQoHatching* hatching) {
        CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
        const long count = ctrl->GetRecordCount(workNo);
        const int wanted = f.hatchFill.innerCount + 1;
        for (long n = 1; n <= count && hatching->GetLoopCount(-1) < wanted; ++n) {
            CQoDtbRecord node;
            if (ctrl->Read(workNo, static_cast<std::uint32_t>(n), &node) < 0 || node.IsNodeType() == 0) continue;
            const char* name = node.GetDtNode();
            const char* at = name != nullptr ? std::strstr(name, "CCurve-") : nullptr;
            if (at == nullptr || std::strstr(at + 1, "CCurve-") != nullptr) continue;
            const int id = std::atoi(at + 7);
            bool match = id == f.hatchFill.outerId;
            for (int k = 0; k < f.hatchFill.innerCount && !match; ++k) match = id == f.hatchFill.innerIds[k];
            if (!match) continue;
            hatching->AddLoop(&node, -1, -1);
            hatching->AddLoop(static_cast<const DtElement*>(nullptr), 1, -1, -1);
        }
    }
};

std::vector<int> Shape(const CQoHatching& h) {
    std::vector<int> elems;
    for (int i = 0; i < h.GetLoopCount(-1); ++i) elems.push_back(h.GetLoopCount(i));
    return elems;
}

void BM_BoundaryIndexAgainstScan(benchmark::State& state) {
    Drawing d;
    for (const QoSxfFeatureRecord& f : d.fills) {
        CQoHatching indexed, scanned;
        d.conv.ReadHatching(&f, &d.figure, &indexed);
        d.Scan(f, &scanned);
        if (indexed.GetLoopCount(-1) < 1 || Shape(indexed) != Shape(scanned)) {
            std::fprintf(stderr, "fill %d: %d loops indexed, %d scanned\n", f.hatchFill.outerId, indexed.GetLoopCount(-1), scanned.GetLoopCount(-1));
            state.SkipWithError("the index and the scan found different boundaries");
            return;
        }
    }
    vtbench::RunAgainstPeer(
        state,
        [&] {
            for (const QoSxfFeatureRecord& f : d.fills) {
                CQoHatching h;
                d.conv.ReadHatching(&f, &d.figure, &h);
                benchmark::DoNotOptimize(h.GetLoopCount(-1));
            }
        },
        [&] {
            for (const QoSxfFeatureRecord& f : d.fills) {
                CQoHatching h;
                d.Scan(f, &h);
                benchmark::DoNotOptimize(h.GetLoopCount(-1));
            }
        });
}
BENCHMARK(BM_BoundaryIndexAgainstScan)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
