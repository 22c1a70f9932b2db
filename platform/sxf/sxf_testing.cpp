/*
 * Supplies drawings and readable listings for checking an SxfLibrary. WriteSampleDrawing sends a
 * fixed drawing through the library and notes each call with its result; ReadWholeFile pulls a
 * drawing back in the order tables, curves, symbols, sheets, into the same kind of list. ItemLines
 * turns either list into text, so that the two can be compared line by line. ScaledDrawing works
 * on the Part 21 text alone, without the library: it multiplies the drawn instances, keeps the
 * shared ones single and rewrites the references between them.
 */
#include "platform/sxf/sxf_testing.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <set>

#include "platform/sxf/struct_helpers.h"
#include "platform/sxf/struct_text.h"
#include "platform/sxf/sxf_structs.h"

namespace platform::sxf::testing {

namespace {

// Clears the whole field first, so that a shorter text set into a reused struct leaves no tail of
// the longer one, and copies at most kTextSize - 1 bytes, so that a terminator always remains.
void SetText(char* field, const std::string& text) {
    std::memset(field, 0, kTextSize);
    std::memcpy(field, text.data(), std::min<std::size_t>(text.size(), kTextSize - 1));
}

// Fills in one fixed style, so that callers choose just the string and its position.
TextBlock MakeTextBlock(const std::string& text, double x, double y) {
    TextBlock t{};
    t.flag = 1;
    t.font = 1;
    SetText(t.str, text);
    t.text_x = x;
    t.text_y = y;
    t.height = 3.5;
    t.width = 3.0;
    t.spc = 0.5;
    t.angle = 330.0;
    t.slant = 0.0;
    t.b_pnt = 2;
    t.direct = 1;
    return t;
}

// Passes each call on to the library and then records what was passed and what came back. A
// failing result is recorded like any other and does not stop the writing. The Find functions are
// dereferenced directly, so the table, kind or feature name has to be a known one.
class Writer {
public:
    explicit Writer(SxfLibrary& library) : library_(library) {}
    std::vector<WrittenItem> items;

    int Table(int table, const void* entry) {
        const int result = library_.WriteTable(table, entry);
        items.push_back({ItemCategory::Table, table, "", DescribeItem(FindTable(table)->item, entry), result});
        return result;
    }
    int Assembly(int kind, const void* data) {
        const int result = library_.WriteAssemblyName(kind, data);
        items.push_back(
            {ItemCategory::Assembly, kind, "", DescribeItem(FindAssembly(kind)->item, data), result});
        return result;
    }
    int Feature(const char* name, const void* data) {
        const int result = library_.WriteNextFeature(name, data);
        items.push_back({ItemCategory::Feature, 0, name, DescribeItem(FindFeature(name)->item, data), result});
        return result;
    }

private:
    SxfLibrary& library_;
};

}  // namespace

// The order matters: tables come first because features refer to their codes, curves come before
// the hatches that need their ids, and symbols come before the sheet that places them. Each
// feature goes out after the assembly it is meant for. The structs are reused between calls, so a
// field keeps its last value until it is set again.
std::vector<WrittenItem> WriteSampleDrawing(SxfLibrary& library) {
    Writer w(library);
    // Tables.
    LayerStruct layer{};
    SetText(layer.name, "外枠");
    layer.lflag = 1;
    w.Table(kTableLayer, &layer);
    // In Shift_JIS the second byte of both characters is 5C, the code of the backslash, so a
    // writer that escapes byte by byte would damage this name.
    SetText(layer.name, "表ソ");
    layer.lflag = 0;
    w.Table(kTableLayer, &layer);
    // By the numbering of TableCodes red and white take 2 and 8, their places in the fixed list,
    // and the user colour after them takes 17.
    for (const char* name : {"red", "white"}) {
        PredefinedColourStruct colour{};
        SetText(colour.name, name);
        w.Table(kTablePredefinedColour, &colour);
    }
    const UserColourStruct user{10, 20, 255};
    w.Table(kTableUserColour, &user);
    for (const char* name : {"continuous", "chain"}) {
        PredefinedLineTypeStruct type{};
        SetText(type.name, name);
        w.Table(kTablePredefinedLineType, &type);
    }
    UserLineTypeStruct dash{};
    SetText(dash.name, "my dash");
    // The count of pitches in use; it has to match the four values set below.
    dash.segment = 4;
    dash.pitch[0] = 6.0;
    dash.pitch[1] = 1.5;
    dash.pitch[2] = 0.25;
    dash.pitch[3] = 1.5;
    w.Table(kTableUserLineType, &dash);
    // By the numbering of TableCodes these widths take 1, 6 and 10: two predefined places and the
    // first user width.
    for (double width : {0.13, 0.7, 0.3}) {
        const LineWidthStruct lw{width};
        w.Table(kTableLineWidth, &lw);
    }
    for (const char* name : {"ＭＳ ゴシック", "font-10-2"}) {
        TextFontStruct font{};
        SetText(font.name, name);
        w.Table(kTableTextFont, &font);
    }

    // Two composite curves.
    const CompositeCurveStruct curve1{2, 1, 1, 1};
    // The id is kept because the hatches near the end name this curve as their outline.
    const int curveA = w.Assembly(kAssemblyCurve, &curve1);
    const LineStruct edge1{1, 2, 1, 1, 0.0, 0.0, 100.0, 0.0};
    w.Feature("LINE", &edge1);
    // Centre (100, 50), radius 50, from 270 to 90 degrees: it starts at (100, 0), where the line
    // ends, and stops at (100, 100), where the polyline begins. The polyline runs back to (0, 0),
    // so the three pieces close the outline.
    const ArcStruct bend{1, 2, 1, 1, 100.0, 50.0, 50.0, 0, 270.0, 90.0};
    w.Feature("ARC", &bend);
    PolylineStruct back{};
    back.layer = 1;
    back.color = 2;
    back.type = 1;
    back.line_width = 1;
    // Set by hand for the three pairs added below; change both together.
    back.number = 3;
    for (auto [x, y] : {std::pair{100.0, 100.0}, {50.0, 100.0}, {0.0, 0.0}})
        AddXYArray("POLYLINE", x, y, &back);
    w.Feature("POLYLINE", &back);
    const CompositeCurveStruct curve2{3, 2, 2, 0};
    const int curveB = w.Assembly(kAssemblyCurve, &curve2);
    // Centre (50, 50) with radius 10 lies wholly inside the first curve, so this curve can serve
    // as the inner contour of its hatches.
    const CircleStruct hole{1, 3, 2, 2, 50.0, 50.0, 10.0};
    w.Feature("CIRCLE", &hole);

    // Symbols: a part figure and two attribute groups.
    SfigorgStruct symbol{};
    SetText(symbol.name, "部品");
    symbol.flag = 4;
    w.Assembly(kAssemblySymbol, &symbol);
    const LineStruct tick{1, 1, 2, 2, -1.0, 0.0, 1.0, 0.0};
    w.Feature("LINE", &tick);
    TextStruct label{};
    label.layer = 2;
    label.color = 1;
    label.font = 2;
    // Mixes characters whose second Shift_JIS byte equals a backslash with a real backslash at the
    // end of the string.
    SetText(label.str, "表示ソフト\\");
    label.text_x = 1.25;
    label.text_y = -2.5;
    label.height = 2.5;
    label.width = 2.0;
    label.spc = 0.25;
    label.angle = 90.0;
    label.slant = 15.0;
    label.b_pnt = 5;
    label.direct = 2;
    w.Feature("TEXT", &label);
    // A symbol that places the first one inside itself.
    SetText(symbol.name, "外側");
    w.Assembly(kAssemblySymbol, &symbol);
    SfigLocateStruct inner{};
    inner.layer = 1;
    // Has to be spelled exactly like the symbol written above, since the name is what ties a
    // placement to its figure.
    SetText(inner.name, "部品");
    inner.x = 5.0;
    inner.y = 5.0;
    inner.angle = 45.0;
    inner.ratio_x = 0.5;
    inner.ratio_y = 0.5;
    w.Feature("SFIG_LOCATE", &inner);
    const CircleStruct rim{1, 1, 1, 1, 0.0, 0.0, 12.5};
    w.Feature("CIRCLE", &rim);
    SetText(symbol.name, "$$ATRF$$10$$D0PL001Z.SAF");
    // This flag also holds for the next symbol, which changes the name alone.
    symbol.flag = 3;
    w.Assembly(kAssemblySymbol, &symbol);
    const PointMarkerStruct mark{1, 4, 5.5, 6.5, 3, 45.0, 2.0};
    w.Feature("POINT_MARKER", &mark);
    SetText(symbol.name, "$$ATRU$$1$$画像$$画像$$RASTER01.TIF");
    w.Assembly(kAssemblySymbol, &symbol);

    // The sheet with every feature type.
    SheetStruct sheet{};
    SetText(sheet.name, "図面");
    sheet.type = 9;
    sheet.orient = 1;
    sheet.x = 841;
    sheet.y = 594;
    w.Assembly(kAssemblySheet, &sheet);
    // The marker, the circle and the polyline go out a second time here with unchanged fields, so
    // the same description appears both inside an assembly and on the sheet.
    w.Feature("POINT_MARKER", &mark);
    // Fractions such as 0.125 and .875 are exact in binary, so a changed digit after a round trip
    // comes from the formatting or parsing and not from the double.
    const LineStruct line{1, 1, 1, 1, 0.125, -0.5, 1234567.875, 42.0};
    w.Feature("LINE", &line);
    w.Feature("CIRCLE", &hole);
    const ArcStruct arc{2, 3, 1, 4, 10.0, 20.0, 5.0, 1, 0.0, 359.5};
    w.Feature("ARC", &arc);
    const EllipseStruct ellipse{1, 1, 1, 1, 0.0, 0.0, 20.0, 10.0, 30.0};
    w.Feature("ELLIPSE", &ellipse);
    const EllipseArcStruct ellipseArc{1, 1, 1, 1, 5.0, 5.0, 8.0, 4.0, 1, 45.0, 10.0, 200.0};
    w.Feature("ELLIPSE_ARC", &ellipseArc);
    w.Feature("POLYLINE", &back);
    TextStruct longText = label;
    SetText(longText.str, std::string(128 * 2, ' '));
    std::string table;
    // 128 of these characters make 256 bytes in Shift_JIS and 384 in UTF-8; SetText keeps what
    // fits in the field.
    for (int i = 0; i < 128; ++i) table += "表";
    SetText(longText.str, table);
    longText.b_pnt = 9;
    longText.direct = 1;
    w.Feature("TEXT", &longText);
    // An empty string with the position, size and font of the label, so nothing but the text
    // differs from it.
    TextStruct empty = label;
    SetText(empty.str, "");
    w.Feature("TEXT", &empty);
    SplineStruct spline{};
    spline.layer = 1;
    spline.color = 1;
    spline.type = 1;
    spline.line_width = 1;
    spline.open_close = 1;
    spline.number = 4;
    for (auto [x, y] : {std::pair{0.0, 0.0}, {1.0, 2.0}, {3.0, 2.0}, {4.0, 0.0}})
        AddXYArray("SPLINE", x, y, &spline);
    w.Feature("SPLINE", &spline);
    const ClothoidStruct clothoid{1, 1, 1, 1, 10.0, 10.0, 60.0, 1, 170.0, 0.0, 45.5};
    w.Feature("CLOTHOID", &clothoid);
    SfigLocateStruct locate{};
    locate.layer = 1;
    SetText(locate.name, "部品");
    locate.x = 100.0;
    locate.y = 50.0;
    locate.angle = 30.0;
    locate.ratio_x = 2.0;
    locate.ratio_y = 2.0;
    w.Feature("SFIG_LOCATE", &locate);
    // Just the name and x change; y, the 30 degree angle and the ratios of 2 carry over from the
    // placement before.
    SetText(locate.name, "外側");
    locate.x = 300.0;
    w.Feature("SFIG_LOCATE", &locate);
    SetText(locate.name, "$$ATRF$$10$$D0PL001Z.SAF");
    // Angle and ratios go back to neutral for the last two placements, while x = 300 and y = 50
    // remain.
    locate.angle = 0.0;
    locate.ratio_x = locate.ratio_y = 1.0;
    w.Feature("SFIG_LOCATE", &locate);
    SetText(locate.name, "$$ATRU$$1$$画像$$画像$$RASTER01.TIF");
    w.Feature("SFIG_LOCATE", &locate);
    ExternallyDefinedSymbolStruct outside{};
    outside.layer = 1;
    outside.color_flag = 1;
    outside.color = 3;
    SetText(outside.name, "north arrow");
    outside.start_x = 700.0;
    outside.start_y = 500.0;
    outside.rotate_angle = 12.5;
    outside.scale = 1.5;
    w.Feature("EXTERNALLY_DEFINED_SYMBOL", &outside);

    LinearDimStruct linear{};
    linear.layer = 1;
    linear.color = 1;
    linear.type = 1;
    linear.line_width = 1;
    linear.sun_x1 = 0.0;
    linear.sun_y1 = -10.0;
    linear.sun_x2 = 100.0;
    linear.sun_y2 = -10.0;
    linear.ho1 = {1, 0.0, 0.0, 0.0, -2.0, 0.0, -12.0};
    linear.ho2 = {2, 100.0, 0.0, 100.0, -2.0, 100.0, -12.0};
    linear.arr1 = {9, 2, 0.0, -10.0, 1.0};
    linear.arr2 = {9, 2, 100.0, -10.0, 1.0};
    linear.text = MakeTextBlock("100", 45.0, -9.0);
    w.Feature("LINEAR_DIMENSION", &linear);
    AngularDimStruct angular{};
    angular.layer = 1;
    angular.color = 2;
    angular.type = 1;
    angular.line_width = 1;
    angular.center_x = 10.0;
    angular.center_y = 10.0;
    angular.radius = 30.0;
    // The span from 270 to 350 degrees is the 80 degrees of the text. On the radius of 30 around
    // (10, 10) the ends fall at (10, -20) and about (39.5, 4.8), where the two arrows stand.
    angular.angle0 = 270.0;
    angular.angle1 = 350.0;
    angular.ho1 = {1, 10.0, 10.0, 10.0, -15.0, 10.0, -22.0};
    angular.arr1 = {1, 1, 10.0, -20.0, 1.0};
    angular.arr2 = {1, 1, 39.5, 4.8, 1.0};
    angular.text = MakeTextBlock("80°", 30.0, -10.0);
    w.Feature("ANGULAR_DIMENSION", &angular);
    // The same geometry read as an arc length: 30 times 80 degrees in radians is about 41.9, which
    // is the new text.
    AngularDimStruct curveDim = angular;
    curveDim.text = MakeTextBlock("41.9", 31.0, -11.0);
    w.Feature("CURVE_DIMENSION", &curveDim);
    RadiusDimStruct radius{};
    radius.layer = 1;
    radius.color = 1;
    radius.type = 1;
    radius.line_width = 1;
    radius.sun_x1 = 50.0;
    radius.sun_y1 = 50.0;
    radius.sun_x2 = 60.0;
    radius.sun_y2 = 50.0;
    radius.arr = {3, 1, 60.0, 50.0, 1.0};
    radius.text = MakeTextBlock("R10", 55.0, 51.0);
    w.Feature("RADIUS_DIMENSION", &radius);
    DiameterDimStruct diameter{};
    diameter.layer = 1;
    diameter.color = 1;
    diameter.type = 1;
    diameter.line_width = 1;
    diameter.sun_x1 = 40.0;
    diameter.sun_y1 = 50.0;
    diameter.sun_x2 = 60.0;
    diameter.sun_y2 = 50.0;
    diameter.arr1 = {3, 1, 40.0, 50.0, 1.0};
    diameter.arr2 = {3, 1, 60.0, 50.0, 1.0};
    diameter.text = TextBlock{};  // no text: the fields stand as zeros
    w.Feature("DIAMETER_DIMENSION", &diameter);
    LabelStruct leader{};
    leader.layer = 1;
    leader.color = 1;
    leader.type = 1;
    leader.line_width = 1;
    // Must equal the number of AddXYArray calls for the leader; the balloon below follows the same
    // pattern.
    leader.vertex_number = 2;
    AddXYArray("LABEL", 0.0, 0.0, &leader);
    AddXYArray("LABEL", 10.0, 10.0, &leader);
    const LabelBlock labelBlock{1, 1.0, MakeTextBlock("注記ソ", 11.0, 10.0)};
    SetLabel2(&labelBlock, &leader);
    w.Feature("LABEL", &leader);
    BalloonStruct balloon{};
    balloon.layer = 1;
    balloon.color = 1;
    balloon.type = 1;
    balloon.line_width = 1;
    balloon.vertex_number = 2;
    AddXYArray("BALLOON", 0.0, 0.0, &balloon);
    AddXYArray("BALLOON", 20.0, 20.0, &balloon);
    const BalloonBlock balloonBlock{25.0, 25.0, 5.0, 2, 0.5, MakeTextBlock("1", 25.0, 25.0)};
    SetBalloon2(&balloonBlock, &balloon);
    w.Feature("BALLOON", &balloon);

    ExternallyDefinedHatchStruct area{};
    area.layer = 2;
    SetText(area.name, "Area_control");
    // Uses the ids the library returned for the curves, so those writes must have happened before
    // this one.
    area.out_id = curveA;
    area.number = 1;
    AddIDArray("EXTERNALLY_DEFINED_HATCH", curveB, &area);
    w.Feature("EXTERNALLY_DEFINED_HATCH", &area);
    FillAreaStyleColourStruct fill{};
    fill.layer = 2;
    fill.color = 5;
    fill.out_id = curveA;
    w.Feature("FILL_AREA_STYLE_COLOUR", &fill);
    FillAreaStyleHatchingStruct hatching{};
    hatching.layer = 2;
    // The number of entries used in the parallel hatch_ arrays: index 0 describes the first line
    // pattern and index 1 the second, so a further pattern needs a value in each array.
    hatching.hatch_number = 2;
    hatching.hatch_color[0] = 1;
    hatching.hatch_type[0] = 1;
    hatching.hatch_line_width[0] = 1;
    hatching.hatch_start_x[0] = 0.0;
    hatching.hatch_start_y[0] = 0.0;
    hatching.hatch_spacing[0] = 2.5;
    hatching.hatch_angle[0] = 45.0;
    hatching.hatch_color[1] = 2;
    hatching.hatch_type[1] = 2;
    hatching.hatch_line_width[1] = 3;
    hatching.hatch_start_x[1] = 1.0;
    hatching.hatch_start_y[1] = 1.0;
    hatching.hatch_spacing[1] = 5.0;
    hatching.hatch_angle[1] = 135.0;
    hatching.out_id = curveA;
    hatching.number = 1;
    hatching.in_id = {curveB};
    w.Feature("FILL_AREA_STYLE_HATCHING", &hatching);
    FillAreaStyleTilesStruct tiles{};
    tiles.layer = 2;
    SetText(tiles.name, "sxf_hatch_style_7_symbol");
    tiles.hatch_color = 4;
    tiles.hatch_pattern_x = 1.0;
    tiles.hatch_pattern_y = 2.0;
    tiles.hatch_pattern_vector1 = 10.0;
    tiles.hatch_pattern_vector1_angle = 0.0;
    tiles.hatch_pattern_vector2 = 10.0;
    tiles.hatch_pattern_vector2_angle = 90.0;
    tiles.hatch_pattern_scale_x = 1.0;
    tiles.hatch_pattern_scale_y = 1.0;
    tiles.hatch_pattern_angle = 0.0;
    // Here the circle, elsewhere the inner contour, is itself the outline.
    tiles.out_id = curveB;
    w.Feature("FILL_AREA_STYLE_TILES", &tiles);
    AttributeStruct title{};
    SetText(title.p_name, "事業");
    SetText(title.c_name, "工事");
    SetText(title.c_type, "契約");
    SetText(title.d_name, "図面");
    SetText(title.d_no, "No.1");
    SetText(title.d_type, "平面図");
    SetText(title.d_scale, "1:100");
    title.d_year = 2026;
    title.d_month = 12;
    title.d_day = 28;
    // Part 21 delimits strings with apostrophes and doubles those inside, so these two have to be
    // doubled in the file and single again after reading.
    SetText(title.c_contractor, "受注'会社'");
    SetText(title.c_owner, "");
    w.Feature("ATTRIBUTE", &title);
    // items is a member of w, not a local variable, so a plain return would copy the vector.
    return std::move(w.items);
}

// Errors become entries of the list, with the message in place of the fields and the negative or
// zero result beside it, and reading goes on after them. Each struct is described before it is
// given back for deletion.
std::vector<WrittenItem> ReadWholeFile(SxfLibrary& library) {
    std::vector<WrittenItem> items;
    // Has to run directly after the failing call, before another call can add messages of its own.
    auto failure = [&](ItemCategory category, int number, int result) {
        char text[kMessageTextSize] = {};
        int code = 0;
        library.PopMsg(nullptr, &code, text);
        items.push_back({category, number, "", text, result});
    };
    for (int table = 1; table <= 7; ++table) {
        const Item item = FindTable(table)->item;
        // Nothing but end leaves this loop, so ReadTable has to set it for an empty or failing
        // table too.
        for (int end = 0; !end;) {
            void* entry = MakeItemStruct(item);
            const int result = library.ReadTable(table, entry, &end);
            if (result > 0) {
                items.push_back({ItemCategory::Table, table, "", DescribeItem(item, entry), result});
            } else if (result > kNoTableEntry - 8 && result < kNoTableEntry) {
                // The table has no (further) entry.
            } else {
                failure(ItemCategory::Table, table, result);
            }
            DeleteItemStruct(item, entry);
        }
    }
    for (int kind : {kAssemblyCurve, kAssemblySymbol, kAssemblySheet}) {
        const Item item = FindAssembly(kind)->item;
        for (int end = 0; !end;) {
            void* data = nullptr;
            const int id = library.ReadAssemblyName(kind, &data, &end);
            // Tested ahead of the error case, so that the plain end of the assemblies is not
            // listed as a failure. The feature loop does the same.
            if (id == kNoFurtherAssembly) break;
            if (id < 0) {
                failure(ItemCategory::Assembly, kind, id);
                // Without an assembly no features are read; the loop goes on to the next one
                // unless end was set.
                continue;
            }
            items.push_back({ItemCategory::Assembly, kind, "", DescribeItem(item, data), id});
            library.DeleteAssembly(kind, data);
            // Reads the features of the assembly just named until last is set or none is left, so
            // this must finish before the next ReadAssemblyName.
            for (int last = 0; !last;) {
                char name[kFeatureNameSize] = {};
                void* feature = nullptr;
                const int fid = library.ReadNextFeature(name, &feature, &last);
                if (fid == kNoFurtherFeature) break;
                if (fid < 0) {
                    failure(ItemCategory::Feature, 0, fid);
                    continue;
                }
                items.push_back({ItemCategory::Feature, 0, name,
                                 DescribeItem(FindFeature(name)->item, feature), fid});
                library.DeleteFeature(name, feature);
            }
        }
    }
    return items;
}

// The result is left out of the text, so two lists that differ in nothing but returned codes or
// ids give equal lines.
std::string ItemLines(const std::vector<WrittenItem>& items) {
    std::string out;
    for (const WrittenItem& item : items) {
        switch (item.category) {
            case ItemCategory::Table: out += "table " + std::to_string(item.number); break;
            case ItemCategory::Assembly: out += "assembly " + std::to_string(item.number); break;
            case ItemCategory::Feature: out += item.name; break;
        }
        out += " " + item.fields + "\n";
    }
    return out;
}

namespace {

// The instance numbers a body refers to, with where each "#" stands and ends.
struct RefAt {
    std::size_t from, to;
    std::int64_t id;
};

// For "(#12,#7)" this gives 12 at [1, 4) and 7 at [5, 7). A "#" without a digit after it is passed
// over. The positions let callers replace the numbers and copy the text between them untouched.
std::vector<RefAt> RefsOf(std::string_view body) {
    std::vector<RefAt> refs;
    for (std::size_t k = 0; k < body.size(); ++k) {
        if (body[k] != '#' || k + 1 >= body.size() || body[k + 1] < '0' || body[k + 1] > '9') continue;
        std::size_t end = k + 1;
        std::int64_t id = 0;
        for (; end < body.size() && body[end] >= '0' && body[end] <= '9'; ++end) id = id * 10 + (body[end] - '0');
        refs.push_back({k, end, id});
        // The loop's own increment then lands on the first character after the number.
        k = end - 1;
    }
    return refs;
}

// The first "(#a,#b,...)" of a body, as [from, to) with its references; false for none.
bool ListPart(std::string_view body, std::size_t& from, std::size_t& to, std::vector<std::int64_t>& items) {
    // Tries each "(" in turn until one holds nothing but references. In "A('x',(#3,#4),#5)" the
    // first fails at the quote and the second gives [6, 13) with 3 and 4. An empty list or one
    // with blanks does not match. After false the items may hold part of a list, so they count on
    // true alone.
    for (std::size_t open = body.find('('); open != std::string_view::npos; open = body.find('(', open + 1)) {
        items.clear();
        std::size_t k = open + 1;
        for (;;) {
            if (k + 1 >= body.size() || body[k] != '#' || body[k + 1] < '0' || body[k + 1] > '9') break;
            std::int64_t id = 0;
            for (++k; k < body.size() && body[k] >= '0' && body[k] <= '9'; ++k) id = id * 10 + (body[k] - '0');
            items.push_back(id);
            if (k < body.size() && body[k] == ',') {
                ++k;
                continue;
            }
            if (k < body.size() && body[k] == ')') {
                from = open;
                to = k + 1;
                return true;
            }
            break;
        }
    }
    return false;
}

bool StartsWithAny(std::string_view body, std::initializer_list<std::string_view> names) {
    return std::any_of(names.begin(), names.end(), [&](std::string_view n) { return body.starts_with(n); });
}

}  // namespace

// Writes the drawing with its drawn instances repeated `copies` times, for large inputs made from
// a small file. Instances are sorted into those kept once and those copied; copies get shifted
// numbers, and the lists of the containers grow to name them. copies should be at least 1, and 1
// leaves each instance under its own number. With dense the numbers are then closed up to 10, 20,
// 30 and so on. The result is empty when the DATA section or its instances cannot be found.
std::string ScaledDrawing(std::string_view p21, int copies, bool dense) {
    std::string text;
    text.reserve(p21.size());
    for (std::size_t k = 0; k < p21.size(); ++k)
        if (!(p21[k] == '\r' && k + 1 < p21.size() && p21[k + 1] == '\n')) text += p21[k];
    // Other sections close with ENDSEC too, the header before DATA for one, so the search for the
    // end runs from the back.
    const std::size_t dataAt = text.find("\nDATA;\n"), endAt = text.rfind("\nENDSEC;");
    if (dataAt == std::string::npos || endAt == std::string::npos || endAt < dataAt) return {};
    const std::string head = text.substr(0, dataAt), tail = text.substr(endAt + 8);
    const std::string_view data = std::string_view(text).substr(dataAt + 7, endAt - dataAt - 7);
    // The instances: "#n=" at the start of a line, up to the first ";" that only blanks
    // follow on its line.
    std::map<std::int64_t, std::string_view> body;
    std::vector<std::int64_t> order;
    for (std::size_t line = 0; line < data.size();) {
        std::size_t k = line;
        std::int64_t id = 0;
        bool found = false;
        if (data[k] == '#' && k + 1 < data.size() && data[k + 1] >= '0' && data[k + 1] <= '9') {
            for (++k; k < data.size() && data[k] >= '0' && data[k] <= '9'; ++k) id = id * 10 + (data[k] - '0');
            if (k < data.size() && data[k] == '=') {
                const std::size_t from = ++k;
                // A ";" inside a string is usually followed by more text on its line, so it is
                // passed over; an instance may also run over several lines.
                for (std::size_t semi = data.find(';', from); semi != std::string_view::npos; semi = data.find(';', semi + 1)) {
                    std::size_t after = semi + 1;
                    while (after < data.size() && data[after] != '\n' && std::strchr(" \t\f\v\r", data[after]) != nullptr) ++after;
                    // Running off the end of data counts as a line end, since the last instance
                    // has lost its newline to the ENDSEC search.
                    if (after < data.size() && data[after] != '\n') continue;
                    // A view into text, not a copy: text must stay unchanged until the last
                    // instance is written.
                    body[id] = data.substr(from, semi - from);
                    order.push_back(id);
                    line = after + 1;
                    found = true;
                    break;
                }
            }
        }
        if (!found) {
            const std::size_t next = data.find('\n', line);
            if (next == std::string_view::npos) break;
            line = next + 1;
        }
    }
    if (order.empty()) return {};
    auto bodyOf = [&](std::int64_t id) {
        const auto b = body.find(id);
        return b == body.end() ? std::string_view() : b->second;
    };
    const std::int64_t maxId = *std::max_element(order.begin(), order.end());
    // The smallest power of ten above the highest number: 345 gives 1000, so copy 2 of #12 becomes
    // #2012. Since each original number is below the offset, the ranges of the copies cannot
    // overlap.
    std::int64_t offset = 1;
    for (std::int64_t m = maxId; m > 0; m /= 10) offset *= 10;
    // Both are limits on the number, not on the place in the file. Without a CARTESIAN_POINT the
    // limit stays at the maximum, so all instances count as kept and nothing is multiplied.
    std::int64_t firstPoint = INT64_MAX, adminFrom = INT64_MAX;
    for (const std::int64_t id : order) {
        if (bodyOf(id).starts_with("CARTESIAN_POINT")) firstPoint = std::min(firstPoint, id);
        if (bodyOf(id).starts_with("DRAWING_DEFINITION")) adminFrom = std::min(adminFrom, id);
    }
    // Instances that group or administer others and must exist once, including everything numbered
    // from the first DRAWING_DEFINITION on.
    auto isContainer = [&](std::int64_t id) {
        return StartsWithAny(bodyOf(id), {"DRAUGHTING_SUBFIGURE_REPRESENTATION", "SYMBOL_REPRESENTATION_MAP",
                                          "DRAWING_SHEET_REVISION", "PRESENTATION_LAYER_ASSIGNMENT",
                                          "PRESENTATION_LAYER_USAGE", "INVISIBILITY"}) ||
               id >= adminFrom;
    };
    // The containers whose first reference list names drawn members; these lists are the ones that
    // get extended with the copies.
    auto hasList = [&](std::string_view b) {
        return StartsWithAny(b, {"DRAUGHTING_SUBFIGURE_REPRESENTATION", "DRAWING_SHEET_REVISION",
                                 "PRESENTATION_LAYER_ASSIGNMENT", "INVISIBILITY"});
    };
    // Holds the numbers written once. Everything else that has a body is copied, so this set must
    // be complete before `copied` is used for writing.
    std::set<std::int64_t> keep;
    for (const std::int64_t id : order)
        if (id < firstPoint || isContainer(id)) keep.insert(id);
    // Everything an instance reaches, into `keep`, past what it holds already.
    auto reach = [&](std::int64_t from) {
        std::vector<std::int64_t> stack{from};
        while (!stack.empty()) {
            const std::int64_t id = stack.back();
            stack.pop_back();
            // Stopping at kept instances also ends cycles; numbers without a body are ignored.
            if (keep.count(id) != 0 || body.count(id) == 0) continue;
            keep.insert(id);
            for (const RefAt& r : RefsOf(bodyOf(id))) stack.push_back(r.id);
        }
    };
    for (const std::int64_t id : order) {
        if (!isContainer(id)) continue;
        const std::string_view b = bodyOf(id);
        std::size_t from = 0, to = 0;
        std::vector<std::int64_t> items;
        // Members inside the list stay open for copying, while references outside it are shared
        // and kept with all they reach. In "DRAWING_SHEET_REVISION('',(#20,#21),#9,'')" #9 is
        // kept, and #20 and #21 are left alone. A container without such a list has all its
        // references kept.
        const bool listed = hasList(b) && ListPart(b, from, to, items);
        for (const RefAt& r : RefsOf(b))
            if ((!listed || r.to <= from || r.from >= to) && body.count(r.id) != 0 && !isContainer(r.id)) reach(r.id);
    }
    // What places a figure: an instance that reaches a figure map through instances not kept.
    std::set<std::int64_t> maps;
    for (const std::int64_t id : order)
        if (bodyOf(id).starts_with("SYMBOL_REPRESENTATION_MAP")) maps.insert(id);
    std::map<std::int64_t, bool> reachesMap;
    std::function<bool(std::int64_t)> placesFigure = [&](std::int64_t id) {
        if (const auto known = reachesMap.find(id); known != reachesMap.end()) return known->second;
        // Entered as false before the recursion, so that a cycle of references meets a known
        // answer instead of recursing without end.
        reachesMap[id] = false;
        bool found = false;
        for (const RefAt& r : RefsOf(bodyOf(id))) {
            if (maps.count(r.id) != 0 || (keep.count(r.id) == 0 && placesFigure(r.id))) {
                found = true;
                break;
            }
        }
        return reachesMap[id] = found;
    };
    // Placements are written once because the contents of the figures are already multiplied: with
    // 3 copies of both, a line in a figure would be drawn 9 times instead of 3.
    for (const std::int64_t id : order)
        if (keep.count(id) == 0 && placesFigure(id)) reach(id);
    auto copied = [&](std::int64_t id) { return body.count(id) != 0 && keep.count(id) == 0; };
    std::string out = head + "\nDATA;\n";
    auto put = [&](std::int64_t id, const std::string& b) { out += "#" + std::to_string(id) + "=" + b + ";\n"; };
    for (const std::int64_t id : order) {
        const std::string_view b = bodyOf(id);
        if (copied(id)) {
            const std::vector<RefAt> refs = RefsOf(b);
            for (int j = 0; j < copies; ++j) {
                std::string moved;
                std::size_t at = 0;
                for (const RefAt& r : refs) {
                    moved.append(b.substr(at, r.from - at));
                    // References to copied instances move with the copy and those to kept ones
                    // stay, so each copy is complete in itself and shares the rest. With offset
                    // 1000, copy 2 turns "(#12,#7)" into "(#2012,#7)" when #7 is kept.
                    moved += "#" + std::to_string(copied(r.id) ? r.id + j * offset : r.id);
                    at = r.to;
                }
                moved.append(b.substr(at));
                put(id + j * offset, moved);
            }
            continue;
        }
        std::size_t from = 0, to = 0;
        std::vector<std::int64_t> items;
        if (isContainer(id) && hasList(b) && ListPart(b, from, to, items)) {
            std::string list;
            // Each copied member is followed by its copies and a kept one appears once: with 3
            // copies and offset 100, (#20,#5) becomes (#20,#120,#220,#5) when #5 is kept.
            for (const std::int64_t item : items)
                for (int j = 0; j < (copied(item) ? copies : 1); ++j)
                    list += (list.empty() ? "#" : ",#") + std::to_string(item + j * offset);
            put(id, std::string(b.substr(0, from)) + "(" + list + ")" + std::string(b.substr(to)));
        } else {
            put(id, std::string(b));
        }
    }
    out += "ENDSEC;" + tail;
    if (dense) {
        const std::size_t bodyAt = out.find("\nDATA;\n") + 7;
        std::vector<std::int64_t> numbers;
        // Collects the defined numbers from the lines that begin with "#n=", which is how put
        // writes each instance.
        for (std::size_t line = bodyAt; line < out.size(); line = out.find('\n', line) + 1) {
            if (out[line] == '#') {
                std::int64_t id = 0;
                std::size_t k = line + 1;
                for (; k < out.size() && out[k] >= '0' && out[k] <= '9'; ++k) id = id * 10 + (out[k] - '0');
                if (k > line + 1 && k < out.size() && out[k] == '=') numbers.push_back(id);
            }
            // On the last line find gives npos, and npos + 1 would wrap to 0 and start the scan
            // over.
            if (out.find('\n', line) == std::string::npos) break;
        }
        // The rank in this order decides the new number, and lower_bound below depends on it.
        std::sort(numbers.begin(), numbers.end());
        std::string renumbered = out.substr(0, bodyAt);
        std::size_t at = bodyAt;
        // The "#n" that opens a definition is found like any reference, so both change alike and
        // stay matched.
        for (const RefAt& r : RefsOf(std::string_view(out).substr(bodyAt))) {
            renumbered.append(out, at, bodyAt + r.from - at);
            const auto n = std::lower_bound(numbers.begin(), numbers.end(), r.id);
            // With 5, 12 and 1005 defined, #12 has index 1 and becomes #20. A number that is not
            // defined stays as it is. The instances keep their order in the file.
            renumbered += "#" + std::to_string(n != numbers.end() && *n == r.id ? 10 * (n - numbers.begin() + 1) : r.id);
            at = bodyAt + r.to;
        }
        renumbered.append(out, at, std::string::npos);
        out = std::move(renumbered);
    }
    std::string crlf;
    crlf.reserve(out.size() + out.size() / 16);
    for (const char c : out) {
        // The work was done on plain newlines, so each gets its carriage return back here, even if
        // the input had none.
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    return crlf;
}

}  // namespace platform::sxf::testing
