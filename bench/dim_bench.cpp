// libs: Morvane
// 10^4 linear dimensions built, written to the database and read back, against ezdxf
// building and rendering the same 10^4 linear dimensions (bench/dim_bench_ezdxf.py) in the
// same run, both whole processes (ours is this program run for that side alone). Counters
// per side (ours, ezdxf): "_ms" wall, "_cpu_ms" user and system, "_mb" peak resident;
// "ratio", "cpu_ratio", "mb_ratio" ours over ezdxf's; "ezdxf_loop_ms" the loop alone as
// the script times it, without the interpreter's start. 10^3 serial linear dimensions
// (four targets, three members each), which the peer has no match for, are timed apart
// in a forked child ("serial_").
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "bench/measured_run.h"
#include "bench/scratch.h"
#include "cad/kernel/dimension/qo_dim_line.h"
#include "cad/kernel/dimension/qo_dim_line_testing.h"
#include "cad/kernel/dimension/qo_dim_serial.h"
#include "cad/kernel/figure/qo_fig_testing.h"

namespace {

constexpr int kLinear = 10000;
constexpr int kSerial = 1000;

// Builds, writes and reads back kLinear linear dimensions, or kSerial serial ones, in a
// fresh figure; false when any failed.
bool BuildWriteRead(bool serial) {
    CTestSettingsFig fig;
    const int dtb = fig.dtbCtrl.Create(kStandardDtbName);
    fig.ClearUndo();
    CQoDimLine::DisableNarrowProc(0);
    const DimInfo info = DimLineSetting();
    int failures = 0;
    if (!serial) {
        for (int i = 0; i < kLinear; ++i) {
            const double x = (i % 100) * 40.0;
            const double y = (i / 100) * 30.0;
            CQoDimLine dim(&fig);
            dim.SetDimInfo(&info);
            if (dim.MakeDimension(DPoint{x, y}, DPoint{x + 20 + i % 7, y}, DPoint{x, y + 10}, 0, nullptr,
                                  nullptr) != 1) {
                ++failures;
                continue;
            }
            const long no = dim.Write(&fig.dtbCtrl, dtb, 0);
            CQoDimLine back(&fig);
            if (no <= 0 || back.Read(&fig.dtbCtrl, dtb, static_cast<unsigned long>(no)) < 0) ++failures;
        }
        return failures == 0;
    }
    for (int i = 0; i < kSerial; ++i) {
        const double x = (i % 25) * 160.0;
        const double y = 3000 + (i / 25) * 30.0;
        CQoDimLSerial chain(&fig);
        chain.SetDimInfo(&info);
        // Given in order along the line, so no sort is needed.
        for (double dx : {0.0, 10.0, 20.0, 30.0 + i % 5}) chain.AddElem(DPoint{x + dx, y});
        if (chain.MakeDimension(DPoint{x, y + 10}, 0, nullptr) != 1) {
            ++failures;
            continue;
        }
        const long no = chain.Write(&fig.dtbCtrl, dtb, 0);
        CQoDimLSerial back(&fig);
        if (no <= 0 || back.Read(&fig.dtbCtrl, dtb, static_cast<unsigned long>(no)) < 0 ||
            back.GetDimensionCount() != 3)
            ++failures;
    }
    return failures == 0;
}

// Our side as a process of its own: the linear dimensions.
bool Linear(const std::string&) { return BuildWriteRead(false); }

void BM_DimBuildWriteRead(benchmark::State& state) {
    vtbench::Side ours("ours"), ezdxf("ezdxf"), serial("serial");
    const std::string loop = vtbench::ScratchPath("vt-dim-ezdxf", ".txt");
    double ezdxfLoop = 0;
    bool oursFirst = true;
    for (auto _ : state) {
        vtbench::InTurn(
            oursFirst, [&] { ours.Add(vtbench::RunOwnSide("linear", "")); },
            [&] {
                ezdxf.Add(vtbench::RunMeasured(
                    {"/usr/bin/python3", VT_BENCH_DIR "/dim_bench_ezdxf.py", std::to_string(kLinear)}, loop));
                double seconds = 0;
                std::ifstream(loop) >> seconds;
                ezdxfLoop += seconds;
            });
        oursFirst = !oursFirst;
        serial.Add(vtbench::InChildMeasured([] { return BuildWriteRead(true); }));
    }
    std::remove(loop.c_str());
    if (!ours.ok || !serial.ok) {
        state.SkipWithError("dimensions failed to build, write or read back");
        return;
    }
    if (!ezdxf.ok) {
        state.SkipWithError("the ezdxf script failed (python3-ezdxf installed?)");
        return;
    }
    vtbench::ReportPair(state, ours, ezdxf);
    serial.Report(state);
    state.counters["ezdxf_loop_ms"] = ezdxf.runs > 0 ? ezdxfLoop / ezdxf.runs * 1e3 : 0;
}

BENCHMARK(BM_DimBuildWriteRead)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();

const vtbench::OwnSide kLinearSide("linear", Linear);

}  // namespace
