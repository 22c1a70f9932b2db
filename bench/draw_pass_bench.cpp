// libs: Morvane PlatformQt
// A figure of 100,000 element records (lines, polylines, arcs, ellipses, filled polygons
// and circles, points, half of them with line-end tips, some inside group nodes) drawn by
// the view controller's pass into a 2000 x 1414 raster image, whole and zoomed 4 times,
// against pdftoppm rendering the same figure as the PDF that the pass writes through the
// QPainter back end, the same part of the page at the same size, in the same run, both
// whole processes (ours is this program run for that side alone, making the figure in
// memory). Counters per side (ours, pdftoppm): "_ms" wall, "_cpu_ms" user and system,
// "_mb" peak resident; "ratio", "cpu_ratio", "mb_ratio" the pass's over pdftoppm's; the
// target for "ratio" is at most 1.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <QPainter>
#include <QPdfWriter>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/gui_app.h"
#include "bench/measured_run.h"
#include "bench/scratch.h"
#include "cad/kernel/view/qo_draw_testing.h"
#include "platform/qt/painter_device.h"

namespace {

using cad::kernel::view::testing::DrawTestFig;

constexpr int kWidth = 2000, kHeight = 1414, kRecords = 100000;
constexpr double kSheetW = 420.0, kSheetH = 297.0;
constexpr double kZoom = 4.0;

LinAttr Attr(std::uint32_t n, bool tips) {
    LinAttr a{};
    a.ColorNo = static_cast<std::uint16_t>(2 + n % 14);
    if (tips) {
        a.Tips = static_cast<std::uint8_t>(1 + n % 15);
        a.Tipe = static_cast<std::uint8_t>(1 + (n / 3) % 15);
    }
    return a;
}

// A fixed mix placed by a small generator that repeats.
void WriteFigure(DrawTestFig& fig) {
    std::uint32_t seed = 12345;
    auto next = [&](double range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<double>((seed >> 8) % 100000u) / 100000.0 * range;
    };
    CQoDtbCtrl& d = fig.dtbCtrl;
    const int s = fig.standard;
    int written = 0;
    while (written < kRecords) {
        const double x = next(kSheetW), y = next(kSheetH);
        const std::uint32_t n = static_cast<std::uint32_t>(written);
        const bool tips = n % 2 == 0;
        switch (n % 10) {
        case 0:
        case 1:
        case 2: d.Write(s, -1, DtLine{{x, y}, {x + next(40) - 20, y + next(40) - 20}}, Attr(n, tips)); break;
        case 3: {
            DPoint pts[6];
            for (DPoint& p : pts) p = {x + next(30) - 15, y + next(30) - 15};
            d.Write(s, -1, DtPolyLine{6, pts, 0}, Attr(n, tips));
            break;
        }
        case 4: d.Write(s, -1, DtArc{{x, y}, 1 + next(15), next(360), next(360), 0}, Attr(n, tips)); break;
        case 5: d.Write(s, -1, DtEllipse{{x, y}, 2 + next(12), 1 + next(6), next(180), 0, 300, 0}, Attr(n, tips)); break;
        case 6: {
            DPoint pts[5];
            for (DPoint& p : pts) p = {x + next(10) - 5, y + next(10) - 5};
            LinAttr a = Attr(n, false);
            a.FillNo = static_cast<std::uint16_t>(1 + n % 14);
            d.Write(s, -1, DtPolyLine{5, pts, static_cast<std::uint16_t>(kDtPolyClosed | kDtPolyArea)}, a);
            break;
        }
        case 7: {
            LinAttr a = Attr(n, false);
            a.FillNo = static_cast<std::uint16_t>(1 + n % 14);
            d.Write(s, -1, DtArc{{x, y}, 0.5 + next(3), 0, 360, static_cast<std::uint16_t>(kDtFull | kDtArea)}, a);
            break;
        }
        case 8: {
            PntAttr a{};
            a.ColorNo = static_cast<std::uint16_t>(2 + n % 14);
            a.Style = 1;
            d.Write(s, -1, DPoint{x, y}, a);
            break;
        }
        default: {
            // A group of three lines.
            d.WriteNodeBegin(s, -1, "BaseModule::Group::g", 0);
            for (int k = 0; k < 3; ++k) d.Write(s, -1, DtLine{{x, y + k}, {x + 8, y + k}}, Attr(n + k, false));
            d.WriteNodeEnd(s, -1);
            written += 3;
            break;
        }
        }
        ++written;
    }
}

// The figure's sheet on a 2000 x 1414 device, or the part around its middle zoomed.
void ShowSheet(CQoViewCtrl& v, int zoomed) {
    const RECT device{0, 0, kWidth - 1, kHeight - 1};
    const DRect sheet{{0, 0}, {kSheetW, kSheetH}};
    v.SetArea(0, &device, &sheet, &sheet, 0);
    if (zoomed) v.Zoom(0, kZoom, kSheetW / 2, kSheetH / 2);
}

void DrawFigure(CQoViewCtrl& v, HDC dc) {
    v.DrawBegin(0, dc, 0);
    v.DrawBack(0x10000);
    v.Draw(-1, 0, -1);
    v.DrawEnd();
}

// The whole sheet as one page, one point per pixel of the unzoomed device.
void WritePdf(DrawTestFig& fig, const std::string& path) {
    QPdfWriter writer(QString::fromStdString(path));
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QSizeF(kWidth, kHeight), QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    HDC dc = platform::qt::CreatePainterDC(&painter, kWidth, kHeight, 72, DT_RASDISPLAY, OBJ_DC);
    ShowSheet(fig.viewCtrl, 0);
    DrawFigure(fig.viewCtrl, dc);
    DeleteDC(dc);
}

// Our side as a process of its own: the figure made in memory (our drawings are not read
// from a file here) and drawn by the pass, whole ("0") or zoomed ("1").
bool DrawPass(const std::string& zoom) {
    vtbench::EnsureGuiApplication();
    DrawTestFig fig;
    WriteFigure(fig);
    fig.viewCtrl.Add(nullptr, 0);
    ShowSheet(fig.viewCtrl, zoom == "1" ? 1 : 0);
    platform::gdi::testing::DibDc image(kWidth, kHeight);
    DrawFigure(fig.viewCtrl, image.dc);
    benchmark::DoNotOptimize(image.bits);
    return true;
}

void BM_DrawPassAgainstPdftoppm(benchmark::State& state) {
    const int zoomed = static_cast<int>(state.range(0));
    vtbench::EnsureGuiApplication();
    const std::string dir = vtbench::ScratchFolder("vt-draw-pass-bench");
    const std::string pdf = dir + "/figure.pdf";
    {
        DrawTestFig fig;
        WriteFigure(fig);
        fig.viewCtrl.Add(nullptr, 0);
        WritePdf(fig, pdf);
    }
    // The zoomed view shows the middle quarter of each side: pdftoppm renders the page at
    // four times the resolution and crops the same part.
    std::vector<std::string> command = {"pdftoppm", "-singlefile"};
    if (zoomed) {
        const int x = static_cast<int>(kWidth * (kZoom - 1) / 2), y = static_cast<int>(kHeight * (kZoom - 1) / 2);
        command.insert(command.end(), {"-r", std::to_string(static_cast<int>(72 * kZoom)), "-x", std::to_string(x),
                                       "-y", std::to_string(y), "-W", std::to_string(kWidth), "-H",
                                       std::to_string(kHeight)});
    } else {
        command.insert(command.end(), {"-r", "72"});
    }
    command.insert(command.end(), {pdf, dir + "/out"});
    vtbench::Side pass("ours"), poppler("pdftoppm");
    bool oursFirst = true;
    for (auto _ : state) {
        vtbench::InTurn(
            oursFirst, [&] { pass.Add(vtbench::RunOwnSide("draw", std::to_string(zoomed))); },
            [&] { poppler.Add(vtbench::RunMeasured(command)); });
        oursFirst = !oursFirst;
        if (!pass.ok || !poppler.ok) {
            state.SkipWithError("the pass or pdftoppm failed");
            break;
        }
    }
    std::filesystem::remove_all(dir);
    vtbench::ReportPair(state, pass, poppler);
}
BENCHMARK(BM_DrawPassAgainstPdftoppm)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

const vtbench::OwnSide kDraw("draw", DrawPass);

}  // namespace
