// libs: Oxbrane Platform
// Reading a large drawing, time and peak memory: an ezdxf-written DXF file (by default of
// 40 MB; VT_DXF_BENCH_MB sets other sizes, "5,20") of blocks inserted with attributes, and
// one whose model space holds the entities itself (both written at run time by
// bench/dxf_read_bench_ezdxf.py into the temporary folder). Two pairs, each of one form:
// the `dxf-info` program against ezdxf reading the file and walking it with the inserts
// expanded, both whole processes ("ours", "ezdxf"); and, each in a forked child of the
// benchmark, the library read with every entity walked, the inserts expanded and the
// vertex and spline data fetched, against dxflib parsing the file ("lib", "dxflib").
// Counters per side: "_ms" wall, "_cpu_ms" user and system, "_mb" peak resident (of a
// forked child, counted from what it starts with); "ratio", "cpu_ratio" and "mb_ratio" of
// dxf-info over ezdxf; "entities" our walk handed out.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/measured_run.h"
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

bool ReadOurs(const std::string& path) {
    QoadCtrl* control = qoadCreateCtrlHandle();
    const bool read = control && qoadReadFile(control, 1, path.c_str());
    if (read) {
        if (EntityGroup* model = qoadReadStartEntity(control)) Walk(control, model, qoadReadNextEntity);
    }
    qoadDestroyCtrlHandle(control);
    return read;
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
    void addMText(const DL_MTextData&) override { ++n; }
    void addPoint(const DL_PointData&) override { ++n; }
    void addAttribute(const DL_AttributeData&) override { ++n; }
    void addInsert(const DL_InsertData&) override { ++n; }
};
#endif

const char kScript[] = VT_BENCH_DIR "/dxf_read_bench_ezdxf.py";

void ReadDrawing(benchmark::State& state, const char* kind) {
    const int megabytes = static_cast<int>(state.range(0));
    const std::string path =
        vtbench::ScratchPath("vt-dxf-read", "-" + std::string(kind) + "-" + std::to_string(megabytes) + ".dxf");
    if (!vtbench::RunMeasured({"/usr/bin/python3", kScript, "write", path, std::to_string(megabytes), kind}).ok) {
        state.SkipWithError("the ezdxf script failed (python3-ezdxf installed?)");
        return;
    }
    vtbench::Side ours("ours"), ezdxf("ezdxf"), lib("lib"), dxflib("dxflib");
    for (auto _ : state) {
        ours.Add(vtbench::RunMeasured({VT_DXF_INFO, path}));
        ezdxf.Add(vtbench::RunMeasured({"/usr/bin/python3", kScript, "read", path}));
        lib.Add(vtbench::InChildMeasured([&] { return ReadOurs(path); }));
#ifdef VT_HAVE_DXFLIB
        dxflib.Add(vtbench::InChildMeasured([&] {
            Counter counter;
            DL_Dxf dxf;
            return dxf.in(path, &counter);
        }));
#endif
    }
    g_entities = 0;
    ReadOurs(path);
    std::filesystem::remove(path);
    if (!ours.ok || !lib.ok) {
        state.SkipWithError("the read failed");
        return;
    }
    ours.Report(state);
    lib.Report(state);
    if (ezdxf.ok) {
        ezdxf.Report(state);
        vtbench::ReportRatios(state, ours, ezdxf);
    }
    if (dxflib.runs > 0 && dxflib.ok) dxflib.Report(state);
    state.counters["entities"] = static_cast<double>(g_entities);
}

std::vector<long> Sizes() {
    std::vector<long> sizes;
    const char* text = std::getenv("VT_DXF_BENCH_MB");
    std::string s = text && *text ? text : "40";
    for (std::size_t at = 0; at < s.size();) {
        const std::size_t comma = s.find(',', at);
        sizes.push_back(std::atol(s.substr(at, comma - at).c_str()));
        at = comma == std::string::npos ? s.size() : comma + 1;
    }
    return sizes;
}

const int kRegistered = [] {
    for (const char* kind : {"blocks", "flat"})
        for (long mb : Sizes())
            benchmark::RegisterBenchmark(("ReadDrawing/" + std::string(kind)).c_str(), ReadDrawing, kind)
                ->Arg(mb)
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
    return 0;
}();

}  // namespace
