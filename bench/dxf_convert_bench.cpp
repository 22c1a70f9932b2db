// libs: cad_dxfdwg
// The DXF library's conversions of 10^5 ELLIPSE entities (sampled and fitted with lines
// and arcs, handed out through the callback) and of 10^5 cubic SPLINE entities (expanded
// into points and fitted the same way), against ezdxf flattening the same curves in the
// same run (bench/dxf_convert_bench_ezdxf.py, timed by the script itself). Counters
// ours_ms, peer_ms and ratio (ours over ezdxf's), and our entities per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/peer_ratio.h"
#include "cad/dxfdwg/qoad_control.h"
#include "cad/dxfdwg/qoad_convert.h"
#include "cad/dxfdwg/qoad_iter.h"
#include "cad/dxfdwg/qoad_spline.h"
#include "platform/win/system/global_memory.h"

namespace {

constexpr int kCount = 100000;

double RunEzdxf(const char* kind) {
    const std::string command = std::string("/usr/bin/python3 '" VT_BENCH_DIR "/dxf_convert_bench_ezdxf.py' ") +
                                kind + " " + std::to_string(kCount);
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return -1;
    char buffer[64] = {};
    const bool got = std::fgets(buffer, sizeof buffer, pipe) != nullptr;
    if (pclose(pipe) != 0 || !got) return -1;
    return std::strtod(buffer, nullptr);
}

std::int32_t Count(QoadCtrl*, QoadRecord*, void* user) {
    ++*static_cast<long*>(user);
    return 1;
}

void Ellipses(benchmark::State& state) {
    QoadCtrl* control = qoadCreateCtrlHandle();
    long pieces = 0;
    bool failed = false;
    vtbench::RunAgainstPeerTimed(
        state,
        [&] {
            return vtbench::Seconds([&] {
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
            });
        },
        [&] {
            const double s = RunEzdxf("ellipse");
            if (s < 0) failed = true;
            return s;
        });
    if (failed) state.SkipWithError("the ezdxf script failed (python3-ezdxf installed?)");
    if (state.counters["ours_ms"] > 0) state.counters["entities_per_s"] = kCount / (state.counters["ours_ms"] / 1e3);
    qoadDestroyCtrlHandle(control);
}
BENCHMARK(Ellipses)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void Splines(benchmark::State& state) {
    QoadCtrl* control = qoadCreateCtrlHandle();
    long pieces = 0;
    bool failed = false;
    vtbench::RunAgainstPeerTimed(
        state,
        [&] {
            // The spline data are made before the clock starts: the getter's work is not
            // what is timed.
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
                auto* header = static_cast<QoadSplineData*>(
                    platform::win::GlobalAlloc(platform::win::GPTR, sizeof(QoadSplineData)));
                header->count = header->count2 = 38;
                header->items = qoad::Slot(items);
                r.spline.data = qoad::Slot(header);
            }
            const double s = vtbench::Seconds([&] {
                for (QoadRecord& r : splines) qoadExpSpline(control, 0, &r, Count, &pieces);
            });
            for (QoadRecord& r : splines) qoadDeleteSplineData(&r);
            return s;
        },
        [&] {
            const double s = RunEzdxf("spline");
            if (s < 0) failed = true;
            return s;
        });
    if (failed) state.SkipWithError("the ezdxf script failed (python3-ezdxf installed?)");
    if (state.counters["ours_ms"] > 0) state.counters["entities_per_s"] = kCount / (state.counters["ours_ms"] / 1e3);
    qoadDestroyCtrlHandle(control);
}
BENCHMARK(Splines)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace
