#include "platform/sxf/ap202_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <span>
#include <tuple>
#include <vector>

#include "platform/sxf/ap202_names.h"
#include "platform/sxf/ap202_schema.h"
#include "platform/sxf/ap202_texts.h"
#include "platform/sxf/p21_text.h"
#include "platform/sxf/sfc_syntax.h"
#include "platform/sxf/sxf_structs.h"
#include "platform/sxf/sxf_tables.h"
#include "platform/text/text.h"

namespace platform::sxf {

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;

// A failure inside a feature's writing: its text becomes the error.
struct Refused {
    std::string text;
};

std::string Ref(std::int64_t id) {
    return "#" + std::to_string(id);
}

// A real as ISO 10303-21 writes it ("100.", "0.125", "1.E-05"), the shortest form that
// reads back as the same double.
std::string Real(double v) {
    if (!std::isfinite(v)) throw Refused{"有限でない数値があります"};
    char buffer[40];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    std::string s(buffer, end);
    const std::size_t e = s.find('e');
    std::string mantissa = s.substr(0, e);
    if (mantissa.find('.') == std::string::npos) mantissa += '.';
    if (e == std::string::npos) return mantissa;
    return mantissa + "E" + s.substr(e + 1);
}

std::string Text(const char* field) {
    const std::size_t length = strnlen(field, kTextSize);
    if (length == kTextSize) throw Refused{"文字列が 257 バイト以内で終わっていません"};
    const std::string_view text(field, length);
    for (std::size_t i = 0; i < text.size(); i += text::PairedCharLength(text, i)) {
        if (text::PairedCharLength(text, i) == 1 && text::IsLeadByte(text[i]))
            throw Refused{"文字列が 2 バイト文字の途中で終わっています"};
    }
    return "'" + EncodeP21String(text) + "'";
}

std::string Str(std::string_view cp932) {
    return "'" + EncodeP21String(cp932) + "'";
}

// The item id of an externally defined item (a font, a symbol, a hatch style): a value of
// the select of identifier and message, so written typed, as the output library writes it.
std::string Identifier(const std::string& quoted) {
    return "IDENTIFIER(" + quoted + ")";
}

// A list of references; a long one is folded over lines, each continuation indented, so
// that a line that begins with "#" always begins an instance.
std::string List(const std::vector<std::int64_t>& ids) {
    std::string out = "(";
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i) out += (i % 16 == 0) ? ",\r\n  " : ",";
        out += Ref(ids[i]);
    }
    return out + ")";
}

// A text placement's coordinate that reads back as the SFC point's `target` once moved by
// `shift` and rounded to the decimals it is written with, as reading does: with the fewest
// decimals that do, at least the target's own and the library's six, so that any reader
// finds the placement within half a millionth; else in its shortest exact form.
std::string PlacedCoordinate(double target, double shift) {
    const double from = target - shift;
    const std::string exact = Real(from);
    if (shift == 0 || !(std::abs(from) < 1e15)) return exact;
    for (int decimals = std::max(DecimalsOf(Real(target)), 6); decimals <= 22; ++decimals) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.*f", decimals, from);
        if (RoundToDecimals(std::strtod(buffer, nullptr) + shift, decimals) != target) continue;
        std::string text = buffer;
        if (text.find('.') == std::string::npos) text += '.';
        return text;
    }
    return exact;
}

void CheckCount(std::int32_t count, std::size_t size, const char* what) {
    if (count < 0 || static_cast<std::size_t>(count) != size)
        throw Refused{std::string(what) + " の個数が値の数と一致しません"};
}

// A complex instance of the partial types, each with its attributes ("" for none), one
// partial value a line in alphabetical order of the types, as the output library writes it.
std::string ComplexOf(std::vector<std::pair<std::string_view, std::string>> parts) {
    std::sort(parts.begin(), parts.end());
    std::string out = "(";
    for (const auto& [type, attributes] : parts) {
        out += "\r\n";
        out += type;
        out += "(" + attributes + ")";
    }
    return out + "\r\n)";
}

// The same for one of the library's forms with the types that tell it apart (`also`), and
// the attributes of those of its types that have any.
std::string Complex(std::span<const std::string_view> form, std::initializer_list<std::string_view> also,
                    std::initializer_list<std::pair<std::string_view, std::string>> attributes) {
    std::vector<std::pair<std::string_view, std::string>> parts;
    for (const std::string_view type : form) parts.emplace_back(type, std::string());
    for (const std::string_view type : also)
        if (!type.empty()) parts.emplace_back(type, std::string());
    for (auto& [type, text] : parts)
        for (const auto& [given, value] : attributes)
            if (given == type) text = value;
    return ComplexOf(std::move(parts));
}

// The styled item's attributes: the styles and the item.
std::string Styled(const std::vector<std::int64_t>& styles, std::int64_t item) {
    return List(styles) + "," + Ref(item);
}

}  // namespace

struct Ap202Writer::State {
    Sink sink;
    std::int64_t next = 10;
    std::int64_t lengthUnit = 0, angleUnit = 0, context = 0, xAxis = 0, origin = 0, source = 0;

    std::map<int, std::int64_t> colours, lineTypes, widths, fonts;  // declared, by code
    std::map<int, std::int64_t> impliedColours, impliedLineTypes, impliedFonts;  // used, not declared
    std::map<std::tuple<int, int, int>, std::int64_t> curveStyles;
    std::map<int, std::int64_t> symbolStyles, textColours;
    struct Layer {
        std::string name;
        bool shown;
        std::vector<std::int64_t> items;
    };
    std::vector<Layer> layers;
    std::map<int, std::vector<std::int64_t>> codedLayers;
    std::vector<std::int64_t> hidden;  // occurrences of hidden composite curves

    bool pending = false;
    int pendingKind = 0;
    SheetStruct sheet{};
    SfigorgStruct symbol{};
    CompositeCurveStruct curve{};
    int curveId = 0;
    std::vector<std::int64_t> members, segments;
    std::int64_t sheetRevision = 0;
    std::int64_t lastGeometry = 0;
    // Instances a feature writes that its assembly lists after it (a dimension's second
    // callout).
    std::vector<std::int64_t> alsoListed;
    std::map<int, std::int64_t> curveEntities;          // curve id -> COMPOSITE_CURVE
    std::map<std::string, std::int64_t> symbolMaps;     // name -> REPRESENTATION_MAP

    std::int64_t Emit(const std::string& body) {
        const std::int64_t id = next;
        next += 10;
        sink("#" + std::to_string(id) + "=" + body + ";\r\n");
        return id;
    }

    std::int64_t Point(double x, double y) {
        return Emit("CARTESIAN_POINT(''," + ("(" + Real(x) + "," + Real(y) + "))"));
    }
    // The direction at the angle (degrees); its placement keeps the angle's own text.
    std::int64_t DirectionAt(double degrees) {
        return Emit("DIRECTION('',(" + Real(std::cos(degrees * kDegree)) + "," +
                    Real(std::sin(degrees * kDegree)) + "))");
    }
    std::int64_t Placement(double x, double y) {
        return Emit("AXIS2_PLACEMENT_2D(''," + Ref(Point(x, y)) + "," + Ref(xAxis) + ")");
    }
    std::int64_t PlacementAt(double x, double y, double degrees) {
        const std::int64_t p = Point(x, y);
        return Emit("AXIS2_PLACEMENT_2D(" + Str(FormatAngle(degrees)) + "," + Ref(p) + "," +
                    Ref(DirectionAt(degrees)) + ")");
    }
    std::int64_t VectorAt(double degrees, double length) {
        const std::int64_t d = DirectionAt(degrees);
        return Emit("VECTOR(" + Str(FormatAngle(degrees)) + "," + Ref(d) + "," + Real(length) + ")");
    }

    // ---- Codes to the instances that stand for them ----
    // A code used without a table entry is written as the SFC writer takes it, so that it
    // reads back as it stands: a predefined colour with its RGB, any other colour (0 for a
    // composite curve's member, which takes the curve's) black, each named
    // "$$SXF_code_<n>"; a line type the same way, a predefined width inline, any other
    // width as a descriptive measure of that name; a font 0 (a dimension without text) as
    // unset, any other as an external font of that name.
    static std::string CodeMark(int code) { return Str(kCodeMark + std::to_string(code)); }
    std::string Colour(int code) {
        if (auto c = colours.find(code); c != colours.end()) return Ref(c->second);
        auto& implied = impliedColours[code];
        if (implied == 0) {
            static constexpr int kBlack[3] = {0, 0, 0};
            const int* rgb = code >= 1 && code <= kPredefinedColourCount ? kPredefinedColourRgb[code - 1] : kBlack;
            implied = Emit("COLOUR_RGB(" + CodeMark(code) + "," + Real(rgb[0] / 255.0) + "," + Real(rgb[1] / 255.0) +
                           "," + Real(rgb[2] / 255.0) + ")");
        }
        return Ref(implied);
    }
    std::string LineType(int code) {
        if (auto c = lineTypes.find(code); c != lineTypes.end()) return Ref(c->second);
        auto& implied = impliedLineTypes[code];
        if (implied == 0) implied = Emit("CURVE_STYLE_FONT(" + CodeMark(code) + ",())");
        return Ref(implied);
    }
    std::string Width(int code) {
        if (auto c = widths.find(code); c != widths.end()) return Ref(c->second);
        if (code < 1 || code > kPredefinedWidthCount) return "DESCRIPTIVE_MEASURE(" + CodeMark(code) + ")";
        return "POSITIVE_LENGTH_MEASURE(" + Real(kPredefinedWidths[code - 1]) + ")";
    }
    std::string Font(int code) {
        if (auto c = fonts.find(code); c != fonts.end()) return Ref(c->second);
        if (code == 0) return "$";
        auto& implied = impliedFonts[code];
        if (implied == 0) implied = Emit("EXTERNALLY_DEFINED_TEXT_FONT(" + Identifier(CodeMark(code)) + "," + Ref(source) + ")");
        return Ref(implied);
    }
    std::int64_t CurveStyle(int colour, int type, int width) {
        auto& style = curveStyles[{colour, type, width}];
        if (style == 0) {
            const std::string c = Colour(colour), t = LineType(type), w = Width(width);
            const std::int64_t cs = Emit("CURVE_STYLE(''," + t + "," + w + "," + c + ")");
            style = Emit("PRESENTATION_STYLE_ASSIGNMENT((" + Ref(cs) + "))");
        }
        return style;
    }
    std::string CurveStyleEntity(int colour, int type, int width) {
        return Ref(Emit("CURVE_STYLE(''," + LineType(type) + "," + Width(width) + "," +
                        Colour(colour) + ")"));
    }
    std::int64_t SymbolStyle(int colour) {
        auto& style = symbolStyles[colour];
        if (style == 0) {
            const std::int64_t sc = Emit("SYMBOL_COLOUR(" + Colour(colour) + ")");
            const std::int64_t ss = Emit("SYMBOL_STYLE(''," + Ref(sc) + ")");
            style = Emit("PRESENTATION_STYLE_ASSIGNMENT((" + Ref(ss) + "))");
        }
        return style;
    }
    // A layer code without a table entry: its items in an assignment named "$$SXF_code_<n>",
    // which is no layer of the table.
    void OnLayer(int layer, std::int64_t item) {
        if (layer == 0) return;
        if (layer < 0 || static_cast<std::size_t>(layer) > layers.size()) codedLayers[layer].push_back(item);
        else layers[layer - 1].items.push_back(item);
    }

    // ---- Pieces ----
    // An occurrence of the curve, of the subtype `kind` of ANNOTATION_CURVE_OCCURRENCE
    // (DIMENSION_CURVE, LEADER_CURVE, PROJECTION_CURVE) when given.
    std::int64_t CurveOccurrence(std::string_view kind, const std::string& name, int colour, int type, int width,
                                 std::int64_t geometry) {
        lastGeometry = geometry;
        const std::int64_t style = CurveStyle(colour, type, width);
        return Emit(Complex(kOccurrenceForm, {"ANNOTATION_CURVE_OCCURRENCE", kind},
                            {{"REPRESENTATION_ITEM", Str(name)}, {"STYLED_ITEM", Styled({style}, geometry)}}));
    }
    // A curve feature's occurrence on its layer; a composite curve's member with layer and
    // codes 0 (the curve's style is its own), as the output library writes it, its geometry
    // alone.
    std::int64_t CurveFeature(int layer, int colour, int type, int width, std::int64_t geometry) {
        if (pending && pendingKind == kAssemblyCurve && layer == 0 && colour == 0 && type == 0 && width == 0) {
            lastGeometry = geometry;
            return geometry;
        }
        const std::int64_t root = CurveOccurrence({}, "", colour, type, width, geometry);
        OnLayer(layer, root);
        return root;
    }
    std::int64_t Segment(double x1, double y1, double x2, double y2) {
        const std::int64_t p1 = Point(x1, y1), p2 = Point(x2, y2);
        return TrimmedLine(p1, p1, p2, x2 - x1, y2 - y1);
    }
    // A LINE through `through` along (dx, dy), trimmed by the points `from` and `to`: a line
    // feature, a dimension line, and an extension line through its base point.
    std::int64_t TrimmedLine(std::int64_t through, std::int64_t from, std::int64_t to, double dx, double dy) {
        const double length = std::hypot(dx, dy);
        const std::int64_t d = length > 0 ? Emit("DIRECTION('',(" + Real(dx / length) + "," + Real(dy / length) + "))")
                                           : xAxis;
        const std::int64_t v = Emit("VECTOR(''," + Ref(d) + "," + Real(length) + ")");
        const std::int64_t line = Emit("LINE(''," + Ref(through) + "," + Ref(v) + ")");
        return Emit("TRIMMED_CURVE(''," + Ref(line) + ",(" + Ref(from) + "),(" + Ref(to) +
                    "),.T.,.CARTESIAN.)");
    }
    // A curve trimmed by two parameters in the sense of an arc's direction, as the output
    // library writes it: .T. (counter-clockwise) for 0, .F. for 1; any other direction .T.,
    // kept in the curve's name.
    std::int64_t Trimmed(std::int64_t basis, double from, double to, std::int32_t direction) {
        const std::string name =
            direction == 0 || direction == 1 ? std::string("''") : Str(kDirectionMark + std::to_string(direction));
        return Emit("TRIMMED_CURVE(" + name + "," + Ref(basis) + ",(PARAMETER_VALUE(" + Real(from) +
                    ")),(PARAMETER_VALUE(" + Real(to) + "))," + (direction == 1 ? ".F." : ".T.") + ",.PARAMETER.)");
    }
    // A circle or ellipse trimmed by two angles in degrees, written in the file's radians.
    std::int64_t TrimmedByAngles(std::int64_t basis, double from, double to, std::int32_t direction) {
        return Trimmed(basis, from * kDegree, to * kDegree, direction);
    }
    std::int64_t Circle(double cx, double cy, double r) {
        return Emit("CIRCLE(''," + Ref(Placement(cx, cy)) + "," + Real(r) + ")");
    }
    std::int64_t Polyline(const DoubleArray& x, const DoubleArray& y) {
        std::vector<std::int64_t> points;
        for (std::size_t i = 0; i < x.size(); ++i) points.push_back(Point(x[i], y[i]));
        return Emit("POLYLINE(''," + List(points) + ")");
    }
    // A text: its literal with its extent, styles and occurrence; `name` marks a
    // dimension's or label's own. As the output library writes it: the literal named with
    // the base point in words ("$$SXF_topline right") and aligned at the baseline of its
    // column, the extent the string's width and height, the box a character's, the placement
    // at the angle and moved from the SFC point against the up direction by the row's share
    // of the height (RowShare); a base point outside 1..9 keeps its number and its point,
    // and a direction other than 1 and 2 is kept in the name after the base point.
    std::int64_t TextOccurrence(const std::string& name, int colour, int font, const char* str,
                                double x, double y, double height, double width, double spc,
                                double angle, double slant, int bPnt, int direct) {
        const char* path = direct == 2 ? ".DOWN." : ".RIGHT.";
        const std::string words = BasePointWords(bPnt);
        std::string literalName = kTextMark + (words.empty() ? std::to_string(bPnt) : words);
        if (direct != 1 && direct != 2) literalName += " " + std::to_string(direct);
        const std::string literal = Text(str);
        const std::string fontRef = Font(font);
        const std::string box = "(BOX_HEIGHT(" + Real(height) + "),BOX_WIDTH(" + Real(BoxWidthOf(height)) +
                                "),BOX_SLANT_ANGLE(" + Real(slant * kDegree) + "),BOX_ROTATE_ANGLE(" +
                                Real(angle * kDegree) + "))";
        const std::string spacing = "LENGTH_MEASURE(" + Real(spc) + ")";
        // The direction with the library's 14 decimals, as read back for the move.
        const double dx = RoundToDecimals(std::cos(angle * kDegree), 14),
                     dy = RoundToDecimals(std::sin(angle * kDegree), 14);
        double shiftX = 0, shiftY = 0;
        TextShift(RowShare(bPnt), height, dx, dy, shiftX, shiftY);
        const std::string px = PlacedCoordinate(x, shiftX), py = PlacedCoordinate(y, shiftY);
        const std::int64_t extent = Emit("PLANAR_EXTENT(''," + Real(width) + "," + Real(height) + ")");
        const std::int64_t direction = Emit("DIRECTION('',(" + Real(dx) + "," + Real(dy) + "))");
        const std::int64_t point = Emit("CARTESIAN_POINT('',(" + px + "," + py + "))");
        const std::int64_t placement = Emit("AXIS2_PLACEMENT_2D(''," + Ref(point) + "," + Ref(direction) + ")");
        const std::int64_t lit = Emit("TEXT_LITERAL_WITH_EXTENT(" + Str(literalName) + "," + literal + "," +
                                      Ref(placement) + "," + Str(BaselineAlignment(bPnt)) + "," + path + "," +
                                      fontRef + "," + Ref(extent) + ")");
        auto& appearance = textColours[colour];
        if (appearance == 0) appearance = Emit("TEXT_STYLE_FOR_DEFINED_FONT(" + Colour(colour) + ")");
        const std::int64_t style = Emit(Complex(kTextStyleForm, {},
                                                {{"TEXT_STYLE", "''," + Ref(appearance)},
                                                 {"TEXT_STYLE_WITH_BOX_CHARACTERISTICS", box},
                                                 {"TEXT_STYLE_WITH_SPACING", spacing}}));
        const std::int64_t psa = Emit("PRESENTATION_STYLE_ASSIGNMENT((" + Ref(style) + "))");
        return Emit(Complex(kOccurrenceForm, {"ANNOTATION_TEXT_OCCURRENCE"},
                            {{"REPRESENTATION_ITEM", Str(name)}, {"STYLED_ITEM", Styled({psa}, lit)}}));
    }
    std::int64_t TextBlockOccurrence(const std::string& role, int colour, const TextBlock& t) {
        return TextOccurrence(role + std::to_string(t.flag), colour, t.font, t.str, t.text_x,
                              t.text_y, t.height, t.width, t.spc, t.angle, t.slant, t.b_pnt, t.direct);
    }
    // Arrow `ordinal` of a dimension at its role (".ORIGIN.", ".TARGET."), or a leader's
    // without one: its pre-defined terminator symbol by the mark code's name, named
    // "$$SXF_arw_<ordinal>" with "_<flag>" after it for a dimension's direction code other
    // than 1; a code of no shape by its number. An arrow of code 0 with nothing else (for a
    // leader, whose point is its first vertex, no scale; for a dimension zeros throughout) is
    // none: no terminator, which is how it reads back. Added to `contents` when written.
    void Terminator(int ordinal, int colour, const ArrowBlock& arrow, std::int64_t annotated, const char* role,
                    std::vector<std::int64_t>& contents) {
        if (arrow.code == 0 && arrow.scale == 0 && (role == nullptr || (arrow.flag == 0 && arrow.x == 0 && arrow.y == 0)))
            return;
        const std::string_view shape = TerminatorSymbolName(arrow.code);
        const std::string symbolName = shape.empty() ? std::to_string(arrow.code) : std::string(shape);
        std::string name = kArrowMark + std::to_string(ordinal);
        if (role != nullptr && arrow.flag != 1) name += "_" + std::to_string(arrow.flag);
        const std::int64_t symbol = Emit("PRE_DEFINED_TERMINATOR_SYMBOL(" + Str(symbolName) + ")");
        const std::int64_t target = Emit("SYMBOL_TARGET(''," + Ref(Placement(arrow.x, arrow.y)) + "," +
                                         Real(arrow.scale) + "," + Real(arrow.scale) + ")");
        const std::int64_t defined = Emit("DEFINED_SYMBOL(''," + Ref(symbol) + "," + Ref(target) + ")");
        const std::string styled = Styled({SymbolStyle(colour)}, defined);
        contents.push_back(Emit(Complex(kOccurrenceForm,
                                        {"ANNOTATION_SYMBOL_OCCURRENCE", "TERMINATOR_SYMBOL",
                                         role ? "DIMENSION_CURVE_TERMINATOR" : "LEADER_TERMINATOR"},
                                        {{"REPRESENTATION_ITEM", Str(name)},
                                         {"STYLED_ITEM", styled},
                                         {"TERMINATOR_SYMBOL", Ref(annotated)},
                                         {"DIMENSION_CURVE_TERMINATOR", role ? role : ""}})));
    }
    // Extension line `line` (1 or 2), named "$$SXF_prj_<line>", with "_<flag>" after it for a
    // flag other than 1; nothing for one that is all zeros, which is how it reads back.
    void Projection(int colour, int type, int width, const ExtensionLineBlock& e, int line,
                    std::vector<std::int64_t>& contents) {
        if (e.flag == 0 && e.base_x == 0 && e.base_y == 0 && e.start_x == 0 && e.start_y == 0 && e.end_x == 0 &&
            e.end_y == 0)
            return;
        const std::int64_t base = Point(e.base_x, e.base_y), start = Point(e.start_x, e.start_y),
                           end = Point(e.end_x, e.end_y);
        const std::int64_t points = TrimmedLine(base, start, end, e.end_x - e.start_x, e.end_y - e.start_y);
        std::string name = kProjectionMark + std::to_string(line);
        if (e.flag != 1) name += "_" + std::to_string(e.flag);
        const std::int64_t style = CurveStyle(colour, type, width);
        contents.push_back(Emit(Complex(kOccurrenceForm, {"ANNOTATION_CURVE_OCCURRENCE", "PROJECTION_CURVE"},
                                        {{"REPRESENTATION_ITEM", Str(name)}, {"STYLED_ITEM", Styled({style}, points)}})));
    }
    // A dimension of the kind: the callout of its dimension curve, terminators and extension
    // lines, and the structured callout of its text, related to it and listed beside it.
    std::int64_t Dimension(std::string_view kind, const std::vector<std::int64_t>& contents, std::int64_t text) {
        const std::int64_t dimension =
            Emit(Complex(kCalloutForm, {"DIMENSION_CURVE_DIRECTED_CALLOUT", kind},
                         {{"REPRESENTATION_ITEM", "''"}, {"DRAUGHTING_CALLOUT", List(contents)}}));
        const std::int64_t structured = Emit(Complex(kCalloutForm, {"STRUCTURED_DIMENSION_CALLOUT"},
                                                     {{"REPRESENTATION_ITEM", "''"}, {"DRAUGHTING_CALLOUT", List({text})}}));
        Emit("DIMENSION_CALLOUT_RELATIONSHIP('primary',''," + Ref(dimension) + "," + Ref(structured) + ")");
        alsoListed.push_back(structured);
        return dimension;
    }
    std::int64_t FillArea(int layer, std::int32_t out, const IdArray& in, const std::string& style) {
        std::vector<std::int64_t> boundaries;
        for (std::int32_t id : std::vector<std::int32_t>{out}) boundaries.push_back(CurveEntity(id));
        for (std::int32_t id : in) boundaries.push_back(CurveEntity(id));
        const std::int64_t area = Emit("ANNOTATION_FILL_AREA(''," + List(boundaries) + ")");
        const std::int64_t fill = Emit("FILL_AREA_STYLE(''," + style + ")");
        const std::int64_t psa = Emit("PRESENTATION_STYLE_ASSIGNMENT((" + Ref(fill) + "))");
        const std::int64_t root = Emit(Complex(kOccurrenceForm, {"ANNOTATION_FILL_AREA_OCCURRENCE"},
                                               {{"ANNOTATION_FILL_AREA_OCCURRENCE", Ref(origin)},
                                                {"REPRESENTATION_ITEM", "''"},
                                                {"STYLED_ITEM", Styled({psa}, area)}}));
        OnLayer(layer, root);
        return root;
    }
    std::int64_t CurveEntity(std::int32_t id) {
        const auto found = curveEntities.find(id);
        if (found == curveEntities.end())
            throw Refused{"境界の複合曲線 " + std::to_string(id) + " が書かれていません"};
        return found->second;
    }
    std::int64_t SymbolOccurrence(const std::string& name, int colour, std::int64_t defined) {
        return Emit(Complex(kOccurrenceForm, {"ANNOTATION_SYMBOL_OCCURRENCE"},
                            {{"REPRESENTATION_ITEM", name}, {"STYLED_ITEM", Styled({SymbolStyle(colour)}, defined)}}));
    }
    std::int64_t SymbolTarget(double x, double y, double angle, double sx, double sy) {
        return Emit("SYMBOL_TARGET(''," + Ref(PlacementAt(x, y, angle)) + "," + Real(sx) + "," + Real(sy) + ")");
    }

    std::int64_t Feature(Item item, const void* data);
    void FinishAssembly();

    // The drawing revisions of the sheet's title blocks, which the sheet's usage relates it
    // to; whether the feature written last is an item of its assembly (a title block is not).
    std::vector<std::int64_t> drawingRevisions;
    bool listed = true;
    int sheets = 0;
    // Placements on no layer, which the output library puts on a layer of their own.
    std::vector<std::int64_t> unlayered;
};

// ---- Features ----

std::int64_t Ap202Writer::State::Feature(Item item, const void* data) {
    lastGeometry = 0;
    alsoListed.clear();
    listed = true;
    switch (item) {
        case Item::Line: {
            const auto& s = *static_cast<const LineStruct*>(data);
            const std::int64_t g = Segment(s.start_x, s.start_y, s.end_x, s.end_y);
            return CurveFeature(s.layer, s.color, s.type, s.line_width, g);
        }
        case Item::Circle: {
            const auto& s = *static_cast<const CircleStruct*>(data);
            const std::int64_t g = Circle(s.center_x, s.center_y, s.radius);
            return CurveFeature(s.layer, s.color, s.type, s.line_width, g);
        }
        case Item::Arc: {
            const auto& s = *static_cast<const ArcStruct*>(data);
            const std::int64_t g =
                TrimmedByAngles(Circle(s.center_x, s.center_y, s.radius), s.start_angle, s.end_angle, s.direction);
            return CurveFeature(s.layer, s.color, s.type, s.line_width, g);
        }
        case Item::Ellipse:
        case Item::EllipseArc: {
            const bool arc = item == Item::EllipseArc;
            const auto* e = static_cast<const EllipseStruct*>(data);
            const auto* a = static_cast<const EllipseArcStruct*>(data);
            const int layer = arc ? a->layer : e->layer;
            const std::int64_t placement =
                arc ? PlacementAt(a->center_x, a->center_y, a->rotation_angle)
                    : PlacementAt(e->center_x, e->center_y, e->rotation_angle);
            std::int64_t g = Emit("ELLIPSE(''," + Ref(placement) + "," +
                                  Real(arc ? a->radius_x : e->radius_x) + "," +
                                  Real(arc ? a->radius_y : e->radius_y) + ")");
            if (arc) g = TrimmedByAngles(g, a->start_angle, a->end_angle, a->direction);
            return arc ? CurveFeature(layer, a->color, a->type, a->line_width, g)
                       : CurveFeature(layer, e->color, e->type, e->line_width, g);
        }
        case Item::Polyline: {
            const auto& s = *static_cast<const PolylineStruct*>(data);
            CheckCount(s.number, s.x.size(), "x");
            CheckCount(s.number, s.y.size(), "y");
            const std::int64_t g = Polyline(s.x, s.y);
            return CurveFeature(s.layer, s.color, s.type, s.line_width, g);
        }
        case Item::Spline: {
            const auto& s = *static_cast<const SplineStruct*>(data);
            CheckCount(s.number, s.x.size(), "x");
            CheckCount(s.number, s.y.size(), "y");
            std::vector<std::int64_t> points;
            for (std::size_t i = 0; i < s.x.size(); ++i) points.push_back(Point(s.x[i], s.y[i]));
            const std::int64_t g = Emit("BEZIER_CURVE(" + Str(std::to_string(s.open_close)) + ",3," +
                                        List(points) + ",.UNSPECIFIED.,.U.,.F.)");
            return CurveFeature(s.layer, s.color, s.type, s.line_width, g);
        }
        case Item::Clothoid: {
            const auto& s = *static_cast<const ClothoidStruct*>(data);
            const std::int64_t basis = Emit("CLOTHOID(" + Str(std::to_string(s.direction)) + "," +
                                            Ref(PlacementAt(s.base_x, s.base_y, s.angle)) + "," +
                                            Real(s.parameter) + ")");
            const std::int64_t g = Trimmed(basis, s.start_length, s.end_length, 0);
            return CurveFeature(s.layer, s.color, s.type, s.line_width, g);
        }
        case Item::PointMarker: {
            const auto& s = *static_cast<const PointMarkerStruct*>(data);
            const std::int64_t symbol = Emit("PRE_DEFINED_POINT_MARKER_SYMBOL(" + Str(std::to_string(s.marker_code)) + ")");
            const std::int64_t target = SymbolTarget(s.start_x, s.start_y, s.rotate_angle, s.scale, s.scale);
            const std::int64_t defined = Emit("DEFINED_SYMBOL(''," + Ref(symbol) + "," + Ref(target) + ")");
            const std::int64_t root = SymbolOccurrence("''", s.color, defined);
            OnLayer(s.layer, root);
            return root;
        }
        case Item::ExternallyDefinedSymbol: {
            const auto& s = *static_cast<const ExternallyDefinedSymbolStruct*>(data);
            const std::int64_t symbol = Emit("EXTERNALLY_DEFINED_SYMBOL(" + Identifier(Text(s.name)) + "," + Ref(source) + ")");
            const std::int64_t target = SymbolTarget(s.start_x, s.start_y, s.rotate_angle, s.scale, s.scale);
            const std::int64_t defined = Emit("DEFINED_SYMBOL(''," + Ref(symbol) + "," + Ref(target) + ")");
            const std::int64_t root = SymbolOccurrence(Str(std::to_string(s.color_flag)), s.color, defined);
            OnLayer(s.layer, root);
            return root;
        }
        case Item::Text: {
            const auto& s = *static_cast<const TextStruct*>(data);
            const std::int64_t root = TextOccurrence("", s.color, s.font, s.str, s.text_x, s.text_y, s.height,
                                                     s.width, s.spc, s.angle, s.slant, s.b_pnt, s.direct);
            OnLayer(s.layer, root);
            return root;
        }
        case Item::SfigLocate: {
            const auto& s = *static_cast<const SfigLocateStruct*>(data);
            const std::string name = Text(s.name);
            const auto found = symbolMaps.find(std::string(s.name, strnlen(s.name, kTextSize)));
            if (found == symbolMaps.end()) throw Refused{"配置する複合図形が書かれていません: " + name};
            const std::int64_t target = SymbolTarget(s.x, s.y, s.angle, s.ratio_x, s.ratio_y);
            const std::int64_t mapped = Emit(Complex(
                kPlacedSymbolForm, {}, {{"REPRESENTATION_ITEM", name}, {"MAPPED_ITEM", Ref(found->second) + "," + Ref(target)}}));
            const std::int64_t root = Emit(Complex(kOccurrenceForm, {"ANNOTATION_SUBFIGURE_OCCURRENCE"},
                                                   {{"REPRESENTATION_ITEM", "''"}, {"STYLED_ITEM", Styled({}, mapped)}}));
            if (s.layer == 0) unlayered.push_back(root);
            OnLayer(s.layer, root);
            return root;
        }
        case Item::LinearDimension:
        case Item::DiameterDimension:
        case Item::RadiusDimension: {
            const auto* l = static_cast<const LinearDimStruct*>(data);
            const auto* d = static_cast<const DiameterDimStruct*>(data);
            const auto* r = static_cast<const RadiusDimStruct*>(data);
            // The three share the first fields.
            const int colour = l->color, type = l->type, width = l->line_width;
            const std::int64_t g = Segment(l->sun_x1, l->sun_y1, l->sun_x2, l->sun_y2);
            const std::int64_t curve = CurveOccurrence("DIMENSION_CURVE", "", colour, type, width, g);
            std::vector<std::int64_t> contents{curve};
            std::string_view kind;
            const TextBlock* text = nullptr;
            if (item == Item::LinearDimension) {
                kind = "LINEAR_DIMENSION";
                Terminator(1, colour, l->arr1, curve, ".ORIGIN.", contents);
                Terminator(2, colour, l->arr2, curve, ".TARGET.", contents);
                Projection(colour, type, width, l->ho1, 1, contents);
                Projection(colour, type, width, l->ho2, 2, contents);
                text = &l->text;
            } else if (item == Item::DiameterDimension) {
                kind = "DIAMETER_DIMENSION";
                Terminator(1, colour, d->arr1, curve, ".ORIGIN.", contents);
                Terminator(2, colour, d->arr2, curve, ".TARGET.", contents);
                text = &d->text;
            } else {
                kind = "RADIUS_DIMENSION";
                Terminator(1, colour, r->arr, curve, ".TARGET.", contents);
                text = &r->text;
            }
            const std::int64_t root = Dimension(kind, contents, TextBlockOccurrence(kTextBlockMark, colour, *text));
            OnLayer(l->layer, root);
            OnLayer(l->layer, alsoListed.back());
            return root;
        }
        case Item::AngularDimension:
        case Item::CurveDimension: {
            const auto& s = *static_cast<const AngularDimStruct*>(data);
            const std::int64_t g = TrimmedByAngles(Circle(s.center_x, s.center_y, s.radius), s.angle0, s.angle1, 0);
            const std::int64_t curve = CurveOccurrence("DIMENSION_CURVE", "", s.color, s.type, s.line_width, g);
            std::vector<std::int64_t> contents{curve};
            Terminator(1, s.color, s.arr1, curve, ".ORIGIN.", contents);
            Terminator(2, s.color, s.arr2, curve, ".TARGET.", contents);
            Projection(s.color, s.type, s.line_width, s.ho1, 1, contents);
            Projection(s.color, s.type, s.line_width, s.ho2, 2, contents);
            const std::int64_t root = Dimension(item == Item::AngularDimension ? "ANGULAR_DIMENSION" : "CURVE_DIMENSION",
                                                contents, TextBlockOccurrence(kTextBlockMark, s.color, s.text));
            OnLayer(s.layer, root);
            OnLayer(s.layer, alsoListed.back());
            return root;
        }
        case Item::Label:
        case Item::Balloon: {
            const bool balloon = item == Item::Balloon;
            const auto* l = static_cast<const LabelStruct*>(data);
            const auto* b = static_cast<const BalloonStruct*>(data);
            const LabelFixed& f = balloon ? static_cast<const LabelFixed&>(*b) : *l;
            const DoubleArray& x = balloon ? b->vertex_x : l->vertex_x;
            const DoubleArray& y = balloon ? b->vertex_y : l->vertex_y;
            CheckCount(f.vertex_number, x.size(), "vertex_x");
            CheckCount(f.vertex_number, y.size(), "vertex_y");
            const int arrowCode = balloon ? b->block.arr_code : l->block.arr_code;
            const double arrowScale = balloon ? b->block.arr_r : l->block.arr_r;
            const TextBlock& text = balloon ? b->block.text : l->block.text;
            const std::int64_t leader = CurveOccurrence("LEADER_CURVE", "", f.color, f.type, f.line_width, Polyline(x, y));
            const ArrowBlock arrow{arrowCode, 0, x.empty() ? 0.0 : x[0], y.empty() ? 0.0 : y[0], arrowScale};
            std::vector<std::int64_t> contents{leader};
            Terminator(1, f.color, arrow, leader, nullptr, contents);
            // Without text (flag 0, whatever else the fields hold), as the library writes
            // it: no text occurrence.
            if (!IsAbsentLabelText(text)) contents.push_back(TextBlockOccurrence(kTextBlockMark, f.color, text));
            if (balloon) {
                contents.push_back(CurveOccurrence({}, "", f.color, f.type, f.line_width,
                                                   Circle(b->block.center_x, b->block.center_y, b->block.radius)));
            }
            const std::int64_t root =
                Emit(Complex(kCalloutForm, {"LEADER_DIRECTED_CALLOUT"},
                             {{"REPRESENTATION_ITEM", Str(balloon ? kBalloonMark : kLabelMark)},
                              {"DRAUGHTING_CALLOUT", List(contents)}}));
            OnLayer(f.layer, root);
            return root;
        }
        case Item::ExternallyDefinedHatch: {
            const auto& s = *static_cast<const ExternallyDefinedHatchStruct*>(data);
            CheckCount(s.number, s.in_id.size(), "in_id");
            const std::int64_t style =
                Emit("EXTERNALLY_DEFINED_HATCH_STYLE(" + Identifier(Text(s.name)) + "," + Ref(source) + ",' ')");
            return FillArea(s.layer, s.out_id, s.in_id, "(" + Ref(style) + ")");
        }
        case Item::FillAreaStyleColour: {
            const auto& s = *static_cast<const FillAreaStyleColourStruct*>(data);
            CheckCount(s.number, s.in_id.size(), "in_id");
            const std::int64_t style = Emit("FILL_AREA_STYLE_COLOUR(''," + Colour(s.color) + ")");
            return FillArea(s.layer, s.out_id, s.in_id, "(" + Ref(style) + ")");
        }
        case Item::FillAreaStyleHatching: {
            const auto& s = *static_cast<const FillAreaStyleHatchingStruct*>(data);
            CheckCount(s.number, s.in_id.size(), "in_id");
            if (s.hatch_number < 0 || s.hatch_number > kMaxHatchPatterns) throw Refused{"hatch_number が範囲外です"};
            std::vector<std::int64_t> sets;
            for (int i = 0; i < s.hatch_number; ++i) {
                const std::string style = CurveStyleEntity(s.hatch_color[i], s.hatch_type[i], s.hatch_line_width[i]);
                const std::int64_t repeat = Emit("ONE_DIRECTION_REPEAT_FACTOR(''," + Ref(VectorAt(90.0, s.hatch_spacing[i])) + ")");
                const std::int64_t start = Point(s.hatch_start_x[i], s.hatch_start_y[i]);
                sets.push_back(Emit("FILL_AREA_STYLE_HATCHING(''," + style + "," + Ref(repeat) + "," + Ref(start) + "," +
                                    Ref(start) + "," + Real(s.hatch_angle[i] * kDegree) + ")"));
            }
            // Listed last first, as the output library lists them.
            std::reverse(sets.begin(), sets.end());
            return FillArea(s.layer, s.out_id, s.in_id, List(sets));
        }
        case Item::FillAreaStyleTiles: {
            const auto& s = *static_cast<const FillAreaStyleTilesStruct*>(data);
            CheckCount(s.number, s.in_id.size(), "in_id");
            const std::int64_t repeat = Emit("TWO_DIRECTION_REPEAT_FACTOR(''," +
                                             Ref(VectorAt(s.hatch_pattern_vector1_angle, s.hatch_pattern_vector1)) + "," +
                                             Ref(VectorAt(s.hatch_pattern_vector2_angle, s.hatch_pattern_vector2)) + ")");
            const std::int64_t symbol = Emit("EXTERNALLY_DEFINED_SYMBOL(" + Identifier(Text(s.name)) + "," + Ref(source) + ")");
            const std::int64_t target = SymbolTarget(s.hatch_pattern_x, s.hatch_pattern_y, s.hatch_pattern_angle,
                                                     s.hatch_pattern_scale_x, s.hatch_pattern_scale_y);
            const std::int64_t defined = Emit("DEFINED_SYMBOL(''," + Ref(symbol) + "," + Ref(target) + ")");
            const std::int64_t tile = SymbolOccurrence("''", s.hatch_color, defined);
            const std::int64_t tiles = Emit("FILL_AREA_STYLE_TILES(''," + Ref(repeat) + ",(" + Ref(tile) + "),1.)");
            return FillArea(s.layer, s.out_id, s.in_id, "(" + Ref(tiles) + ")");
        }
        case Item::Attribute: {
            // The title block of the sheet's drawing: the drawing's number and kind in its
            // definition, the scale in its revision, the drawing's name as its title; the
            // contract (work name, project name, contract kind), the organisation (contractor,
            // with the ordering body as its description) and the approval that dates the
            // drawing, each assigned to the revision. None is an item of the sheet.
            if (pendingKind != kAssemblySheet) throw Refused{"図面属性は用紙のフィーチャとしてだけ書けます"};
            const auto& s = *static_cast<const AttributeStruct*>(data);
            const std::string number = Text(s.d_no), kind = Text(s.d_type), scale = Text(s.d_scale),
                              name = Text(s.d_name), work = Text(s.c_name), project = Text(s.p_name),
                              contractKind = Text(s.c_type), contractor = Text(s.c_contractor),
                              owner = Text(s.c_owner);
            const std::int64_t definition = Emit("DRAWING_DEFINITION(" + number + "," + kind + ")");
            const std::int64_t revision = Emit("DRAUGHTING_DRAWING_REVISION(''," + Ref(definition) + "," + scale + ")");
            Emit("DRAUGHTING_TITLE((" + Ref(revision) + "),'JAPANESE'," + name + ")");
            const std::int64_t type = Emit("CONTRACT_TYPE(" + contractKind + ")");
            const std::int64_t contract = Emit("CONTRACT(" + work + "," + project + "," + Ref(type) + ")");
            const std::int64_t root = Emit("DRAUGHTING_CONTRACT_ASSIGNMENT(" + Ref(contract) + ",(" + Ref(revision) + "))");
            const std::int64_t organization = Emit("ORGANIZATION($," + contractor + "," + owner + ")");
            const std::int64_t role = Emit("ORGANIZATION_ROLE('contractor')");
            Emit("DRAUGHTING_ORGANIZATION_ASSIGNMENT(" + Ref(organization) + "," + Ref(role) + ",(" + Ref(revision) + "))");
            const std::int64_t approval = Emit("APPROVAL(" + Ref(Emit("APPROVAL_STATUS('approved')")) + ",'')");
            const std::int64_t date = Emit("CALENDAR_DATE(" + std::to_string(s.d_year) + "," + std::to_string(s.d_day) +
                                           "," + std::to_string(s.d_month) + ")");
            Emit("APPROVAL_DATE_TIME(" + Ref(date) + "," + Ref(approval) + ")");
            Emit("DRAUGHTING_APPROVAL_ASSIGNMENT(" + Ref(approval) + ",(" + Ref(revision) + "))");
            drawingRevisions.push_back(revision);
            listed = false;
            return root;
        }
        default: throw Refused{"フィーチャの種類が正しくありません"};
    }
}

void Ap202Writer::State::FinishAssembly() {
    if (!pending) return;
    pending = false;
    switch (pendingKind) {
        case kAssemblyCurve: {
            std::vector<std::int64_t> parts;
            for (std::int64_t g : segments) parts.push_back(Emit("COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.," + Ref(g) + ")"));
            const std::int64_t compositeCurve = Emit("COMPOSITE_CURVE(''," + List(parts) + ",.F.)");
            curveEntities[curveId] = compositeCurve;
            // Members that are their geometry alone, as the output library writes them: the
            // curve's occurrence only, hidden where INVISIBILITY lists it. Otherwise a group
            // of the members (their occurrences, or geometry alone), the curve's last.
            const bool bare = !members.empty() && members == segments;
            const std::int64_t occurrence =
                CurveOccurrence({}, bare ? std::string() : kCurveMark + std::to_string(curve.flag), curve.color,
                                curve.type, curve.line_width, compositeCurve);
            if (!bare) {
                std::vector<std::int64_t> items = members;
                items.push_back(occurrence);
                Emit("DRAUGHTING_SUBFIGURE_REPRESENTATION(" + Str(kCurveGroupMark) + "," + List(items) + "," +
                     Ref(context) + ")");
            }
            if (curve.flag == 0) hidden.push_back(occurrence);
            break;
        }
        case kAssemblySymbol: {
            const std::string name(symbol.name, strnlen(symbol.name, kTextSize));
            const std::int64_t representation = Emit("DRAUGHTING_SUBFIGURE_REPRESENTATION(" +
                                                     Str(SymbolPrefix(symbol.flag) + name) + "," + List(members) +
                                                     "," + Ref(context) + ")");
            symbolMaps[name] = Emit("SYMBOL_REPRESENTATION_MAP(" + Ref(Placement(0, 0)) + "," + Ref(representation) + ")");
            break;
        }
        case kAssemblySheet: {
            const std::int64_t box = Emit("PLANAR_BOX(''," + Real(sheet.x) + "," + Real(sheet.y) + "," +
                                          Ref(Placement(0, 0)) + ")");
            std::vector<std::int64_t> items = members;
            items.push_back(box);
            sheetRevision = Emit("DRAWING_SHEET_REVISION(" + Str(SheetSizeName(sheet.type, sheet.orient)) + "," +
                                 List(items) + "," + Ref(context) + "," +
                                 Str(std::string(sheet.name, strnlen(sheet.name, kTextSize))) + ")");
            Emit("PRESENTATION_SIZE(" + Ref(sheetRevision) + "," + Ref(box) + ")");
            // The drawing the sheet belongs to, blank without a title block.
            if (drawingRevisions.empty()) {
                const std::int64_t definition = Emit("DRAWING_DEFINITION('','')");
                drawingRevisions.push_back(Emit("DRAUGHTING_DRAWING_REVISION(''," + Ref(definition) + ",$)"));
                Emit("DRAUGHTING_TITLE((" + Ref(drawingRevisions.back()) + "),'JAPANESE','')");
            }
            ++sheets;
            for (const std::int64_t drawing : drawingRevisions)
                Emit("DRAWING_SHEET_REVISION_USAGE(" + Ref(sheetRevision) + "," + Ref(drawing) + "," +
                     Str(std::to_string(sheets)) + ")");
            drawingRevisions.clear();
            break;
        }
        default: break;
    }
    members.clear();
    segments.clear();
}

// ---- The writer ----

Ap202Writer::Ap202Writer(Sink sink) : state_(std::make_unique<State>()) {
    state_->sink = std::move(sink);
}

Ap202Writer::~Ap202Writer() = default;

void Ap202Writer::Begin() {
    State& s = *state_;
    s.lengthUnit = s.Emit(ComplexOf({{"LENGTH_UNIT", ""}, {"NAMED_UNIT", "*"}, {"SI_UNIT", ".MILLI.,.METRE."}}));
    // Plane angles in the SI radian, as the output library declares them.
    s.angleUnit = s.Emit(ComplexOf({{"NAMED_UNIT", "*"}, {"PLANE_ANGLE_UNIT", ""}, {"SI_UNIT", "$,.RADIAN."}}));
    s.context = s.Emit(ComplexOf({{"GEOMETRIC_REPRESENTATION_CONTEXT", "2"},
                                  {"GLOBAL_UNIT_ASSIGNED_CONTEXT", "(" + Ref(s.lengthUnit) + "," + Ref(s.angleUnit) + ")"},
                                  {"REPRESENTATION_CONTEXT", "'',''"}}));
    s.xAxis = s.Emit("DIRECTION('',(1.,0.))");
    s.origin = s.Point(0, 0);
    s.source = s.Emit("EXTERNAL_SOURCE(IDENTIFIER('SXF'))");
}

bool Ap202Writer::Table(int table, const void* entry, int code, std::string& error) {
    State& s = *state_;
    try {
        switch (table) {
            case kTableLayer: {
                const auto& l = *static_cast<const LayerStruct*>(entry);
                Text(l.name);
                if (l.lflag != 0 && l.lflag != 1) throw Refused{"表示フラグが 0 でも 1 でもありません"};
                s.layers.push_back({std::string(l.name, strnlen(l.name, kTextSize)), l.lflag != 0, {}});
                return true;
            }
            case kTablePredefinedColour: {
                const auto& c = *static_cast<const PredefinedColourStruct*>(entry);
                s.colours[code] = s.Emit("DRAUGHTING_PRE_DEFINED_COLOUR(" + Text(c.name) + ")");
                return true;
            }
            case kTableUserColour: {
                const auto& c = *static_cast<const UserColourStruct*>(entry);
                s.colours[code] = s.Emit("COLOUR_RGB(''," + Real(c.red / 255.0) + "," + Real(c.green / 255.0) + "," +
                                         Real(c.blue / 255.0) + ")");
                return true;
            }
            case kTablePredefinedLineType: {
                const auto& t = *static_cast<const PredefinedLineTypeStruct*>(entry);
                s.lineTypes[code] = s.Emit("DRAUGHTING_PRE_DEFINED_CURVE_FONT(" + Text(t.name) + ")");
                return true;
            }
            case kTableUserLineType: {
                const auto& t = *static_cast<const UserLineTypeStruct*>(entry);
                if (t.segment < 1 || t.segment > kMaxPitches || t.segment % 2 != 0)
                    throw Refused{"ピッチの個数は 2, 4, 6, 8 のどれかです"};
                std::vector<std::int64_t> patterns;
                for (int i = 0; i < t.segment; i += 2)
                    patterns.push_back(s.Emit("CURVE_STYLE_FONT_PATTERN(" + Real(t.pitch[i]) + "," + Real(t.pitch[i + 1]) + ")"));
                s.lineTypes[code] = s.Emit("CURVE_STYLE_FONT(" + Text(t.name) + "," + List(patterns) + ")");
                return true;
            }
            case kTableLineWidth: {
                const auto& w = *static_cast<const LineWidthStruct*>(entry);
                s.widths[code] = s.Emit("LENGTH_MEASURE_WITH_UNIT(POSITIVE_LENGTH_MEASURE(" + Real(w.width) + ")," +
                                        Ref(s.lengthUnit) + ")");
                return true;
            }
            case kTableTextFont: {
                const auto& f = *static_cast<const TextFontStruct*>(entry);
                s.fonts[code] = s.Emit("EXTERNALLY_DEFINED_TEXT_FONT(" + Identifier(Text(f.name)) + "," + Ref(s.source) + ")");
                return true;
            }
            default: throw Refused{"表の番号が正しくありません"};
        }
    } catch (const Refused& r) {
        error = r.text;
        return false;
    }
}

bool Ap202Writer::Assembly(int kind, const void* data, int id, std::string& error) {
    State& s = *state_;
    try {
        switch (kind) {
            case kAssemblySheet: {
                const auto& sheet = *static_cast<const SheetStruct*>(data);
                Text(sheet.name);
                if (SheetSizeName(sheet.type, sheet.orient).empty())
                    throw Refused{"用紙サイズか向きが正しくありません"};
                s.FinishAssembly();
                s.sheet = sheet;
                break;
            }
            case kAssemblySymbol: {
                const auto& symbol = *static_cast<const SfigorgStruct*>(data);
                Text(symbol.name);
                if (SymbolPrefix(symbol.flag).empty()) throw Refused{"複合図形の種類が正しくありません"};
                s.FinishAssembly();
                s.symbol = symbol;
                break;
            }
            case kAssemblyCurve: {
                const auto& curve = *static_cast<const CompositeCurveStruct*>(data);
                if (curve.flag != 0 && curve.flag != 1) throw Refused{"表示フラグが 0 でも 1 でもありません"};
                s.FinishAssembly();
                s.curve = curve;
                s.curveId = id;
                break;
            }
            default: throw Refused{"アセンブリの種類が正しくありません"};
        }
    } catch (const Refused& r) {
        error = r.text;
        return false;
    }
    s.pending = true;
    s.pendingKind = kind;
    return true;
}

std::int64_t Ap202Writer::Feature(Item item, const void* data, std::string& error) {
    State& s = *state_;
    try {
        const std::int64_t root = s.Feature(item, data);
        if (s.pendingKind == kAssemblyCurve) {
            if (s.lastGeometry == 0) throw Refused{"複合曲線の要素は線分、円弧、折れ線などの曲線です"};
            s.segments.push_back(s.lastGeometry);
        }
        if (s.listed) s.members.push_back(root);
        s.members.insert(s.members.end(), s.alsoListed.begin(), s.alsoListed.end());
        return root;
    } catch (const Refused& r) {
        error = r.text;
        return 0;
    }
}

void Ap202Writer::End() {
    State& s = *state_;
    s.FinishAssembly();
    std::vector<std::int64_t> assignments, invisible;
    for (const State::Layer& layer : s.layers) {
        assignments.push_back(s.Emit("PRESENTATION_LAYER_ASSIGNMENT(" + Str(layer.name) + ",''," + List(layer.items) + ")"));
        if (!layer.shown) invisible.push_back(assignments.back());
    }
    // After the drawing's layers, so that their codes stay their places.
    if (!s.unlayered.empty())
        assignments.push_back(s.Emit("PRESENTATION_LAYER_ASSIGNMENT(" + Str(kPlacementLayerName) + ",''," +
                                     List(s.unlayered) + ")"));
    for (const auto& [code, items] : s.codedLayers)
        assignments.push_back(
            s.Emit("PRESENTATION_LAYER_ASSIGNMENT(" + State::CodeMark(code) + ",''," + List(items) + ")"));
    invisible.insert(invisible.end(), s.hidden.begin(), s.hidden.end());
    if (!invisible.empty()) s.Emit("INVISIBILITY(" + List(invisible) + ")");
    // Short instances last: the final bytes of the file then name its largest number.
    const std::string sheet = s.sheetRevision ? Ref(s.sheetRevision) : std::string("$");
    for (std::int64_t assignment : assignments)
        s.Emit("PRESENTATION_LAYER_USAGE(" + Ref(assignment) + "," + sheet + ")");
}

}  // namespace platform::sxf
