#include "cad/converters/sxfexchange/sxf_dimension_features.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "cad/converters/sxfexchange/sxf_decompose.h"
#include "cad/converters/sxfexchange/sxf_text_features.h"

using namespace cad::sxfexchange;
using namespace platform::sxf;

namespace {

void MoveXY(double& x, double& y, double dx, double dy) {
    x += dx;
    y += dy;
}

void RotateXY(double& x, double& y, double cx, double cy, double angle) {
    const double c[2] = {cx, cy};
    double p[2] = {x, y};
    RotatePointDeg(c, p, p, angle);
    x = p[0];
    y = p[1];
}

void ScaleXY(double& x, double& y, double sx, double sy, double cx, double cy) {
    x = cx + (x - cx) * sx;
    y = cy + (y - cy) * sy;
}

// One transform of the three kinds, applied to points and to text blocks alike.
struct Transform {
    enum Kind { Move, Rotate, Scale } kind;
    double a, b, c, d;  // (dx, dy) / (cx, cy, angle) / (sx, sy, cx, cy)

    void Point(double& x, double& y) const {
        switch (kind) {
            case Move: MoveXY(x, y, a, b); break;
            case Rotate: RotateXY(x, y, a, b, c); break;
            case Scale: ScaleXY(x, y, a, b, c, d); break;
        }
    }
    // A text block through the TEXT struct's own transforms; layer and colour are not
    // changed by them.
    void Text(TextBlock& block) const {
        if (block.flag != 1) return;
        TextStruct t = GetTextPart(block, 0, 0);
        switch (kind) {
            case Move: MoveTextStruct(t, a, b); break;
            case Rotate: RotateTextStruct(t, a, b, c); break;
            case Scale: ScaleTextStruct(t, a, b, c, d); break;
        }
        SetTextPart(block, t);
    }
    void Extension(ExtensionLineBlock& e) const {
        if (e.flag != 1) return;
        Point(e.base_x, e.base_y);
        Point(e.start_x, e.start_y);
        Point(e.end_x, e.end_y);
    }
    void Arrow(ArrowBlock& arrow) const {
        if (arrow.flag != 0) Point(arrow.x, arrow.y);
    }
    // The arc of an angular or curve dimension: the centre moves; under a rotation or a
    // scale the angles follow the arc's end points and the radius its start point.
    void Arc(AngularDimStruct& s) const {
        if (kind == Move) {
            Point(s.center_x, s.center_y);
            return;
        }
        double sx = s.center_x + s.radius * std::cos(RadiansOf(s.angle0));
        double sy = s.center_y + s.radius * std::sin(RadiansOf(s.angle0));
        double ex = s.center_x + s.radius * std::cos(RadiansOf(s.angle1));
        double ey = s.center_y + s.radius * std::sin(RadiansOf(s.angle1));
        Point(sx, sy);
        Point(ex, ey);
        Point(s.center_x, s.center_y);
        if (kind == Scale) s.radius = std::hypot(sx - s.center_x, sy - s.center_y);
        s.angle0 = Atan2Deg(sy - s.center_y, sx - s.center_x);
        s.angle1 = Atan2Deg(ey - s.center_y, ex - s.center_x);
    }
};

void TransformLinear(LinearDimStruct& s, const Transform& t) {
    t.Point(s.sun_x1, s.sun_y1);
    t.Point(s.sun_x2, s.sun_y2);
    t.Extension(s.ho1);
    t.Extension(s.ho2);
    t.Arrow(s.arr1);
    t.Arrow(s.arr2);
    t.Text(s.text);
}

void TransformAngular(AngularDimStruct& s, const Transform& t) {
    t.Arc(s);
    t.Extension(s.ho1);
    t.Extension(s.ho2);
    t.Arrow(s.arr1);
    t.Arrow(s.arr2);
    t.Text(s.text);
}

void TransformRadius(RadiusDimStruct& s, const Transform& t) {
    t.Point(s.sun_x1, s.sun_y1);
    t.Point(s.sun_x2, s.sun_y2);
    if (s.arr.code != 0) t.Point(s.arr.x, s.arr.y);
    t.Text(s.text);
}

void TransformDiameter(DiameterDimStruct& s, const Transform& t) {
    t.Point(s.sun_x1, s.sun_y1);
    t.Point(s.sun_x2, s.sun_y2);
    t.Arrow(s.arr1);
    t.Arrow(s.arr2);
    t.Text(s.text);
}

void TransformVertices(LabelFixed& fixed, DoubleArray& x, DoubleArray& y, const Transform& t) {
    for (std::int32_t i = 0; i < fixed.vertex_number; ++i) {
        LeaderVertex(fixed, x, y, i);  // checks the index
        t.Point(x[i], y[i]);
    }
}

void TransformLabel(LabelStruct& s, const Transform& t) {
    TransformVertices(s, s.vertex_x, s.vertex_y, t);
    t.Text(s.block.text);
}

void TransformBalloon(BalloonStruct& s, const Transform& t) {
    TransformVertices(s, s.vertex_x, s.vertex_y, t);
    BalloonBlock& b = s.block;
    double px = b.center_x + b.radius, py = b.center_y;
    t.Point(b.center_x, b.center_y);
    if (t.kind == Transform::Scale) {
        t.Point(px, py);
        b.radius = std::hypot(px - b.center_x, py - b.center_y);
    }
    t.Text(b.text);
}

// ---- Records ----

template <class Struct, class Body>
void HeadIntoBody(const Struct& s, const TextBlock& text, Body& b) {
    b.layer = s.layer;
    b.color = s.color;
    b.lineType = s.type;
    b.lineWidth = s.line_width;
    b.font = text.font;
}

template <class Struct, class Body>
void HeadFromBody(const Body& b, Struct& s, TextBlock& text) {
    s.layer = b.layer;
    s.color = b.color;
    s.type = b.lineType;
    s.line_width = b.lineWidth;
    text.font = b.font;
}

void TextIntoRecord(const TextBlock& t, QoSxfDimText& r) {
    r.flag = t.flag;
    r.x = t.text_x;
    r.y = t.text_y;
    std::memcpy(r.text, t.str, kTextSize);
    r.height = t.height;
    r.width = t.width;
    r.spacing = t.spc;
    r.angle = t.angle;
    r.slant = t.slant;
    SplitBasePoint(t.b_pnt, r.column, r.row);
    r.direction = t.direct - 1;
}

// The record's text as written: its direction is kept (the converter sets it).
void TextFromRecord(const QoSxfDimText& r, TextBlock& t) {
    t.flag = r.flag;
    t.text_x = r.x;
    t.text_y = r.y;
    CopyText(t.str, r.text);
    t.height = r.height;
    t.width = r.width;
    t.spc = r.spacing;
    t.angle = AngleInto360(r.angle);
    t.slant = r.slant;
    t.b_pnt = JoinBasePoint(r.column, r.row);
    t.direct = r.direction + 1;
}

void ExtensionIntoRecord(const ExtensionLineBlock& e, QoSxfExtensionLine& r) {
    r = {e.flag, e.base_x, e.base_y, e.start_x, e.start_y, e.end_x, e.end_y};
}

ExtensionLineBlock ExtensionFromRecord(const QoSxfExtensionLine& r) {
    return {r.flag, r.referenceX, r.referenceY, r.startX, r.startY, r.endX, r.endY};
}

void ArrowIntoRecord(const ArrowBlock& a, QoSxfArrow& r) {
    r = {a.code, a.flag, a.x, a.y, a.scale};
}

ArrowBlock ArrowFromRecord(const QoSxfArrow& r) {
    return {r.markCode, r.direction, r.x, r.y, r.size};
}

// The text defaults a text-free dimension is written with (they stay in the struct).
void TextDefaults(TextBlock& t) {
    if (t.flag != 0) return;
    t.font = 1;
    t.height = 1.0;
    t.width = 1.0;
    t.b_pnt = 1;
    t.direct = 1;
}

QoSxfPoint* LeaderPairs(const LabelFixed& fixed, const DoubleArray& x, const DoubleArray& y) {
    if (fixed.vertex_number <= 0) return nullptr;
    std::vector<QoSxfPoint> pairs;
    pairs.reserve(static_cast<std::size_t>(fixed.vertex_number));
    for (std::int32_t i = 0; i < fixed.vertex_number; ++i) pairs.push_back(LeaderVertex(fixed, x, y, i));
    auto* out = new QoSxfPoint[pairs.size()];
    std::copy(pairs.begin(), pairs.end(), out);
    return out;
}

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

// Releases a record's arrays on every way out of an Emit.
class RecordGuard {
public:
    RecordGuard(CQoSxfFeature& feature, QoSxfFeatureRecord& record) : feature_(feature), record_(record) {}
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
    if (locates) f.ApplyLocates(locates);
    if (callback == nullptr) return 1;
    QoSxfFeatureRecord record;
    if (!f.FillRecord(&record)) return 1;
    RecordGuard guard(f, record);
    int r = callback(&record, user);
    if (r == 0) return 0;
    if (r & kQoSxfWantPieces) {
        precondition();
        decompose(&f);
        for (const auto& child : f.children) {
            if (child && child->Emit(callback, user, nullptr, nullptr) == 0) return 0;
        }
    }
    if (r & kQoSxfWantEndMarker) {
        record.kind = kQoSxfEndMarker;
        r = callback(&record, user);
    }
    return r != 0;
}

auto NoPrecondition = [] {};

}  // namespace

namespace cad::sxfexchange {

QoSxfPoint LeaderVertex(const LabelFixed& fixed, const DoubleArray& x, const DoubleArray& y, std::int32_t i) {
    if (i < 0 || i >= fixed.vertex_number || static_cast<std::size_t>(i) >= x.size() ||
        static_cast<std::size_t>(i) >= y.size())
        throw CInvalidArgException();
    return {x[i], y[i]};
}

}  // namespace cad::sxfexchange

// ---- LINEAR_DIMENSION ----

VT_IMPLEMENT_DYNCREATE(CQoSxfDimLinear, CQoSxfFeature)

CQoSxfDimLinear::CQoSxfDimLinear(const LinearDimStruct& data, std::int32_t featureId, QoSxfAssemblyInfo* info)
    : CQoSxfFeatureOf(data, kQoSxfDimLinear, featureId, info) {}

int CQoSxfDimLinear::Move(double dx, double dy) {
    TransformLinear(*data_, {Transform::Move, dx, dy, 0, 0});
    return 1;
}
int CQoSxfDimLinear::Rotate(double cx, double cy, double angle) {
    TransformLinear(*data_, {Transform::Rotate, cx, cy, angle, 0});
    return 1;
}
int CQoSxfDimLinear::Scale(double sx, double sy, double cx, double cy) {
    TransformLinear(*data_, {Transform::Scale, sx, sy, cx, cy});
    return 1;
}

int CQoSxfDimLinear::Emit(QoSxfFeatureCallback callback, void* user, const AssemblyList*, const LocateStack* locates) {
    return EmitDecomposing(*this, callback, user, locates, DecomposeLinearDim, NoPrecondition);
}

int CQoSxfDimLinear::FillRecord(QoSxfFeatureRecord* record) {
    if (record == nullptr || !data_) return 0;
    BeginRecord(record, *this);
    const LinearDimStruct& s = *data_;
    QoSxfDimLinearBody& b = record->dimLinear;
    HeadIntoBody(s, s.text, b);
    b.startX = s.sun_x1;
    b.startY = s.sun_y1;
    b.endX = s.sun_x2;
    b.endY = s.sun_y2;
    ExtensionIntoRecord(s.ho1, b.extension1);
    ExtensionIntoRecord(s.ho2, b.extension2);
    ArrowIntoRecord(s.arr1, b.arrow1);
    ArrowIntoRecord(s.arr2, b.arrow2);
    TextIntoRecord(s.text, b.text);
    return 1;
}

LinearDimStruct CQoSxfDimLinear::FromRecord(const QoSxfFeatureRecord& record) {
    const QoSxfDimLinearBody& b = record.dimLinear;
    LinearDimStruct s{};
    HeadFromBody(b, s, s.text);
    s.sun_x1 = b.startX;
    s.sun_y1 = b.startY;
    s.sun_x2 = b.endX;
    s.sun_y2 = b.endY;
    s.ho1 = ExtensionFromRecord(b.extension1);
    s.ho2 = ExtensionFromRecord(b.extension2);
    s.arr1 = ArrowFromRecord(b.arrow1);
    s.arr2 = ArrowFromRecord(b.arrow2);
    TextFromRecord(b.text, s.text);
    return s;
}

const void* CQoSxfDimLinear::GetWriteStruct() {
    if (!data_) return nullptr;
    TextDefaults(data_->text);
    return data_.get();
}

// ---- ANGULAR_DIMENSION and CURVE_DIMENSION ----

VT_IMPLEMENT_DYNCREATE(CQoSxfDimAngular, CQoSxfFeature)

CQoSxfDimAngular::CQoSxfDimAngular(const AngularDimStruct& data, std::int32_t featureId, QoSxfAssemblyInfo* info)
    : CQoSxfFeatureOf(data, kQoSxfDimAngular, featureId, info) {}

CQoSxfDimAngular::CQoSxfDimAngular(const AngularDimStruct& data, std::int32_t kindCode, std::int32_t featureId,
                                   QoSxfAssemblyInfo* info)
    : CQoSxfFeatureOf(data, kindCode, featureId, info) {}

int CQoSxfDimAngular::Move(double dx, double dy) {
    TransformAngular(*data_, {Transform::Move, dx, dy, 0, 0});
    return 1;
}
int CQoSxfDimAngular::Rotate(double cx, double cy, double angle) {
    TransformAngular(*data_, {Transform::Rotate, cx, cy, angle, 0});
    return 1;
}
int CQoSxfDimAngular::Scale(double sx, double sy, double cx, double cy) {
    TransformAngular(*data_, {Transform::Scale, sx, sy, cx, cy});
    return 1;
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
    if (record == nullptr || !data_) return 0;
    BeginRecord(record, *this);
    const AngularDimStruct& s = *data_;
    QoSxfDimAngularBody& b = record->dimAngular;
    HeadIntoBody(s, s.text, b);
    b.centerX = s.center_x;
    b.centerY = s.center_y;
    b.radius = s.radius;
    b.startAngle = s.angle0;
    b.endAngle = s.angle1;
    ExtensionIntoRecord(s.ho1, b.extension1);
    ExtensionIntoRecord(s.ho2, b.extension2);
    ArrowIntoRecord(s.arr1, b.arrow1);
    ArrowIntoRecord(s.arr2, b.arrow2);
    TextIntoRecord(s.text, b.text);
    return 1;
}

AngularDimStruct CQoSxfDimAngular::FromRecord(const QoSxfFeatureRecord& record) {
    const QoSxfDimAngularBody& b = record.dimAngular;
    AngularDimStruct s{};
    HeadFromBody(b, s, s.text);
    s.center_x = b.centerX;
    s.center_y = b.centerY;
    s.radius = b.radius;
    s.angle0 = b.startAngle;
    s.angle1 = b.endAngle;
    s.ho1 = ExtensionFromRecord(b.extension1);
    s.ho2 = ExtensionFromRecord(b.extension2);
    s.arr1 = ArrowFromRecord(b.arrow1);
    s.arr2 = ArrowFromRecord(b.arrow2);
    TextFromRecord(b.text, s.text);
    return s;
}

const void* CQoSxfDimAngular::GetWriteStruct() {
    if (!data_) return nullptr;
    TextDefaults(data_->text);
    return data_.get();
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
    : CQoSxfFeatureOf(data, kQoSxfDimRadius, featureId, info) {}

int CQoSxfDimRadius::Move(double dx, double dy) {
    TransformRadius(*data_, {Transform::Move, dx, dy, 0, 0});
    return 1;
}
int CQoSxfDimRadius::Rotate(double cx, double cy, double angle) {
    TransformRadius(*data_, {Transform::Rotate, cx, cy, angle, 0});
    return 1;
}
int CQoSxfDimRadius::Scale(double sx, double sy, double cx, double cy) {
    TransformRadius(*data_, {Transform::Scale, sx, sy, cx, cy});
    return 1;
}

int CQoSxfDimRadius::Emit(QoSxfFeatureCallback callback, void* user, const AssemblyList*, const LocateStack* locates) {
    return EmitDecomposing(*this, callback, user, locates, DecomposeRadiusDim, NoPrecondition);
}

int CQoSxfDimRadius::FillRecord(QoSxfFeatureRecord* record) {
    if (record == nullptr || !data_) return 0;
    BeginRecord(record, *this);
    const RadiusDimStruct& s = *data_;
    QoSxfDimRadiusBody& b = record->dimRadius;
    HeadIntoBody(s, s.text, b);
    b.startX = s.sun_x1;
    b.startY = s.sun_y1;
    b.endX = s.sun_x2;
    b.endY = s.sun_y2;
    ArrowIntoRecord(s.arr, b.arrow);
    TextIntoRecord(s.text, b.text);
    return 1;
}

RadiusDimStruct CQoSxfDimRadius::FromRecord(const QoSxfFeatureRecord& record) {
    const QoSxfDimRadiusBody& b = record.dimRadius;
    RadiusDimStruct s{};
    HeadFromBody(b, s, s.text);
    s.sun_x1 = b.startX;
    s.sun_y1 = b.startY;
    s.sun_x2 = b.endX;
    s.sun_y2 = b.endY;
    s.arr = ArrowFromRecord(b.arrow);
    TextFromRecord(b.text, s.text);
    return s;
}

const void* CQoSxfDimRadius::GetWriteStruct() {
    if (!data_) return nullptr;
    TextDefaults(data_->text);
    return data_.get();
}

// ---- DIAMETER_DIMENSION ----

VT_IMPLEMENT_DYNCREATE(CQoSxfDimDiameter, CQoSxfFeature)

CQoSxfDimDiameter::CQoSxfDimDiameter(const DiameterDimStruct& data, std::int32_t featureId, QoSxfAssemblyInfo* info)
    : CQoSxfFeatureOf(data, kQoSxfDimDiameter, featureId, info) {}

int CQoSxfDimDiameter::Move(double dx, double dy) {
    TransformDiameter(*data_, {Transform::Move, dx, dy, 0, 0});
    return 1;
}
int CQoSxfDimDiameter::Rotate(double cx, double cy, double angle) {
    TransformDiameter(*data_, {Transform::Rotate, cx, cy, angle, 0});
    return 1;
}
int CQoSxfDimDiameter::Scale(double sx, double sy, double cx, double cy) {
    TransformDiameter(*data_, {Transform::Scale, sx, sy, cx, cy});
    return 1;
}

int CQoSxfDimDiameter::Emit(QoSxfFeatureCallback callback, void* user, const AssemblyList*,
                            const LocateStack* locates) {
    return EmitDecomposing(*this, callback, user, locates, DecomposeDiameterDim, NoPrecondition);
}

int CQoSxfDimDiameter::FillRecord(QoSxfFeatureRecord* record) {
    if (record == nullptr || !data_) return 0;
    BeginRecord(record, *this);
    const DiameterDimStruct& s = *data_;
    QoSxfDimDiameterBody& b = record->dimDiameter;
    HeadIntoBody(s, s.text, b);
    b.startX = s.sun_x1;
    b.startY = s.sun_y1;
    b.endX = s.sun_x2;
    b.endY = s.sun_y2;
    ArrowIntoRecord(s.arr1, b.arrow1);
    ArrowIntoRecord(s.arr2, b.arrow2);
    TextIntoRecord(s.text, b.text);
    return 1;
}

DiameterDimStruct CQoSxfDimDiameter::FromRecord(const QoSxfFeatureRecord& record) {
    const QoSxfDimDiameterBody& b = record.dimDiameter;
    DiameterDimStruct s{};
    HeadFromBody(b, s, s.text);
    s.sun_x1 = b.startX;
    s.sun_y1 = b.startY;
    s.sun_x2 = b.endX;
    s.sun_y2 = b.endY;
    s.arr1 = ArrowFromRecord(b.arrow1);
    s.arr2 = ArrowFromRecord(b.arrow2);
    TextFromRecord(b.text, s.text);
    return s;
}

const void* CQoSxfDimDiameter::GetWriteStruct() {
    if (!data_) return nullptr;
    TextDefaults(data_->text);
    return data_.get();
}

// ---- LABEL ----

VT_IMPLEMENT_DYNCREATE(CQoSxfLabel, CQoSxfFeature)

CQoSxfLabel::CQoSxfLabel(const LabelStruct& data, std::int32_t featureId, QoSxfAssemblyInfo* info)
    : CQoSxfFeatureOf(data, kQoSxfLabel, featureId, info) {}

int CQoSxfLabel::Move(double dx, double dy) {
    TransformLabel(*data_, {Transform::Move, dx, dy, 0, 0});
    return 1;
}
int CQoSxfLabel::Rotate(double cx, double cy, double angle) {
    TransformLabel(*data_, {Transform::Rotate, cx, cy, angle, 0});
    return 1;
}
int CQoSxfLabel::Scale(double sx, double sy, double cx, double cy) {
    TransformLabel(*data_, {Transform::Scale, sx, sy, cx, cy});
    return 1;
}

int CQoSxfLabel::Emit(QoSxfFeatureCallback callback, void* user, const AssemblyList*, const LocateStack* locates) {
    return EmitDecomposing(*this, callback, user, locates, DecomposeLabel, [this] {
        if (data_->vertex_x.empty() || data_->vertex_y.empty()) throw CInvalidArgException();
    });
}

int CQoSxfLabel::FillRecord(QoSxfFeatureRecord* record) {
    if (record == nullptr || !data_) return 0;
    const LabelStruct& s = *data_;
    QoSxfPoint* vertices = LeaderPairs(s, s.vertex_x, s.vertex_y);
    BeginRecord(record, *this);
    QoSxfLabelBody& b = record->label;
    HeadIntoBody(s, s.block.text, b);
    b.count = vertices ? s.vertex_number : 0;
    b.vertices = vertices;
    b.arrowCode = s.block.arr_code;
    b.arrowSize = s.block.arr_r;
    TextIntoRecord(s.block.text, b.text);
    return 1;
}

void CQoSxfLabel::FreeRecord(QoSxfFeatureRecord* record) {
    if (record == nullptr) return;
    delete[] record->label.vertices;
    record->label.vertices = nullptr;
    record->label.count = 0;
}

LabelStruct CQoSxfLabel::FromRecord(const QoSxfFeatureRecord& record) {
    const QoSxfLabelBody& b = record.label;
    LabelStruct s{};
    HeadFromBody(b, s, s.block.text);
    LeaderFromRecord(b.count, b.vertices, s, s.vertex_x, s.vertex_y);
    s.block.arr_code = b.arrowCode;
    s.block.arr_r = b.arrowSize;
    TextFromRecord(b.text, s.block.text);
    return s;
}

const void* CQoSxfLabel::GetWriteStruct() {
    if (!data_) return nullptr;
    TextDefaults(data_->block.text);
    return data_.get();
}

// ---- BALLOON ----

VT_IMPLEMENT_DYNCREATE(CQoSxfBalloon, CQoSxfFeature)

CQoSxfBalloon::CQoSxfBalloon(const BalloonStruct& data, std::int32_t featureId, QoSxfAssemblyInfo* info)
    : CQoSxfFeatureOf(data, kQoSxfBalloon, featureId, info) {}

int CQoSxfBalloon::Move(double dx, double dy) {
    TransformBalloon(*data_, {Transform::Move, dx, dy, 0, 0});
    return 1;
}
int CQoSxfBalloon::Rotate(double cx, double cy, double angle) {
    TransformBalloon(*data_, {Transform::Rotate, cx, cy, angle, 0});
    return 1;
}
int CQoSxfBalloon::Scale(double sx, double sy, double cx, double cy) {
    TransformBalloon(*data_, {Transform::Scale, sx, sy, cx, cy});
    return 1;
}

int CQoSxfBalloon::Emit(QoSxfFeatureCallback callback, void* user, const AssemblyList*, const LocateStack* locates) {
    return EmitDecomposing(*this, callback, user, locates, DecomposeBalloon, [this] {
        if (data_->vertex_x.empty() || data_->vertex_y.empty()) throw CInvalidArgException();
    });
}

int CQoSxfBalloon::FillRecord(QoSxfFeatureRecord* record) {
    if (record == nullptr || !data_) return 0;
    const BalloonStruct& s = *data_;
    QoSxfPoint* vertices = LeaderPairs(s, s.vertex_x, s.vertex_y);
    BeginRecord(record, *this);
    QoSxfBalloonBody& b = record->balloon;
    HeadIntoBody(s, s.block.text, b);
    b.count = vertices ? s.vertex_number : 0;
    b.vertices = vertices;
    b.centerX = s.block.center_x;
    b.centerY = s.block.center_y;
    b.radius = s.block.radius;
    b.arrowCode = s.block.arr_code;
    b.arrowSize = s.block.arr_r;
    TextIntoRecord(s.block.text, b.text);
    return 1;
}

void CQoSxfBalloon::FreeRecord(QoSxfFeatureRecord* record) {
    if (record == nullptr) return;
    delete[] record->balloon.vertices;
    record->balloon.vertices = nullptr;
    record->balloon.count = 0;
}

BalloonStruct CQoSxfBalloon::FromRecord(const QoSxfFeatureRecord& record) {
    const QoSxfBalloonBody& b = record.balloon;
    BalloonStruct s{};
    HeadFromBody(b, s, s.block.text);
    LeaderFromRecord(b.count, b.vertices, s, s.vertex_x, s.vertex_y);
    s.block.center_x = b.centerX;
    s.block.center_y = b.centerY;
    s.block.radius = b.radius;
    s.block.arr_code = b.arrowCode;
    s.block.arr_r = b.arrowSize;
    TextFromRecord(b.text, s.block.text);
    return s;
}

const void* CQoSxfBalloon::GetWriteStruct() {
    if (!data_) return nullptr;
    TextDefaults(data_->block.text);
    return data_.get();
}
