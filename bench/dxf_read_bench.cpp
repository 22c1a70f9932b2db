// libs: Oxbrane Platform
// Reading a large drawing: time and peak memory to read an ezdxf-written DXF file of 50
// and of 200 MB (blocks of 10 000 entities, inserts with attributes; written at run time
// by bench/dxf_read_bench_ezdxf.py into the temporary folder) through the exchange layer
// and to walk every entity with the inserts expanded, the vertex and spline data fetched;
// against dxflib parsing the same file in the same run. Each side runs in a child process
// of its own, so its peak memory is its own. Counters ours_ms, peer_ms, ratio (ours over
// dxflib's), ours_mb and peer_mb (peak resident megabytes), entities (ours handed out).
// VT_DXF_BENCH_MB sets other sizes ("5,20").
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/scratch.h"
#include "cad/dxfdwg/qoad_control.h"
#include "cad/dxfdwg/qoad_iter.h"

#if __has_include(<dxflib/dl_dxf.h>)
#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>
#define VT_HAVE_DXFLIB 1
#endif

namespace {

long g_entities = 0;

void Walk(QoadCtrl* control, EntityGroup* group, std::int32_t (*next)(EntityGroup*, QoadRecord*)) {
    QoadRecord r;
    while (next(group, &r) == 0) {
        ++g_entities;
        switch (r.head.type) {
            case 404:
            case 402:
                if (EntityGroup* block = qoadReadStartBlock(control, &r)) {
                    Walk(control, block, qoadReadNextBlock);
                    qoadReadEndBlock(control, block);
                }
                break;
            case 407:
                if (qoadGetPlineData(group, &r)) qoadDeletePlineData(&r);
                break;
            case 414:
                qoadGetLwPlineData(group, &r);
                qoadDeleteLwPlineData(&r);
                break;
            case 416:
                if (qoadGetSplineData(group, &r)) qoadDeleteSplineData(&r);
                break;
            default: break;
        }
    }
}

void ReadOurs(const std::string& path) {
    QoadCtrl* control = qoadCreateCtrlHandle();
    if (control && qoadReadFile(control, 1, path.c_str())) {
        if (EntityGroup* model = qoadReadStartEntity(control)) Walk(control, model, qoadReadNextEntity);
    }
    qoadDestroyCtrlHandle(control);
}

#ifdef VT_HAVE_DXFLIB
struct Counter : DL_CreationAdapter {
    long n = 0;
    void addLine(const DL_LineData&) override { ++n; }
    void addArc(const DL_ArcData&) override { ++n; }
    void addCircle(const DL_CircleData&) override { ++n; }
    void addPolyline(const DL_PolylineData&) override { ++n; }
    void addVertex(const DL_VertexData&) override { ++n; }
    void addSpline(const DL_SplineData&) override { ++n; }
    void addControlPoint(const DL_ControlPointData&) override { ++n; }
    void addKnot(const DL_KnotData&) override { ++n; }
    void addText(const DL_TextData&) override { ++n; }
    void addAttribute(const DL_AttributeData&) override { ++n; }
    void addInsert(const DL_InsertData&) override { ++n; }
};
#endif

// Runs the side in a child process: its seconds and peak resident megabytes.
struct Run {
    double seconds = -1;
    double megabytes = 0;
};
template <class F>
Run InChild(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        f();
        _exit(0);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            static_cast<double>(usage.ru_maxrss) / 1024.0};
}

void ReadDrawing(benchmark::State& state) {
    const int megabytes = static_cast<int>(state.range(0));
    const std::string path = vtbench::ScratchPath("vt-dxf-read", "-" + std::to_string(megabytes) + ".dxf");
    const std::string make = "/usr/bin/python3 '" VT_BENCH_DIR "/dxf_read_bench_ezdxf.py' '" + path + "' " +
                             std::to_string(megabytes);
    if (std::system(make.c_str()) != 0) {
        state.SkipWithError("the ezdxf script failed (python3-ezdxf installed?)");
        return;
    }
    Run ours, peer;
    for (auto _ : state) {
        ours = InChild([&] { ReadOurs(path); });
#ifdef VT_HAVE_DXFLIB
        peer = InChild([&] {
            Counter counter;
            DL_Dxf dxf;
            dxf.in(path, &counter);
        });
#endif
    }
    g_entities = 0;
    ReadOurs(path);
    std::filesystem::remove(path);
    if (ours.seconds < 0) {
        state.SkipWithError("the read failed");
        return;
    }
    state.counters["ours_ms"] = ours.seconds * 1e3;
    state.counters["ours_mb"] = ours.megabytes;
    state.counters["entities"] = static_cast<double>(g_entities);
    if (peer.seconds > 0) {
        state.counters["peer_ms"] = peer.seconds * 1e3;
        state.counters["peer_mb"] = peer.megabytes;
        state.counters["ratio"] = ours.seconds / peer.seconds;
    }
}

std::vector<long> Sizes() {
    std::vector<long> sizes;
    const char* text = std::getenv("VT_DXF_BENCH_MB");
    std::string s = text && *text ? text : "50,200";
    for (std::size_t at = 0; at < s.size();) {
        const std::size_t comma = s.find(',', at);
        sizes.push_back(std::atol(s.substr(at, comma - at).c_str()));
        at = comma == std::string::npos ? s.size() : comma + 1;
    }
    return sizes;
}

const int kRegistered = [] {
    for (long mb : Sizes())
        benchmark::RegisterBenchmark("ReadDrawing", ReadDrawing)->Arg(mb)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    return 0;
}();

}  // namespace
