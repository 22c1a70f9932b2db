// libs: Savrel Morvane Murrane PlatformZip Platform
// The SXF converter end to end: an SFC drawing read through the exchange into a figure.
//
// BM_LoadSfc/N: N x 200,000 sheet features (lines, arcs, polylines, texts), N x 5,000
// composite curves of four gapped sides with a fill each (the fills find their
// boundaries through the curve index, in database order), N x 2,000 drawing groups of two
// lines placed from the sheet. Counters: "features_per_s", "peak_MB" (the process's
// resident high-water mark after the load).
// BM_UnzipAgainstUnzip: the drawing packed as an .sfz (about 20 MB) and unpacked by the
// converter's unpacker and by `unzip -q -o` in the same run, both whole processes through
// the peak probe (ours is this program run for that side alone), taking turns at going
// first. Counters per side (ours, unzip): "_ms" wall, "_cpu_ms" user and system, "_mb" peak
// resident; "ratio", "cpu_ratio", "mb_ratio" ours over unzip's; "ours_MB_s", "unzip_MB_s"
// (uncompressed bytes a second).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/measured_run.h"
#include "bench/scratch.h"
#include "cad/converters/sxf/conv/sxf_conv.h"
#include "cad/converters/sxf/conv/sxf_zip.h"
#include "cad/kernel/figure/qo_fig.h"

namespace fs = std::filesystem;

namespace {

std::string Scratch() {
    return vtbench::ScratchFolder("vt-savrel-bench");
}

QoSxfFeatureRecord Line(double x0, double y0, double x1, double y1) {
    QoSxfFeatureRecord r{};
    r.kind = kQoSxfLine;
    r.line = {1, 1, 1, 1, 0, x0, y0, x1, y1};
    return r;
}

// The drawing at `scale`; false when it cannot be written.
bool WriteDrawing(const std::string& path, int scale) {
    QoSxfOpenInfo info{};
    if (qoSXFOpenFileSfc('w', path.c_str(), &info) == 0) return false;
    qoSXFAddLayer("L", 1);
    qoSXFEnableColor(0);
    qoSXFEnableLType(0);
    qoSXFEnableLWidth(0);
    const std::int32_t font = qoSXFAddFont("MS Gothic", 0, 0);
    QoSxfAssemblyInfo sheet{};
    sheet.kind = kQoSxfSheet;
    qoCopyString(sheet.name, "sheet", kQoSxfTextSize, 1);
    sheet.type = 0;
    if (qoSXFAddAssembly(&sheet) <= 0) return false;

    std::vector<std::int32_t> curves;
    for (int i = 0; i < 5000 * scale; ++i) {
        QoSxfAssemblyInfo curve{};
        curve.kind = kQoSxfCurve;
        curve.color = curve.lineType = curve.lineWidth = curve.curveFlag = 1;
        const std::int32_t h = qoSXFAddAssembly(&curve);
        const double x = (i % 100) * 20, y = (i / 100) * 20;
        for (const QoSxfFeatureRecord& side : {Line(x, y, x + 10, y), Line(x + 10, y + 0.5, x + 10, y + 10),
                                               Line(x + 10, y + 10, x, y + 10), Line(x, y + 10, x, y + 1)})
            qoSXFAddFeature(h, &side);
        curves.push_back(h);
    }
    std::vector<std::string> groups;
    for (int i = 0; i < 2000 * scale; ++i) {
        QoSxfAssemblyInfo group{};
        group.kind = kQoSxfSymbol;
        groups.push_back("g" + std::to_string(i));
        qoCopyString(group.name, groups.back().c_str(), kQoSxfTextSize, 1);
        group.type = 3;
        const std::int32_t h = qoSXFAddAssembly(&group);
        for (const QoSxfFeatureRecord& l : {Line(0, 0, 1, 1), Line(1, 1, 2, 0)}) qoSXFAddFeature(h, &l);
    }
    static QoSxfPoint points[4] = {{0, 0}, {1, 2}, {3, 1}, {4, 4}};
    for (int i = 0; i < 200000 * scale; ++i) {
        const double x = i % 1000, y = i / 1000;
        QoSxfFeatureRecord r{};
        switch (i % 4) {
            case 0: r = Line(x, y, x + 1, y + 1); break;
            case 1:
                r.kind = kQoSxfArc;
                r.arc = {1, 1, 1, 1, 0, x, y, 0.5, 0, 0, 180};
                break;
            case 2:
                r.kind = kQoSxfPolyline;
                r.polyline = {1, 1, 1, 1, 0, 4, points};
                break;
            default:
                r.kind = kQoSxfText;
                r.text.layer = r.text.color = 1;
                r.text.font = font;
                r.text.x = x;
                r.text.y = y;
                qoCopyString(r.text.text, "ABC", kQoSxfTextSize, 1);
                r.text.height = 3;
                r.text.width = 6;
                break;
        }
        if (qoSXFAddFeature(0, &r) <= 0) return false;
    }
    for (std::int32_t h : curves) {
        QoSxfFeatureRecord fill{};
        fill.kind = kQoSxfHatchFill;
        fill.hatchFill = {1, 4, h, 0, nullptr};
        qoSXFAddFeature(0, &fill);
    }
    for (const std::string& name : groups) {
        QoSxfFeatureRecord place{};
        place.kind = kQoSxfFigLocate;
        place.figLocate.layer = 1;
        qoCopyString(place.figLocate.name, name.c_str(), kQoSxfTextSize, 1);
        place.figLocate.scaleX = place.figLocate.scaleY = 1;
        place.figLocate.symbolType = 3;
        qoSXFAddFeature(0, &place);
    }
    return qoSXFWriteFile() >= 0;
}

double PeakMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_LoadSfc(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    const std::string folder = Scratch();
    const std::string path = folder + "/plan" + std::to_string(scale) + ".sfc";
    if (!WriteDrawing(path, scale)) {
        state.SkipWithError("the drawing could not be written");
        return;
    }
    for (auto _ : state) {
        CQoFig fig{-1, DefaultFigServices()};
        if (SavrelSfcConverter().DoLoad(path.c_str(), &fig, nullptr, CQoConverter::LoadNormal) == 0) {
            state.SkipWithError("the load failed");
            break;
        }
    }
    state.counters["features_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * (200000 + 5000 * 5 + 2000 * 3 + 2000) * scale,
                           benchmark::Counter::kIsRate);
    state.counters["peak_MB"] = PeakMb();
    fs::remove_all(folder);
}
BENCHMARK(BM_LoadSfc)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1);

// Our unpacker as a process of its own: the folder's plan.sfz unpacked into "ours/" there.
bool Unpack(const std::string& folder) {
    CExpandZip expand;
    expand.SetZipFile((folder + "/plan.sfz").c_str());
    expand.ReadFileList();
    return expand.Expand((folder + "/ours/").c_str()) == 0;
}

void BM_UnzipAgainstUnzip(benchmark::State& state) {
    const std::string folder = Scratch();
    const std::string path = folder + "/plan.sfc";
    if (!WriteDrawing(path, 1) || PackWorkFolder({path.c_str()}, (folder + "/").c_str(), "plan", 0) == 0) {
        state.SkipWithError("the archive could not be written");
        return;
    }
    const double bytes = static_cast<double>(fs::file_size(path));
    vtbench::Side ours("ours"), unzip("unzip");
    bool oursFirst = true;
    for (auto _ : state) {
        vtbench::InTurn(
            oursFirst, [&] { ours.Add(vtbench::RunOwnSide("unpack", folder)); },
            [&] { unzip.Add(vtbench::RunMeasured({"unzip", "-q", "-o", folder + "/plan.sfz", "-d", folder + "/unzip"})); });
        oursFirst = !oursFirst;
        fs::remove_all(folder + "/ours");
        fs::remove_all(folder + "/unzip");
        if (!ours.ok || !unzip.ok) {
            state.SkipWithError(!ours.ok ? "our unpacking failed" : "unzip failed");
            break;
        }
    }
    fs::remove_all(folder);
    vtbench::ReportPair(state, ours, unzip);
    state.counters["ours_MB_s"] = ours.MeanSeconds() > 0 ? bytes / ours.MeanSeconds() / 1e6 : 0;
    state.counters["unzip_MB_s"] = unzip.MeanSeconds() > 0 ? bytes / unzip.MeanSeconds() / 1e6 : 0;
}
BENCHMARK(BM_UnzipAgainstUnzip)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

const vtbench::OwnSide kUnpack("unpack", Unpack);

}  // namespace
