// libs: Morvane PlatformQt
// 100,000 mixed primitives through CQoGdi into a 2000 x 1414 raster DC, against pdftoppm
// rendering the same primitives as the PDF the QPainter back end writes, in the same run,
// both whole processes (ours is this program run for that side alone). Counters per side
// (ours, pdftoppm): "_ms" wall, "_cpu_ms" user and system, "_mb" peak resident; "ratio",
// "cpu_ratio", "mb_ratio" the raster's over pdftoppm's; the target for "ratio" is at most 1.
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
#include "cad/kernel/view/qo_gdi.h"
#include "platform/qt/painter_device.h"

namespace {

constexpr int kWidth = 2000, kHeight = 1414, kPrimitives = 100000;

// A fixed mix: lines in the seven styles and three widths, polylines, arcs, ellipses,
// marks, filled rectangles and polygons, placed by a small generator that repeats.
void DrawPrimitives(CQoGdi& g) {
    std::uint32_t seed = 12345;
    auto next = [&](int range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(range));
    };
    const int widths[3] = {1, 1, 4};
    for (int i = 0; i < kPrimitives; ++i) {
        const int x = next(kWidth), y = next(kHeight), colour = 1 + next(14), kind = i % 10;
        switch (kind) {
            case 0:
            case 1:
            case 2:
                g.Line(x, y, x + next(300) - 150, y + next(300) - 150, colour, next(7), widths[next(3)]);
                break;
            case 3: {
                POINT pts[6];
                for (POINT& p : pts) p = {x + next(200) - 100, y + next(200) - 100};
                g.Polyline(pts, 6, colour, next(7), 1, 1);
                break;
            }
            case 4: g.Arc(x, y, 5 + next(120), next(360), next(360) + 30, colour, 0, 1); break;
            case 5: g.Ellipse(x, y, 5 + next(100), 5 + next(60), next(180), 0, 360, colour, 0, 1); break;
            case 6: g.Mark(x, y, 8 + next(8), colour, 1 + next(15)); break;
            case 7: g.FillRect(x, y, x + next(40), y + next(40), colour); break;
            case 8: {
                POINT pts[5];
                for (POINT& p : pts) p = {x + next(80) - 40, y + next(80) - 40};
                g.Polygon(pts, 5, colour);
                break;
            }
            default: g.Rect(x, y, x + next(100), y + next(100), colour, next(7), 1); break;
        }
    }
    g.Flush();
}

void WritePdf(const std::string& path) {
    QPdfWriter writer(QString::fromStdString(path));
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QSizeF(kWidth, kHeight), QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    HDC dc = platform::qt::CreatePainterDC(&painter, kWidth, kHeight, 72, DT_RASDISPLAY, OBJ_DC);
    CQoGdi gdi;
    gdi.Begin(dc, 0);
    DrawPrimitives(gdi);
    gdi.End();
    DeleteDC(dc);
}

// Our side as a process of its own: the primitives drawn into a raster DC of the page's
// size.
bool Raster(const std::string&) {
    vtbench::EnsureGuiApplication();
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bm = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bm == nullptr) return false;
    HGDIOBJ old = SelectObject(dc, bm);
    PatBlt(dc, 0, 0, kWidth, kHeight, WHITENESS);
    CQoGdi gdi;
    gdi.Begin(dc, 0);
    DrawPrimitives(gdi);
    gdi.End();
    benchmark::DoNotOptimize(bits);
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
    return true;
}

void BM_RasterAgainstPdftoppm(benchmark::State& state) {
    vtbench::EnsureGuiApplication();
    const std::string dir = vtbench::ScratchFolder("vt-gdi-bench");
    const std::string pdf = dir + "/primitives.pdf";
    WritePdf(pdf);
    vtbench::Side raster("ours"), poppler("pdftoppm");
    bool oursFirst = true;
    for (auto _ : state) {
        vtbench::InTurn(
            oursFirst, [&] { raster.Add(vtbench::RunOwnSide("raster", "")); },
            [&] { poppler.Add(vtbench::RunMeasured({"pdftoppm", "-r", "72", "-singlefile", pdf, dir + "/out"})); });
        oursFirst = !oursFirst;
        if (!raster.ok || !poppler.ok) {
            state.SkipWithError("the raster or pdftoppm failed");
            break;
        }
    }
    std::filesystem::remove_all(dir);
    vtbench::ReportPair(state, raster, poppler);
}
BENCHMARK(BM_RasterAgainstPdftoppm)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

const vtbench::OwnSide kRaster("raster", Raster);

}  // namespace
