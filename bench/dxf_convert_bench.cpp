// libs: cad_dxfdwg
// The DXF library's conversions of 10^5 ELLIPSE entities (sampled and fitted with lines
// and arcs, handed out through the callback) and of 10^5 cubic SPLINE entities (expanded
// into points and fitted the same way), against ezdxf flattening the same curves in the
// same run (bench/dxf_convert_bench_ezdxf.py). Both sides are the loop alone, measured
// where it runs: ours in a forked child of the benchmark, ezdxf in its interpreter after
// its imports. Counters per side ("ours", "peer"): "_ms" wall, "_cpu_ms" user and system,
// "_mb" how far the peak rose above the resident size the loop started with; "ratio",
// "cpu_ratio" and "mb_ratio" ours over ezdxf's; our entities per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/measured_run.h"
#include "cad/dxfdwg/qoad_control.h"
#include "cad/dxfdwg/qoad_convert.h"
#include "cad/dxfdwg/qoad_iter.h"
#include "cad/dxfdwg/qoad_spline.h"
#include "platform/win/system/global_memory.h"

namespace {

constexpr int kCount = 100000;

vtbench::Measured RunEzdxf(const char* kind) {
    vtbench::Measured run;
    const std::string command = std::string("/usr/bin/python3 '" VT_BENCH_DIR "/dxf_convert_bench_ezdxf.py' ") +
                                kind + " " + std::to_string(kCount);
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[128] = {};
    const bool got = std::fgets(buffer, sizeof buffer, pipe) != nullptr;
    double kilobytes = 0;
    run.ok = pclose(pipe) == 0 && got &&
             std::sscanf(buffer, "%lf %lf %lf", &run.seconds, &run.cpuSeconds, &kilobytes) == 3;
    run.peakMb = kilobytes / 1024.0;
    return run;
}

std::int32_t Count(QoadCtrl*, QoadRecord*, void* user) {
    ++*static_cast<long*>(user);
    return 1;
}

void Report(benchmark::State& state, const vtbench::Side& ours, const vtbench::Side& peer) {
    if (!ours.ok || !peer.ok) {
        state.SkipWithError(ours.ok ? "the ezdxf script failed (python3-ezdxf installed?)" : "our loop failed");
        return;
    }
    ours.Report(state);
    peer.Report(state);
    vtbench::ReportRatios(state, ours, peer);
    if (ours.MeanSeconds() > 0) state.counters["entities_per_s"] = kCount / ours.MeanSeconds();
}

void Ellipses(benchmark::State& state) {
    vtbench::Side ours("ours"), peer("peer");
    for (auto _ : state) {
        ours.Add(vtbench::InChildMeasured([] {
            QoadCtrl* control = qoadCreateCtrlHandle();
            long pieces = 0;
            QoadRecord r{};
            r.head.type = 403;
            r.head.extrusion[2] = 1;
            for (int i = 0; i < kCount; ++i) {
                const double a = 5.0 + i % 13;
                r.ellipse.centre[0] = i % 100 * 30.0, r.ellipse.centre[1] = i / 100 * 30.0;
                r.ellipse.major[0] = a, r.ellipse.major[1] = a * 0.3;
                r.ellipse.ratio = 0.5;
                r.ellipse.endParam = 2 * 3.141592653589793;
                qoadAxisExchange(control, 0, &r, Count, &pieces);
            }
            qoadDestroyCtrlHandle(control);
            return pieces > 0;
        }));
        peer.Add(RunEzdxf("ellipse"));
    }
    Report(state, ours, peer);
}
BENCHMARK(Ellipses)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// The spline data of the entities, made as the getter makes them.
std::vector<QoadRecord> MakeSplines() {
    std::vector<QoadRecord> splines(static_cast<std::size_t>(kCount));
    for (int i = 0; i < kCount; ++i) {
        QoadRecord& r = splines[static_cast<std::size_t>(i)];
        std::memset(&r, 0, sizeof r);
        r.head.type = 416;
        r.head.extrusion[2] = 1;
        r.spline.degree = 3;
        r.spline.knots = 10;
        r.spline.controls = 6;
        const double x = i % 100 * 30.0, y = i / 100 * 30.0;
        const double px[6] = {x, x + 3, x + 6, x + 9, x + 12, x + 15}, py[6] = {y, y + 4, y, y + 4, y, y + 3};
        const double knots[10] = {0, 0, 0, 0, 1, 2, 3, 3, 3, 3};
        auto* block = platform::win::GlobalAlloc(platform::win::GHND, 38 * sizeof(QoadSplineItem));
        auto* items = static_cast<QoadSplineItem*>(platform::win::GlobalLock(block));
        for (int k = 0; k < 10; ++k) items[k] = {40, knots[k]}, items[10 + k] = {41, 1.0};
        for (int k = 0; k < 6; ++k) {
            items[20 + 3 * k] = {10, px[k]};
            items[21 + 3 * k] = {20, py[k]};
            items[22 + 3 * k] = {30, 0.0};
        }
        auto* header =
            static_cast<QoadSplineData*>(platform::win::GlobalAlloc(platform::win::GPTR, sizeof(QoadSplineData)));
        header->count = header->count2 = 38;
        header->items = qoad::Slot(items);
        r.spline.data = qoad::Slot(header);
    }
    return splines;
}

void Splines(benchmark::State& state) {
    vtbench::Side ours("ours"), peer("peer");
    for (auto _ : state) {
        // The spline data are made before the loop starts: the getter's work is not what
        // is timed, nor its memory.
        std::vector<QoadRecord> splines = MakeSplines();
        ours.Add(vtbench::InChildMeasured([&] {
            QoadCtrl* control = qoadCreateCtrlHandle();
            long pieces = 0;
            for (QoadRecord& r : splines) qoadExpSpline(control, 0, &r, Count, &pieces);
            qoadDestroyCtrlHandle(control);
            return pieces > 0;
        }));
        for (QoadRecord& r : splines) qoadDeleteSplineData(&r);
        peer.Add(RunEzdxf("spline"));
    }
    Report(state, ours, peer);
}
BENCHMARK(Splines)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace
