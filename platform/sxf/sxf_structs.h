// The structs that pass through the SXF engine: one per table, assembly kind and feature
// type, as the exchange and the drawing-file readers fill and read them.
//
// Flat structs keep the layout of the 32-bit library they stand in for (int32 and double
// fields at their natural alignment, texts as 257-byte CP932 arrays: 256 bytes and the
// terminator); sizes and key offsets are asserted below. Structs whose feature carries
// arrays (polyline and spline points, label and balloon vertices, the inner boundaries
// of hatches) are a flat fixed part followed by arrays of ours: they stay in process and
// their layout binds nothing. Coordinates and lengths are millimetres, angles degrees.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::sxf {

constexpr int kTextSize = 257;  // 256 CP932 bytes and the terminator
using SxfText = char[kTextSize];
using DoubleArray = std::vector<double>;
using IdArray = std::vector<std::int32_t>;

// ---- Tables (write_table / read_table by table number) ----

enum TableNumber : std::int32_t {
    // The numbers must stay contiguous from layer to text font: SummarizeSxfFile loops over them
    // with ++. They also form the "no entry" results, kNoTableEntry minus the number, so table 7
    // answers -20047.
    kTableLayer = 1,
    kTablePredefinedColour = 2,
    kTableUserColour = 3,
    kTablePredefinedLineType = 4,
    kTableUserLineType = 5,
    kTableLineWidth = 6,
    kTableTextFont = 7,
};

// The name ends at byte 257 and the int32 needs a multiple of 4, so three padding bytes put lflag
// at 260.
struct LayerStruct {
    SxfText name;
    std::int32_t lflag;  // 1 shown, 0 hidden
};
// Chars only, so the alignment is 1 and the size is exactly 257, with no padding at the end.
struct PredefinedColourStruct {
    SxfText name;
};
struct UserColourStruct {
    std::int32_t red, green, blue;  // 0..255
};
struct PredefinedLineTypeStruct {
    SxfText name;
};
// Part of the binary layout, not just a limit: eight doubles from offset 264 give
// UserLineTypeStruct its 328 bytes.
constexpr int kMaxPitches = 8;
struct UserLineTypeStruct {
    SxfText name;
    // The array has eight elements whatever this says; only the first `segment` of them count.
    std::int32_t segment;  // number of pitches used
    double pitch[kMaxPitches];
};
struct LineWidthStruct {
    double width;
};
struct TextFontStruct {
    SxfText name;
};

// ---- Assemblies (write_assembly_name / read_assembly_name by kind) ----

enum AssemblyKind : std::int32_t {
    // The values are the kind numbers passed to ReadAssemblyName and WriteAssemblyName.
    // SummarizeSxfFile does not read in numeric order: it asks for curves, then symbols, then
    // sheets.
    kAssemblySheet = 1,
    kAssemblySymbol = 2,
    kAssemblyCurve = 3,
};

struct SheetStruct {
    SxfText name;
    std::int32_t type;    // 0..4 A0..A4, 9 free size
    std::int32_t orient;  // 0 portrait, 1 landscape
    // Both free-size fields are int32, so a sheet size with a fraction of a millimetre cannot be
    // held.
    std::int32_t x;       // free width (mm)
    std::int32_t y;       // free height (mm)
};
struct SfigorgStruct {
    SxfText name;
    std::int32_t flag;  // symbol type 1..4
};
// Unlike the other two assembly structs it has no name. Hatches refer to a curve by the id that
// writing it returns, and that id is not a field here.
struct CompositeCurveStruct {
    std::int32_t color;
    std::int32_t type;
    std::int32_t line_width;
    std::int32_t flag;  // 1 shown, 0 hidden
};

// ---- Features (write_next_feature / read_next_feature by type name) ----

struct PointMarkerStruct {
    std::int32_t layer, color;
    double start_x, start_y;
    // Four padding bytes follow this int32, since the next double must start at a multiple of 8:
    // the code is at 24 and rotate_angle at 32.
    std::int32_t marker_code;
    double rotate_angle, scale;
};
// The four int32 fields fill 16 bytes, so the doubles follow without padding. The curve features
// and the dimensions below open with the same four fields in the same order.
struct LineStruct {
    std::int32_t layer, color, type, line_width;
    double start_x, start_y, end_x, end_y;
};
struct CircleStruct {
    std::int32_t layer, color, type, line_width;
    double center_x, center_y, radius;
};
struct ArcStruct {
    std::int32_t layer, color, type, line_width;
    double center_x, center_y, radius;
    // Sits between doubles, at offset 40, and takes 8 bytes with its padding; moving it to the
    // leading int32 fields would shift the coordinates.
    std::int32_t direction;
    double start_angle, end_angle;
};
struct EllipseStruct {
    std::int32_t layer, color, type, line_width;
    double center_x, center_y, radius_x, radius_y, rotation_angle;
};
// Not an EllipseStruct with fields added at the end: direction stands before rotation_angle, which
// is at 56 here and at 48 there. The two agree only up to radius_y.
struct EllipseArcStruct {
    std::int32_t layer, color, type, line_width;
    double center_x, center_y, radius_x, radius_y;
    std::int32_t direction;
    double rotation_angle, start_angle, end_angle;
};
// Three int32 fields put str at 12; it ends at 269, and three padding bytes bring text_x to 272.
// Seven doubles then run up to b_pnt at 328.
struct TextStruct {
    std::int32_t layer, color, font;
    SxfText str;
    double text_x, text_y, height, width, spc, angle, slant;
    std::int32_t b_pnt;      // base point 1..9, row by row from the lower left
    std::int32_t direct;     // 1 horizontal, 2 vertical
};
// Has the same offsets as ArcStruct up to direction, then three doubles instead of two, which
// makes it 72 bytes against 64.
struct ClothoidStruct {
    std::int32_t layer, color, type, line_width;
    double base_x, base_y, parameter;
    std::int32_t direction;
    double angle, start_length, end_length;
};
// The layer is the only attribute code here; there is no colour, line type or width. The name
// starts at 4 and ends at 261, and padding brings x to 264.
struct SfigLocateStruct {
    std::int32_t layer;
    SxfText name;
    double x, y, angle, ratio_x, ratio_y;
};
// Also 304 bytes, like SfigLocateStruct, so a size check cannot tell the two apart. The two extra
// int32 fields move the name to 12 and the first double to 272.
struct ExternallyDefinedSymbolStruct {
    std::int32_t layer, color_flag, color;
    SxfText name;
    double start_x, start_y, rotate_angle, scale;
};
// Seven texts take 7 * 257 = 1799 bytes, and one padding byte aligns d_year at 1800. The two texts
// after the date end at 2326, and two more bytes round the struct up to 2328. It carries no layer
// or colour.
struct AttributeStruct {
    SxfText p_name, c_name, c_type, d_name, d_no, d_type, d_scale;
    std::int32_t d_year, d_month, d_day;
    SxfText c_contractor, c_owner;
};

// The blocks that dimensions, labels and balloons are made of.
struct ExtensionLineBlock {
    // A reader must test for exactly 1; another non-zero value does not mean present. Four padding
    // bytes follow, so the six doubles start at 8.
    std::int32_t flag;  // only 1 means present
    double base_x, base_y, start_x, start_y, end_x, end_y;
};
struct ArrowBlock {
    // Two int32 fields fill 8 bytes, so the block has no padding and two of them in a row are
    // exactly 64 bytes.
    std::int32_t code;  // mark code, 0 none
    std::int32_t flag;  // 0 none, 1 outward, 2 inward
    double x, y, scale;
};
// The same 336 bytes as TextStruct, and text_x is at 272 in both, but str starts at 8 here and at
// 12 there because a flag and a font replace layer, color and font. Copy between the two field by
// field, never as raw bytes.
struct TextBlock {
    std::int32_t flag;  // only 1 means present
    std::int32_t font;
    SxfText str;
    double text_x, text_y, height, width, spc, angle, slant;
    std::int32_t b_pnt, direct;
};

// The fixed blocks stand in line after 48 bytes of codes and coordinates: two extension lines of
// 56, two arrows of 32 and the text of 336, 560 in all. A block that is absent still takes its
// room and is marked by its flag or code.
struct LinearDimStruct {
    std::int32_t layer, color, type, line_width;
    double sun_x1, sun_y1, sun_x2, sun_y2;
    ExtensionLineBlock ho1, ho2;
    ArrowBlock arr1, arr2;
    TextBlock text;
};
// ANGULAR_DIMENSION and CURVE_DIMENSION share this layout.
struct AngularDimStruct {
    // One double more than LinearDimStruct before the blocks (five against four), so each block
    // stands 8 bytes further on. As CurveDimStruct is an alias and not a type of its own, only the
    // feature name tells an angular dimension from a curve dimension.
    std::int32_t layer, color, type, line_width;
    double center_x, center_y, radius, angle0, angle1;
    ExtensionLineBlock ho1, ho2;
    ArrowBlock arr1, arr2;
    TextBlock text;
};
using CurveDimStruct = AngularDimStruct;
// Has no extension lines and one arrow, so the text begins at 48 + 32 = 80.
struct RadiusDimStruct {
    std::int32_t layer, color, type, line_width;
    double sun_x1, sun_y1, sun_x2, sun_y2;
    ArrowBlock arr;
    TextBlock text;
};
// RadiusDimStruct with a second arrow: the text and all after it stand 32 bytes later.
struct DiameterDimStruct {
    std::int32_t layer, color, type, line_width;
    double sun_x1, sun_y1, sun_x2, sun_y2;
    ArrowBlock arr1, arr2;
    TextBlock text;
};

// ---- Structs with arrays: a flat fixed part and arrays of ours ----

struct PolylineFixed {
    std::int32_t layer, color, type, line_width;
    // A count kept apart from the vectors of the derived struct: nothing here updates it when x or
    // y changes, so code that fills the struct sets both.
    std::int32_t number;  // vertex count
};
// Holds vectors, so it must be constructed, copied and destroyed as this type; a memset or memcpy
// over it would corrupt them. Only the PolylineFixed base may be treated as flat bytes. The same
// holds for the other structs below that derive from a fixed part.
struct PolylineStruct : PolylineFixed {
    DoubleArray x, y;
};
struct SplineFixed {
    std::int32_t layer, color, type, line_width;
    // The one field more than PolylineFixed; it moves number from offset 16 to 20, so the two
    // fixed parts are not interchangeable.
    std::int32_t open_close;
    std::int32_t number;  // control-point count
};
struct SplineStruct : SplineFixed {
    DoubleArray x, y;
};

// The blocks that the label and balloon copies of the drawing-file helpers move in and out.
struct LabelBlock {
    // Unlike ArrowBlock, this holds only a code and a scale, with no in/out flag and no position.
    std::int32_t arr_code;
    double arr_r;  // arrow scale
    TextBlock text;
};
// A LabelBlock with the balloon's circle in front. No assertion below covers the layout of either
// block.
struct BalloonBlock {
    double center_x, center_y, radius;
    std::int32_t arr_code;
    double arr_r;
    TextBlock text;
};
// Shared by labels and balloons. The count is called vertex_number here, not number as in the
// polyline and spline.
struct LabelFixed {
    std::int32_t layer, color, type, line_width;
    std::int32_t vertex_number;
};
struct LabelStruct : LabelFixed {
    DoubleArray vertex_x, vertex_y;
    LabelBlock block;
};
// Differs from LabelStruct only in its block, but the two are siblings with LabelFixed as common
// base: a pointer to one must not be cast to the other.
struct BalloonStruct : LabelFixed {
    DoubleArray vertex_x, vertex_y;
    BalloonBlock block;
};

struct ExternallyDefinedHatchFixed {
    std::int32_t layer;
    SxfText name;
    // Must be the id returned for a composite curve already written; a boundary that names none is
    // reported as kMsgNoCurve.
    std::int32_t out_id;     // outer boundary: a composite-curve id
    std::int32_t number;     // inner boundary count
};
struct ExternallyDefinedHatchStruct : ExternallyDefinedHatchFixed {
    // Ids of the same sort as out_id, one for each inner boundary; empty when the hatch has no
    // holes, with number 0.
    IdArray in_id;
};
// Four int32 fields and no name, so the boundary ids follow at once: out_id is at 8, where the
// other three hatch structs have it at 184 or beyond.
struct FillAreaStyleColourFixed {
    std::int32_t layer, color;
    std::int32_t out_id;
    std::int32_t number;
};
struct FillAreaStyleColourStruct : FillAreaStyleColourFixed {
    IdArray in_id;
};
// Sizes all seven arrays of the fixed part. With 5 the three int32 arrays would end at 68 and
// hatch_start_x would move from 56 to 72, so the assertions below would fail.
constexpr int kMaxHatchPatterns = 4;
struct FillAreaStyleHatchingFixed {
    std::int32_t layer;
    // The arrays run in parallel: index i in each of the seven describes one line set, for i below
    // hatch_number. With 2, elements 2 and 3 are present but unused.
    std::int32_t hatch_number;  // hatch-line sets used, at most 4
    std::int32_t hatch_color[kMaxHatchPatterns];
    std::int32_t hatch_type[kMaxHatchPatterns];
    std::int32_t hatch_line_width[kMaxHatchPatterns];
    double hatch_start_x[kMaxHatchPatterns];
    double hatch_start_y[kMaxHatchPatterns];
    double hatch_spacing[kMaxHatchPatterns];
    double hatch_angle[kMaxHatchPatterns];
    std::int32_t out_id;
    std::int32_t number;
};
struct FillAreaStyleHatchingStruct : FillAreaStyleHatchingFixed {
    IdArray in_id;
};
// Two gaps stand in front: three bytes after the name, which ends at 261, and four after
// hatch_color at 264, so the nine doubles start at 272 and end at 344, where out_id follows.
struct FillAreaStyleTilesFixed {
    std::int32_t layer;
    SxfText name;
    std::int32_t hatch_color;
    double hatch_pattern_x, hatch_pattern_y;
    double hatch_pattern_vector1, hatch_pattern_vector1_angle;
    double hatch_pattern_vector2, hatch_pattern_vector2_angle;
    double hatch_pattern_scale_x, hatch_pattern_scale_y, hatch_pattern_angle;
    std::int32_t out_id;
    std::int32_t number;
};
struct FillAreaStyleTilesStruct : FillAreaStyleTilesFixed {
    IdArray in_id;
};

// ---- Layouts ----

static_assert(sizeof(LayerStruct) == 264 && offsetof(LayerStruct, lflag) == 260);
// The assertions check at compile time, so a field added, moved or retyped stops the build instead
// of shifting data unnoticed. They also demand that double is aligned to 8 within structs; a
// target that aligns it to 4 would fail at ArcStruct, for one.
static_assert(sizeof(PredefinedColourStruct) == 257 && sizeof(TextFontStruct) == 257);
static_assert(sizeof(UserColourStruct) == 12 && sizeof(LineWidthStruct) == 8);
static_assert(sizeof(UserLineTypeStruct) == 328 && offsetof(UserLineTypeStruct, segment) == 260 &&
              offsetof(UserLineTypeStruct, pitch) == 264);
static_assert(sizeof(SheetStruct) == 276 && offsetof(SheetStruct, type) == 260 &&
              offsetof(SheetStruct, orient) == 264 && offsetof(SheetStruct, x) == 268 &&
              offsetof(SheetStruct, y) == 272);
static_assert(sizeof(SfigorgStruct) == 264 && offsetof(SfigorgStruct, flag) == 260);
static_assert(sizeof(CompositeCurveStruct) == 16 && offsetof(CompositeCurveStruct, flag) == 12);

// The offsets on both sides of marker_code fix its padding as well: 24 and 32.
static_assert(sizeof(PointMarkerStruct) == 48 && offsetof(PointMarkerStruct, start_x) == 8 &&
              offsetof(PointMarkerStruct, marker_code) == 24 &&
              offsetof(PointMarkerStruct, rotate_angle) == 32 &&
              offsetof(PointMarkerStruct, scale) == 40);
static_assert(sizeof(LineStruct) == 48 && offsetof(LineStruct, start_x) == 16 &&
              offsetof(LineStruct, end_y) == 40);
static_assert(sizeof(CircleStruct) == 40 && offsetof(CircleStruct, radius) == 32);
static_assert(sizeof(ArcStruct) == 64 && offsetof(ArcStruct, direction) == 40 &&
              offsetof(ArcStruct, start_angle) == 48 && offsetof(ArcStruct, end_angle) == 56);
static_assert(sizeof(EllipseStruct) == 56 && offsetof(EllipseStruct, rotation_angle) == 48);
static_assert(sizeof(EllipseArcStruct) == 80 && offsetof(EllipseArcStruct, direction) == 48 &&
              offsetof(EllipseArcStruct, rotation_angle) == 56 &&
              offsetof(EllipseArcStruct, start_angle) == 64 &&
              offsetof(EllipseArcStruct, end_angle) == 72);
static_assert(sizeof(TextStruct) == 336 && offsetof(TextStruct, font) == 8 &&
              offsetof(TextStruct, str) == 12 && offsetof(TextStruct, text_x) == 272 &&
              offsetof(TextStruct, slant) == 320 && offsetof(TextStruct, b_pnt) == 328 &&
              offsetof(TextStruct, direct) == 332);
static_assert(sizeof(ClothoidStruct) == 72 && offsetof(ClothoidStruct, direction) == 40 &&
              offsetof(ClothoidStruct, angle) == 48 && offsetof(ClothoidStruct, end_length) == 64);
static_assert(sizeof(SfigLocateStruct) == 304 && offsetof(SfigLocateStruct, name) == 4 &&
              offsetof(SfigLocateStruct, x) == 264 && offsetof(SfigLocateStruct, ratio_y) == 296);
static_assert(sizeof(ExternallyDefinedSymbolStruct) == 304 &&
              offsetof(ExternallyDefinedSymbolStruct, color) == 8 &&
              offsetof(ExternallyDefinedSymbolStruct, name) == 12 &&
              offsetof(ExternallyDefinedSymbolStruct, start_x) == 272 &&
              offsetof(ExternallyDefinedSymbolStruct, scale) == 296);
// d_scale, the seventh text, is at 6 * 257 = 1542, which shows that the texts stand without gaps.
static_assert(sizeof(AttributeStruct) == 2328 && offsetof(AttributeStruct, c_name) == 257 &&
              offsetof(AttributeStruct, d_scale) == 1542 &&
              offsetof(AttributeStruct, d_year) == 1800 &&
              offsetof(AttributeStruct, d_day) == 1808 &&
              offsetof(AttributeStruct, c_contractor) == 1812 &&
              offsetof(AttributeStruct, c_owner) == 2069);

// These block sizes carry the dimension assertions below: when one changes, every block after it
// in a dimension moves.
static_assert(sizeof(ExtensionLineBlock) == 56 && sizeof(ArrowBlock) == 32 &&
              sizeof(TextBlock) == 336 && offsetof(TextBlock, str) == 8 &&
              offsetof(TextBlock, text_x) == 272 && offsetof(TextBlock, b_pnt) == 328);
static_assert(sizeof(LinearDimStruct) == 560 && offsetof(LinearDimStruct, ho1) == 48 &&
              offsetof(LinearDimStruct, ho2) == 104 && offsetof(LinearDimStruct, arr1) == 160 &&
              offsetof(LinearDimStruct, arr2) == 192 && offsetof(LinearDimStruct, text) == 224);
// Offsets within the nested text are the block's start plus the field's own: 224 + 8 = 232 for str
// and 224 + 328 = 552 for b_pnt.
static_assert(offsetof(LinearDimStruct, text.str) == 232 &&
              offsetof(LinearDimStruct, text.text_x) == 496 &&
              offsetof(LinearDimStruct, text.b_pnt) == 552 &&
              offsetof(LinearDimStruct, text.direct) == 556);
static_assert(sizeof(AngularDimStruct) == 568 && offsetof(AngularDimStruct, ho1) == 56 &&
              offsetof(AngularDimStruct, ho2) == 112 && offsetof(AngularDimStruct, arr1) == 168 &&
              offsetof(AngularDimStruct, arr2) == 200 && offsetof(AngularDimStruct, text) == 232 &&
              offsetof(AngularDimStruct, text.str) == 240 &&
              offsetof(AngularDimStruct, text.text_x) == 504 &&
              offsetof(AngularDimStruct, text.direct) == 564);
// Here the text starts at 80, so text_x is at 80 + 272 = 352.
static_assert(sizeof(RadiusDimStruct) == 416 && offsetof(RadiusDimStruct, arr) == 48 &&
              offsetof(RadiusDimStruct, text) == 80 && offsetof(RadiusDimStruct, text.str) == 88 &&
              offsetof(RadiusDimStruct, text.text_x) == 352 &&
              offsetof(RadiusDimStruct, text.b_pnt) == 408);
static_assert(sizeof(DiameterDimStruct) == 448 && offsetof(DiameterDimStruct, arr2) == 80 &&
              offsetof(DiameterDimStruct, text) == 112 &&
              offsetof(DiameterDimStruct, text.str) == 120 &&
              offsetof(DiameterDimStruct, text.text_x) == 384 &&
              offsetof(DiameterDimStruct, text.direct) == 444);

// Only the fixed parts are checked. The derived structs hold vectors, whose size depends on the
// standard library and the build.
static_assert(sizeof(PolylineFixed) == 20 && sizeof(SplineFixed) == 24 &&
              sizeof(LabelFixed) == 20);
static_assert(sizeof(ExternallyDefinedHatchFixed) == 272 &&
              offsetof(ExternallyDefinedHatchFixed, out_id) == 264 &&
              offsetof(ExternallyDefinedHatchFixed, number) == 268);
static_assert(sizeof(FillAreaStyleColourFixed) == 16 &&
              offsetof(FillAreaStyleColourFixed, out_id) == 8);
// Each step between offsets is one array: 16 bytes for four int32 values, 32 for four doubles.
static_assert(sizeof(FillAreaStyleHatchingFixed) == 192 &&
              offsetof(FillAreaStyleHatchingFixed, hatch_type) == 24 &&
              offsetof(FillAreaStyleHatchingFixed, hatch_line_width) == 40 &&
              offsetof(FillAreaStyleHatchingFixed, hatch_start_x) == 56 &&
              offsetof(FillAreaStyleHatchingFixed, hatch_start_y) == 88 &&
              offsetof(FillAreaStyleHatchingFixed, hatch_spacing) == 120 &&
              offsetof(FillAreaStyleHatchingFixed, hatch_angle) == 152 &&
              offsetof(FillAreaStyleHatchingFixed, out_id) == 184 &&
              offsetof(FillAreaStyleHatchingFixed, number) == 188);
static_assert(sizeof(FillAreaStyleTilesFixed) == 352 &&
              offsetof(FillAreaStyleTilesFixed, hatch_color) == 264 &&
              offsetof(FillAreaStyleTilesFixed, hatch_pattern_x) == 272 &&
              offsetof(FillAreaStyleTilesFixed, hatch_pattern_angle) == 336 &&
              offsetof(FillAreaStyleTilesFixed, out_id) == 344 &&
              offsetof(FillAreaStyleTilesFixed, number) == 348);

}  // namespace platform::sxf
