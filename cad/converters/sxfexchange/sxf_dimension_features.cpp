/*
 * Implements the annotation features of an SXF drawing: each holds one struct, moves it by a
 * PlaneTransform, converts it to and from a flat QoSxfFeatureRecord and reports it to a callback.
 * Field lists pair struct members with record members, and the copy object handed to a list
 * decides the direction, so reading and writing follow one list. The Emit methods share
 * EmitDecomposing, which applies the placements, sends the record, then sends the children and the
 * end marker as the callback's answer asks. Labels and balloons also carry leader vertices,
 * allocated for each record and released through FreeRecord.
 */
#include "cad/converters/sxfexchange/sxf_dimension_features.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "cad/converters/sxfexchange/sxf_decompose.h"
#include "cad/converters/sxfexchange/sxf_record_fields.h"
#include "cad/converters/sxfexchange/sxf_text_features.h"

using namespace cad::sxfexchange;
using namespace platform::sxf;

namespace {

// A text block through the TEXT struct's own transforms (layer and colour are not
// changed by them); only a present text (flag 1) moves.
void TransformText(TextBlock& block, const PlaneTransform& t) {
    // Flag 2 stays put just like flag 0: such a text at x = 50 is still at 50 after a move by 10.
    if (block.flag != 1) return;
    TextStruct text = GetTextPart(block, 0, 0);
    // The fields a to d change meaning with the kind (a move reads two, a rotation three, a scale
    // four), so they are read only after the kind is settled.
    switch (t.kind) {
        case PlaneTransform::kMove: MoveTextStruct(text, t.a, t.b); break;
        case PlaneTransform::kRotate: RotateTextStruct(text, t.a, t.b, t.c); break;
        case PlaneTransform::kScale: ScaleTextStruct(text, t.a, t.b, t.c, t.d); break;
    }
    // The transforms worked on a copy; without this the block would keep its old placement.
    SetTextPart(block, text);
}

void TransformExtension(ExtensionLineBlock& e, const PlaneTransform& t) {
    // Only flag 1 moves, which matches the decomposition: an extension line of flag 2 is not drawn
    // either.
    if (e.flag != 1) return;
    t.Point(e.base_x, e.base_y);
    t.Point(e.start_x, e.start_y);
    t.Point(e.end_x, e.end_y);
}

void TransformArrow(ArrowBlock& arrow, const PlaneTransform& t) {
    // Any nonzero direction code counts, 1 and 2 alike, unlike the tests for exactly 1 above. The
    // size is not touched, so a scaled dimension keeps the size of its marks.
    if (arrow.flag != 0) t.Point(arrow.x, arrow.y);
}

// The arc of an angular or curve dimension: the centre moves; under a rotation or a scale
// the angles follow the arc's end points and the radius its start point.
void TransformArc(AngularDimStruct& s, const PlaneTransform& t) {
    // A move returns early so that radius and angles keep their exact values; through the path
    // below an angle of 270 would come back as -90.
    if (t.kind == PlaneTransform::kMove) {
        t.Point(s.center_x, s.center_y);
        return;
    }
    double sx, sy, ex, ey;
    // PointAt yields the arc's end points already transformed, so both calls need the old centre
    // and must come before it is moved. Afterwards the points are measured against the new centre.
    t.PointAt(s.center_x, s.center_y, s.radius, s.angle0, sx, sy);
    t.PointAt(s.center_x, s.center_y, s.radius, s.angle1, ex, ey);
    t.Point(s.center_x, s.center_y);
    // A rotation leaves the stored radius free of rounding. Under a scale with unequal factors the
    // two end points can lie at different distances, and the start point decides.
    if (t.kind == PlaneTransform::kScale) s.radius = std::hypot(sx - s.center_x, sy - s.center_y);
    // The angles come back signed: 270 and 350 turned by 360 degrees become -90 and -10, so code
    // reading them must not count on a range of 0 to 360.
    s.angle0 = Atan2Deg(sy - s.center_y, sx - s.center_x);
    s.angle1 = Atan2Deg(ey - s.center_y, ex - s.center_x);
}

// The parts hold absolute coordinates and do not derive from one another, so each one goes through
// the transform; a part left out would stay behind.
void TransformLinear(LinearDimStruct& s, const PlaneTransform& t) {
    t.Point(s.sun_x1, s.sun_y1);
    t.Point(s.sun_x2, s.sun_y2);
    TransformExtension(s.ho1, t);
    TransformExtension(s.ho2, t);
    TransformArrow(s.arr1, t);
    TransformArrow(s.arr2, t);
    TransformText(s.text, t);
}

// The arrow tips are points of their own and are not recomputed from the arc, so they need the
// transform as much as the arc does.
void TransformAngular(AngularDimStruct& s, const PlaneTransform& t) {
    TransformArc(s, t);
    TransformExtension(s.ho1, t);
    TransformExtension(s.ho2, t);
    TransformArrow(s.arr1, t);
    TransformArrow(s.arr2, t);
    TransformText(s.text, t);
}

void TransformRadius(RadiusDimStruct& s, const PlaneTransform& t) {
    t.Point(s.sun_x1, s.sun_y1);
    t.Point(s.sun_x2, s.sun_y2);
    // A radius arrow is drawn even with direction 0, so the mark code decides here instead of the
    // flag: code 1 with direction 0 still moves.
    if (s.arr.code != 0) t.Point(s.arr.x, s.arr.y);
    TransformText(s.text, t);
}

void TransformDiameter(DiameterDimStruct& s, const PlaneTransform& t) {
    t.Point(s.sun_x1, s.sun_y1);
    t.Point(s.sun_x2, s.sun_y2);
    TransformArrow(s.arr1, t);
    TransformArrow(s.arr2, t);
    TransformText(s.text, t);
}

void TransformVertices(LabelFixed& fixed, DoubleArray& x, DoubleArray& y, const PlaneTransform& t) {
    // The stored count, not the array length, says how many vertices move; zero or a negative
    // count moves none.
    for (std::int32_t i = 0; i < fixed.vertex_number; ++i) {
        // The returned point is dropped, since the call is made for its throw before x[i] and y[i]
        // are touched. A count of 3 over two stored pairs ends in CInvalidArgException at i = 2.
        LeaderVertex(fixed, x, y, i);  // checks the index
        t.Point(x[i], y[i]);
    }
}

// The block holds only a code and a size for the arrow. Its tip is vertex 0, so moving the
// vertices moves the mark too.
void TransformLabel(LabelStruct& s, const PlaneTransform& t) {
    TransformVertices(s, s.vertex_x, s.vertex_y, t);
    TransformText(s.block.text, t);
}

void TransformBalloon(BalloonStruct& s, const PlaneTransform& t) {
    TransformVertices(s, s.vertex_x, s.vertex_y, t);
    BalloonBlock& b = s.block;
    // The circle's point at angle 0, taken before the centre moves. Scaling by (-2, 1) about the
    // origin with centre (3, 4) and radius 1.5 sends the point (4.5, 4) to (-9, 4) and the centre
    // to (-6, 4).
    double px = b.center_x + b.radius, py = b.center_y;
    t.Point(b.center_x, b.center_y);
    if (t.kind == PlaneTransform::kScale) {
        t.Point(px, py);
        // A distance drops the sign of a mirroring factor: from -9 to -6 the radius is 3. Move and
        // rotation skip this step because they keep lengths.
        b.radius = std::hypot(px - b.center_x, py - b.center_y);
    }
    TransformText(b.text, t);
}

// ---- Records ----

void TextIntoRecord(const TextBlock& t, QoSxfDimText& r) {
    // The flag is copied here, apart from the placement. A zeroed text block shows up in the
    // record as column -1, row 0 and direction -1.
    r.flag = t.flag;
    PlacedTextIntoBody(t, r);
}

// The record's text as written: its direction is kept (the converter sets it).
void TextFromRecord(const QoSxfDimText& r, TextBlock& t) {
    t.flag = r.flag;
    PlacedTextFromBody(r, t);
}

// The initialiser is positional and the coordinates share one type, so a swapped pair would still
// compile. The order must follow the declaration of QoSxfExtensionLine; the block's base is the
// record's reference point.
void ExtensionIntoRecord(const ExtensionLineBlock& e, QoSxfExtensionLine& r) {
    r = {e.flag, e.base_x, e.base_y, e.start_x, e.start_y, e.end_x, e.end_y};
}

ExtensionLineBlock ExtensionFromRecord(const QoSxfExtensionLine& r) {
    return {r.flag, r.referenceX, r.referenceY, r.startX, r.startY, r.endX, r.endY};
}

// The names differ on the two sides: the block's flag travels as the record's direction, its scale
// as the size. ArrowFromRecord must stay the exact inverse.
void ArrowIntoRecord(const ArrowBlock& a, QoSxfArrow& r) {
    r = {a.code, a.flag, a.x, a.y, a.scale};
}

ArrowBlock ArrowFromRecord(const QoSxfArrow& r) {
    return {r.markCode, r.direction, r.x, r.y, r.size};
}

// The text, extension line and arrow blocks convert by their own rules.
struct DimIntoBody : IntoBody {
    using IntoBody::operator();
    // The using declaration above keeps the base class overloads visible. The overloads declared
    // here would otherwise hide them, and the plain fields would no longer copy.
    void operator()(const TextBlock& t, QoSxfDimText& r) const { TextIntoRecord(t, r); }
    void operator()(const ExtensionLineBlock& e, QoSxfExtensionLine& r) const {
        ExtensionIntoRecord(e, r);
    }
    void operator()(const ArrowBlock& a, QoSxfArrow& r) const { ArrowIntoRecord(a, r); }
};

// Takes the struct member first, like DimIntoBody, but writes into that first argument; this
// shared order is what lets one field list serve both directions.
struct DimFromBody : FromBody {
    using FromBody::operator();
    void operator()(TextBlock& t, const QoSxfDimText& r) const { TextFromRecord(r, t); }
    void operator()(ExtensionLineBlock& e, const QoSxfExtensionLine& r) const {
        e = ExtensionFromRecord(r);
    }
    void operator()(ArrowBlock& a, const QoSxfArrow& r) const { a = ArrowFromRecord(r); }
};

// The attributes and the font of the kind's text, which the body keeps in its head.
template <class Struct, class Text, class Body, class Copy>
void HeadFields(Struct& s, Text& text, Body& b, Copy copy) {
    AttributeFields(s, b, copy);
    copy(text.font, b.font);
}

// The measured span from (sun_x1, sun_y1) to (sun_x2, sun_y2) of a linear, radius or
// diameter dimension.
template <class Struct, class Body, class Copy>
void SpanFields(Struct& s, Body& b, Copy copy) {
    HeadFields(s, s.text, b, copy);
    copy(s.sun_x1, b.startX);
    copy(s.sun_y1, b.startY);
    copy(s.sun_x2, b.endX);
    copy(s.sun_y2, b.endY);
}

// The two arrows and the text that close every dimension but a radius.
template <class Struct, class Body, class Copy>
void ArrowsAndText(Struct& s, Body& b, Copy copy) {
    copy(s.arr1, b.arrow1);
    copy(s.arr2, b.arrow2);
    copy(s.text, b.text);
}

// Being an object and not a function template, a field list can be passed as an argument. Its
// auto& parameters also bind the const side, which is the struct when a record is filled and the
// record when a struct is built.
constexpr auto LinearFields = [](auto& s, auto& b, auto copy) {
    SpanFields(s, b, copy);
    copy(s.ho1, b.extension1);
    copy(s.ho2, b.extension2);
    ArrowsAndText(s, b, copy);
};

// Serves the curve dimension as well, which inherits FillRecord from the angular one.
constexpr auto AngularFields = [](auto& s, auto& b, auto copy) {
    HeadFields(s, s.text, b, copy);
    copy(s.center_x, b.centerX);
    copy(s.center_y, b.centerY);
    copy(s.radius, b.radius);
    copy(s.angle0, b.startAngle);
    copy(s.angle1, b.endAngle);
    copy(s.ho1, b.extension1);
    copy(s.ho2, b.extension2);
    ArrowsAndText(s, b, copy);
};

// A radius has one arrow.
constexpr auto RadiusFields = [](auto& s, auto& b, auto copy) {
    SpanFields(s, b, copy);
    copy(s.arr, b.arrow);
    copy(s.text, b.text);
};

constexpr auto DiameterFields = [](auto& s, auto& b, auto copy) {
    SpanFields(s, b, copy);
    ArrowsAndText(s, b, copy);
};

// A label's and a balloon's leader vertices are an array of their own, copied apart.
constexpr auto LabelFields = [](auto& s, auto& b, auto copy) {
    HeadFields(s, s.block.text, b, copy);
    copy(s.block.arr_code, b.arrowCode);
    copy(s.block.arr_r, b.arrowSize);
    copy(s.block.text, b.text);
};

constexpr auto BalloonFields = [](auto& s, auto& b, auto copy) {
    // Builds on the label's list, so a field added there reaches balloon records too, and the
    // balloon's body must have a member for it.
    LabelFields(s, b, copy);
    copy(s.block.center_x, b.centerX);
    copy(s.block.center_y, b.centerY);
    copy(s.block.radius, b.radius);
};

}  // namespace

// The flag itself stays 0, so the text still counts as absent and a repeated write sets the same
// values again. A text of flag 2 keeps whatever it holds.
void cad::sxfexchange::WriteTextDefaults(TextBlock& t) {
    if (t.flag != 0) return;
    t.font = 1;
    t.height = 1.0;
    t.width = 1.0;
    t.b_pnt = 1;
    t.direct = 1;
}

namespace {

// Returns a new[] array that the caller must release with delete[], or null when there are no
// vertices.
QoSxfPoint* LeaderPairs(const LabelFixed& fixed, const DoubleArray& x, const DoubleArray& y) {
    if (fixed.vertex_number <= 0) return nullptr;
    // LeaderVertex may throw in the middle of the loop. Collecting in a vector first means that no
    // raw array exists yet at that point, so none can leak.
    std::vector<QoSxfPoint> pairs;
    pairs.reserve(static_cast<std::size_t>(fixed.vertex_number));
    for (std::int32_t i = 0; i < fixed.vertex_number; ++i) pairs.push_back(LeaderVertex(fixed, x, y, i));
    auto* out = new QoSxfPoint[pairs.size()];
    std::copy(pairs.begin(), pairs.end(), out);
    return out;
}

// The arrays get exactly count entries even without pairs: a count of 2 with a null pointer gives
// two vertices at (0, 0), which keeps count and array length in step. A negative count is stored
// as it is, with empty arrays.
void LeaderFromRecord(std::int32_t count, const QoSxfPoint* pairs, LabelFixed& fixed, DoubleArray& x,
                      DoubleArray& y) {
    fixed.vertex_number = count;
    const std::size_t n = count > 0 ? static_cast<std::size_t>(count) : 0;
    x.assign(n, 0.0);
    y.assign(n, 0.0);
    if (pairs == nullptr || count < 1) return;
    for (std::size_t i = 0; i < n; ++i) {
        x[i] = pairs[i].x;
        y[i] = pairs[i].y;
    }
}

// The label and the balloon: their field list, then the leader's vertices as pairs that
// the record owns until FreeLeaderRecord.
template <class Feature, class Body, class Fields>
int FillLeaderRecord(QoSxfFeatureRecord* record, const Feature& feature, Body QoSxfFeatureRecord::*body,
                     Fields fields) {
    const auto* s = feature.Data();
    if (record == nullptr || s == nullptr) return 0;
    // Comes before BeginRecord, so a count beyond the arrays throws while the record is still
    // unchanged.
    QoSxfPoint* vertices = LeaderPairs(*s, s->vertex_x, s->vertex_y);
    BeginRecord(record, feature);
    Body& b = record->*body;
    fields(*s, b, DimIntoBody{});
    // Count and pointer agree: a null array goes with count 0, even if the struct's own count is
    // negative.
    b.count = vertices ? s->vertex_number : 0;
    b.vertices = vertices;
    return 1;
}

template <class Body>
void FreeLeaderRecord(QoSxfFeatureRecord* record, Body QoSxfFeatureRecord::*body) {
    if (record == nullptr) return;
    Body& b = record->*body;
    // Matches the new[] of LeaderPairs. Resetting the pointer and the count makes a second call on
    // the same record do nothing further.
    delete[] b.vertices;
    b.vertices = nullptr;
    b.count = 0;
}

// Starts from a zeroed struct, so members outside the field list are zero. The vertices are
// copied, and the record keeps its own array.
template <class Struct, class Body, class Fields>
Struct LeaderFromBody(const Body& b, Fields fields) {
    Struct s{};
    fields(s, b, DimFromBody{});
    LeaderFromRecord(b.count, b.vertices, s, s.vertex_x, s.vertex_y);
    return s;
}

// Releases a record's arrays on every way out of an Emit.
class RecordGuard {
public:
    RecordGuard(CQoSxfFeature& feature, QoSxfFeatureRecord& record) : feature_(feature), record_(record) {}
    // Needs the feature that filled the record, since the FreeRecord overrides of label and
    // balloon know which body holds the array.
    ~RecordGuard() { feature_.FreeRecord(&record_); }
    RecordGuard(const RecordGuard&) = delete;
    RecordGuard& operator=(const RecordGuard&) = delete;

private:
    CQoSxfFeature& feature_;
    QoSxfFeatureRecord& record_;
};

// The report of the kinds that decompose: the feature's record, its pieces as children
// on request, then the end marker on request.
template <class Decompose, class Precondition>
int EmitDecomposing(CQoSxfFeature& f, QoSxfFeatureCallback callback, void* user, const LocateStack* locates,
                    Decompose decompose, Precondition precondition) {
    // Placement comes before everything else, so record and pieces are both built after it; it
    // happens even when there is no callback.
    if (locates) f.ApplyLocates(locates);
    if (callback == nullptr) return 1;
    ReportRecord record;
    // A record that cannot be filled returns 1 like a missing callback, because 0 is kept for a
    // callback that wants to stop.
    if (!record.Fill(f)) return 1;
    // Declared after the record and therefore destroyed before it. It also covers the throws of
    // the precondition and the decomposition below.
    RecordGuard guard(f, *record);
    int r = callback(record.get(), user);
    if (r == 0) return 0;
    if (r & kQoSxfWantPieces) {
        // Runs only when pieces are wanted, so a label with too few vertices can still report its
        // own record.
        precondition();
        // Rebuilds the children on each report, so a second Emit sends one set and not two.
        decompose(&f);
        for (const auto& child : f.children) {
            // No locates are passed on: the pieces come from a feature that is already placed, and
            // would be moved twice. A child answered with 0 ends the report at once, without an
            // end marker.
            if (child && child->Emit(callback, user, nullptr, nullptr) == 0) return 0;
        }
    }
    // Tests the first answer, the one given to the feature's own record; answers to the children
    // do not alter it.
    if (r & kQoSxfWantEndMarker) {
        // The same record is sent again with only its kind changed. The guard can still free it,
        // as the leader bodies are found by member and not by kind.
        record->kind = kQoSxfEndMarker;
        r = callback(record.get(), user);
    }
    return r != 0;
}

auto NoPrecondition = [] {};

}  // namespace

namespace cad::sxfexchange {

QoSxfPoint LeaderVertex(const LabelFixed& fixed, const DoubleArray& x, const DoubleArray& y, std::int32_t i) {
    // The test for a negative index comes first, so the casts to size_t see only values from 0 up.
    if (i < 0 || i >= fixed.vertex_number || static_cast<std::size_t>(i) >= x.size() ||
        static_cast<std::size_t>(i) >= y.size())
        throw CInvalidArgException();
    return {x[i], y[i]};
}

}  // namespace cad::sxfexchange

// ---- LINEAR_DIMENSION ----

VT_IMPLEMENT_DYNCREATE(CQoSxfDimLinear, CQoSxfFeature)

CQoSxfDimLinear::CQoSxfDimLinear(const LinearDimStruct& data, std::int32_t featureId, QoSxfAssemblyInfo* info)
    : CQoSxfAnnotationOf(data, kQoSxfDimLinear, featureId, info) {}

void CQoSxfDimLinear::Transform(const PlaneTransform& t) {
    TransformLinear(*data_, t);
}

int CQoSxfDimLinear::Emit(QoSxfFeatureCallback callback, void* user, const AssemblyList*, const LocateStack* locates) {
    return EmitDecomposing(*this, callback, user, locates, DecomposeLinearDim, NoPrecondition);
}

int CQoSxfDimLinear::FillRecord(QoSxfFeatureRecord* record) {
    return FillByFields(record, *this, &QoSxfFeatureRecord::dimLinear, LinearFields, DimIntoBody{});
}

LinearDimStruct CQoSxfDimLinear::FromRecord(const QoSxfFeatureRecord& record) {
    return StructByFields<LinearDimStruct>(record.dimLinear, LinearFields, DimFromBody{});
}

// ---- ANGULAR_DIMENSION and CURVE_DIMENSION ----

VT_IMPLEMENT_DYNCREATE(CQoSxfDimAngular, CQoSxfFeature)

CQoSxfDimAngular::CQoSxfDimAngular(const AngularDimStruct& data, std::int32_t featureId, QoSxfAssemblyInfo* info)
    : CQoSxfAnnotationOf(data, kQoSxfDimAngular, featureId, info) {}

// Lets a derived kind reuse the angular layout under its own kind code; the curve dimension passes
// kQoSxfDimCurve.
CQoSxfDimAngular::CQoSxfDimAngular(const AngularDimStruct& data, std::int32_t kindCode, std::int32_t featureId,
                                   QoSxfAssemblyInfo* info)
    : CQoSxfAnnotationOf(data, kindCode, featureId, info) {}

void CQoSxfDimAngular::Transform(const PlaneTransform& t) {
    TransformAngular(*data_, t);
}

int CQoSxfDimAngular::EmitAngular(QoSxfFeatureCallback callback, void* user, const LocateStack* locates,
                                  bool decompose) {
    if (decompose) return EmitDecomposing(*this, callback, user, locates, DecomposeAngularDim, NoPrecondition);
    return EmitDecomposing(
        *this, callback, user, locates, [](CQoSxfFeature*) { return 1; }, NoPrecondition);
}

int CQoSxfDimAngular::Emit(QoSxfFeatureCallback callback, void* user, const AssemblyList*, const LocateStack* locates) {
    return EmitAngular(callback, user, locates, true);
}

int CQoSxfDimAngular::FillRecord(QoSxfFeatureRecord* record) {
    return FillByFields(record, *this, &QoSxfFeatureRecord::dimAngular, AngularFields, DimIntoBody{});
}

AngularDimStruct CQoSxfDimAngular::FromRecord(const QoSxfFeatureRecord& record) {
    return StructByFields<AngularDimStruct>(record.dimAngular, AngularFields, DimFromBody{});
}

VT_IMPLEMENT_DYNCREATE(CQoSxfDimCurve, CQoSxfFeature)

CQoSxfDimCurve::CQoSxfDimCurve(const CurveDimStruct& data, std::int32_t featureId, QoSxfAssemblyInfo* info)
    : CQoSxfDimAngular(data, kQoSxfDimCurve, featureId, info) {}

int CQoSxfDimCurve::Emit(QoSxfFeatureCallback callback, void* user, const AssemblyList*, const LocateStack* locates) {
    return EmitAngular(callback, user, locates, false);
}

// ---- RADIUS_DIMENSION ----

VT_IMPLEMENT_DYNCREATE(CQoSxfDimRadius, CQoSxfFeature)

CQoSxfDimRadius::CQoSxfDimRadius(const RadiusDimStruct& data, std::int32_t featureId, QoSxfAssemblyInfo* info)
    : CQoSxfAnnotationOf(data, kQoSxfDimRadius, featureId, info) {}

void CQoSxfDimRadius::Transform(const PlaneTransform& t) {
    TransformRadius(*data_, t);
}

int CQoSxfDimRadius::Emit(QoSxfFeatureCallback callback, void* user, const AssemblyList*, const LocateStack* locates) {
    return EmitDecomposing(*this, callback, user, locates, DecomposeRadiusDim, NoPrecondition);
}

int CQoSxfDimRadius::FillRecord(QoSxfFeatureRecord* record) {
    return FillByFields(record, *this, &QoSxfFeatureRecord::dimRadius, RadiusFields, DimIntoBody{});
}

RadiusDimStruct CQoSxfDimRadius::FromRecord(const QoSxfFeatureRecord& record) {
    return StructByFields<RadiusDimStruct>(record.dimRadius, RadiusFields, DimFromBody{});
}

// ---- DIAMETER_DIMENSION ----

VT_IMPLEMENT_DYNCREATE(CQoSxfDimDiameter, CQoSxfFeature)

CQoSxfDimDiameter::CQoSxfDimDiameter(const DiameterDimStruct& data, std::int32_t featureId, QoSxfAssemblyInfo* info)
    : CQoSxfAnnotationOf(data, kQoSxfDimDiameter, featureId, info) {}

void CQoSxfDimDiameter::Transform(const PlaneTransform& t) {
    TransformDiameter(*data_, t);
}

int CQoSxfDimDiameter::Emit(QoSxfFeatureCallback callback, void* user, const AssemblyList*,
                            const LocateStack* locates) {
    return EmitDecomposing(*this, callback, user, locates, DecomposeDiameterDim, NoPrecondition);
}

int CQoSxfDimDiameter::FillRecord(QoSxfFeatureRecord* record) {
    return FillByFields(record, *this, &QoSxfFeatureRecord::dimDiameter, DiameterFields, DimIntoBody{});
}

DiameterDimStruct CQoSxfDimDiameter::FromRecord(const QoSxfFeatureRecord& record) {
    return StructByFields<DiameterDimStruct>(record.dimDiameter, DiameterFields, DimFromBody{});
}

// ---- LABEL ----

VT_IMPLEMENT_DYNCREATE(CQoSxfLabel, CQoSxfFeature)

CQoSxfLabel::CQoSxfLabel(const LabelStruct& data, std::int32_t featureId, QoSxfAssemblyInfo* info)
    : CQoSxfAnnotationOf(data, kQoSxfLabel, featureId, info) {}

void CQoSxfLabel::Transform(const PlaneTransform& t) {
    TransformLabel(*data_, t);
}

int CQoSxfLabel::Emit(QoSxfFeatureCallback callback, void* user, const AssemblyList*, const LocateStack* locates) {
    // Catches only empty coordinate arrays. A label with a single vertex passes here and is turned
    // down by DecomposeLabel, with the same exception.
    return EmitDecomposing(*this, callback, user, locates, DecomposeLabel, [this] {
        if (data_->vertex_x.empty() || data_->vertex_y.empty()) throw CInvalidArgException();
    });
}

int CQoSxfLabel::FillRecord(QoSxfFeatureRecord* record) {
    return FillLeaderRecord(record, *this, &QoSxfFeatureRecord::label, LabelFields);
}

// Whoever calls FillRecord directly has to call this afterwards; within Emit the RecordGuard does
// it.
void CQoSxfLabel::FreeRecord(QoSxfFeatureRecord* record) {
    FreeLeaderRecord(record, &QoSxfFeatureRecord::label);
}

LabelStruct CQoSxfLabel::FromRecord(const QoSxfFeatureRecord& record) {
    return LeaderFromBody<LabelStruct>(record.label, LabelFields);
}

// ---- BALLOON ----

VT_IMPLEMENT_DYNCREATE(CQoSxfBalloon, CQoSxfFeature)

CQoSxfBalloon::CQoSxfBalloon(const BalloonStruct& data, std::int32_t featureId, QoSxfAssemblyInfo* info)
    : CQoSxfAnnotationOf(data, kQoSxfBalloon, featureId, info) {}

void CQoSxfBalloon::Transform(const PlaneTransform& t) {
    TransformBalloon(*data_, t);
}

int CQoSxfBalloon::Emit(QoSxfFeatureCallback callback, void* user, const AssemblyList*, const LocateStack* locates) {
    // The same check as the label's: it runs after the balloon's own record has been sent, so the
    // callback has already seen that record when this throws.
    return EmitDecomposing(*this, callback, user, locates, DecomposeBalloon, [this] {
        if (data_->vertex_x.empty() || data_->vertex_y.empty()) throw CInvalidArgException();
    });
}

int CQoSxfBalloon::FillRecord(QoSxfFeatureRecord* record) {
    return FillLeaderRecord(record, *this, &QoSxfFeatureRecord::balloon, BalloonFields);
}

// Must name the balloon member, as FillRecord does; with the label member the array allocated for
// the balloon would not be the one released.
void CQoSxfBalloon::FreeRecord(QoSxfFeatureRecord* record) {
    FreeLeaderRecord(record, &QoSxfFeatureRecord::balloon);
}

BalloonStruct CQoSxfBalloon::FromRecord(const QoSxfFeatureRecord& record) {
    return LeaderFromBody<BalloonStruct>(record.balloon, BalloonFields);
}
