// libs: DesktopCommon PlatformQt
// A 50-page list (30 rows of five cells a page) printed to PDF through TExtCanvas's
// TextOut, against QPainter's drawText of the same strings at the same places on the
// same kind of PDF, in the same run, each side in a forked child of the benchmark.
// Counters per side (ours = the canvas, peer = drawText): "_ms" wall, "_cpu_ms" user and
// system, "_mb" peak resident (counted from what the child starts with); "ratio",
// "cpu_ratio", "mb_ratio" the canvas's over QPainter's; the target is at most 3 in wall
// time.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <QFont>
#include <QPainter>
#include <QPdfWriter>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/gui_app.h"
#include "bench/measured_run.h"
#include "bench/scratch.h"
#include "desktop/common/graphics/ext_canvas.h"
#include "platform/fonts/fonts.h"
#include "platform/qt/painter_device.h"
#include "platform/text/text.h"

namespace {

constexpr int kPages = 50, kRows = 30, kDpi = 300;

struct Placed {
    double x, y;
    std::string text;
};

std::string Cell(int page, int row, int col) {
    static const char* const kinds[] = {"図面", "写真", "ＧＲＯＵＰ情報", "配置図", "平面図"};
    switch (col) {
        case 0: return std::to_string(page * kRows + row + 1);
        case 1: return kinds[(page + row) % 5];
        case 2: return "DRA-" + std::to_string(1000 + row) + ".P21";
        case 3: return "レイヤ名が規定と異なります";
        default: return std::to_string(row % 7) + "件";
    }
}

std::unique_ptr<QPdfWriter> Writer(const std::string& path) {
    auto writer = std::make_unique<QPdfWriter>(QString::fromStdString(path));
    writer->setResolution(kDpi);
    writer->setPageSize(QPageSize(QPageSize::A4));
    writer->setPageOrientation(QPageLayout::Landscape);
    writer->setPageMargins(QMarginsF(0, 0, 0, 0));
    return writer;
}

// The list through the canvas; records where each cell's text went, in device pixels.
void PrintThroughCanvas(const std::string& path, std::vector<Placed>* placed, double* fontHeight) {
    auto writer = Writer(path);
    QPainter painter(writer.get());
    const int w = writer->width(), h = writer->height();
    HDC dc = platform::qt::CreatePainterDC(&painter, w, h, kDpi, DT_RASPRINTER, OBJ_DC);
    {
        platform::vcl::TCanvas canvas(dc);
        TExtCanvas ext;
        ext.State = 2;
        ext.SetOutputCanvas(&canvas);
        ext.SetUnits(1);
        ext.ResetAttributes();
        ext.SetPen(0, 1, R2_COPYPEN, 0xFFFFFFFF);
        static const double columns[] = {4, 12, 26, 46, 86, 100};
        TDblPoint size;
        for (int page = 0; page < kPages; ++page) {
            if (page) writer->newPage();
            for (int row = 0; row < kRows; ++row)
                for (int col = 0; col < 5; ++col) {
                    const std::string text = Cell(page, row, col);
                    const double v[] = {columns[col], 8.0 + row, columns[col + 1] - columns[col], col == 0 ? 2.0 : 0.0};
                    ext.TextOut(v, size, text);
                    if (placed) placed->push_back({ext.LastOriginX, ext.LastOriginY, text});
                }
        }
        *fontHeight = ext.FontHeight;
        ext.EndPrint();
    }
    DeleteDC(dc);
}

void PrintThroughQPainter(const std::string& path, const std::vector<Placed>& placed, double fontHeight) {
    auto writer = Writer(path);
    QPainter painter(writer.get());
    QFont font(QStringLiteral("IPAMincho"));
    font.setPixelSize(static_cast<int>(fontHeight));
    painter.setFont(font);
    const std::size_t perPage = placed.size() / kPages;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        if (i && i % perPage == 0) writer->newPage();
        const Placed& p = placed[i];
        painter.drawText(QPointF(p.x, p.y), QString::fromStdU16String(platform::text::ToUtf16(p.text)));
    }
}

void BM_ListThroughTextOutAgainstDrawText(benchmark::State& state) {
    vtbench::EnsureGuiApplication();
    platform::fonts::InstallFontAliases();
    const std::string base = vtbench::ScratchPath("vt-list-bench");
    std::vector<Placed> placed;
    double fontHeight = 0;
    PrintThroughCanvas(base + "-a.pdf", &placed, &fontHeight);
    auto written = [](const std::string& path) {
        std::error_code error;
        return std::filesystem::file_size(path, error) > 0 && !error;
    };
    vtbench::Side ours("ours"), peer("peer");
    vtbench::RaceInChildren(
        state, ours, peer,
        [&] {
            double ignored;
            PrintThroughCanvas(base + "-a.pdf", nullptr, &ignored);
            return written(base + "-a.pdf");
        },
        [&] {
            PrintThroughQPainter(base + "-b.pdf", placed, fontHeight);
            return written(base + "-b.pdf");
        });
    std::remove((base + "-a.pdf").c_str());
    std::remove((base + "-b.pdf").c_str());
}
BENCHMARK(BM_ListThroughTextOutAgainstDrawText)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
