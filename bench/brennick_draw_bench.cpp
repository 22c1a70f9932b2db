// libs: Brennick Qt6::Gui
// The PDF-to-SXF drawing engine: MeasureText of 10k strings over 60 fonts (the face cache
// hits after the first round; 60 fonts also cycle the 40 measuring fonts), and 50k filled
// paths drawn on an A4 page at 300 dpi through the engine and the raster back end against
// the same paths drawn by QPainter directly on a QImage, in the same run, each side in a
// forked child of the benchmark onto its copy of a page made resident before. Counters of
// the paths per side (ours, peer = QPainter): "_ms" wall, "_cpu_ms" user and system, "_mb"
// peak resident (counted from what the child starts with); "ratio", "cpu_ratio",
// "mb_ratio" ours over QPainter's. The measuring reports "peak_rss_mb", the process's
// peak resident size after it.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <random>
#include <string>
#include <vector>

#include "bench/measured_run.h"
#include "cad/pdfimport/common/locale.h"
#include "cad/pdfimport/common/wdtattr.h"
#include "platform/fonts/fonts.h"
#include "platform/gdi/dib_dc_testing.h"

namespace {

double PeakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_MeasureText10kOver60Fonts(benchmark::State& state) {
    std::vector<std::string> faces;
    for (const auto& family : platform::fonts::Families())
        if (family.scalable && family.family.size() < 30) faces.push_back(family.family);
    if (faces.empty()) {
        state.SkipWithError("no installed fonts");
        return;
    }
    Cwdgbl globals;
    Cwddim dimension;
    Cwddraw draw;
    draw.SetGlobals(&globals);
    draw.SetDimension(&dimension);
    Cwdglobalfont cache;
    Cwdwin32hfontlist fonts;
    std::vector<std::string> texts;
    std::mt19937 rng(4);
    static const char* const words[] = {"図面", "Layer", "寸法線", "ABC", "ｱｲｳ", "平面図 S=1:100", "12.5"};
    for (int i = 0; i < 10000; ++i) texts.push_back(std::string(words[rng() % 7]) + words[rng() % 7]);
    double sum = 0;
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) {
            Cwdtattr attributes(&cache);
            attributes.fontList = &fonts;
            attributes.proportional = 1;
            const std::string& face = faces[static_cast<std::size_t>(i % 60) % faces.size()];
            for (Cwdtattr::FaceRequest* request : {&attributes.singleByte, &attributes.doubleByte, &attributes.halfWidth})
                com_strlcpy(request->face, sizeof request->face, face.c_str());
            attributes.height = 2.0 + (i % 60) / static_cast<double>(faces.size());  // 60 distinct fonts
            double width = 0;
            draw.MeasureText(attributes, texts[static_cast<std::size_t>(i)].c_str(), &width, nullptr, 0);
            sum += width;
        }
    }
    benchmark::DoNotOptimize(sum);
    state.counters["faces_cached"] = cache.GetCount();
    state.counters["peak_rss_mb"] = PeakRssMb();
}

struct Shape {
    double x[4], y[4];
};

const std::vector<Shape>& Shapes() {
    static const std::vector<Shape> shapes = [] {
        std::vector<Shape> out;
        std::mt19937 rng(8);
        std::uniform_real_distribution<double> px(0, 590), py(0, 840), d(-20, 20);
        for (int i = 0; i < 50000; ++i) {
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
    }();
    return shapes;
}

// A4 at 300 dpi: 2480 x 3508 pixels; the figure is in points (595 x 842).
void BM_FillPaths50kAt300Dpi_vs_QPainter(benchmark::State& state) {
    constexpr int kWidth = 2480, kHeight = 3508;
    const double pixelsPerPoint = 300.0 / 72.0;
    platform::gdi::testing::DibDc page(kWidth, kHeight);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    // Resident before the race, as our page is: neither child counts its page.
    image.fill(Qt::white);
    Cwdgbl globals;
    globals.resolutionX = globals.resolutionY = pixelsPerPoint;
    Cwddim dimension;
    Cwddraw draw;
    draw.SetGlobals(&globals);
    draw.SetDimension(&dimension);
    Cwdcomattr attributes;
    attributes.fillKind = -2;
    attributes.fillColour[0] = 200;
    attributes.penWidth = 0.5;
    const auto& shapes = Shapes();
    vtbench::Side ours("ours"), peer("peer");
    vtbench::RaceInChildren(
        state, ours, peer,
        [&] {
            int failed = 0;
            for (const Shape& s : shapes) {
                Cwbflagposlist sub;
                sub.AddPoint(6, s.x[0], s.y[0]);
                sub.AddPoint(2, s.x[1], s.y[1]);
                sub.AddPoint(4, s.x[2], s.y[2]);
                sub.AddPoint(4, s.x[3], s.y[3]);
                sub.AddPoint(4, s.x[0], s.y[0]);
                Cwbflagposlistlist path;
                path.AddItem(&sub);
                failed += draw.FillPath(attributes, page.dc, path) != 0;
            }
            return failed == 0;
        },
        [&] {
            QPainter painter(&image);
            painter.setPen(QPen(QColor(0, 0, 0), 0.5 * pixelsPerPoint));
            painter.setBrush(QColor(200, 0, 0));
            for (const Shape& s : shapes) {
                QPainterPath path(QPointF(s.x[0] * pixelsPerPoint, s.y[0] * pixelsPerPoint));
                path.lineTo(s.x[1] * pixelsPerPoint, s.y[1] * pixelsPerPoint);
                path.cubicTo(s.x[2] * pixelsPerPoint, s.y[2] * pixelsPerPoint, s.x[3] * pixelsPerPoint,
                             s.y[3] * pixelsPerPoint, s.x[0] * pixelsPerPoint, s.y[0] * pixelsPerPoint);
                painter.drawPath(path);
            }
            return painter.isActive();
        });
}

BENCHMARK(BM_MeasureText10kOver60Fonts)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_FillPaths50kAt300Dpi_vs_QPainter)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace
