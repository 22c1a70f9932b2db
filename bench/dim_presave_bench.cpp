// libs: Morvane PlatformQt
// The dimension node process's cleaning walk before a save (OnPreFigSave) over a figure of
// 10,000 dimensions (linear, serial, diameter, radius and progressive ones) and 100,000
// plain records (lines, circles and texts), then a 4096 x 3072 raster preview of that
// figure, against QPainter drawing the same lines, polylines, circles and texts directly
// into a QImage of the same size, in the same run. Arrowheads are drawn on our side only.
// Each side runs in a forked child of the benchmark on its copy of the figure (or the
// scene) and the page made before. Counters per side (ours, peer = QPainter): "_ms" wall,
// "_cpu_ms" user and system, "_mb" peak resident (counted from what the child starts
// with); "ratio", "cpu_ratio", "mb_ratio" ours over QPainter's (the target is at most 3 in
// wall time); presave_ms and preview_ms splitting our side's wall time.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <chrono>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/gui_app.h"
#include "bench/measured_run.h"
#include "cad/kernel/dimension/qo_dim_diameter.h"
#include "cad/kernel/dimension/qo_dim_line.h"
#include "cad/kernel/dimension/qo_dim_line_testing.h"
#include "cad/kernel/dimension/qo_dim_node_proc.h"
#include "cad/kernel/dimension/qo_dim_radius.h"
#include "cad/kernel/dimension/qo_dim_serial.h"
#include "cad/kernel/dimension/qo_dim_sr.h"
#include "cad/kernel/calc/dtb_etype.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/dtb/qo_undo_ctrl.h"
#include "cad/kernel/figure/qo_fig_testing.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "platform/gdi/dib_dc_testing.h"

namespace {

constexpr int kWidth = 4096, kHeight = 3072;
// One dimension in each cell of a 100 x 100 grid over a 4000 x 3000 sheet, so that the
// preview maps a millimetre to 1.024 pixels.
constexpr int kColumns = 100, kRows = 100;
constexpr double kCellW = 40, kCellH = 30;
constexpr double kSheetW = kColumns * kCellW, kSheetH = kRows * kCellH;
constexpr int kDimensions = kColumns * kRows;
constexpr int kPlainPerCell = 10;
// The setting's gaps and extensions doubled on the sheet; texts 8 high, 8 pixels in the
// preview, so that both sides draw glyphs (the preview draws smaller texts as frames).
const DPoint kScale{2, 2};
constexpr double kTextHeight = 8;

// What each cell holds: 0-3 linear, 4 serial, 5-6 diameter, 7-8 radius, 9 progressive.
enum class Kind { Linear, Serial, Diameter, Radius, Progressive };
Kind KindOf(int cell) {
    switch (cell % 10) {
    case 4: return Kind::Serial;
    case 5:
    case 6: return Kind::Diameter;
    case 7:
    case 8: return Kind::Radius;
    case 9: return Kind::Progressive;
    default: return Kind::Linear;
    }
}

struct Figure {
    CQoFig fig{-1, DefaultFigServices()};
    CQoDtbCtrl* dtbs = nullptr;
    int dtb = -1;
    int failures = 0;
};

LinAttr Plain(std::uint32_t n) {
    LinAttr a{};
    a.Pen = 1;
    a.ColorNo = static_cast<std::uint16_t>(2 + n % 14);
    return a;
}

// The cell's plain records: its circle (in the cells of circle dimensions), a label and
// lines placed by a small generator that repeats.
void WritePlain(Figure& f, int cell, std::uint32_t& seed) {
    auto next = [&](double range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<double>((seed >> 8) % 100000u) / 100000.0 * range;
    };
    const double x0 = (cell % kColumns) * kCellW, y0 = (cell / kColumns) * kCellH;
    const auto n = static_cast<std::uint32_t>(cell);
    int written = 0;
    const Kind kind = KindOf(cell);
    if (kind == Kind::Diameter || kind == Kind::Radius) {
        f.dtbs->Write(f.dtb, 0, DtArc{{x0 + 20, y0 + 15}, 8, 0, 360, kDtFull}, Plain(n));
        ++written;
    }
    ChrInfo chr{};
    chr.Height = chr.Width = kTextHeight;
    chr.Space = 0.8;
    chr.LineSpace = 1;
    chr.Attr.Pen = 1;
    chr.Attr.ColorNo = static_cast<std::uint16_t>(2 + n % 14);
    const std::string label = "P" + std::to_string(cell);
    if (f.dtbs->Write(f.dtb, 0, DPoint{x0 + 1, y0 + 21}, chr, label.c_str()) <= 0) ++f.failures;
    ++written;
    for (; written < kPlainPerCell; ++written) {
        const double x = x0 + next(kCellW), y = y0 + next(kCellH);
        if (f.dtbs->Write(f.dtb, 0, DtLine{{x, y}, {x0 + next(kCellW), y0 + next(kCellH)}}, Plain(n + written)) <= 0)
            ++f.failures;
    }
}

template <class Dim>
void Store(Figure& f, Dim& dim, int built) {
    if (built != 1 || dim.Write(f.dtbs, f.dtb, 0) <= 0) ++f.failures;
}

void WriteDimension(Figure& f, int cell, const DimInfo& info) {
    const double x0 = (cell % kColumns) * kCellW, y0 = (cell / kColumns) * kCellH;
    const DtArc circle{{x0 + 20, y0 + 15}, 8, 0, 360, kDtFull};
    switch (KindOf(cell)) {
    case Kind::Linear: {
        CQoDimLine dim(&f.fig);
        dim.SetDimInfo(&info);
        Store(f, dim,
              dim.MakeDimension(DPoint{x0 + 5, y0 + 5}, DPoint{x0 + 25 + cell % 7, y0 + 5}, DPoint{x0 + 5, y0 + 15}, 0,
                                &kScale, nullptr));
        break;
    }
    case Kind::Serial: {
        CQoDimLSerial chain(&f.fig);
        chain.SetDimInfo(&info);
        // Given in order along the line, so no sort is needed.
        for (double dx : {4.0, 14.0, 24.0, 34.0 + cell % 3}) chain.AddElem(DPoint{x0 + dx, y0 + 5});
        Store(f, chain, chain.MakeDimension(DPoint{x0 + 4, y0 + 15}, 0, &kScale));
        break;
    }
    case Kind::Diameter: {
        CQoDimDiameter dim(&f.fig);
        dim.SetDimInfo(&info);
        dim.SetDiaLineFlag(1);
        dim.SetTarget(&circle);
        Store(f, dim, dim.MakeDimension(DPoint{x0 + 23, y0 + 15}, &kScale, nullptr));
        break;
    }
    case Kind::Radius: {
        CQoDimRadius dim(&f.fig);
        dim.SetDimInfo(&info);
        dim.SetRadLineFlag(1);
        dim.SetTarget(&circle);
        Store(f, dim, dim.MakeDimension(DPoint{x0 + 23, y0 + 15}, &kScale, nullptr));
        break;
    }
    case Kind::Progressive: {
        CQoDimSR dim(&f.fig);
        dim.SetDimInfo(&info);
        dim.SetDimAngle(0, 1);
        CDPointArray points;
        for (double dx : {4.0, 18.0, 33.0}) points.Add(DPoint{x0 + dx, y0 + 5});
        Store(f, dim, dim.MakeDimension(points, DPoint{x0 + 4, y0 + 20}, &kScale));
        break;
    }
    }
}

void Build(Figure& f) {
    ShowOnSheet(f.fig, DRect{{0, 0}, {kSheetW, kSheetH}});
    if (CQoUndoCtrl* undo = f.fig.GetUndoCtrl()) undo->Enable(0);
    f.dtbs = f.fig.GetDtbCtrl();
    f.dtb = f.dtbs->FindName(kStandardDtbName);
    CQoDimLine::DisableNarrowProc(0);
    DimInfo info = DimLineSetting();
    info.CharInfo.Height = info.CharInfo.Width = kTextHeight;
    std::uint32_t seed = 12345;
    for (int cell = 0; cell < kDimensions; ++cell) {
        WritePlain(f, cell, seed);
        WriteDimension(f, cell, info);
    }
}

// What QPainter draws: every visible line, polyline, circle or arc and text of the figure,
// the dimensions' parts included, as the records hold them.
struct Scene {
    struct Line {
        QPointF a, b;
        int colour;
    };
    struct Poly {
        std::vector<QPointF> points;
        int colour;
    };
    struct Arc {
        QRectF box;
        int start, span;  // sixteenths of a degree
        bool full;
        int colour;
    };
    struct Text {
        QPointF base;
        double angle;
        int pixels;
        QString text;
        int colour;
    };
    std::vector<Line> lines;
    std::vector<Poly> polys;
    std::vector<Arc> arcs;
    std::vector<Text> texts;
    int dimensionNodes = 0;
};

constexpr double kPixelsPerMm = kWidth / kSheetW;
QPointF Device(const DPoint& p) { return {p.x * kPixelsPerMm, kHeight - p.y * kPixelsPerMm}; }

int Collect(std::uint32_t, CQoDtbRecord* rec, long value) {
    auto& scene = *reinterpret_cast<Scene*>(value);
    // Hidden parts are drawn by neither side.
    if ((rec->GetCondition() & 0x2) != 0) return 0;
    const LinAttr* attr = rec->GetLineAttr();
    const int colour = attr != nullptr ? attr->ColorNo : 0;
    DispatchEtype(rec->GetEtype(), DtbEtypeCases{
        [&](DtbEtype<kEtypeLine>) {
            DtLine l{};
            if (rec->GetDtLine(&l) != 0) scene.lines.push_back({Device(l.Start), Device(l.End), colour});
        },
        [&](DtbEtype<kEtypePolyLine>) {
            CDtPolyLine pl;
            if (rec->GetDtPolyLine(&pl) == 0) return;
            Scene::Poly poly{{}, colour};
            for (int i = 0; i < pl.GetCount(); ++i) {
                DPoint p{};
                pl.GetPoint(i, &p);
                poly.points.push_back(Device(p));
            }
            scene.polys.push_back(std::move(poly));
        },
        [&](DtbEtype<kEtypeArc>) {
            DtArc a{};
            if (rec->GetDtArc(&a) == 0) return;
            const double r = a.R * kPixelsPerMm;
            const QPointF c = Device(a.Center);
            double span = a.Ae - a.As;
            if (span < 0) span += 360;
            if ((a.Condition & kDtClockwise) != 0) span -= 360;
            scene.arcs.push_back({QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), static_cast<int>(a.As * 16),
                                  static_cast<int>(span * 16), (a.Condition & kDtFull) != 0, colour});
        },
        [&](DtbEtype<kEtypeChar>) {
            DPoint base{};
            ChrInfo chr{};
            int style = 0;
            CString text;
            if (rec->GetDtChar(&base, &chr, &style) == 0 || rec->GetDtCharString(text) == 0) return;
            scene.texts.push_back({Device(base), chr.Slope, static_cast<int>(chr.Height * kPixelsPerMm + 0.5),
                                   QString::fromLatin1(text.GetString()), chr.Attr.ColorNo});
        },
        [&](auto) {
            if (rec->IsNodeTypeDim() && rec->GetLevel() == 0 && !rec->IsExAttrEmpty()) ++scene.dimensionNodes;
        }});
    return 0;
}

Scene CollectScene(Figure& f) {
    Scene scene;
    f.dtbs->LoopRead(f.dtb, kLoopFullRead, Collect, reinterpret_cast<long>(&scene));
    return scene;
}

const QColor& Colour(int no) {
    static const std::vector<QColor> table = [] {
        std::vector<QColor> t;
        for (int i = 0; i < 16; ++i) t.push_back(QColor::fromHsv(i * 22, 255, i % 2 == 0 ? 160 : 220));
        return t;
    }();
    return table[static_cast<std::size_t>(no) % table.size()];
}

// Draws the scene as a program that drew the figure with QPainter itself would: a pen per
// element, the font set per text, aliased as the preview is.
void Paint(const Scene& scene, QImage& image) {
    image.fill(Qt::white);
    QPainter p(&image);
    QPen pen(Qt::black, 0);
    QFont font(QStringLiteral("DejaVu Sans"));
    for (const Scene::Line& l : scene.lines) {
        pen.setColor(Colour(l.colour));
        p.setPen(pen);
        p.drawLine(l.a, l.b);
    }
    for (const Scene::Poly& pl : scene.polys) {
        pen.setColor(Colour(pl.colour));
        p.setPen(pen);
        p.drawPolyline(pl.points.data(), static_cast<int>(pl.points.size()));
    }
    for (const Scene::Arc& a : scene.arcs) {
        pen.setColor(Colour(a.colour));
        p.setPen(pen);
        if (a.full)
            p.drawEllipse(a.box);
        else
            p.drawArc(a.box, a.start, a.span);
    }
    for (const Scene::Text& t : scene.texts) {
        pen.setColor(Colour(t.colour));
        p.setPen(pen);
        font.setPixelSize(t.pixels > 0 ? t.pixels : 1);
        p.setFont(font);
        p.save();
        p.translate(t.base);
        p.rotate(-t.angle);
        p.drawText(QPointF(0, 0), t.text);
        p.restore();
    }
}

int Inked(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); y += 4) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); x += 4) n += (row[x] & 0xFFFFFF) != 0xFFFFFF;
    }
    return n;
}

int Inked(const platform::gdi::testing::DibDc& dc) {
    int n = 0;
    const auto* bits = static_cast<const std::uint32_t*>(dc.bits);
    for (int y = 0; y < dc.height; y += 4)
        for (int x = 0; x < dc.width; x += 4) n += (bits[y * dc.width + x] & 0xFFFFFF) != 0xFFFFFF;
    return n;
}

void BM_DimPreSaveAndPreviewAgainstQPainter(benchmark::State& state) {
    vtbench::EnsureGuiApplication();

    Figure f;
    Build(f);
    if (f.failures > 0) {
        state.SkipWithError("records or dimensions failed to build or write");
        return;
    }
    const Scene scene = CollectScene(f);
    if (scene.dimensionNodes != kDimensions) {
        state.SkipWithError("the figure does not hold the dimensions it was given");
        return;
    }
    auto* proc = dynamic_cast<CQoDimensionProc*>(qoGetEntityProcRegistry().GetEntityProc("CQoDimensionProc"));
    if (proc == nullptr) {
        state.SkipWithError("no dimension node process registered");
        return;
    }

    platform::gdi::testing::DibDc target(kWidth, kHeight);
    const platform::win::RECT box{0, 0, kWidth, kHeight};
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    // Resident before the race, as our page is: neither child counts its page.
    image.fill(Qt::white);
    vtbench::Shared<double> presave, preview;
    auto ours = [&] {
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        proc->OnPreFigSave(&f.fig, "bench.fig");
        const auto saved = Clock::now();
        const bool drawn = f.fig.Preview(target.dc, &box, 1, nullptr) != 0;
        *presave += std::chrono::duration<double>(saved - start).count();
        *preview += std::chrono::duration<double>(Clock::now() - saved).count();
        return drawn;
    };
    auto peer = [&] {
        Paint(scene, image);
        return true;
    };
    vtbench::Side oursSide("ours"), peerSide("peer");
    if (!vtbench::RaceInChildren(state, oursSide, peerSide, ours, peer)) return;
    const double n = static_cast<double>(state.iterations());
    state.counters["presave_ms"] = *presave / n * 1e3;
    state.counters["preview_ms"] = *preview / n * 1e3;

    // Every dimension still reads back as one, and both pictures show the figure: checked
    // on one more run of each here, outside the measure.
    ours();
    peer();
    if (CollectScene(f).dimensionNodes != kDimensions)
        state.SkipWithError("the save walk turned dimensions into plain nodes");
    if (Inked(target) < 1000 || Inked(image) < 1000) state.SkipWithError("a picture stayed empty");
    state.counters["lines"] = static_cast<double>(scene.lines.size() + scene.polys.size());
    state.counters["texts"] = static_cast<double>(scene.texts.size());
}
BENCHMARK(BM_DimPreSaveAndPreviewAgainstQPainter)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();

}  // namespace
