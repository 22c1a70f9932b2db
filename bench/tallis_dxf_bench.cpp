// libs: Tallis
// Reading a large DXF into the vendor drawing: time and peak memory to read an
// ezdxf-written file of about 50 MB (blocks of 10 000 entities placed four times each,
// written at run time by bench/dxf_read_bench_ezdxf.py into the temporary folder) with
// the library's DXF reader, every insertion placed as figures; against ezdxf loading the
// same file in the same run (bench/tallis_dxf_bench_ezdxf.py, its own load time and the
// process's peak). Our side runs in a child process, so that its peak memory is its own.
// Counters ours_ms, peer_ms, ratio (ours over ezdxf's), ours_mb, peer_mb, figures.
// VT_TALLIS_DXF_MB sets another size.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "bench/scratch.h"
#include "cad/vendor/files/wex_dxf.h"
#include "cad/vendor/files/wex_file_ctrl.h"
#include "cad/vendor/model/wex_canvas.h"
#include "cad/vendor/model/wex_settings.h"

namespace {

struct Side {
    double ms = -1, mb = 0;
    long figures = 0;
};

// Our read in a child: its time and figure count come back through a pipe, its peak
// from wait4.
Side Ours(const std::string& path) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        tallis::LibraryMode = true;
        tallis::TWexFileCtrl ctrl;
        tallis::TWexCanvas canvas;
        const std::int32_t r = tallis::ReadDxfFile(ctrl, path, canvas);
        const long n = r == 0 ? canvas.GetDataCount() : -1;
        (void)!write(fds[1], &n, sizeof n);
        _exit(0);
    }
    close(fds[1]);
    long n = -1;
    (void)!read(fds[0], &n, sizeof n);
    close(fds[0]);
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || n < 0) return {};
    return {
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
        static_cast<double>(usage.ru_maxrss) / 1024.0, n};
}

Side Ezdxf(const std::string& path, const std::string& out) {
    const std::string command = "/usr/bin/python3 '" VT_BENCH_DIR "/tallis_dxf_bench_ezdxf.py' '" +
                                path + "' > '" + out + "'";
    if (std::system(command.c_str()) != 0) return {};
    Side s;
    std::ifstream(out) >> s.ms >> s.mb;
    return s;
}

void ReadLargeDxf(benchmark::State& state) {
    const char* sizeText = std::getenv("VT_TALLIS_DXF_MB");
    const int megabytes = sizeText && *sizeText ? std::atoi(sizeText) : 50;
    const std::string base = vtbench::ScratchPath("vt-tallis-dxf");
    const std::string path = base + ".dxf", out = base + ".txt";
    const std::string make = "/usr/bin/python3 '" VT_BENCH_DIR "/dxf_read_bench_ezdxf.py' '" +
                             path + "' " + std::to_string(megabytes);
    if (std::system(make.c_str()) != 0) {
        state.SkipWithError("the ezdxf script failed (python3-ezdxf installed?)");
        return;
    }
    double ours = 0, peer = 0, oursMb = 0, peerMb = 0;
    long figures = 0;
    bool failed = false;
    for (auto _ : state) {
        const Side a = Ours(path);
        const Side b = Ezdxf(path, out);
        if (a.ms < 0 || b.ms < 0) {
            failed = true;
            break;
        }
        ours += a.ms, peer += b.ms;
        oursMb = std::max(oursMb, a.mb), peerMb = std::max(peerMb, b.mb);
        figures = a.figures;
    }
    std::remove(path.c_str());
    std::remove(out.c_str());
    if (failed) {
        state.SkipWithError("a side failed to read the file");
        return;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = ours / n;
    state.counters["peer_ms"] = peer / n;
    state.counters["ratio"] = peer > 0 ? ours / peer : 0;
    state.counters["ours_mb"] = oursMb;
    state.counters["peer_mb"] = peerMb;
    state.counters["figures"] = static_cast<double>(figures);
}

}  // namespace

BENCHMARK(ReadLargeDxf)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

BENCHMARK_MAIN();
