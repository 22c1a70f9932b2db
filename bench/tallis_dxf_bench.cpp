// libs: Tallis
// Reading a large DXF into the vendor drawing: time and peak memory to read an
// ezdxf-written file of about 50 MB (blocks of 10 000 entities placed four times each,
// written at run time by bench/dxf_read_bench_ezdxf.py into the temporary folder) with
// the library's DXF reader, every insertion placed as figures; against ezdxf loading the
// same file in the same run (bench/tallis_dxf_bench_ezdxf.py). Both sides are the load
// alone, measured where it runs: ours in a forked child of the benchmark, ezdxf in its
// interpreter after its imports; a side's peak is how far it rose above the resident
// size the load started with. Counters per side ("ours", "peer"): "_ms" wall, "_cpu_ms"
// user and system, "_mb" peak; "ratio", "cpu_ratio", "mb_ratio" ours over ezdxf's;
// "figures". VT_TALLIS_DXF_MB sets another size.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/measured_run.h"
#include "bench/scratch.h"
#include "cad/wexformat/files/wex_dxf.h"
#include "cad/wexformat/files/wex_file_ctrl.h"
#include "cad/wexformat/model/wex_canvas.h"
#include "cad/wexformat/model/wex_settings.h"

namespace {

long g_figures = 0;

bool ReadOurs(const std::string& path) {
    tallis::LibraryMode = true;
    tallis::TWexFileCtrl ctrl;
    tallis::TWexCanvas canvas;
    if (tallis::ReadDxfFile(ctrl, path, canvas) != 0) return false;
    g_figures = canvas.GetDataCount();
    return true;
}

vtbench::Measured Ezdxf(const std::string& path) {
    vtbench::Measured run;
    const std::string command = "/usr/bin/python3 '" VT_BENCH_DIR "/tallis_dxf_bench_ezdxf.py' '" + path + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char line[128] = {};
    const bool got = std::fgets(line, sizeof line, pipe) != nullptr;
    double kilobytes = 0;
    run.ok = pclose(pipe) == 0 && got && std::sscanf(line, "%lf %lf %lf", &run.seconds, &run.cpuSeconds, &kilobytes) == 3;
    run.peakMb = kilobytes / 1024.0;
    return run;
}

void ReadLargeDxf(benchmark::State& state) {
    const char* sizeText = std::getenv("VT_TALLIS_DXF_MB");
    const int megabytes = sizeText && *sizeText ? std::atoi(sizeText) : 50;
    const std::string path = vtbench::ScratchPath("vt-tallis-dxf", ".dxf");
    if (!vtbench::RunMeasured({"/usr/bin/python3", VT_BENCH_DIR "/dxf_read_bench_ezdxf.py", "write", path,
                               std::to_string(megabytes), "blocks"})
             .ok) {
        state.SkipWithError("the ezdxf script failed (python3-ezdxf installed?)");
        return;
    }
    vtbench::Side ours("ours"), peer("peer");
    for (auto _ : state) {
        ours.Add(vtbench::InChildMeasured([&] { return ReadOurs(path); }));
        peer.Add(Ezdxf(path));
    }
    g_figures = 0;
    ReadOurs(path);
    std::remove(path.c_str());
    if (!ours.ok || !peer.ok) {
        state.SkipWithError("a side failed to read the file");
        return;
    }
    ours.Report(state);
    peer.Report(state);
    vtbench::ReportRatios(state, ours, peer);
    state.counters["figures"] = static_cast<double>(g_figures);
}

}  // namespace

BENCHMARK(ReadLargeDxf)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

BENCHMARK_MAIN();
