// The fields of every item's struct in the order files hold them, walked by a visitor:
// the feature-comment writer and reader and the struct dump walk the same list, so the
// three cannot disagree on a field.
//
// A visitor V has:
//   Int(name, int32&), Length(name, double&), Angle(name, double&) (angles and scales),
//   Text(name, char* 257 bytes), Lengths(name, DoubleArray&), Ids(name, IdArray&),
//   FixedLengths(name, double* values, int max, int32 count): a list whose count field
//   was visited before,
//   Count(name, int32 count, size_t size): the count field must equal the array's size,
//   Range(name, int32 value, lo, hi): the value must lie in [lo, hi],
//   Pattern(i, colour, type, width, x, y, spacing, angle&...): one hatch-line set,
//   Ok(): false once a field failed (the walk then stops early).
#pragma once

#include <cstddef>
#include <type_traits>

#include "platform/sxf/item_types.h"
#include "platform/sxf/sxf_structs.h"

namespace platform::sxf::fields {

// Hands a visitor the fields of one struct by name and in a fixed order. VisitItem takes an item
// and an untyped struct, WithStruct casts it to the type WithType picks, and overload resolution
// finds the Visit for it, which may pass shared parts to helpers. Fields go by reference, so a
// visitor can fill them; counts go by value, after the fields they come from. Ok() is asked only
// before the pitches and in the hatch-pattern loop; elsewhere calls go on after a failure, so a
// visitor must tolerate them.
template <class V>
void Attributes4(V& v, std::int32_t& layer, std::int32_t& color, std::int32_t& type,
                 std::int32_t& width) {
    v.Int("layer", layer);
    v.Int("color", color);
    v.Int("type", type);
    v.Int("line_width", width);
}

// The block overloads stand above the dimension and label walks, where ordinary lookup sees only
// what is declared before. A block's field names carry no prefix for the block they belong to, so
// a visitor has to tell repeated names apart by their order.
template <class V>
void Visit(V& v, ExtensionLineBlock& s) {
    v.Int("flag", s.flag);
    v.Length("base_x", s.base_x);
    v.Length("base_y", s.base_y);
    v.Length("start_x", s.start_x);
    v.Length("start_y", s.start_y);
    v.Length("end_x", s.end_x);
    v.Length("end_y", s.end_y);
}
template <class V>
void Visit(V& v, ArrowBlock& s) {
    v.Int("code", s.code);
    v.Int("flag", s.flag);
    v.Length("x", s.x);
    v.Length("y", s.y);
    // A scale has no unit of length, so it goes through Angle; Length would let a visitor treat it
    // as a drawing measure.
    v.Angle("scale", s.scale);
}
// From font on, this is the same order as TextStruct's; a flag stands where that struct has its
// layer and colour. A change to the order of one does not carry over to the other.
template <class V>
void Visit(V& v, TextBlock& s) {
    v.Int("flag", s.flag);
    v.Int("font", s.font);
    v.Text("str", s.str);
    v.Length("text_x", s.text_x);
    v.Length("text_y", s.text_y);
    v.Length("height", s.height);
    v.Length("width", s.width);
    v.Length("spc", s.spc);
    v.Angle("angle", s.angle);
    v.Angle("slant", s.slant);
    v.Int("b_pnt", s.b_pnt);
    v.Int("direct", s.direct);
}

// ---- Tables ----
template <class V> void Visit(V& v, LayerStruct& s) {
    v.Text("name", s.name);
    v.Int("lflag", s.lflag);
}
template <class V> void Visit(V& v, PredefinedColourStruct& s) { v.Text("name", s.name); }
template <class V> void Visit(V& v, UserColourStruct& s) {
    v.Int("red", s.red);
    v.Int("green", s.green);
    v.Int("blue", s.blue);
}
template <class V> void Visit(V& v, PredefinedLineTypeStruct& s) { v.Text("name", s.name); }
template <class V> void Visit(V& v, UserLineTypeStruct& s) {
    v.Text("name", s.name);
    v.Int("segment", s.segment);
    // The count must be visited first: a reading visitor fills s.segment through the reference,
    // and its new value is what is passed here. Without the Ok() test, a failed read of the count
    // would still be used as the length of the list. The array's capacity goes along, so that the
    // visitor can hold the count against it.
    if (v.Ok()) v.FixedLengths("pitch", s.pitch, kMaxPitches, s.segment);
}
template <class V> void Visit(V& v, LineWidthStruct& s) { v.Length("width", s.width); }
template <class V> void Visit(V& v, TextFontStruct& s) { v.Text("name", s.name); }

// ---- Assemblies ----
template <class V> void Visit(V& v, SheetStruct& s) {
    v.Text("name", s.name);
    v.Int("type", s.type);
    v.Int("orient", s.orient);
    v.Int("x", s.x);
    v.Int("y", s.y);
}
template <class V> void Visit(V& v, SfigorgStruct& s) {
    v.Text("name", s.name);
    v.Int("flag", s.flag);
}
// There is no layer among these fields, so Attributes4, which begins with one, does not fit and
// the three are visited singly.
template <class V> void Visit(V& v, CompositeCurveStruct& s) {
    v.Int("color", s.color);
    v.Int("type", s.type);
    v.Int("line_width", s.line_width);
    v.Int("flag", s.flag);
}

// ---- Features ----
template <class V> void Visit(V& v, PointMarkerStruct& s) {
    v.Int("layer", s.layer);
    v.Int("color", s.color);
    v.Length("start_x", s.start_x);
    v.Length("start_y", s.start_y);
    v.Int("marker_code", s.marker_code);
    v.Angle("rotate_angle", s.rotate_angle);
    v.Angle("scale", s.scale);
}
template <class V> void Visit(V& v, LineStruct& s) {
    Attributes4(v, s.layer, s.color, s.type, s.line_width);
    v.Length("start_x", s.start_x);
    v.Length("start_y", s.start_y);
    v.Length("end_x", s.end_x);
    v.Length("end_y", s.end_y);
}
template <class V> void Visit(V& v, CircleStruct& s) {
    Attributes4(v, s.layer, s.color, s.type, s.line_width);
    v.Length("center_x", s.center_x);
    v.Length("center_y", s.center_y);
    v.Length("radius", s.radius);
}
template <class V> void Visit(V& v, ArcStruct& s) {
    Attributes4(v, s.layer, s.color, s.type, s.line_width);
    v.Length("center_x", s.center_x);
    v.Length("center_y", s.center_y);
    v.Length("radius", s.radius);
    // The direction comes before the two angles it goes with, and an elliptical arc keeps it
    // before the rotation angle too. Moving it would change the order of the fields in files.
    v.Int("direction", s.direction);
    v.Angle("start_angle", s.start_angle);
    v.Angle("end_angle", s.end_angle);
}
template <class V> void Visit(V& v, EllipseStruct& s) {
    Attributes4(v, s.layer, s.color, s.type, s.line_width);
    v.Length("center_x", s.center_x);
    v.Length("center_y", s.center_y);
    v.Length("radius_x", s.radius_x);
    v.Length("radius_y", s.radius_y);
    v.Angle("rotation_angle", s.rotation_angle);
}
template <class V> void Visit(V& v, EllipseArcStruct& s) {
    Attributes4(v, s.layer, s.color, s.type, s.line_width);
    v.Length("center_x", s.center_x);
    v.Length("center_y", s.center_y);
    v.Length("radius_x", s.radius_x);
    v.Length("radius_y", s.radius_y);
    v.Int("direction", s.direction);
    v.Angle("rotation_angle", s.rotation_angle);
    v.Angle("start_angle", s.start_angle);
    v.Angle("end_angle", s.end_angle);
}
template <class V> void Visit(V& v, PolylineStruct& s) {
    Attributes4(v, s.layer, s.color, s.type, s.line_width);
    // The number is a field of its own beside the sizes of the two arrays, so the three can
    // disagree in what is read or passed in.
    v.Int("number", s.number);
    v.Lengths("x", s.x);
    v.Lengths("y", s.y);
    // These checks must follow both lists, because size() is taken at the call and a reading
    // visitor has only then filled them. Each list is compared separately: with number 3, three x
    // and two y, the check on x holds and the one on y fails, under the name of the list at fault.
    v.Count("x", s.number, s.x.size());
    v.Count("y", s.number, s.y.size());
}
template <class V> void Visit(V& v, TextStruct& s) {
    v.Int("layer", s.layer);
    v.Int("color", s.color);
    v.Int("font", s.font);
    v.Text("str", s.str);
    v.Length("text_x", s.text_x);
    v.Length("text_y", s.text_y);
    v.Length("height", s.height);
    v.Length("width", s.width);
    v.Length("spc", s.spc);
    v.Angle("angle", s.angle);
    v.Angle("slant", s.slant);
    v.Int("b_pnt", s.b_pnt);
    v.Int("direct", s.direct);
}
// Same pattern as the polyline's, with open_close before the number; it takes no part in the count
// checks, so an open and a closed spline are both held to exactly number points.
template <class V> void Visit(V& v, SplineStruct& s) {
    Attributes4(v, s.layer, s.color, s.type, s.line_width);
    v.Int("open_close", s.open_close);
    v.Int("number", s.number);
    v.Lengths("x", s.x);
    v.Lengths("y", s.y);
    v.Count("x", s.number, s.x.size());
    v.Count("y", s.number, s.y.size());
}
template <class V> void Visit(V& v, ClothoidStruct& s) {
    Attributes4(v, s.layer, s.color, s.type, s.line_width);
    v.Length("base_x", s.base_x);
    v.Length("base_y", s.base_y);
    // The parameter is visited as a length, as are the start and end positions along the curve;
    // only the angle goes through Angle.
    v.Length("parameter", s.parameter);
    v.Int("direction", s.direction);
    v.Angle("angle", s.angle);
    v.Length("start_length", s.start_length);
    v.Length("end_length", s.end_length);
}
template <class V> void Visit(V& v, SfigLocateStruct& s) {
    v.Int("layer", s.layer);
    v.Text("name", s.name);
    v.Length("x", s.x);
    v.Length("y", s.y);
    v.Angle("angle", s.angle);
    // The two ratios are plain factors, so they take the Angle path, as scales do elsewhere.
    v.Angle("ratio_x", s.ratio_x);
    v.Angle("ratio_y", s.ratio_y);
}
template <class V> void Visit(V& v, ExternallyDefinedSymbolStruct& s) {
    v.Int("layer", s.layer);
    // The colour is visited whatever color_flag holds, so the number of fields stays the same for
    // either setting.
    v.Int("color_flag", s.color_flag);
    v.Int("color", s.color);
    v.Text("name", s.name);
    v.Length("start_x", s.start_x);
    v.Length("start_y", s.start_y);
    v.Angle("rotate_angle", s.rotate_angle);
    v.Angle("scale", s.scale);
}
// The common end of the dimension structs: extension lines, arrows, then text. A null pointer
// means that the kind has no such part, and nothing is visited for it, not even a placeholder. The
// text is a reference because each kind has one. A linear dimension with all five parts therefore
// gives the visitor "flag" five times, told apart only by position.
template <class V> void DimensionTail(V& v, ExtensionLineBlock* ho1, ExtensionLineBlock* ho2,
                                      ArrowBlock* arr1, ArrowBlock* arr2, TextBlock& text) {
    if (ho1) Visit(v, *ho1);
    if (ho2) Visit(v, *ho2);
    if (arr1) Visit(v, *arr1);
    if (arr2) Visit(v, *arr2);
    Visit(v, text);
}
template <class V> void Visit(V& v, LinearDimStruct& s) {
    Attributes4(v, s.layer, s.color, s.type, s.line_width);
    v.Length("sun_x1", s.sun_x1);
    v.Length("sun_y1", s.sun_y1);
    v.Length("sun_x2", s.sun_x2);
    v.Length("sun_y2", s.sun_y2);
    DimensionTail(v, &s.ho1, &s.ho2, &s.arr1, &s.arr2, s.text);
}
template <class V> void Visit(V& v, AngularDimStruct& s) {
    Attributes4(v, s.layer, s.color, s.type, s.line_width);
    v.Length("center_x", s.center_x);
    v.Length("center_y", s.center_y);
    v.Length("radius", s.radius);
    v.Angle("angle0", s.angle0);
    v.Angle("angle1", s.angle1);
    DimensionTail(v, &s.ho1, &s.ho2, &s.arr1, &s.arr2, s.text);
}
template <class V> void Visit(V& v, RadiusDimStruct& s) {
    Attributes4(v, s.layer, s.color, s.type, s.line_width);
    v.Length("sun_x1", s.sun_x1);
    v.Length("sun_y1", s.sun_y1);
    v.Length("sun_x2", s.sun_x2);
    v.Length("sun_y2", s.sun_y2);
    // The single arrow goes in the first arrow's place; with no extension lines, its fields
    // directly follow the sun_ coordinates.
    DimensionTail(v, nullptr, nullptr, &s.arr, nullptr, s.text);
}
template <class V> void Visit(V& v, DiameterDimStruct& s) {
    Attributes4(v, s.layer, s.color, s.type, s.line_width);
    v.Length("sun_x1", s.sun_x1);
    v.Length("sun_y1", s.sun_y1);
    v.Length("sun_x2", s.sun_x2);
    v.Length("sun_y2", s.sun_y2);
    DimensionTail(v, nullptr, nullptr, &s.arr1, &s.arr2, s.text);
}
template <class V> void Visit(V& v, LabelStruct& s) {
    Attributes4(v, s.layer, s.color, s.type, s.line_width);
    v.Int("vertex_number", s.vertex_number);
    v.Lengths("vertex_x", s.vertex_x);
    v.Lengths("vertex_y", s.vertex_y);
    v.Count("vertex_x", s.vertex_number, s.vertex_x.size());
    v.Count("vertex_y", s.vertex_number, s.vertex_y.size());
    // The arrow here is just a code and a scale, not an ArrowBlock: it has no flag and no
    // position, so it is visited field by field before the text block.
    v.Int("arr_code", s.block.arr_code);
    v.Angle("arr_r", s.block.arr_r);
    Visit(v, s.block.text);
}
template <class V> void Visit(V& v, BalloonStruct& s) {
    Attributes4(v, s.layer, s.color, s.type, s.line_width);
    v.Int("vertex_number", s.vertex_number);
    v.Lengths("vertex_x", s.vertex_x);
    v.Lengths("vertex_y", s.vertex_y);
    v.Count("vertex_x", s.vertex_number, s.vertex_x.size());
    v.Count("vertex_y", s.vertex_number, s.vertex_y.size());
    // The circle's centre and radius come between the vertex checks and the arrow; apart from
    // these three fields the order is the label's.
    v.Length("center_x", s.block.center_x);
    v.Length("center_y", s.block.center_y);
    v.Length("radius", s.block.radius);
    v.Int("arr_code", s.block.arr_code);
    v.Angle("arr_r", s.block.arr_r);
    Visit(v, s.block.text);
}
// The common end of the four hatch kinds: the outer boundary's id, then the inner ones. The number
// must equal the size of the id list, so 0 goes with an empty list, and the check comes after Ids
// has had its chance to fill it.
template <class V> void Boundaries(V& v, std::int32_t& out, std::int32_t& number, IdArray& in) {
    v.Int("out_id", out);
    v.Int("number", number);
    v.Ids("in_id", in);
    v.Count("in_id", number, in.size());
}
template <class V> void Visit(V& v, ExternallyDefinedHatchStruct& s) {
    v.Int("layer", s.layer);
    v.Text("name", s.name);
    Boundaries(v, s.out_id, s.number, s.in_id);
}
template <class V> void Visit(V& v, FillAreaStyleColourStruct& s) {
    v.Int("layer", s.layer);
    v.Int("color", s.color);
    Boundaries(v, s.out_id, s.number, s.in_id);
}
template <class V> void Visit(V& v, FillAreaStyleHatchingStruct& s) {
    v.Int("layer", s.layer);
    v.Int("hatch_number", s.hatch_number);
    // Both ends are allowed: 0 visits no pattern, and kMaxHatchPatterns uses the arrays to their
    // last element.
    v.Range("hatch_number", s.hatch_number, 0, kMaxHatchPatterns);
    // The loop keeps its own upper bound, so the arrays are not overrun even with a visitor whose
    // Range does nothing. Ok() is asked before each pattern, so a failure in pattern 0 keeps
    // pattern 1 from being visited. With hatch_number 2 the calls are Pattern(0) and Pattern(1),
    // then the boundaries.
    for (int i = 0; v.Ok() && i < s.hatch_number && i < kMaxHatchPatterns; ++i) {
        v.Pattern(i, s.hatch_color[i], s.hatch_type[i], s.hatch_line_width[i], s.hatch_start_x[i],
                  s.hatch_start_y[i], s.hatch_spacing[i], s.hatch_angle[i]);
    }
    Boundaries(v, s.out_id, s.number, s.in_id);
}
template <class V> void Visit(V& v, FillAreaStyleTilesStruct& s) {
    v.Int("layer", s.layer);
    v.Text("name", s.name);
    v.Int("hatch_color", s.hatch_color);
    v.Length("hatch_pattern_x", s.hatch_pattern_x);
    v.Length("hatch_pattern_y", s.hatch_pattern_y);
    // Each vector is a length followed by its angle, so the two halves take different visitor
    // methods; the scales after them go through Angle.
    v.Length("hatch_pattern_vector1", s.hatch_pattern_vector1);
    v.Angle("hatch_pattern_vector1_angle", s.hatch_pattern_vector1_angle);
    v.Length("hatch_pattern_vector2", s.hatch_pattern_vector2);
    v.Angle("hatch_pattern_vector2_angle", s.hatch_pattern_vector2_angle);
    v.Angle("hatch_pattern_scale_x", s.hatch_pattern_scale_x);
    v.Angle("hatch_pattern_scale_y", s.hatch_pattern_scale_y);
    v.Angle("hatch_pattern_angle", s.hatch_pattern_angle);
    Boundaries(v, s.out_id, s.number, s.in_id);
}
template <class V> void Visit(V& v, AttributeStruct& s) {
    v.Text("p_name", s.p_name);
    v.Text("c_name", s.c_name);
    v.Text("c_type", s.c_type);
    v.Text("d_name", s.d_name);
    v.Text("d_no", s.d_no);
    v.Text("d_type", s.d_type);
    v.Text("d_scale", s.d_scale);
    // The date is three integers amid texts, passed on without a range check in this walk.
    v.Int("d_year", s.d_year);
    v.Int("d_month", s.d_month);
    v.Int("d_day", s.d_day);
    v.Text("c_contractor", s.c_contractor);
    v.Text("c_owner", s.c_owner);
}

// Calls f with std::type_identity of the item's struct type.
template <class F>
void WithType(Item item, F&& f) {
    switch (item) {
        case Item::Layer: return f(std::type_identity<LayerStruct>{});
        case Item::PredefinedColour: return f(std::type_identity<PredefinedColourStruct>{});
        case Item::UserColour: return f(std::type_identity<UserColourStruct>{});
        case Item::PredefinedLineType: return f(std::type_identity<PredefinedLineTypeStruct>{});
        case Item::UserLineType: return f(std::type_identity<UserLineTypeStruct>{});
        case Item::LineWidth: return f(std::type_identity<LineWidthStruct>{});
        case Item::TextFont: return f(std::type_identity<TextFontStruct>{});
        case Item::Sheet: return f(std::type_identity<SheetStruct>{});
        // The item's name and its struct's differ here: Symbol is held in an SfigorgStruct, while
        // a placed one, SfigLocate, has a struct of its own.
        case Item::Symbol: return f(std::type_identity<SfigorgStruct>{});
        case Item::CompositeCurve: return f(std::type_identity<CompositeCurveStruct>{});
        case Item::PointMarker: return f(std::type_identity<PointMarkerStruct>{});
        case Item::Line: return f(std::type_identity<LineStruct>{});
        case Item::Circle: return f(std::type_identity<CircleStruct>{});
        case Item::Arc: return f(std::type_identity<ArcStruct>{});
        case Item::Ellipse: return f(std::type_identity<EllipseStruct>{});
        case Item::EllipseArc: return f(std::type_identity<EllipseArcStruct>{});
        case Item::Polyline: return f(std::type_identity<PolylineStruct>{});
        case Item::Text: return f(std::type_identity<TextStruct>{});
        case Item::Spline: return f(std::type_identity<SplineStruct>{});
        case Item::Clothoid: return f(std::type_identity<ClothoidStruct>{});
        case Item::SfigLocate: return f(std::type_identity<SfigLocateStruct>{});
        case Item::ExternallyDefinedSymbol:
            return f(std::type_identity<ExternallyDefinedSymbolStruct>{});
        case Item::LinearDimension: return f(std::type_identity<LinearDimStruct>{});
        case Item::CurveDimension: return f(std::type_identity<CurveDimStruct>{});
        case Item::AngularDimension: return f(std::type_identity<AngularDimStruct>{});
        case Item::RadiusDimension: return f(std::type_identity<RadiusDimStruct>{});
        case Item::DiameterDimension: return f(std::type_identity<DiameterDimStruct>{});
        case Item::Label: return f(std::type_identity<LabelStruct>{});
        case Item::Balloon: return f(std::type_identity<BalloonStruct>{});
        case Item::ExternallyDefinedHatch:
            return f(std::type_identity<ExternallyDefinedHatchStruct>{});
        case Item::FillAreaStyleColour: return f(std::type_identity<FillAreaStyleColourStruct>{});
        case Item::FillAreaStyleHatching:
            return f(std::type_identity<FillAreaStyleHatchingStruct>{});
        case Item::FillAreaStyleTiles: return f(std::type_identity<FillAreaStyleTilesStruct>{});
        case Item::Attribute: return f(std::type_identity<AttributeStruct>{});
        // Count is no item: f is not called and the caller gets no sign of it, so a walk for it
        // visits nothing and leaves the data pointer unused.
        case Item::Count: return;
    }
}

// Calls f with the struct cast to its type.
template <class F>
void WithStruct(Item item, void* data, F&& f) {
    WithType(item, [&](auto type) {
        using S = typename decltype(type)::type;
        f(*static_cast<S*>(data));
    });
}

// The entry point for callers that know the item only at run time. The data is not const because a
// visitor may fill the fields. Ordinary lookup of Visit sees the overloads declared above, so one
// for a new struct belongs before this template.
template <class V>
void VisitItem(V& v, Item item, void* data) {
    WithStruct(item, data, [&](auto& s) { Visit(v, s); });
}

}  // namespace platform::sxf::fields
