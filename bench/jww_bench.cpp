// libs: Nimbrel Morvane Platform
// The JWW converter on a generated drawing of 200,000 elements (lines, arcs, texts,
// solids and inserts of a three-level block): loading it into a figure and saving the
// figure, with the peak resident size of the process; and a self-crossing outline of
// 2,000 vertices cut into loops by the converter (crossings, then the scan-line walk)
// beside the kernel's division of a self-crossing chain into loops, in the same run, each
// in a forked child of the benchmark. Counters of the loops per side (ours, kernel): "_ms"
// wall, "_cpu_ms" user and system, "_mb" peak resident (counted from what the child starts
// with); "ratio", "cpu_ratio", "mb_ratio" ours over the kernel's; the loops each made.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/measured_run.h"
#include "cad/jwwformat/jww_archive_version.h"
#include "cad/converters/jww/jww_document.h"
#include "cad/converters/jww/jww_session.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/elem/qo_elem_loop_array.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_line_style.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/geom/polyline_array.h"
#include "cad/kernel/util/path_util.h"
#include "platform/files/files.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/file.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
const std::string kTemplate = std::string(VT_BENCH_DIR) + "/../cad/converters/jww/data/JwwWrite.tpl";

double PeakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

template <class T>
T* Put(CQoSyncCObList& list, int i) {
    auto* e = new T;
    e->m_nPenColor = static_cast<std::uint16_t>(1 + i % 8);
    e->m_nLayer = static_cast<std::uint16_t>(i % 16);
    e->m_nGLayer = static_cast<std::uint16_t>(i / 16 % 4);
    list.AddTail(e);
    return e;
}

// The drawing, written once into the temporary folder: 200,000 elements of the element
// list, the last 5,000 of them inserts of block A, which holds lines and two inserts of
// B, which holds arcs and one insert of C, which holds lines.
const std::string& DrawingPath() {
    static const std::string path = [] {
        const std::string p = qoGetTempPath().str() + "jww-bench-" + std::to_string(::getpid()) + ".jww";
        CJwwArchiveLock lock;
        CJwwData doc;
        std::vector<std::uint8_t> head(platform::files::GetFileSize(kTemplate).value_or(0));
        {
            std::FILE* f = std::fopen(kTemplate.c_str(), "rb");
            if (f != nullptr) {
                head.resize(std::fread(head.data(), 1, head.size(), f));
                std::fclose(f);
            }
            CMemFile file(head.data(), static_cast<unsigned>(head.size()));
            CArchive ar(&file, CArchive::load);
            doc.SetArchive(&ar);
            doc.ReadHeader();
            doc.SetArchive(nullptr);
        }
        JwwSetArchiveVersion(static_cast<int>(doc.m_head.Version));
        for (int g = 0; g < 4; ++g) doc.m_head.Groups[g].Scale = g == 0 ? 1.0 : 100.0;
        const auto definition = [&](std::uint32_t number, const char* name) {
            auto* d = new CDataList;
            d->m_nNumber = number;
            d->m_strName = name;
            doc.m_Blocks.AddTail(d);
            return d;
        };
        CDataList* a = definition(1, "A");
        CDataList* b = definition(2, "B");
        CDataList* c = definition(3, "C");
        for (int i = 0; i < 5; ++i) {
            auto* l = Put<CDataSen>(a->m_elements, i);
            l->m_end = {10.0 + i, 5.0};
        }
        for (int i = 0; i < 2; ++i) {
            auto* in = Put<CDataBlock>(a->m_elements, i);
            in->m_nNumber = 2;
            in->m_insert = {20.0 * i, 0};
            in->m_dAngle = 0.3;
        }
        for (int i = 0; i < 3; ++i) {
            auto* arc = Put<CDataEnko>(b->m_elements, i);
            arc->m_dRadius = 2.0 + i;
            arc->m_dArc = kPi;
        }
        Put<CDataBlock>(b->m_elements, 0)->m_nNumber = 3;
        for (int i = 0; i < 4; ++i) Put<CDataSen>(c->m_elements, i)->m_end = {1.0, 1.0 * i};
        for (int i = 0; i < 200000; ++i) {
            const double x = (i % 500) * 2.0;
            const double y = (i / 500) * 2.0;
            if (i >= 195000) {
                auto* in = Put<CDataBlock>(doc.m_Elements, i);
                in->m_nNumber = 1;
                in->m_insert = {x, y};
                in->m_dScaleX = in->m_dScaleY = 0.5;
            } else if (i % 5 == 0 || i % 5 == 1) {
                auto* l = Put<CDataSen>(doc.m_Elements, i);
                l->m_start = {x, y};
                l->m_end = {x + 1.5, y + 0.5};
            } else if (i % 5 == 2) {
                auto* arc = Put<CDataEnko>(doc.m_Elements, i);
                arc->m_center = {x, y};
                arc->m_dRadius = 0.7;
                arc->m_dStart = 0.25;
                arc->m_dArc = i % 2 == 0 ? 2.0 : -1.0;
                arc->m_dFlatness = i % 3 == 0 ? 0.5 : 1.0;
            } else if (i % 5 == 3) {
                auto* t = Put<CDataMoji>(doc.m_Elements, i);
                t->m_start = {x, y};
                t->m_end = {x + 1.0, y};
                t->m_dWidth = t->m_dHeight = 0.5;
                t->m_strText = i % 2 == 0 ? "文字" : "A^u2";
            } else {
                auto* s = Put<CDataSolid>(doc.m_Elements, i);
                s->m_points[0] = {x, y};
                s->m_points[1] = {x + 1, y};
                s->m_points[2] = {x + 1, y + 1};
                s->m_points[3] = i % 2 == 0 ? DPoint{x, y + 1} : DPoint{x + 1, y + 1};
                if (i % 3 == 0) {
                    s->m_nPenColor = kJwwRgbPen;
                    s->m_nColor = 0x102030u * static_cast<std::uint32_t>(1 + i % 7);
                }
            }
        }
        CMemFile out(1u << 20);
        {
            CArchive ar(&out, CArchive::store);
            doc.SetArchive(&ar);
            doc.WriteHeader();
            doc.WriteLists();
            doc.WriteImageCount();
            ar.Close();
            doc.SetArchive(nullptr);
        }
        platform::files::WriteFileAtomic(p, std::string_view(reinterpret_cast<const char*>(out.GetData()),
                                                             static_cast<std::size_t>(out.GetLength())));
        return p;
    }();
    // The drawing goes when the program ends.
    static const struct Remove {
        ~Remove() { platform::files::DeleteFile(path); }
    } remove;
    return path;
}

struct HostFigure : CQoFig {
    HostFigure() : CQoFig(-1, DefaultFigServices()) { GetLineStyleCtrl()->SetDefault(); }
};

void BM_JwwLoad(benchmark::State& state) {
    const std::string& path = DrawingPath();
    long records = 0;
    for (auto _ : state) {
        HostFigure fig;
        CJwwData doc;
        if (JwwLoadFile(path.c_str(), doc, &fig, JwwLoadOptions{}, nullptr) != 0) state.SkipWithError("not read");
        records = fig.GetDtbCtrl()->GetRecordCount(fig.GetDtbCtrl()->FindName(kStandardDtbName));
    }
    state.counters["records"] = static_cast<double>(records);
    state.counters["file_mb"] = static_cast<double>(platform::files::GetFileSize(path).value_or(0)) / (1 << 20);
    state.counters["peak_rss_mb"] = PeakRssMb();
}
BENCHMARK(BM_JwwLoad)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_JwwSave(benchmark::State& state) {
    HostFigure fig;
    CJwwData doc;
    JwwLoadFile(DrawingPath().c_str(), doc, &fig, JwwLoadOptions{}, nullptr);
    const std::string out = qoGetTempPath().str() + "jww-bench-save-" + std::to_string(::getpid()) + ".jww";
    for (auto _ : state) {
        if (JwwSaveFile(out.c_str(), &fig, kTemplate.c_str(), JwwSaveOptions{}) != 1) state.SkipWithError("not written");
    }
    state.counters["file_mb"] = static_cast<double>(platform::files::GetFileSize(out).value_or(0)) / (1 << 20);
    state.counters["peak_rss_mb"] = PeakRssMb();
    platform::files::DeleteFile(out);
}
BENCHMARK(BM_JwwSave)->Unit(benchmark::kMillisecond)->Iterations(1);

// A closed Lissajous curve (1 : 5) of 2,000 vertices: it crosses itself four times.
std::vector<DPoint> CrossingOutline() {
    std::vector<DPoint> points;
    for (int i = 0; i < 2000; ++i) {
        const double t = 2 * kPi * i / 2000.0;
        points.push_back({100 * std::cos(t), 60 * std::sin(5 * t + 0.3)});
    }
    return points;
}

void BM_SplitLoopsAgainstKernel(benchmark::State& state) {
    const std::vector<DPoint> points = CrossingOutline();
    const CDtPolyLine outline(points.data(), static_cast<int>(points.size()), 1);
    CQoElemArray chain;
    chain.AddDt(points.data(), static_cast<unsigned long>(points.size()), kDtPolyClosed, 0.0f, 0);
    chain.SetClose(1);
    vtbench::Shared<int> ourLoops, kernelLoops;
    vtbench::Side ours("ours"), kernel("kernel");
    if (vtbench::RaceInChildren(
            state, ours, kernel,
            [&] {
                const CDtPolyLine crossed = CJwwData::InsertSelfCrossings(outline);
                CDtPolyLineArray loops;
                *ourLoops = CJwwData::SplitLoops(crossed, &loops);
                return *ourLoops > 0;
            },
            [&] {
                CQoElemLoopArray kernelOut;
                *kernelLoops = kernelOut.SelfCrossDivide(chain, nullptr, 0, 0);
                return *kernelLoops > 0;
            })) {
        state.counters["our_loops"] = *ourLoops;
        state.counters["kernel_loops"] = *kernelLoops;
    }
}
BENCHMARK(BM_SplitLoopsAgainstKernel)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
