// libs: Brennick Qt6::Gui
// The figure document's drawing: a page of 50k region figures drawn by the document in
// output mode 1003 on an A4 page at 300 dpi (the raster back end), against the same
// paths drawn by QPainter directly on a QImage, in the same run; and a transparency group
// of 5k regions at half opacity over a grey A3 page at 150 dpi, against QPainter drawing the
// same paths with opacity 0.5. Each side runs in a forked child of the benchmark, onto
// its copy of the page made before. Counters per side (ours, peer = QPainter): "_ms" wall,
// "_cpu_ms" user and system, "_mb" peak resident (counted from what the child starts
// with); "ratio", "cpu_ratio", "mb_ratio" ours over QPainter's.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <random>
#include <vector>

#include "bench/measured_run.h"
#include "cad/pdfimport/figure/drawopt.h"
#include "cad/pdfimport/figure/figregion.h"
#include "cad/pdfimport/figure/figs.h"
#include "cad/pdfimport/figure/figshapes.h"
#include "cad/pdfimport/figure/figtransp.h"
#include "platform/gdi/dib_dc_testing.h"

namespace {

struct Shape {
    double x[4], y[4];
};

std::vector<Shape> MakeShapes(int count = 50000, double width = 590, double height = 840) {
    std::vector<Shape> out;
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> px(0, width), py(0, height), d(-20, 20);
    for (int i = 0; i < count; ++i) {
        Shape s{};
        s.x[0] = px(rng);
        s.y[0] = py(rng);
        for (int k = 1; k < 4; ++k) {
            s.x[k] = s.x[0] + d(rng);
            s.y[k] = s.y[0] + d(rng);
        }
        out.push_back(s);
    }
    return out;
}

Cfigreggon* Region(const Shape& s) {
    auto* region = new Cfigreggon;
    region->fill.kind = -2;
    region->fill.colour.Set(200, 0, 0);
    region->pen.width = 0.5;
    region->path.AddEmpty();
    Cwbflagposlist* sub = region->path.Sub(0);
    sub->AddPoint(6, s.x[0], s.y[0]);
    sub->AddPoint(2, s.x[1], s.y[1]);
    sub->AddPoint(4, s.x[2], s.y[2]);
    sub->AddPoint(4, s.x[3], s.y[3]);
    sub->AddPoint(4, s.x[0], s.y[0]);
    return region;
}

// The same paths as QPainter draws them: a line and a cubic closing on the start.
void DrawPaths(QPainter& painter, const std::vector<Shape>& shapes, double pixelsPerPoint) {
    painter.setPen(QPen(QColor(0, 0, 0), 0.5 * pixelsPerPoint));
    painter.setBrush(QColor(200, 0, 0));
    for (const Shape& s : shapes) {
        QPainterPath path(QPointF(s.x[0] * pixelsPerPoint, s.y[0] * pixelsPerPoint));
        path.lineTo(s.x[1] * pixelsPerPoint, s.y[1] * pixelsPerPoint);
        path.cubicTo(s.x[2] * pixelsPerPoint, s.y[2] * pixelsPerPoint, s.x[3] * pixelsPerPoint, s.y[3] * pixelsPerPoint,
                     s.x[0] * pixelsPerPoint, s.y[0] * pixelsPerPoint);
        painter.drawPath(path);
    }
}

void BM_Document50kPathsMode1003At300Dpi_vs_QPainter(benchmark::State& state) {
    constexpr int kWidth = 2480, kHeight = 3508;
    const double pixelsPerPoint = 300.0 / 72.0;
    static Cfigpaperdeftbl papers;
    if (papers.GetCount() == 0) papers.AddPaper("a4", 595, 842);
    Cfigs doc(&papers);
    doc.page.paper.SetPaper("a4", 0, 1, nullptr, nullptr, 0);
    const std::vector<Shape> shapes = MakeShapes();
    for (const Shape& s : shapes) {
        Cfigreggon* region = Region(s);
        doc.page.shapes.AddTail(region->kind, region);
    }
    platform::gdi::testing::DibDc page(kWidth, kHeight);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    // Resident before the race, as our page is: neither child counts its page.
    image.fill(Qt::white);
    Cwdgbl globals;
    globals.scale = 1.0;
    globals.resolutionX = globals.resolutionY = pixelsPerPoint;
    Cwddim dimension;
    vtbench::Side ours("ours"), peer("peer");
    vtbench::RaceInChildren(
        state, ours, peer,
        [&] {
            Cdrawopt options(1003, 0, &globals, &dimension);
            return doc.DrawDocument(page.dc, &options) == 0;
        },
        [&] {
            QPainter painter(&image);
            DrawPaths(painter, shapes, pixelsPerPoint);
            return painter.isActive();
        });
}

BENCHMARK(BM_Document50kPathsMode1003At300Dpi_vs_QPainter)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_TransparencyGroupOnA3At150Dpi_vs_QPainter(benchmark::State& state) {
    constexpr int kWidth = 2480, kHeight = 1754;  // A3 landscape at 150 dpi
    const double pixelsPerPoint = 150.0 / 72.0;
    static Cfigpaperdeftbl papers;
    if (papers.GetCount() == 0) papers.AddPaper("a3", 1191, 842);
    Cfigs doc(&papers);
    doc.page.paper.SetPaper("a3", 0, 1, nullptr, nullptr, 0);
    auto* ground = new Cfigbox;
    ground->rect.Set(0, 0, 1191, 842);
    ground->pen.visible = 0;
    ground->fill.kind = -2;
    ground->fill.colour.Set(128, 128, 128);
    doc.page.shapes.AddTail(ground->kind, ground);
    auto* group = new Cfigtransparent;
    group->opacity = 50;
    const std::vector<Shape> shapes = MakeShapes(5000, 1185, 836);
    for (const Shape& s : shapes) {
        Cfigreggon* region = Region(s);
        group->clipMembers.AddTail(region->kind, region);
    }
    doc.page.shapes.AddTail(group->kind, group);
    platform::gdi::testing::DibDc page(kWidth, kHeight);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    // Resident before the race, as our page is: neither child counts its page.
    image.fill(Qt::white);
    Cwdgbl globals;
    globals.scale = 1.0;
    globals.resolutionX = globals.resolutionY = pixelsPerPoint;
    Cwddim dimension;
    vtbench::Side ours("ours"), peer("peer");
    vtbench::RaceInChildren(
        state, ours, peer,
        [&] {
            Cdrawopt options(1003, 0, &globals, &dimension);
            return doc.DrawDocument(page.dc, &options) == 0;
        },
        [&] {
            image.fill(QColor(128, 128, 128));
            QPainter painter(&image);
            // A group: drawn opaque into a layer, then laid over the page at half opacity.
            QImage layer(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
            layer.fill(Qt::transparent);
            {
                QPainter inner(&layer);
                DrawPaths(inner, shapes, pixelsPerPoint);
            }
            painter.setOpacity(0.5);
            painter.drawImage(0, 0, layer);
            return painter.isActive();
        });
}

BENCHMARK(BM_TransparencyGroupOnA3At150Dpi_vs_QPainter)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace
