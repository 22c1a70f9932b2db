// libs: Morvane
// 10^4 linear and 10^3 serial linear dimensions (four targets, three members each) built,
// written to the database and read back, against ezdxf building and rendering the same
// 10^4 linear dimensions in the same run (bench/dim_bench_ezdxf.py, timed by the script
// itself so that the interpreter's start is left out). Counters ours_ms, peer_ms and
// ratio (ours over ezdxf's); linear_ms and serial_ms split our side.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/peer_ratio.h"
#include "cad/kernel/dimension/qo_dim_line.h"
#include "cad/kernel/dimension/qo_dim_line_testing.h"
#include "cad/kernel/dimension/qo_dim_serial.h"
#include "cad/kernel/figure/qo_fig_testing.h"

namespace {

constexpr int kLinear = 10000;
constexpr int kSerial = 1000;

// The seconds the peer script reports, or a negative value when it failed.
double RunEzdxf() {
    const std::string command =
        "/usr/bin/python3 '" VT_BENCH_DIR "/dim_bench_ezdxf.py' " + std::to_string(kLinear);
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return -1;
    char buffer[64] = {};
    const bool got = std::fgets(buffer, sizeof buffer, pipe) != nullptr;
    if (pclose(pipe) != 0 || !got) return -1;
    return std::strtod(buffer, nullptr);
}

struct OurTimes {
    double linear = 0;
    double serial = 0;
    int failures = 0;
};

// Builds, writes and reads back every dimension in a fresh figure; the figure's set-up is
// not timed.
OurTimes RunOurs() {
    CTestSettingsFig fig;
    const int dtb = fig.dtbCtrl.Create(kStandardDtbName);
    fig.ClearUndo();
    CQoDimLine::DisableNarrowProc(0);
    const DimInfo info = DimLineSetting();
    OurTimes t;
    t.linear = vtbench::Seconds([&] {
        for (int i = 0; i < kLinear; ++i) {
            const double x = (i % 100) * 40.0;
            const double y = (i / 100) * 30.0;
            CQoDimLine dim(&fig);
            dim.SetDimInfo(&info);
            if (dim.MakeDimension(DPoint{x, y}, DPoint{x + 20 + i % 7, y}, DPoint{x, y + 10}, 0, nullptr,
                                  nullptr) != 1) {
                ++t.failures;
                continue;
            }
            const long no = dim.Write(&fig.dtbCtrl, dtb, 0);
            CQoDimLine back(&fig);
            if (no <= 0 || back.Read(&fig.dtbCtrl, dtb, static_cast<unsigned long>(no)) < 0) ++t.failures;
        }
    });
    t.serial = vtbench::Seconds([&] {
        for (int i = 0; i < kSerial; ++i) {
            const double x = (i % 25) * 160.0;
            const double y = 3000 + (i / 25) * 30.0;
            CQoDimLSerial chain(&fig);
            chain.SetDimInfo(&info);
            // Given in order along the line, so no sort is needed.
            for (double dx : {0.0, 10.0, 20.0, 30.0 + i % 5}) chain.AddElem(DPoint{x + dx, y});
            if (chain.MakeDimension(DPoint{x, y + 10}, 0, nullptr) != 1) {
                ++t.failures;
                continue;
            }
            const long no = chain.Write(&fig.dtbCtrl, dtb, 0);
            CQoDimLSerial back(&fig);
            if (no <= 0 || back.Read(&fig.dtbCtrl, dtb, static_cast<unsigned long>(no)) < 0 ||
                back.GetDimensionCount() != 3)
                ++t.failures;
        }
    });
    return t;
}

void BM_DimBuildWriteRead(benchmark::State& state) {
    double linear = 0;
    double serial = 0;
    int failures = 0;
    bool peerFailed = false;
    vtbench::RunAgainstPeerTimed(
        state,
        [&] {
            const OurTimes t = RunOurs();
            linear += t.linear;
            serial += t.serial;
            failures += t.failures;
            return t.linear + t.serial;
        },
        [&] {
            const double s = RunEzdxf();
            if (s < 0) peerFailed = true;
            return s < 0 ? 0 : s;
        });
    if (failures > 0) state.SkipWithError("dimensions failed to build, write or read back");
    if (peerFailed) state.SkipWithError("the ezdxf script failed (python3-ezdxf installed?)");
    const double n = static_cast<double>(state.iterations());
    state.counters["linear_ms"] = linear / n * 1e3;
    state.counters["serial_ms"] = serial / n * 1e3;
    state.SetItemsProcessed(state.iterations() * (kLinear + kSerial));
}

BENCHMARK(BM_DimBuildWriteRead)->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace
