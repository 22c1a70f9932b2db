#include "cad/converters/sxfexchange/sxf_fixtures_testing.h"

#include <algorithm>
#include <cstring>

#include "platform/sxf/struct_helpers.h"
#include "platform/sxf/sxf_engine.h"
#include "platform/sxf/sxf_structs.h"

using namespace platform::sxf;

namespace cad::sxfexchange::testing {

namespace {

void Name(char* field, const std::string& text) {
    std::memset(field, 0, kTextSize);
    std::memcpy(field, text.data(), std::min<std::size_t>(text.size(), kTextSize - 1));
}

void Symbol(SxfLibrary& library, const std::string& name, int type) {
    SfigorgStruct s{};
    Name(s.name, name);
    s.flag = type;
    library.WriteAssemblyName(kAssemblySymbol, &s);
}

void Sheet(SxfLibrary& library) {
    SheetStruct s{};
    Name(s.name, "図面");
    s.type = 3;
    s.orient = 1;
    library.WriteAssemblyName(kAssemblySheet, &s);
}

void Line(SxfLibrary& library, double x1, double y1, double x2, double y2, int layer = 1) {
    const LineStruct s{layer, 1, 1, 1, x1, y1, x2, y2};
    library.WriteNextFeature("LINE", &s);
}

void Place(SxfLibrary& library, const std::string& name, double x, double y, double angle = 0, double sx = 1,
           double sy = 1, int layer = 0) {
    SfigLocateStruct s{};
    s.layer = layer;
    Name(s.name, name);
    s.x = x;
    s.y = y;
    s.angle = angle;
    s.ratio_x = sx;
    s.ratio_y = sy;
    library.WriteNextFeature("SFIG_LOCATE", &s);
}

TextStruct Text(const std::string& text, double x, double y, int direction) {
    TextStruct t{};
    t.layer = 1;
    t.color = 2;
    t.font = 1;
    Name(t.str, text);
    t.text_x = x;
    t.text_y = y;
    t.height = 2;
    t.width = 1;
    t.spc = 0.5;
    t.angle = 0;
    t.b_pnt = 1;
    t.direct = direction;
    return t;
}

void Layers(SxfLibrary& library) {
    LayerStruct layer{};
    Name(layer.name, "図形");
    layer.lflag = 1;
    library.WriteTable(kTableLayer, &layer);
    Name(layer.name, "文字");
    library.WriteTable(kTableLayer, &layer);
    TextFontStruct font{};
    Name(font.name, "ＭＳ ゴシック");
    library.WriteTable(kTableTextFont, &font);
}

}  // namespace

void WriteNestedSymbols(SxfLibrary& library) {
    Layers(library);
    Symbol(library, "部品", 1);
    Line(library, 0, 0, 1, 0);
    const CircleStruct hole{2, 3, 1, 1, 0, 0, 0.5};
    library.WriteNextFeature("CIRCLE", &hole);
    Symbol(library, "中間", 1);
    Place(library, "部品", 10, 0, 90);
    const TextStruct label = Text("中", 0, 0, 1);
    library.WriteNextFeature("TEXT", &label);
    // A places B and B places A.
    Symbol(library, "A", 2);
    Place(library, "B", 1, 1);
    Line(library, 0, 0, 0, 1);
    Symbol(library, "B", 2);
    Place(library, "A", 2, 2);
    Line(library, 0, 0, 2, 0);
    Sheet(library);
    Place(library, "中間", 100, 50, 0, 2, 2);
    Place(library, "A", 0, 100);
    Place(library, "B", 0, 200, 0, 1, 1, 2);
    Place(library, "ない", 1, 1);
}

void WriteGroupSymbol(SxfLibrary& library) {
    Layers(library);
    Symbol(library, "G", 3);
    Line(library, 0, 0, 5, 0);
    Symbol(library, "P1", 1);
    Place(library, "G", 10, 0);
    Symbol(library, "P2", 1);
    Place(library, "G", 20, 0);
    Sheet(library);
    Place(library, "P1", 0, 0);
    Place(library, "P2", 0, 10);
    Place(library, "G", 0, 20);
}

void WriteScaledArcs(SxfLibrary& library) {
    Layers(library);
    Symbol(library, "円弧", 1);
    const ArcStruct arc{1, 1, 1, 1, 0, 0, 10, 0, 0, 90};
    library.WriteNextFeature("ARC", &arc);
    const CircleStruct circle{1, 1, 1, 1, 5, 5, 2};
    library.WriteNextFeature("CIRCLE", &circle);
    Sheet(library);
    Place(library, "円弧", 0, 0, 0, 2, 2);
    Place(library, "円弧", 100, 0, 0, 2, 1);
}

void WriteFlatSplines(SxfLibrary& library) {
    Layers(library);
    Sheet(library);
    auto spline = [&](std::initializer_list<std::pair<double, double>> points) {
        SplineStruct s{};
        s.layer = 1;
        s.color = 1;
        s.type = 1;
        s.line_width = 1;
        s.open_close = 1;
        s.number = static_cast<std::int32_t>(points.size());
        for (const auto& [x, y] : points) AddXYArray("SPLINE", x, y, &s);
        library.WriteNextFeature("SPLINE", &s);
    };
    spline({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    spline({{5, 0}, {5, 1}, {5, 2}, {5, 3}});
    spline({{1, 1}, {1, 1}, {1, 1}, {1, 1}});
    spline({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    Line(library, 0, -1, 3, -1);
}

void WriteScaledTexts(SxfLibrary& library) {
    Layers(library);
    Symbol(library, "文字", 1);
    const TextStruct across = Text("横", 10, 0, 1);
    library.WriteNextFeature("TEXT", &across);
    TextStruct down = Text("縦", 0, 10, 2);
    down.angle = 270;
    library.WriteNextFeature("TEXT", &down);
    Sheet(library);
    Place(library, "文字", 0, 0, 0, 2, 3);
    Place(library, "文字", 50, 50, 90, 1, 1);
}

void WriteHatchInSymbol(SxfLibrary& library) {
    Layers(library);
    const CompositeCurveStruct curve{2, 1, 1, 1};
    const int id = library.WriteAssemblyName(kAssemblyCurve, &curve);
    Line(library, 0, 0, 4, 0);
    Line(library, 4, 0, 0, 3);
    Line(library, 0, 3, 0, 0);
    Symbol(library, "網", 1);
    FillAreaStyleColourStruct fill{};
    fill.layer = 2;
    fill.color = 5;
    fill.out_id = id;
    library.WriteNextFeature("FILL_AREA_STYLE_COLOUR", &fill);
    Symbol(library, "外", 1);
    Place(library, "網", 10, 0, 0, 2, 2);
    Sheet(library);
    Place(library, "外", 100, 100, 90);
    library.WriteNextFeature("FILL_AREA_STYLE_COLOUR", &fill);
}

void WriteManyLines(SxfLibrary& library, int count) {
    Symbol(library, "S", 1);
    for (int i = 0; i < count; ++i) Line(library, i, 0, i, 1);
    Sheet(library);
    for (int i = 0; i < count; ++i) Line(library, 0, i, 1, i);
    Place(library, "S", 0, 0);
}

void WriteManySymbols(SxfLibrary& library, int count) {
    for (int i = 0; i < count; ++i) {
        Symbol(library, "S" + std::to_string(i), 1);
        Line(library, 0, 0, 1, 0);
        Line(library, 0, 0, 0, 1);
    }
    Sheet(library);
    for (int i = 0; i < count; ++i) Place(library, "S" + std::to_string(i), i, 0);
}

void WriteDeepNesting(SxfLibrary& library, int depth) {
    for (int i = 0; i < depth; ++i) {
        Symbol(library, "N" + std::to_string(i), 1);
        Line(library, 0, 0, 1, 0);
        if (i > 0) Place(library, "N" + std::to_string(i - 1), 1, 0);
    }
    Sheet(library);
    Place(library, "N" + std::to_string(depth - 1), 0, 0);
}

bool WriteFixture(const std::string& path, int mode, const std::function<void(SxfLibrary& library)>& write) {
    SxfEngine engine;
    engine.SetTimeStamp("2026-01-01T00:00:00");
    char empty[kTextSize] = {};
    if (engine.Open(path.c_str(), kAccessWrite, 0, 0, 0, 2, mode, empty, empty, empty, empty) < 0) return false;
    write(engine);
    return engine.Close() >= 0;
}

}  // namespace cad::sxfexchange::testing
