/*
 * Writes small SXF drawings with known contents through the SxfLibrary interface, and reads
 * attribute codes back out of a file for comparison. A drawing is built in stream order: tables
 * first where a fixture writes them, then symbols and curves with their features, then the sheet
 * with its placements. A feature carries no reference to its owner; it belongs to the assembly
 * named last, so the order of the calls is the structure of the drawing. WriteFixture opens an
 * engine, hands it to a writer and closes it, while FeatureWordsIn walks a finished file.
 */
#include "cad/converters/sxfexchange/sxf_fixtures_testing.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "platform/sxf/struct_helpers.h"
#include "platform/sxf/sxf_engine.h"
#include "platform/sxf/sxf_structs.h"
#include "platform/sxf/sxf_tables.h"

using namespace platform::sxf;

namespace cad::sxfexchange::testing {

namespace {

// The field must be kTextSize bytes long. It is cleared first and at most kTextSize - 1 bytes are
// copied, so a terminating zero remains and nothing of an earlier, longer name survives when a
// struct is reused. The cut counts bytes, not characters.
void Name(char* field, const std::string& text) {
    std::memset(field, 0, kTextSize);
    std::memcpy(field, text.data(), std::min<std::size_t>(text.size(), kTextSize - 1));
}

// Opens a symbol: the features written next go into it until another assembly is named. The type
// goes to the flag as given; the fixtures use 1, 2 and 3, where 3 is the group symbol.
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

// The four leading values are layer, colour, line type and line width, so a plain Line reads back
// with 1 in each unless a layer is passed.
void Line(SxfLibrary& library, double x1, double y1, double x2, double y2, int layer = 1) {
    const LineStruct s{layer, 1, 1, 1, x1, y1, x2, y2};
    library.WriteNextFeature("LINE", &s);
}

// The symbol is referred to by name alone and nothing here checks that it exists, which lets a
// fixture place a symbol that is written later or not at all. The angle is in degrees.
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

// Returns the struct instead of writing it, so that a caller can still change fields before the
// write, as WriteScaledTexts does with the angle.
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

// The codes used by the features follow from the order of these writes: the first layer is 1, the
// second 2, the only font 1. Swapping the two layers would silently move the features to the other
// one.
void Layers(SxfLibrary& library) {
    LayerStruct layer{};
    Name(layer.name, "図形");
    layer.lflag = 1;
    library.WriteTable(kTableLayer, &layer);
    // Only the name changes; lflag stays 1 from the first layer.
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
    // With the sheet's placement this makes two levels. If a placement scales, then turns, then
    // moves, the line (0, 0)-(1, 0) becomes (10, 0)-(10, 1) here, and (120, 50)-(120, 52) once the
    // sheet places the result at (100, 50) with scale 2.
    Place(library, "部品", 10, 0, 90);
    const TextStruct label = Text("中", 0, 0, 1);
    library.WriteNextFeature("TEXT", &label);
    // A places B and B places A.
    Symbol(library, "A", 2);
    Place(library, "B", 1, 1);
    // A line next to each cyclic placement gives A and B something of their own to report, so a
    // reader that stops the recursion still has visible content.
    Line(library, 0, 0, 0, 1);
    Symbol(library, "B", 2);
    Place(library, "A", 2, 2);
    Line(library, 0, 0, 2, 0);
    Sheet(library);
    Place(library, "中間", 100, 50, 0, 2, 2);
    Place(library, "A", 0, 100);
    // The only placement here on a layer other than 0.
    Place(library, "B", 0, 200, 0, 1, 1, 2);
    Place(library, "ない", 1, 1);
}

// The three routes to G put its line at three different places, so the copies can be told apart:
// (10, 0)-(15, 0) through P1, (20, 10)-(25, 10) through P2 and (0, 20)-(5, 20) straight from the
// sheet.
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
    // Centre (0, 0), radius 10, direction 0, from 0 to 90 degrees.
    const ArcStruct arc{1, 1, 1, 1, 0, 0, 10, 0, 0, 90};
    library.WriteNextFeature("ARC", &arc);
    const CircleStruct circle{1, 1, 1, 1, 5, 5, 2};
    library.WriteNextFeature("CIRCLE", &circle);
    Sheet(library);
    // Equal scales keep the kinds: the circle of radius 2 about (5, 5) becomes one of radius 4
    // about (10, 10).
    Place(library, "円弧", 0, 0, 0, 2, 2);
    // Unequal scales turn the same circle into an ellipse about (110, 5) with radii 4 and 2, and
    // the arc into an elliptic arc.
    Place(library, "円弧", 100, 0, 0, 2, 1);
}

namespace {

// The text part that a dimension, label or balloon carries inside its own struct, as opposed to
// the free-standing TEXT that Text builds.
TextBlock DimText(const std::string& text, double x, double y) {
    TextBlock t{};
    t.flag = 1;
    t.font = 1;
    Name(t.str, text);
    t.text_x = x;
    t.text_y = y;
    t.height = 2.5;
    t.width = 2;
    t.spc = 0;
    t.b_pnt = 2;
    t.direct = 1;
    return t;
}

// A vertical extension line at x, given by three points: one unit below y0, then y0, then y1.
// Extension(0, 1, 11) holds (0, 0), (0, 1) and (0, 11), which passes a dimension line at y = 10 by
// one unit.
ExtensionLineBlock Extension(double x, double y0, double y1) {
    return ExtensionLineBlock{1, x, y0 - 1, x, y0, x, y1};
}

}  // namespace

void WriteDimensions(SxfLibrary& library) {
    Layers(library);
    Sheet(library);
    // Arrows beyond the ends: half lines carry them, pointing inward.
    LinearDimStruct outside{};
    outside.layer = outside.color = outside.type = outside.line_width = 1;
    outside.sun_x1 = 0, outside.sun_y1 = 10, outside.sun_x2 = 20, outside.sun_y2 = 10;
    outside.ho1 = Extension(0, 1, 11);
    outside.ho2 = Extension(20, 1, 11);
    // The dimension line runs from x = 0 to 20, so arrows at -5 and 25 stand 5 outside each end on
    // the same height.
    outside.arr1 = ArrowBlock{1, 2, -5, 10, 1.0};
    outside.arr2 = ArrowBlock{1, 2, 25, 10, 1.0};
    outside.text = DimText("20", 10, 11);
    library.WriteNextFeature("LINEAR_DIMENSION", &outside);
    // The first arrow has direction 0 beside an extension line that cuts the line.
    LinearDimStruct open = outside;
    open.sun_y1 = open.sun_y2 = 30;
    // Starting at -3 makes the dimension line cross the extension line at x = 0 instead of ending
    // on it.
    open.sun_x1 = -3;
    open.ho1 = Extension(0, 21, 31);
    open.ho2 = Extension(20, 21, 31);
    // The position is left at the origin, far from the line at y = 30, so a reader that used it
    // despite the direction 0 would show up at once.
    open.arr1 = ArrowBlock{1, 0, 0, 0, 1.0};
    open.arr2 = ArrowBlock{1, 1, 20, 30, 1.0};
    open.text = DimText("20", 10, 31);
    library.WriteNextFeature("LINEAR_DIMENSION", &open);
    // Extension lines given in reverse.
    LinearDimStruct reversed = outside;
    // Copied from the first dimension and not from the second, so the line starts at x = 0 again.
    // Only the extension lines are exchanged; the arrows keep their order, the first at x = 0 and
    // the second at x = 20.
    reversed.sun_y1 = reversed.sun_y2 = 50;
    reversed.ho1 = Extension(20, 41, 51);
    reversed.ho2 = Extension(0, 41, 51);
    reversed.arr1 = ArrowBlock{1, 1, 0, 50, 1.0};
    reversed.arr2 = ArrowBlock{1, 1, 20, 50, 1.0};
    reversed.text = DimText("20", 10, 51);
    library.WriteNextFeature("LINEAR_DIMENSION", &reversed);

    // An angle of 90 degrees with its arrows on the arc, a full turn whose measured points
    // coincide, and an arc length.
    AngularDimStruct angle{};
    angle.layer = angle.color = angle.type = angle.line_width = 1;
    angle.center_x = 0, angle.center_y = 100, angle.radius = 10, angle.angle0 = 0, angle.angle1 = 90;
    angle.ho1 = ExtensionLineBlock{1, 2, 100, 3, 100, 11, 100};
    angle.ho2 = ExtensionLineBlock{1, 0, 102, 0, 103, 0, 111};
    angle.arr1 = ArrowBlock{1, 1, 10, 100, 1.0};
    angle.arr2 = ArrowBlock{1, 1, 0, 110, 1.0};
    angle.text = DimText("90°", 8, 108);
    library.WriteNextFeature("ANGULAR_DIMENSION", &angle);
    AngularDimStruct turn = angle;
    turn.center_x = 40;
    turn.angle0 = 0, turn.angle1 = 360;
    // The copy brought the extension lines of the 90 degree angle with it; clearing them leaves a
    // turn without any.
    turn.ho1 = ExtensionLineBlock{};
    turn.ho2 = ExtensionLineBlock{};
    turn.arr1 = ArrowBlock{1, 1, 50, 100, 1.0};
    turn.arr2 = ArrowBlock{1, 1, 50, 100, 1.0};
    turn.text = DimText("360°", 40, 112);
    library.WriteNextFeature("ANGULAR_DIMENSION", &turn);
    // An arc length uses the same struct as an angle and differs in the feature name and text. A
    // quarter of a circle of radius 10 is 10 * pi / 2, which gives the 15.71 written below.
    AngularDimStruct length = angle;
    length.center_x = 80;
    length.ho1 = ExtensionLineBlock{1, 82, 100, 83, 100, 91, 100};
    length.ho2 = ExtensionLineBlock{1, 80, 102, 80, 103, 80, 111};
    length.arr1 = ArrowBlock{1, 1, 90, 100, 1.0};
    length.arr2 = ArrowBlock{1, 1, 80, 110, 1.0};
    length.text = DimText("15.71", 88, 108);
    library.WriteNextFeature("CURVE_DIMENSION", &length);

    RadiusDimStruct radius{};
    radius.layer = radius.color = radius.type = radius.line_width = 1;
    radius.sun_x1 = 50, radius.sun_y1 = 0, radius.sun_x2 = 60, radius.sun_y2 = 0;
    radius.arr = ArrowBlock{1, 1, 60, 0, 1.0};
    radius.text = DimText("R10", 55, 1);
    library.WriteNextFeature("RADIUS_DIMENSION", &radius);

    DiameterDimStruct diameter{};
    diameter.layer = diameter.color = diameter.type = diameter.line_width = 1;
    diameter.sun_x1 = 50, diameter.sun_y1 = 20, diameter.sun_x2 = 70, diameter.sun_y2 = 20;
    diameter.arr1 = ArrowBlock{1, 1, 50, 20, 1.0};
    diameter.arr2 = ArrowBlock{1, 1, 70, 20, 1.0};
    diameter.text = DimText("φ20", 60, 21);
    library.WriteNextFeature("DIAMETER_DIMENSION", &diameter);

    LabelStruct label{};
    label.layer = label.color = label.type = label.line_width = 1;
    // The count is set by hand and has to match the number of AddXYArray calls that follow.
    label.vertex_number = 2;
    AddXYArray("LABEL", 80, 0, &label);
    AddXYArray("LABEL", 90, 10, &label);
    label.block.arr_code = 1;
    label.block.arr_r = 1.0;
    label.block.text = DimText("注記", 90, 10);
    library.WriteNextFeature("LABEL", &label);

    BalloonStruct balloon{};
    balloon.layer = balloon.color = balloon.type = balloon.line_width = 1;
    balloon.vertex_number = 2;
    AddXYArray("BALLOON", 80, 30, &balloon);
    AddXYArray("BALLOON", 90, 36, &balloon);
    // The leader ends on the circle: from (93, 40) to its last vertex (90, 36) is hypot(3, 4) = 5,
    // the radius.
    balloon.block.center_x = 93, balloon.block.center_y = 40, balloon.block.radius = 5;
    balloon.block.arr_code = 1;
    balloon.block.arr_r = 1.0;
    balloon.block.text = DimText("1", 93, 40);
    library.WriteNextFeature("BALLOON", &balloon);
}

namespace {

// One feature of each dimension kind, on the layers from `layer` up, with the colour, line
// type and width, x0 to the right of the ones before.
void WriteDimensionKinds(SxfLibrary& library, int layer, int colour, int lineType, int width, double x0) {
    // Counts the layer parameter up with each call, so the sequence of calls decides which kind
    // gets which layer. It has to be called once per feature, in the order of kDimensionKinds.
    auto words = [&](auto& s) {
        s.layer = layer++;
        s.color = colour;
        s.type = lineType;
        s.line_width = width;
    };
    LinearDimStruct linear{};
    words(linear);
    linear.sun_x1 = x0, linear.sun_y1 = 10, linear.sun_x2 = x0 + 20, linear.sun_y2 = 10;
    linear.ho1 = ExtensionLineBlock{1, x0, 0, x0, 1, x0, 11};
    linear.ho2 = ExtensionLineBlock{1, x0 + 20, 0, x0 + 20, 1, x0 + 20, 11};
    linear.arr1 = ArrowBlock{1, 1, x0, 10, 1.0};
    linear.arr2 = ArrowBlock{1, 1, x0 + 20, 10, 1.0};
    linear.text = DimText("20", x0 + 10, 11);
    library.WriteNextFeature("LINEAR_DIMENSION", &linear);

    // An angle and an arc length of 90 degrees about (x0, cy).
    auto arc = [&](const char* name, double cy, const char* text) {
        AngularDimStruct a{};
        words(a);
        a.center_x = x0, a.center_y = cy, a.radius = 10, a.angle0 = 0, a.angle1 = 90;
        a.ho1 = ExtensionLineBlock{1, x0 + 2, cy, x0 + 3, cy, x0 + 11, cy};
        a.ho2 = ExtensionLineBlock{1, x0, cy + 2, x0, cy + 3, x0, cy + 11};
        a.arr1 = ArrowBlock{1, 1, x0 + 10, cy, 1.0};
        a.arr2 = ArrowBlock{1, 1, x0, cy + 10, 1.0};
        a.text = DimText(text, x0 + 8, cy + 8);
        library.WriteNextFeature(name, &a);
    };
    arc("ANGULAR_DIMENSION", 100, "90°");
    arc("CURVE_DIMENSION", 150, "15.71");

    RadiusDimStruct radius{};
    words(radius);
    radius.sun_x1 = x0, radius.sun_y1 = 200, radius.sun_x2 = x0 + 10, radius.sun_y2 = 200;
    radius.arr = ArrowBlock{1, 1, x0 + 10, 200, 1.0};
    radius.text = DimText("R10", x0 + 5, 201);
    library.WriteNextFeature("RADIUS_DIMENSION", &radius);

    DiameterDimStruct diameter{};
    words(diameter);
    diameter.sun_x1 = x0, diameter.sun_y1 = 220, diameter.sun_x2 = x0 + 20, diameter.sun_y2 = 220;
    diameter.arr1 = ArrowBlock{1, 1, x0, 220, 1.0};
    diameter.arr2 = ArrowBlock{1, 1, x0 + 20, 220, 1.0};
    diameter.text = DimText("φ20", x0 + 10, 221);
    library.WriteNextFeature("DIAMETER_DIMENSION", &diameter);

    LabelStruct label{};
    words(label);
    label.vertex_number = 2;
    AddXYArray("LABEL", x0, 240, &label);
    AddXYArray("LABEL", x0 + 10, 250, &label);
    label.block.arr_code = 1;
    label.block.arr_r = 1.0;
    label.block.text = DimText("注記", x0 + 10, 250);
    library.WriteNextFeature("LABEL", &label);

    BalloonStruct balloon{};
    words(balloon);
    balloon.vertex_number = 2;
    AddXYArray("BALLOON", x0, 270, &balloon);
    AddXYArray("BALLOON", x0 + 10, 276, &balloon);
    balloon.block.center_x = x0 + 13, balloon.block.center_y = 280, balloon.block.radius = 5;
    balloon.block.arr_code = 1;
    balloon.block.arr_r = 1.0;
    balloon.block.text = DimText("1", x0 + 13, 280);
    library.WriteNextFeature("BALLOON", &balloon);
}

// In the order in which WriteDimensionKinds writes. WriteDimensionWords pairs entry k with layer
// first + k, so a kind added or moved in one place needs the same change in the other.
constexpr const char* kDimensionKinds[] = {"LINEAR_DIMENSION",   "ANGULAR_DIMENSION", "CURVE_DIMENSION",
                                           "RADIUS_DIMENSION",   "DIAMETER_DIMENSION", "LABEL",
                                           "BALLOON"};

template <class S>
FeatureWords WordsOf(const char* name, const void* data) {
    // The pointer is untyped, so S must be the struct that belongs to the feature's name. The
    // result holds copies and outlives both the data and the name buffer.
    const auto* s = static_cast<const S*>(data);
    return {name, s->layer, s->color, s->type, s->line_width};
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const FeatureWords& w) {
    return out << w.name << " (layer " << w.layer << ", colour " << w.colour << ", line type " << w.lineType
               << ", width " << w.width << ")";
}

std::vector<FeatureWords> WriteDimensionWords(SxfLibrary& library) {
    struct Set {
        int colour, lineType, width;
    };
    // Colours and widths are SXF codes; line types are the predefined ones of their code.
    constexpr Set kSets[] = {{1, 1, 1}, {5, 2, 3}, {12, 4, 6}};
    constexpr int kKinds = static_cast<int>(std::size(kDimensionKinds));
    LayerStruct layer{};
    layer.lflag = 1;
    // One layer for each feature to come: seven kinds times three sets make 21 layers. Counting
    // from 1 makes the number in the name equal to the layer code.
    for (int i = 1; i <= kKinds * static_cast<int>(std::size(kSets)); ++i) {
        Name(layer.name, "寸法" + std::to_string(i));
        library.WriteTable(kTableLayer, &layer);
    }
    for (const Set& set : kSets) {
        PredefinedColourStruct colour{};
        // Codes start at 1 and the arrays at 0, so colour 5 is entry 4. The same shift applies to
        // line types and widths below.
        Name(colour.name, kPredefinedColours[set.colour - 1]);
        library.WriteTable(kTablePredefinedColour, &colour);
        PredefinedLineTypeStruct type{};
        Name(type.name, kPredefinedLineTypes[set.lineType - 1]);
        library.WriteTable(kTablePredefinedLineType, &type);
        const LineWidthStruct width{kPredefinedWidths[set.width - 1]};
        library.WriteTable(kTableLineWidth, &width);
    }
    TextFontStruct font{};
    Name(font.name, "ＭＳ ゴシック");
    library.WriteTable(kTableTextFont, &font);
    Sheet(library);
    std::vector<FeatureWords> written;
    double x0 = 0;
    for (const Set& set : kSets) {
        // Taken before the set is recorded: 1, 8 and 15 for the three sets, which continues the
        // layer codes without a gap.
        const int first = static_cast<int>(written.size()) + 1;
        WriteDimensionKinds(library, first, set.colour, set.lineType, set.width, x0);
        for (int k = 0; k < kKinds; ++k)
            written.push_back({kDimensionKinds[k], first + k, set.colour, set.lineType, set.width});
        // A set reaches about 20 units to the right of its x0, so a step of 100 keeps the sets
        // apart.
        x0 += 100;
    }
    return written;
}

// A failed read ends the loop it occurs in and keeps what was collected, so a short list can also
// mean that reading stopped early. Curve assemblies are not visited, so the lines that bound a
// fill are not listed.
std::vector<FeatureWords> FeatureWordsIn(const std::string& path, int mode) {
    std::vector<FeatureWords> out;
    SxfEngine engine;
    char author[kTextSize], organization[kTextSize], translator[kTextSize], version[kTextSize];
    if (engine.Open(path.c_str(), kAccessRead, 1e-6, 1e-6, 0, 2, mode, author, organization, translator, version) < 0)
        return out;
    for (int kind : {kAssemblySymbol, kAssemblySheet}) {
        // The flag is tested only after the body has run, so the assembly delivered together with
        // the end flag is still processed. The inner loop treats the last feature the same way.
        for (int end = 0; !end;) {
            void* assembly = nullptr;
            if (engine.ReadAssemblyName(kind, &assembly, &end) < 0) break;
            // The assembly's own data is not needed, only the fact that it is now the one being
            // read, so it is released before its features are fetched.
            engine.DeleteAssembly(kind, assembly);
            for (int last = 0; !last;) {
                char name[kFeatureNameSize];
                void* data = nullptr;
                if (engine.ReadNextFeature(name, &data, &last) < 0) break;
                const std::string n = name;
                if (n == "LINEAR_DIMENSION")
                    out.push_back(WordsOf<LinearDimStruct>(name, data));
                else if (n == "ANGULAR_DIMENSION" || n == "CURVE_DIMENSION")
                    out.push_back(WordsOf<AngularDimStruct>(name, data));
                else if (n == "RADIUS_DIMENSION")
                    out.push_back(WordsOf<RadiusDimStruct>(name, data));
                else if (n == "DIAMETER_DIMENSION")
                    out.push_back(WordsOf<DiameterDimStruct>(name, data));
                else if (n == "LABEL" || n == "BALLOON")
                    out.push_back(WordsOf<LabelFixed>(name, data));
                else if (n == "POLYLINE")
                    out.push_back(WordsOf<PolylineFixed>(name, data));
                else if (n == "LINE")
                    out.push_back(WordsOf<LineStruct>(name, data));
                else if (n == "ARC")
                    out.push_back(WordsOf<ArcStruct>(name, data));
                else if (n == "TEXT")
                    out.push_back({n, static_cast<const TextStruct*>(data)->layer,
                                   static_cast<const TextStruct*>(data)->color, 0, 0});
                // Reached for kinds that are not listed too, so every feature read is released.
                // The words have been copied by then.
                engine.DeleteFeature(name, data);
            }
        }
    }
    engine.Close();
    return out;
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
    // Four control points make one cubic piece. Here the chord is horizontal and the deviation is
    // 0, so SplineToPolyline needs just the two end points.
    spline({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    // A vertical chord has no finite slope and takes the branch of its own in Bezier::Deviation.
    spline({{5, 0}, {5, 1}, {5, 2}, {5, 3}});
    // Four equal points have length 0, for which CQoSxfSpline::Emit makes no pieces.
    spline({{1, 1}, {1, 1}, {1, 1}, {1, 1}});
    // The curved case: its middle is at (5, 7.5), well off the chord along y = 0.
    spline({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    // A feature after the splines shows whether the read went on past the one without extent.
    Line(library, 0, -1, 3, -1);
}

void WriteScaledTexts(SxfLibrary& library) {
    Layers(library);
    Symbol(library, "文字", 1);
    const TextStruct across = Text("横", 10, 0, 1);
    library.WriteNextFeature("TEXT", &across);
    TextStruct down = Text("縦", 0, 10, 2);
    // Direction 2 together with an angle of 270 degrees, against direction 1 and angle 0 for the
    // other text.
    down.angle = 270;
    library.WriteNextFeature("TEXT", &down);
    Sheet(library);
    Place(library, "文字", 0, 0, 0, 2, 3);
    // Turned by 90 degrees and moved, the text at (10, 0) comes to (50, 60) and the one at (0, 10)
    // to (40, 50).
    Place(library, "文字", 50, 50, 90, 1, 1);
}

void WriteHatchInSymbol(SxfLibrary& library) {
    Layers(library);
    const CompositeCurveStruct curve{2, 1, 1, 1};
    // The curve has to be written before the fills, because its returned id is what they name as
    // their outline.
    const int id = library.WriteAssemblyName(kAssemblyCurve, &curve);
    // Each line starts where the one before ends and the third returns to (0, 0), which closes the
    // triangle. They belong to the curve, as no other assembly has been opened yet.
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
    // Scaled by 2 and moved here, then turned by the sheet, the corner (4, 0) goes to (18, 0) and
    // on to (100, 118).
    Place(library, "網", 10, 0, 0, 2, 2);
    Sheet(library);
    Place(library, "外", 100, 100, 90);
    // The same outline once more, straight on the sheet, where no placement changes it.
    library.WriteNextFeature("FILL_AREA_STYLE_COLOUR", &fill);
}

// The symbol's lines are vertical and the sheet's horizontal, so the two groups stay
// distinguishable. The sheet reports 2 * count lines in all once the symbol is resolved.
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

// With depth 3 the sheet places N2, which places N1 at x = 1, which places N0 at x = 2, so the
// innermost line lies under three placements. Depth must be at least 1, since the sheet names the
// symbol depth - 1.
void WriteDeepNesting(SxfLibrary& library, int depth) {
    for (int i = 0; i < depth; ++i) {
        Symbol(library, "N" + std::to_string(i), 1);
        Line(library, 0, 0, 1, 0);
        // N0 has nothing to place and ends the chain. Each later symbol refers to one already
        // written.
        if (i > 0) Place(library, "N" + std::to_string(i - 1), 1, 0);
    }
    Sheet(library);
    Place(library, "N" + std::to_string(depth - 1), 0, 0);
}

bool WriteFixture(const std::string& path, int mode, const std::function<void(SxfLibrary& library)>& write) {
    SxfEngine engine;
    // A fixed stamp keeps the time of the run out of the file.
    engine.SetTimeStamp("2026-01-01T00:00:00");
    char empty[kTextSize] = {};
    if (engine.Open(path.c_str(), kAccessWrite, 0, 0, 0, 2, mode, empty, empty, empty, empty) < 0) return false;
    write(engine);
    // Closing can fail as well, so true needs both a good open and a good close.
    return engine.Close() >= 0;
}

}  // namespace cad::sxfexchange::testing
