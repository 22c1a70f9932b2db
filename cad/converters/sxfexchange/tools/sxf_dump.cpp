/*
 * Turns an SXF file into plain text, one line for each thing the reader reports, so that tests can
 * compare it as a string. DumpSxfFile registers callbacks that share one State, opens and reads
 * the file, and the callbacks append their lines while the read runs. DescribeRecord turns a
 * feature record into its line and can be used without a file. Indentation shows nesting and
 * depends on the answers the options give to the reader: a level is opened only where members or
 * end markers were asked for.
 */
#include "cad/converters/sxfexchange/tools/sxf_dump.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/text/text.h"

namespace cad::sxfexchange::dump {

namespace {

// A field may fill all its bytes without a terminating null, so the length is limited to
// kQoSxfTextSize. The quotes make empty names and blanks at the ends visible.
std::string Text(const char* field) {
    return "'" + platform::text::ToUtf8(std::string_view(field, strnlen(field, kQoSxfTextSize))) + "'";
}

std::string Int(std::int32_t v) {
    return std::to_string(v);
}

std::string Point(double x, double y) {
    return "(" + Number(x) + "," + Number(y) + ")";
}

// The count is printed as reported, even when the pointer is null: 3 with no points gives "3[]".
// Two points give "2[(0,0) (1,0)]".
std::string Points(std::int32_t count, const QoSxfPoint* points) {
    std::string s = Int(count) + "[";
    for (std::int32_t i = 0; points && i < count; ++i) s += (i ? " " : "") + Point(points[i].x, points[i].y);
    return s + "]";
}

// Unlike Points this prints no count, so a null list and an empty one both give "[]".
std::string Ids(std::int32_t count, const std::int32_t* ids) {
    std::string s = "[";
    for (std::int32_t i = 0; ids && i < count; ++i) s += (i ? "," : "") + Int(ids[i]);
    return s + "]";
}

// These four come first in the line and curve kinds as well as in dimensions, labels and balloons.
// Text, markers, symbols and hatches lack some of them and write their own.
std::string Attributes(std::int32_t layer, std::int32_t color, std::int32_t type, std::int32_t width) {
    return "layer=" + Int(layer) + " color=" + Int(color) + " type=" + Int(type) + " width=" + Int(width);
}

// A flag of 0 leaves the extension line out altogether, so its absence from the output means it is
// switched off. Otherwise the reference, start and end points follow the flag.
std::string Extension(const char* name, const QoSxfExtensionLine& e) {
    if (e.flag == 0) return "";
    return std::string(" ") + name + "=" + Int(e.flag) + ":" + Point(e.referenceX, e.referenceY) +
           Point(e.startX, e.startY) + Point(e.endX, e.endY);
}

// Reads as code/direction(x,y)*size, for example " arrow1=2/1(5,0)*3".
std::string Arrow(const char* name, const QoSxfArrow& a) {
    return std::string(" ") + name + "=" + Int(a.markCode) + "/" + Int(a.direction) + Point(a.x, a.y) + "*" +
           Number(a.size);
}

// A missing text is still reported, as " text=0", unlike an extension line, which then disappears.
// The base point is printed as column and row, the way the record holds it.
std::string DimText(const QoSxfDimText& t) {
    if (t.flag == 0) return " text=0";
    return " text=" + Int(t.flag) + ":" + Text(t.text) + Point(t.x, t.y) + " h=" + Number(t.height) +
           " w=" + Number(t.width) + " spc=" + Number(t.spacing) + " angle=" + Number(t.angle) +
           " slant=" + Number(t.slant) + " base=" + Int(t.column) + "," + Int(t.row) + " dir=" + Int(t.direction);
}

// Tells which assembly a feature came with as kind:id; "@-" marks a record that carries no
// assembly.
std::string InfoOf(const QoSxfAssemblyInfo* info) {
    return info ? " @" + Int(info->kind) + ":" + Int(info->id) : " @-";
}

// The kinds that end their report with an end marker when asked to.
bool HasEndMarker(std::int32_t kind) {
    // Must agree with the kinds for which the reader sends an end marker. A kind missing here
    // would print its pieces without indentation, and its marker would then close an outer level.
    switch (kind) {
        case kQoSxfEllipse:
        case kQoSxfEllipseArc:
        case kQoSxfPolyline:
        case kQoSxfSpline:
        case kQoSxfFigLocate:
            return true;
        // The range test relies on the numeric order of the kinds: whatever lies between
        // kQoSxfDimLinear and kQoSxfHatchTiles counts. kQoSxfDimCurve is tested by itself, so it
        // is covered wherever its number lies.
        default: return kind >= kQoSxfDimLinear && kind <= kQoSxfHatchTiles ? true : kind == kQoSxfDimCurve;
    }
}

// Handed to every callback as the user pointer. It lives on the stack of DumpSxfFile, so it is
// valid only until that function returns.
struct State {
    DumpOptions options;
    std::string out;
    int depth = 0;
    int records = 0;

    // Two blanks for each level. The cast needs a depth that is not negative, which is why each
    // decrement is guarded.
    void Line(const std::string& line) {
        out.append(static_cast<std::size_t>(depth) * 2, ' ');
        out += line;
        out += '\n';
    }
};

// Common to sheet features, curve members and symbol members; only the source letter differs. With
// end markers asked for, a polyline prints its line and raises the depth, its pieces print two
// blanks further in, and the marker lowers the depth again.
std::int32_t Feature(const char* source, QoSxfFeatureRecord* record, void* user) {
    auto& s = *static_cast<State*>(user);
    // End markers count too, so abortAfter is measured in reports and not in features.
    ++s.records;
    if (record->kind == kQoSxfEndMarker) {
        // Lowered before printing, so that "end" stands in the same column as the line that opened
        // the level.
        if (s.depth > 0) --s.depth;
        s.Line(std::string(source) + " end");
        return s.options.featureAnswer;
    }
    s.Line(std::string(source) + " " + DescribeRecord(*record, s.options.ids));
    // Checks the answer as well as the kind: without kQoSxfWantEndMarker no marker would come to
    // take the level back.
    if (HasEndMarker(record->kind) && (s.options.featureAnswer & kQoSxfWantEndMarker)) ++s.depth;
    return s.options.featureAnswer;
}

// The letters tell in the output which callback reported a record: f for the sheet, c for a curve,
// s for a symbol.
std::int32_t SheetFeature(QoSxfFeatureRecord* record, void* user) {
    return Feature("f", record, user);
}
std::int32_t CurveMember(QoSxfFeatureRecord* record, void* user) {
    return Feature("c", record, user);
}
std::int32_t SymbolMember(QoSxfFeatureRecord* record, void* user) {
    return Feature("s", record, user);
}

// Called for the start and the end of an assembly; the number in brackets is the closing flag, so
// a symbol shows as "assembly[0]" and later as "assembly[1]".
std::int32_t Assembly(QoSxfAssemblyInfo* info, void* user) {
    auto& s = *static_cast<State*>(user);
    std::string line = "assembly[" + Int(info->closing) + "] ";
    switch (info->kind) {
        case kQoSxfSheet:
            line += "sheet " + Int(info->id) + " " + Text(info->name) + " type=" + Int(info->type) +
                    " orient=" + Int(info->orientation) + " size=" + Int(info->freeWidth) + "x" + Int(info->freeHeight);
            break;
        case kQoSxfSymbol:
            line += "symbol " + Int(info->id) + " " + Text(info->name) + " type=" + Int(info->type) +
                    " class=" + Int(info->attributeClass);
            break;
        // Takes every kind that is neither sheet nor symbol, so an unknown kind would also print
        // as a curve.
        default:
            line += "curve " + Int(info->id) + " color=" + Int(info->color) + " type=" + Int(info->lineType) +
                    " width=" + Int(info->lineWidth) + " flag=" + Int(info->curveFlag);
            break;
    }
    if (info->closing) {
        // The level is taken back before the line is printed, which puts it under its opening
        // line. The guard is for closings that opened no level, such as when members were not
        // asked for.
        if (s.depth > 0) --s.depth;
        s.Line(line);
    } else {
        s.Line(line);
        // A sheet opens no level, so its features stay at the margin. Curves and symbols do so
        // only when their members were asked for.
        if (info->kind != kQoSxfSheet && (s.options.assemblyAnswer & kQoSxfWantMembers)) ++s.depth;
    }
    return s.options.assemblyAnswer;
}

// The table callbacks from here on print at the current depth and answer 0 whatever the options
// say; only the feature and assembly answers can be chosen.
std::int32_t Layer(std::int32_t id, const char* name, std::int32_t lflag, void* user) {
    static_cast<State*>(user)->Line("layer " + Int(id) + " " + Text(name) + " lflag=" + Int(lflag));
    return 0;
}

std::int32_t UserColor(std::int32_t id, std::int32_t r, std::int32_t g, std::int32_t b, void* user) {
    static_cast<State*>(user)->Line("color " + Int(id) + " " + Int(r) + "," + Int(g) + "," + Int(b));
    return 0;
}

// The pitches follow the count, so two pitches of 3 and 1.5 for a type u print as "linetype 1 'u'
// 2:3,1.5".
std::int32_t UserLineType(std::int32_t id, const char* name, std::int32_t count, const double* pitches, void* user) {
    std::string line = "linetype " + Int(id) + " " + Text(name) + " " + Int(count) + ":";
    for (std::int32_t i = 0; i < count; ++i) line += (i ? "," : "") + Number(pitches[i]);
    static_cast<State*>(user)->Line(line);
    return 0;
}

// Prints the full name beside the base name and the two sizes split from it, such as "font 2
// 'N-10-2' base='N' 10 2".
std::int32_t TextFont(std::int32_t id, const char* fullName, const char* baseName, double first, double second,
                      void* user) {
    static_cast<State*>(user)->Line("font " + Int(id) + " " + Text(fullName) + " base=" + Text(baseName) + " " +
                                    Number(first) + " " + Number(second));
    return 0;
}

std::int32_t LineWidth(std::int32_t id, double width, void* user) {
    static_cast<State*>(user)->Line("width " + Int(id) + " " + Number(width));
    return 0;
}

// A negative abortAfter never aborts, and 0 does so at the first query. With 5, the answer turns
// to 1 once five records have been reported; how many more arrive depends on when the reader asks
// next.
std::int32_t Abort(void* user) {
    const auto& s = *static_cast<State*>(user);
    return s.options.abortAfter >= 0 && s.records >= s.options.abortAfter ? 1 : 0;
}

}  // namespace

// Gives the shortest form with at most six decimals, so that expected strings stay readable and
// tiny rounding differences vanish: 0.1 + 0.2 prints as "0.3".
std::string Number(double value) {
    // Spelled out here because printf does not write these values alike everywhere, and because
    // the stripping below is meant for digits.
    if (!std::isfinite(value)) return std::isnan(value) ? "nan" : value > 0 ? "inf" : "-inf";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.6f", value);
    std::string s = buffer;
    while (!s.empty() && s.back() == '0') s.pop_back();
    // The decimal point stops the removal of zeros, so 100.000000 becomes "100." and then "100",
    // not "1".
    if (!s.empty() && s.back() == '.') s.pop_back();
    // A small negative value such as -0.0000001 is rounded to "-0.000000" and stripped to "-0"; it
    // should compare equal to zero.
    if (s == "-0") s = "0";
    return s;
}

// The kind decides which body of the record is read, so it must match the body that was filled in.
// Each case builds its own part; locates, assembly and id are added at the end for all kinds
// alike.
std::string DescribeRecord(const QoSxfFeatureRecord& r, bool ids) {
    std::string s;
    switch (r.kind) {
        case kQoSxfLine: {
            const auto& b = r.line;
            s = "LINE " + Attributes(b.layer, b.color, b.lineType, b.lineWidth) + " " + Point(b.startX, b.startY) +
                "-" + Point(b.endX, b.endY);
            break;
        }
        case kQoSxfCircle: {
            const auto& b = r.circle;
            s = "CIRCLE " + Attributes(b.layer, b.color, b.lineType, b.lineWidth) + " " +
                Point(b.centerX, b.centerY) + " r=" + Number(b.radius);
            break;
        }
        // Angles print as start..end and the direction as its raw number, so an arc that runs the
        // other way differs only in "dir=".
        case kQoSxfArc: {
            const auto& b = r.arc;
            s = "ARC " + Attributes(b.layer, b.color, b.lineType, b.lineWidth) + " " + Point(b.centerX, b.centerY) +
                " r=" + Number(b.radius) + " dir=" + Int(b.direction) + " " + Number(b.startAngle) + ".." +
                Number(b.endAngle);
            break;
        }
        case kQoSxfEllipse: {
            const auto& b = r.ellipse;
            s = "ELLIPSE " + Attributes(b.layer, b.color, b.lineType, b.lineWidth) + " " +
                Point(b.centerX, b.centerY) + " r=" + Number(b.radiusX) + "," + Number(b.radiusY) +
                " rot=" + Number(b.rotation);
            break;
        }
        case kQoSxfEllipseArc: {
            const auto& b = r.ellipseArc;
            s = "ELLIPSE_ARC " + Attributes(b.layer, b.color, b.lineType, b.lineWidth) + " " +
                Point(b.centerX, b.centerY) + " r=" + Number(b.radiusX) + "," + Number(b.radiusY) +
                " rot=" + Number(b.rotation) + " dir=" + Int(b.direction) + " " + Number(b.startAngle) + ".." +
                Number(b.endAngle);
            break;
        }
        case kQoSxfPolyline: {
            const auto& b = r.polyline;
            s = "POLYLINE " + Attributes(b.layer, b.color, b.lineType, b.lineWidth) + " " + Points(b.count, b.points);
            break;
        }
        // Base column, row and direction are shown as the record holds them, not as the 1 to 9
        // base point and the direction of the TEXT struct.
        case kQoSxfText: {
            const auto& b = r.text;
            s = "TEXT layer=" + Int(b.layer) + " color=" + Int(b.color) + " font=" + Int(b.font) + " " +
                Text(b.text) + Point(b.x, b.y) + " h=" + Number(b.height) + " w=" + Number(b.width) +
                " spc=" + Number(b.spacing) + " angle=" + Number(b.angle) + " slant=" + Number(b.slant) +
                " base=" + Int(b.column) + "," + Int(b.row) + " dir=" + Int(b.direction);
            break;
        }
        case kQoSxfPointMarker: {
            const auto& b = r.pointMarker;
            s = "POINT_MARKER layer=" + Int(b.layer) + " color=" + Int(b.color) + " code=" + Int(b.markerCode) +
                " " + Point(b.x, b.y) + " rot=" + Number(b.rotation) + " scale=" + Number(b.scale);
            break;
        }
        case kQoSxfSpline: {
            const auto& b = r.spline;
            s = "SPLINE " + Attributes(b.layer, b.color, b.lineType, b.lineWidth) + " close=" + Int(b.openClose) +
                " " + Points(b.count, b.points);
            break;
        }
        case kQoSxfSymbolDefined: {
            const auto& b = r.symbolDefined;
            s = "EXTERNALLY_DEFINED_SYMBOL layer=" + Int(b.layer) + " color=" + Int(b.color) +
                " flag=" + Int(b.colorFlag) + " " + Text(b.name) + Point(b.x, b.y) + " angle=" + Number(b.angle) +
                " scale=" + Number(b.scale);
            break;
        }
        case kQoSxfDimLinear: {
            const auto& b = r.dimLinear;
            s = "LINEAR_DIMENSION " + Attributes(b.layer, b.color, b.lineType, b.lineWidth) + " font=" +
                Int(b.font) + " " + Point(b.startX, b.startY) + "-" + Point(b.endX, b.endY) +
                Extension("ext1", b.extension1) + Extension("ext2", b.extension2) + Arrow("arrow1", b.arrow1) +
                Arrow("arrow2", b.arrow2) + DimText(b.text);
            break;
        }
        // Both kinds use the dimAngular body and differ only in the word at the start of the line.
        case kQoSxfDimAngular:
        case kQoSxfDimCurve: {
            const auto& b = r.dimAngular;
            s = std::string(r.kind == kQoSxfDimAngular ? "ANGULAR_DIMENSION " : "CURVE_DIMENSION ") +
                Attributes(b.layer, b.color, b.lineType, b.lineWidth) + " font=" + Int(b.font) + " " +
                Point(b.centerX, b.centerY) + " r=" + Number(b.radius) + " " + Number(b.startAngle) + ".." +
                Number(b.endAngle) + Extension("ext1", b.extension1) + Extension("ext2", b.extension2) +
                Arrow("arrow1", b.arrow1) + Arrow("arrow2", b.arrow2) + DimText(b.text);
            break;
        }
        case kQoSxfDimRadius: {
            const auto& b = r.dimRadius;
            s = "RADIUS_DIMENSION " + Attributes(b.layer, b.color, b.lineType, b.lineWidth) + " font=" +
                Int(b.font) + " " + Point(b.startX, b.startY) + "-" + Point(b.endX, b.endY) +
                Arrow("arrow", b.arrow) + DimText(b.text);
            break;
        }
        case kQoSxfDimDiameter: {
            const auto& b = r.dimDiameter;
            s = "DIAMETER_DIMENSION " + Attributes(b.layer, b.color, b.lineType, b.lineWidth) + " font=" +
                Int(b.font) + " " + Point(b.startX, b.startY) + "-" + Point(b.endX, b.endY) +
                Arrow("arrow1", b.arrow1) + Arrow("arrow2", b.arrow2) + DimText(b.text);
            break;
        }
        case kQoSxfLabel: {
            const auto& b = r.label;
            s = "LABEL " + Attributes(b.layer, b.color, b.lineType, b.lineWidth) + " font=" + Int(b.font) + " " +
                Points(b.count, b.vertices) + " arrow=" + Int(b.arrowCode) + "*" + Number(b.arrowSize) +
                DimText(b.text);
            break;
        }
        // The vertices belong to the leader; the circle with the text is printed apart from them
        // as "circle=(x,y)r" and its radius.
        case kQoSxfBalloon: {
            const auto& b = r.balloon;
            s = "BALLOON " + Attributes(b.layer, b.color, b.lineType, b.lineWidth) + " font=" + Int(b.font) + " " +
                Points(b.count, b.vertices) + " circle=" + Point(b.centerX, b.centerY) + "r" + Number(b.radius) +
                " arrow=" + Int(b.arrowCode) + "*" + Number(b.arrowSize) + DimText(b.text);
            break;
        }
        // Boundaries appear as ids only. To see their geometry, look up the curve assembly with
        // that id elsewhere in the dump.
        case kQoSxfHatchDefined: {
            const auto& b = r.hatchDefined;
            s = "EXTERNALLY_DEFINED_HATCH layer=" + Int(b.layer) + " " + Text(b.name) + " outer=" + Int(b.outerId) +
                " inner=" + Ids(b.innerCount, b.innerIds);
            break;
        }
        case kQoSxfHatchFill: {
            const auto& b = r.hatchFill;
            s = "FILL_AREA_STYLE_COLOUR layer=" + Int(b.layer) + " color=" + Int(b.color) +
                " outer=" + Int(b.outerId) + " inner=" + Ids(b.innerCount, b.innerIds);
            break;
        }
        case kQoSxfHatchUser: {
            const auto& b = r.hatchUser;
            s = "FILL_AREA_STYLE_HATCHING layer=" + Int(b.layer) + " sets=" + Int(b.count);
            // Limited by the array size as well as by the count, since the record has room for
            // kQoSxfHatchSets sets only. "sets=" above still shows the count as reported, so a
            // count that is too large can be seen.
            for (int i = 0; i < kQoSxfHatchSets && i < b.count; ++i) {
                s += " [" + Int(b.colors[i]) + "," + Int(b.lineTypes[i]) + "," + Int(b.lineWidths[i]) + " " +
                     Point(b.starts[i].x, b.starts[i].y) + " spc=" + Number(b.spacings[i]) +
                     " angle=" + Number(b.angles[i]) + "]";
            }
            s += " outer=" + Int(b.outerId) + " inner=" + Ids(b.innerCount, b.innerIds);
            break;
        }
        // The two repeat vectors are printed as length@angle, so "v1=10@0 v2=5@90" is a grid of 10
        // by 5 along the axes.
        case kQoSxfHatchTiles: {
            const auto& b = r.hatchTiles;
            s = "FILL_AREA_STYLE_TILES layer=" + Int(b.layer) + " color=" + Int(b.color) + "/" + Int(b.tileColor) +
                " " + Text(b.name) + Point(b.originX, b.originY) + " v1=" + Number(b.repeat1Length) + "@" +
                Number(b.repeat1Angle) + " v2=" + Number(b.repeat2Length) + "@" + Number(b.repeat2Angle) +
                " scale=" + Number(b.scaleX) + "," + Number(b.scaleY) + " rot=" + Number(b.rotation) +
                " outer=" + Int(b.outerId) + " inner=" + Ids(b.innerCount, b.innerIds);
            break;
        }
        case kQoSxfFigLocate: {
            const auto& b = r.figLocate;
            s = "SFIG_LOCATE layer=" + Int(b.layer) + " " + Text(b.name) + Point(b.x, b.y) +
                " angle=" + Number(b.angle) + " scale=" + Number(b.scaleX) + "," + Number(b.scaleY) +
                " type=" + Int(b.symbolType);
            break;
        }
        // The fields have no labels, so their order is the only key to them; changing it breaks
        // comparisons with stored text.
        case kQoSxfTitleAttr: {
            const auto& b = r.titleAttr;
            s = "ATTRIBUTE " + Text(b.projectName) + " " + Text(b.contractName) + " " + Text(b.contractType) + " " +
                Text(b.drawingName) + " " + Text(b.drawingNumber) + " " + Text(b.drawingType) + " " +
                Text(b.drawingScale) + " " + Int(b.year) + "-" + Int(b.month) + "-" + Int(b.day) + " " +
                Text(b.contractor) + " " + Text(b.owner);
            break;
        }
        case kQoSxfClothoid: {
            const auto& b = r.clothoid;
            s = "CLOTHOID " + Attributes(b.layer, b.color, b.lineType, b.lineWidth) + " " + Point(b.baseX, b.baseY) +
                " a=" + Number(b.parameter) + " dir=" + Int(b.direction) + " angle=" + Number(b.angle) + " " +
                Number(b.startLength) + ".." + Number(b.endLength);
            break;
        }
        // An unknown kind is printed by number instead of being dropped, so it still shows up in a
        // comparison.
        default: s = "kind " + Int(r.kind); break;
    }
    // Printed only when the record went through placements. One at (10,0), turned by 90 at scale
    // 1, gives " locates=[(10,0)90*1,1]"; several are separated by blanks, in the order of the
    // array.
    if (r.locateCount > 0) {
        s += " locates=[";
        for (std::int32_t i = 0; r.locates && i < r.locateCount; ++i) {
            const QoSxfLocate& l = r.locates[i];
            s += (i ? " " : "") + Point(l.x, l.y) + Number(l.angle) + "*" + Number(l.sx) + "," + Number(l.sy);
        }
        s += "]";
    }
    // Present on every line, even without an assembly, so the tail of a line keeps its form.
    s += InfoOf(r.assemblyInfo);
    // Left out unless asked for, so that expected text need not depend on how features are
    // numbered.
    if (ids) s += " #" + Int(r.id);
    return s;
}

// Returns the text even when the read fails, because the last line carries the result of the read.
std::string DumpSxfFile(const std::string& path, const DumpOptions& options) {
    State state;
    state.options = options;
    // Zeroed first, so that callbacks and options not set below are null or 0 instead of random.
    QoSxfOpenInfo info{};
    // Each callback has its own user pointer, and all of them get the same State. A callback
    // registered without it would be cast from null and crash at the first report.
    info.layerCallback = Layer;
    info.layerUser = &state;
    info.userColorCallback = UserColor;
    info.userColorUser = &state;
    info.userLineTypeCallback = UserLineType;
    info.userLineTypeUser = &state;
    info.textFontCallback = TextFont;
    info.textFontUser = &state;
    info.lineWidthCallback = LineWidth;
    info.lineWidthUser = &state;
    info.sheetFeatureCallback = SheetFeature;
    info.sheetFeatureUser = &state;
    info.assemblyCallback = Assembly;
    info.assemblyUser = &state;
    info.curveMemberCallback = CurveMember;
    info.curveMemberUser = &state;
    info.symbolMemberCallback = SymbolMember;
    info.symbolMemberUser = &state;
    info.abortQuery = Abort;
    info.abortUser = &state;
    // Mode 1 forces the SFC reader and 2 the P21 reader; any other value leaves the choice to
    // qoSXFOpenFile.
    const std::int32_t opened = options.mode == 1   ? qoSXFOpenFileSfc('r', path.c_str(), &info)
                                : options.mode == 2 ? qoSXFOpenFileP21('r', path.c_str(), &info)
                                                    : qoSXFOpenFile('r', path.c_str(), &info);
    // Nothing has been read, so the whole answer is this fixed line; anything a callback may have
    // printed is dropped.
    if (!opened) return "open 0\n";
    const std::int32_t read = qoSXFReadFile();
    // An aborted or failed read can stop inside an open level. Without the reset the summary would
    // be indented by whatever depth was left.
    state.depth = 0;
    state.Line("read " + Int(read) + " features " + Int(qoSXFGetFeatureCount()));
    return state.out;
}

}  // namespace cad::sxfexchange::dump
