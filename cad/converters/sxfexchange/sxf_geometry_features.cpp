/*
 * Moves SXF geometry between three forms: the engine's structs, the records handed to a callback,
 * and the simpler lines and arcs a curve is broken into. An Emit first applies the placements to
 * the feature's own data, then fills a record from it and calls the callback, whose answer is a
 * set of bits: 0 stops the read, others ask for pieces or for an end marker. Circles and arcs
 * under unequal scales are handed on as ellipses, and splines are sampled into polylines. Polyline
 * and spline records own their point arrays, so these must stay alive until the last callback that
 * uses the record.
 */
#include "cad/converters/sxfexchange/sxf_geometry_features.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "cad/arcfit/line_arc_fit.h"
#include "cad/converters/sxfexchange/sxf_record_fields.h"

using namespace cad::sxfexchange;
using namespace platform::sxf;

namespace {

// Vertex i of a struct's coordinate arrays, checked against the count and both arrays.
void CheckVertex(std::int32_t count, const DoubleArray& x, const DoubleArray& y, std::int32_t i) {
    if (i < 0 || i >= count || static_cast<std::size_t>(i) >= x.size() || static_cast<std::size_t>(i) >= y.size())
        throw CInvalidArgException();
}

// A count of zero or less does nothing. The check runs per vertex, so when the arrays are shorter
// than the count the vertices before the gap have already been changed when it throws.
template <class F>
void ForEachVertex(std::int32_t count, DoubleArray& x, DoubleArray& y, F f) {
    for (std::int32_t i = 0; i < count; ++i) {
        CheckVertex(count, x, y, i);
        f(x[i], y[i]);
    }
}

// The caller owns the array and releases it with delete[], which the FreeRecord methods do.
// Without vertices the result is null.
QoSxfPoint* VertexPairs(std::int32_t count, const DoubleArray& x, const DoubleArray& y) {
    if (count <= 0) return nullptr;
    auto* pairs = new QoSxfPoint[count];
    for (std::int32_t i = 0; i < count; ++i) {
        try {
            CheckVertex(count, x, y, i);
        } catch (...) {
            // The array is still held by a raw pointer here, so it has to be released before the
            // exception leaves.
            delete[] pairs;
            throw;
        }
        pairs[i] = {x[i], y[i]};
    }
    return pairs;
}

// Both arrays always come out with the length of the count, filled with zeros when there are no
// pairs, so that the struct's count and its arrays agree and CheckVertex accepts every index.
void PairsToArrays(std::int32_t count, const QoSxfPoint* pairs, DoubleArray& x, DoubleArray& y) {
    const std::size_t n = count > 0 ? static_cast<std::size_t>(count) : 0;
    x.assign(n, 0.0);
    y.assign(n, 0.0);
    if (pairs == nullptr) return;
    for (std::size_t i = 0; i < n; ++i) {
        x[i] = pairs[i].x;
        y[i] = pairs[i].y;
    }
}

// Copies the line attributes of a body that starts with them (every geometric kind).
template <class Body>
void CopyAttributes(const Body& from, QoSxfLineBody& to) {
    to.layer = from.layer;
    to.color = from.color;
    to.lineType = from.lineType;
    to.lineWidth = from.lineWidth;
    to.font = from.font;
}

// One field list serves both directions: `copy` gets the struct member first and the body member
// second, and IntoBody or FromBody decides which is written. A field added here therefore travels
// both ways. The lists below build on each other in the same manner.
constexpr auto LineFields = [](auto& s, auto& b, auto copy) {
    AttributeFields(s, b, copy);
    copy(s.start_x, b.startX);
    copy(s.start_y, b.startY);
    copy(s.end_x, b.endX);
    copy(s.end_y, b.endY);
};

// The attributes and the centre a circle and an ellipse begin with.
constexpr auto CentredFields = [](auto& s, auto& b, auto copy) {
    AttributeFields(s, b, copy);
    copy(s.center_x, b.centerX);
    copy(s.center_y, b.centerY);
};

// The sense and the end angles that make an arc of a circle or an ellipse.
constexpr auto SweepFields = [](auto& s, auto& b, auto copy) {
    copy(s.direction, b.direction);
    copy(s.start_angle, b.startAngle);
    copy(s.end_angle, b.endAngle);
};

constexpr auto CircleFields = [](auto& s, auto& b, auto copy) {
    CentredFields(s, b, copy);
    copy(s.radius, b.radius);
};

constexpr auto ArcFields = [](auto& s, auto& b, auto copy) {
    CircleFields(s, b, copy);
    SweepFields(s, b, copy);
};

constexpr auto EllipseFields = [](auto& s, auto& b, auto copy) {
    CentredFields(s, b, copy);
    copy(s.radius_x, b.radiusX);
    copy(s.radius_y, b.radiusY);
    copy(s.rotation_angle, b.rotation);
};

constexpr auto EllipseArcFields = [](auto& s, auto& b, auto copy) {
    EllipseFields(s, b, copy);
    SweepFields(s, b, copy);
};

constexpr auto ClothoidFields = [](auto& s, auto& b, auto copy) {
    AttributeFields(s, b, copy);
    copy(s.base_x, b.baseX);
    copy(s.base_y, b.baseY);
    copy(s.parameter, b.parameter);
    copy(s.direction, b.direction);
    copy(s.angle, b.angle);
    copy(s.start_length, b.startLength);
    copy(s.end_length, b.endLength);
};

// The end marker of a report: the feature's own record with kind -1.
int SendEndMarker(QoSxfFeatureRecord& record, QoSxfFeatureCallback callback, void* user) {
    // Overwrites the kind in the caller's record, so this has to be the last use of it as the
    // feature itself. The body is not touched.
    record.kind = kQoSxfEndMarker;
    return callback(&record, user);
}

// The first placement of the stack (innermost first) with unequal scales, or null.
const QoSxfLocate* NonUniformLocate(const LocateStack* locates) {
    if (locates == nullptr) return nullptr;
    for (auto it = locates->rbegin(); it != locates->rend(); ++it) {
        // The signs count: scales 1 and -1 differ by 2, so a mirroring placement is unequal too.
        // Each placement is judged alone, so scales (2, 1) inside (1, 2) still count as unequal
        // although they cancel out.
        if (std::fabs(it->sx - it->sy) >= 0.000001) return &*it;
    }
    return nullptr;
}

// Reports a feature made in place of another (an ellipse for a circle ...).
int EmitConverted(const char* typeName, const void* data, std::int32_t id, QoSxfAssemblyInfo* info,
                  QoSxfFeatureCallback callback, void* user, const AssemblyList* assemblies,
                  const LocateStack* locates) {
    // The replacement holds its own data and takes the placements, while the original stays
    // unplaced. It keeps the id and assembly of the original. An unknown type name gives 1, so the
    // read goes on.
    std::unique_ptr<CQoSxfFeature> converted(CreateSxfFeature(typeName, data, id, info));
    if (!converted) return 1;
    return converted->Emit(callback, user, assemblies, locates);
}

// A working copy for the sampling, so that exchanging the axes does not reach the feature or its
// record. The angles are in degrees, and the range runs upwards from `from` to `to`, which may
// exceed 360.
struct EllipseShape {
    std::int32_t layer, color, type, lineWidth;
    double cx, cy, rx, ry, rotation;
    double from, to;
};

// Samples an ellipse or elliptic arc and reports the lines and arcs that fit it, then
// the end marker on request. `r` is the callback's answer to the feature's own record.
int EmitEllipsePieces(const EllipseShape& e, QoSxfFeatureRecord& record, QoSxfFeatureCallback callback, void* user,
                      int r) {
    // Starts as the answer to the feature's record and is replaced by the answer to each piece, so
    // the answer to the last piece decides whether an end marker is sent.
    int last = r;
    if (r & kQoSxfWantPieces) {
        // The tolerance grows with the curve: radii 4 and 2 have the mean 3, which gives 0.06 for
        // the sampling and 0.4 * 0.06 = 0.024 for the fit.
        const double t = (e.rx + e.ry) / 2.0 * 0.02;
        const double centre[2] = {e.cx, e.cy};
        QoadPointList points{};
        QoadSegmentList* segments = qoadNewSegmentList();
        // When sampling or fitting fails there are no pieces, but the end marker below is still
        // sent if it was asked for.
        if (segments && qoadSampleEllipseArc(e.rx, e.ry, centre, e.rotation, t, e.from, e.to, &points) &&
            qoadFitArcsToPoints(1, 0.4 * t, &points, nullptr, segments)) {
            for (std::int32_t i = 0; i < segments->count; ++i) {
                QoadSegment segment;
                if (!QoadReadSegment(segments, i, &segment)) break;
                QoSxfFeatureRecord piece{};
                piece.assemblyInfo = record.assemblyInfo;
                if (segment.type == kQoadLineSegment) {
                    piece.kind = kQoSxfLine;
                    piece.line = {e.layer, e.color, e.type, e.lineWidth, 0,
                                  segment.startX, segment.startY, segment.endX, segment.endY};
                } else {
                    piece.kind = kQoSxfArc;
                    piece.arc = {e.layer, e.color, e.type, e.lineWidth, 0, segment.centerX, segment.centerY,
                                 segment.radius, segment.direction, segment.startAngle, segment.endAngle};
                }
                last = callback(&piece, user);
                // Leaves the loop instead of the function, so that the lists are freed. With 0 in
                // `last` no end marker follows.
                if (last == 0) break;
            }
        }
        qoadFreePointList(&points);
        qoadFreeSegmentList(segments);
    }
    if (last & kQoSxfWantEndMarker) last = SendEndMarker(record, callback, user);
    return last;
}

// The report of an ellipse or elliptic arc: its record, then on request the lines that
// fit its curve over the range `range` sets (for the axes as LargerAxisFirst leaves them).
template <class Struct, class Range>
int EmitEllipse(CQoSxfFeature& f, const Struct& s, QoSxfFeatureCallback callback, void* user,
                const LocateStack* locates, Range range) {
    // Placed before the record is filled, so the record and the pieces show the same coordinates.
    // This happens even without a callback.
    if (locates) f.ApplyLocates(locates);
    if (callback == nullptr) return 1;
    ReportRecord record;
    if (!record.Fill(f)) return 1;
    const int r = callback(record.get(), user);
    if (r == 0) return 0;
    // `s` refers to the feature's own data, so it is read here after the placements have changed
    // it.
    EllipseShape e{s.layer, s.color, s.type, s.line_width, s.center_x, s.center_y,
                   s.radius_x, s.radius_y, s.rotation_angle, 0.0, 0.0};
    range(e);
    // The callback's bits are reduced to 1 for going on and 0 for stopping.
    return EmitEllipsePieces(e, *record, callback, user, r) != 0;
}

// An ellipse or elliptic arc: moved by its centre, turned by its rotation angle, scaled
// through its struct's own rules about the given centre.
template <class Struct>
void TransformEllipse(Struct& s, const PlaneTransform& t, void (*scale)(Struct&, double, double)) {
    switch (t.kind) {
        case PlaneTransform::kMove: t.Point(s.center_x, s.center_y); break;
        case PlaneTransform::kRotate:
            // Here c is the angle of the turn; in the scale case below, c and d are the centre of
            // scaling and a and b the factors.
            s.rotation_angle = AngleInto360(s.rotation_angle + t.c);
            t.Point(s.center_x, s.center_y);
            break;
        case PlaneTransform::kScale:
            // The scale functions work about the origin and move the centre point as well, so the
            // ellipse is shifted to put the centre of scaling there and shifted back afterwards.
            s.center_x -= t.c;
            s.center_y -= t.d;
            scale(s, t.a, t.b);
            s.center_x += t.c;
            s.center_y += t.d;
            break;
    }
}

// Swaps the axes so that the first is the larger; the angles turn with them.
void LargerAxisFirst(EllipseShape& e, double& s, double& t) {
    // Radii 2 and 4 with rotation 0 and a start angle of 90 become radii 4 and 2 with rotation 90
    // and start angle 0, which is the same point on the same curve. Equal radii are left alone.
    if (e.rx < e.ry) {
        std::swap(e.rx, e.ry);
        e.rotation += 90.0;
        s = AngleInto360(s - 90.0);
        t = AngleInto360(t - 90.0);
    }
}

}  // namespace

// ---- LINE ----

VT_IMPLEMENT_DYNCREATE(CQoSxfLine, CQoSxfFeature)

CQoSxfLine::CQoSxfLine(const LineStruct& data, std::int32_t featureId, QoSxfAssemblyInfo* info)
    : CQoSxfFeatureOf(data, kQoSxfLine, featureId, info) {}

void CQoSxfLine::Transform(const PlaneTransform& t) {
    t.Point(data_->start_x, data_->start_y);
    t.Point(data_->end_x, data_->end_y);
}

int CQoSxfLine::FillRecord(QoSxfFeatureRecord* record) {
    return FillByFields(record, *this, &QoSxfFeatureRecord::line, LineFields);
}

void CQoSxfLine::FillBody(const LineStruct& s, QoSxfLineBody& body) {
    LineFields(s, body, IntoBody{});
}

LineStruct CQoSxfLine::FromRecord(const QoSxfFeatureRecord& record) {
    return StructByFields<LineStruct>(record.line, LineFields);
}

// ---- CIRCLE ----

VT_IMPLEMENT_DYNCREATE(CQoSxfCircle, CQoSxfFeature)

CQoSxfCircle::CQoSxfCircle(const CircleStruct& data, std::int32_t featureId, QoSxfAssemblyInfo* info)
    : CQoSxfFeatureOf(data, kQoSxfCircle, featureId, info) {}

void CQoSxfCircle::Transform(const PlaneTransform& t) {
    CircleStruct& s = *data_;
    // The radius follows the image of the circle's point at angle 0.
    double px, py;
    // Has to come before the centre is moved, as it needs the old centre. For centre (5, 5),
    // radius 2 and a scale of 2 about the origin, the point (7, 5) goes to (14, 10) and the centre
    // to (10, 10), so the radius becomes 4.
    t.PointAt(s.center_x, s.center_y, s.radius, 0, px, py);
    t.Point(s.center_x, s.center_y);
    // Only a scale changes the radius; leaving it alone otherwise keeps rounding errors from
    // adding up over many placements. Since one point is followed, unequal scales would count only
    // in the x direction, which is why Emit turns such circles into ellipses first.
    if (t.kind == PlaneTransform::kScale) s.radius = std::hypot(px - s.center_x, py - s.center_y);
}

int CQoSxfCircle::Emit(QoSxfFeatureCallback callback, void* user, const AssemblyList* assemblies,
                       const LocateStack* locates) {
    // Tested before any placement is applied: once a circle has been scaled by its own rules the
    // shape it should have is lost.
    if (NonUniformLocate(locates)) {
        const CircleStruct& c = *data_;
        const EllipseStruct e{c.layer, c.color, c.type, c.line_width, c.center_x, c.center_y, c.radius, c.radius, 0.0};
        return EmitConverted("ELLIPSE", &e, id, assemblyInfo, callback, user, assemblies, locates);
    }
    return EmitPlain(callback, user, locates);
}

int CQoSxfCircle::FillRecord(QoSxfFeatureRecord* record) {
    return FillByFields(record, *this, &QoSxfFeatureRecord::circle, CircleFields);
}

CircleStruct CQoSxfCircle::FromRecord(const QoSxfFeatureRecord& record) {
    return StructByFields<CircleStruct>(record.circle, CircleFields);
}

// ---- ARC ----

VT_IMPLEMENT_DYNCREATE(CQoSxfArc, CQoSxfFeature)

CQoSxfArc::CQoSxfArc(const ArcStruct& data, std::int32_t featureId, QoSxfAssemblyInfo* info)
    : CQoSxfFeatureOf(data, kQoSxfArc, featureId, info) {}

void CQoSxfArc::Transform(const PlaneTransform& t) {
    ArcStruct& s = *data_;
    // A move changes neither radius nor angles, so they are kept exactly instead of being
    // recomputed.
    if (t.kind == PlaneTransform::kMove) {
        t.Point(s.center_x, s.center_y);
        return;
    }
    // The angles follow the end points; under a scale the radius follows the start point.
    double ax, ay, ex, ey;
    // Both end points are taken from the old centre, radius and angles, so this must precede the
    // changes below.
    t.PointAt(s.center_x, s.center_y, s.radius, s.start_angle, ax, ay);
    t.PointAt(s.center_x, s.center_y, s.radius, s.end_angle, ex, ey);
    t.Point(s.center_x, s.center_y);
    if (t.kind == PlaneTransform::kScale) s.radius = std::hypot(ax - s.center_x, ay - s.center_y);
    // Turned by 90 degrees, an arc from 0 to 90 comes out as 90 to 180. Atan2Deg can return
    // negative degrees, so an angle given as 270 may come back as -90.
    s.start_angle = Atan2Deg(ay - s.center_y, ax - s.center_x);
    s.end_angle = Atan2Deg(ey - s.center_y, ex - s.center_x);
}

int CQoSxfArc::Emit(QoSxfFeatureCallback callback, void* user, const AssemblyList* assemblies,
                    const LocateStack* locates) {
    if (NonUniformLocate(locates)) {
        const ArcStruct& a = *data_;
        // Filled by position: the direction stands between the radii and the rotation, which is 0
        // because the two radii are equal at this stage. The end angles carry over unchanged.
        const EllipseArcStruct e{a.layer,     a.color,  a.type,    a.line_width, a.center_x,    a.center_y,
                                 a.radius,    a.radius, a.direction, 0.0,        a.start_angle, a.end_angle};
        return EmitConverted("ELLIPSE_ARC", &e, id, assemblyInfo, callback, user, assemblies, locates);
    }
    return EmitPlain(callback, user, locates);
}

int CQoSxfArc::FillRecord(QoSxfFeatureRecord* record) {
    return FillByFields(record, *this, &QoSxfFeatureRecord::arc, ArcFields);
}

ArcStruct CQoSxfArc::FromRecord(const QoSxfFeatureRecord& record) {
    return StructByFields<ArcStruct>(record.arc, ArcFields);
}

// ---- ELLIPSE ----

namespace cad::sxfexchange {

namespace {

// Scales the axes a, b and rotation theta (degrees) of an ellipse by (sx, sy); the case
// taken: 1 axis-parallel, 2 axis-perpendicular, 3 general.
int ScaleAxes(double& a, double& b, double& theta, double sx, double sy) {
    // The first axis lies along x, so each radius takes the factor of its own direction and the
    // rotation stays.
    if (std::fabs(theta) < 0.001 || std::fabs(theta - 180.0) < 0.001) {
        a *= sx;
        b *= sy;
        return 1;
    }
    // The first axis lies along y, so the factors change places.
    if (std::fabs(theta - 90.0) < 0.001 || std::fabs(theta - 270.0) < 0.001) {
        a *= sy;
        b *= sx;
        return 2;
    }
    // In between, scaling does not keep the axes at right angles, so the new ones have to be
    // found. The ellipse is the image of a unit circle under "stretch by a and b, turn by theta,
    // scale by sx and sy", and the lines below split that single map into a turn, a stretch and a
    // turn again. The stretch gives the new radii and the outer turn the new rotation.
    const double pi = std::acos(-1.0);
    const double phi = theta * pi / 180.0;
    const double s = std::sin(phi), c = std::cos(phi);
    const double a1 = std::atan2((b * sx - a * sy) * s, (a * sx - b * sy) * c);
    const double a2 = std::atan2((b * sx + a * sy) * s, (a * sx + b * sy) * c);
    const double m = (a2 + a1) / 2.0;
    const double d = (a2 - a1) / 2.0;
    // For radii 2 and 1 at 45 degrees scaled by (2, 1), a1 is 0 and a2 about 38.66 degrees, so the
    // new rotation is about 19.33.
    theta = AngleInto360(d * 180.0 / pi);
    // m - d is a1 and m + d is a2, so p and q are the difference and the sum of the new radii. In
    // the same example p is about 2.12 and q about 4.53, which gives radii of about 3.32 and 1.20.
    // Their product 4 is the old product 2 times sx * sy.
    const double p = (a * sx - b * sy) * c / std::cos(m - d);
    const double q = (a * sx + b * sy) * c / std::cos(m + d);
    a = (q + p) / 2.0;
    b = (q - p) / 2.0;
    return 3;
}

// atan2(y, x) in degrees, in [0, 360).
double AngleDeg360(double y, double x) {
    double a = Atan2Deg(y, x);
    if (a < 0.0) a += 360.0;
    return a;
}

}  // namespace

// Scales about the origin; TransformEllipse shifts the ellipse for any other centre.
void ScaleEllipseStruct(EllipseStruct& s, double sx, double sy) {
    ScaleAxes(s.radius_x, s.radius_y, s.rotation_angle, sx, sy);
    s.center_x *= sx;
    s.center_y *= sy;
}

void ScaleEllipseArcStruct(EllipseArcStruct& s, double sx, double sy) {
    // Kept because ScaleAxes overwrites all three and the remapping needs the old shape next to
    // the new one.
    const double aOld = s.radius_x, bOld = s.radius_y, thetaOld = s.rotation_angle;
    // The end angles are parameters of the ellipse, not directions from its centre. A stretch
    // along the axes (cases 1 and 2) leaves such parameters as they are; only the general case
    // moves the axes against the end points.
    if (ScaleAxes(s.radius_x, s.radius_y, s.rotation_angle, sx, sy) == 3) {
        const double rotOld = RadiansOf(thetaOld), rotNew = RadiansOf(s.rotation_angle);
        auto remap = [&](double t) {
            // Takes the end point on the old ellipse, turns it by the old rotation, scales it,
            // turns it back by the new rotation and divides by the new radii. In the example above
            // a start angle of 0 becomes about 19.3 degrees.
            const double px = aOld * std::cos(RadiansOf(t)), py = bOld * std::sin(RadiansOf(t));
            const double X = (px * std::cos(rotOld) - py * std::sin(rotOld)) * sx;
            const double Y = (px * std::sin(rotOld) + py * std::cos(rotOld)) * sy;
            const double r = std::sqrt(X * X + Y * Y);
            const double phi = std::atan2(Y, X) - rotNew;
            return AngleDeg360(std::sin(phi) * r / s.radius_y, std::cos(phi) * r / s.radius_x);
        };
        s.start_angle = remap(s.start_angle);
        s.end_angle = remap(s.end_angle);
    }
    s.center_x *= sx;
    s.center_y *= sy;
}

}  // namespace cad::sxfexchange

VT_IMPLEMENT_DYNCREATE(CQoSxfEllipse, CQoSxfFeature)

CQoSxfEllipse::CQoSxfEllipse(const EllipseStruct& data, std::int32_t featureId, QoSxfAssemblyInfo* info)
    : CQoSxfFeatureOf(data, kQoSxfEllipse, featureId, info) {}

void CQoSxfEllipse::Transform(const PlaneTransform& t) {
    TransformEllipse(*data_, t, ScaleEllipseStruct);
}

int CQoSxfEllipse::Emit(QoSxfFeatureCallback callback, void* user, const AssemblyList*,
                        const LocateStack* locates) {
    return EmitEllipse(*this, *data_, callback, user, locates, [](EllipseShape& e) {
        // Only there because LargerAxisFirst also turns a pair of angles. A full ellipse has no
        // ends, so the range is set to the whole turn afterwards.
        double from = 0.0, to = 0.0;
        LargerAxisFirst(e, from, to);
        e.from = 0.0;
        e.to = 360.0;
    });
}

int CQoSxfEllipse::FillRecord(QoSxfFeatureRecord* record) {
    return FillByFields(record, *this, &QoSxfFeatureRecord::ellipse, EllipseFields);
}

EllipseStruct CQoSxfEllipse::FromRecord(const QoSxfFeatureRecord& record) {
    return StructByFields<EllipseStruct>(record.ellipse, EllipseFields);
}

// ---- ELLIPSE_ARC ----

VT_IMPLEMENT_DYNCREATE(CQoSxfEllipseArc, CQoSxfFeature)

CQoSxfEllipseArc::CQoSxfEllipseArc(const EllipseArcStruct& data, std::int32_t featureId, QoSxfAssemblyInfo* info)
    : CQoSxfFeatureOf(data, kQoSxfEllipseArc, featureId, info) {}

void CQoSxfEllipseArc::Transform(const PlaneTransform& t) {
    TransformEllipse(*data_, t, ScaleEllipseArcStruct);
}

int CQoSxfEllipseArc::Emit(QoSxfFeatureCallback callback, void* user, const AssemblyList*,
                           const LocateStack* locates) {
    const EllipseArcStruct& s = *data_;
    return EmitEllipse(*this, s, callback, user, locates, [&s](EllipseShape& e) {
        // Copies, because the exchange of axes may turn them while the feature keeps its own
        // values.
        double start = s.start_angle, end = s.end_angle;
        LargerAxisFirst(e, start, end);
        if (s.direction == 0) {
            e.from = start;
            // Keeps the range rising when the arc passes 0: from 350 to 10 degrees is sampled as
            // 350 to 370.
            e.to = start <= end ? end : end + 360.0;
        } else {
            // The opposite sense covers the same points from the other end, so the roles change:
            // start 10 and end 350 are sampled as 350 to 370, start 350 and end 10 as 10 to 350.
            e.from = end;
            e.to = start <= end ? start + 360.0 : start;
        }
    });
}

int CQoSxfEllipseArc::FillRecord(QoSxfFeatureRecord* record) {
    return FillByFields(record, *this, &QoSxfFeatureRecord::ellipseArc, EllipseArcFields);
}

EllipseArcStruct CQoSxfEllipseArc::FromRecord(const QoSxfFeatureRecord& record) {
    return StructByFields<EllipseArcStruct>(record.ellipseArc, EllipseArcFields);
}

// ---- POLYLINE ----

VT_IMPLEMENT_DYNCREATE(CQoSxfPolyline, CQoSxfFeature)

CQoSxfPolyline::CQoSxfPolyline(const PolylineStruct& data, std::int32_t featureId, QoSxfAssemblyInfo* info)
    : CQoSxfFeatureOf(data, kQoSxfPolyline, featureId, info) {}

void CQoSxfPolyline::Transform(const PlaneTransform& t) {
    ForEachVertex(data_->number, data_->x, data_->y, [&t](double& x, double& y) { t.Point(x, y); });
}

int CQoSxfPolyline::Emit(QoSxfFeatureCallback callback, void* user, const AssemblyList*,
                         const LocateStack* locates) {
    if (locates) ApplyLocates(locates);
    if (callback == nullptr) return 1;
    ReportRecord record;
    if (!record.Fill(*this)) return 1;
    int r = callback(record.get(), user);
    if (r != 0 && (r & kQoSxfWantPieces)) {
        const QoSxfPolylineBody& p = record->polyline;
        // n vertices give n - 1 lines; with one vertex or none there are no pieces.
        for (std::int32_t i = 0; i + 1 < p.count; ++i) {
            QoSxfFeatureRecord piece{};
            piece.kind = kQoSxfLine;
            piece.assemblyInfo = record->assemblyInfo;
            CopyAttributes(p, piece.line);
            piece.line.startX = p.points[i].x;
            piece.line.startY = p.points[i].y;
            piece.line.endX = p.points[i + 1].x;
            piece.line.endY = p.points[i + 1].y;
            // Of a piece's answer only 0 counts here. The end marker depends on the answer to the
            // polyline's own record, unlike for an ellipse.
            if (callback(&piece, user) == 0) {
                FreeRecord(record.get());
                return 0;
            }
        }
    }
    if (r & kQoSxfWantEndMarker) r = SendEndMarker(*record, callback, user);
    FreeRecord(record.get());
    return r != 0;
}

int CQoSxfPolyline::FillRecord(QoSxfFeatureRecord* record) {
    if (record == nullptr || !data_) return 0;
    BeginRecord(record, *this);
    const PolylineStruct& s = *data_;
    AttributeFields(s, record->polyline, IntoBody{});
    // May throw when the arrays are shorter than the count. The count is set only afterwards and
    // negative values become 0, which matches the null array that VertexPairs returns for them.
    record->polyline.points = VertexPairs(s.number, s.x, s.y);
    record->polyline.count = s.number > 0 ? s.number : 0;
    return 1;
}

// Goes by this class and not by the record's kind, so it also works after the end marker has
// replaced the kind. Clearing the pointer makes a second call harmless.
void CQoSxfPolyline::FreeRecord(QoSxfFeatureRecord* record) {
    if (record == nullptr) return;
    delete[] record->polyline.points;
    record->polyline.points = nullptr;
    record->polyline.count = 0;
}

PolylineStruct CQoSxfPolyline::FromRecord(const QoSxfFeatureRecord& record) {
    PolylineStruct s{};
    const QoSxfPolylineBody& b = record.polyline;
    AttributeFields(s, b, FromBody{});
    s.number = std::max<std::int32_t>(b.count, 0);
    PairsToArrays(s.number, b.points, s.x, s.y);
    return s;
}

// ---- POINT_MARKER ----

VT_IMPLEMENT_DYNCREATE(CQoSxfPntMarker, CQoSxfFeature)

CQoSxfPntMarker::CQoSxfPntMarker(const PointMarkerStruct& data, std::int32_t featureId, QoSxfAssemblyInfo* info)
    : CQoSxfFeatureOf(data, kQoSxfPointMarker, featureId, info) {}

void CQoSxfPntMarker::Transform(const PlaneTransform& t) {
    PointMarkerStruct& s = *data_;
    // The new angle is worked out about the marker's old position, so it has to come before the
    // point is moved. A move leaves the angle as it is.
    if (t.kind != PlaneTransform::kMove) s.rotate_angle = t.Angle(s.start_x, s.start_y, s.rotate_angle);
    t.Point(s.start_x, s.start_y);
}

int CQoSxfPntMarker::FillRecord(QoSxfFeatureRecord* record) {
    if (record == nullptr || !data_) return 0;
    BeginRecord(record, *this);
    const PointMarkerStruct& s = *data_;
    // The marker code comes before the coordinates in the record but after them in the struct, so
    // the two positional lists here and in FromRecord differ on purpose.
    record->pointMarker = {s.layer, s.color, s.marker_code, s.start_x, s.start_y, s.rotate_angle, s.scale};
    return 1;
}

PointMarkerStruct CQoSxfPntMarker::FromRecord(const QoSxfFeatureRecord& record) {
    const QoSxfPointMarkerBody& b = record.pointMarker;
    // A record with scale 0 is read as one whose scale was not set and becomes 1.
    return PointMarkerStruct{b.layer, b.color, b.x, b.y, b.markerCode, b.rotation, b.scale == 0.0 ? 1.0 : b.scale};
}

// ---- SPLINE ----

namespace cad::sxfexchange {

namespace {

// One cubic piece given by its four control points; u runs from 0 at the first to 1 at the last,
// and the curve touches only these two for certain.
struct Bezier {
    double x[4], y[4];
    void At(double u, double& px, double& py) const {
        const double v = 1.0 - u;
        const double b0 = v * v * v, b1 = 3.0 * v * v * u, b2 = 3.0 * v * u * u, b3 = u * u * u;
        px = b0 * x[0] + b1 * x[1] + b2 * x[2] + b3 * x[3];
        py = b0 * y[0] + b1 * y[1] + b2 * y[2] + b3 * y[3];
    }
    // How far the curve's middle between u0 and u1 lies from the chord.
    double Deviation(double u0, double u1) const {
        double x0, y0, x1, y1, xm, ym;
        At(u0, x0, y0);
        At(u1, x1, y1);
        At((u0 + u1) / 2.0, xm, ym);
        const double dx = x1 - x0;
        // A vertical chord has no slope, so the distance is simply the one in x.
        if (dx == 0.0) return std::fabs(xm - x0);
        const double m = (y1 - y0) / dx;
        // Measured to the endless line through the chord. For (0, 0), (0, 10), (10, 10), (10, 0)
        // over the whole range the middle is (5, 7.5) and the chord y = 0, which gives 7.5.
        return std::fabs(m * xm - ym + (y0 - m * x0)) / std::sqrt(m * m + 1.0);
    }
};

// The smallest parameter step of the sampling: a bound for curves whose deviation never
// drops below the tolerance (coordinates too large for the tolerance).
constexpr double kMinimumStep = 0.01 / 64.0;

}  // namespace

PolylineStruct SplineToPolyline(const SplineStruct& spline, double tolerance) {
    PolylineStruct out{};
    out.layer = spline.layer;
    out.color = spline.color;
    out.type = spline.type;
    out.line_width = spline.line_width;
    const std::int32_t count = spline.number;
    const std::size_t have = std::min(spline.x.size(), spline.y.size());
    // With too few points the result keeps the attributes and has no vertices. The check also
    // guarantees at least one segment, on which the last append relies.
    if (count < 4 || have < static_cast<std::size_t>(count)) return out;
    // Neighbouring segments share a point: 7 points make two segments, 0 to 3 and 3 to 6. Points
    // that do not complete a segment, such as an eighth, are not used.
    const std::int32_t segments = (count - 1) / 3;
    auto append = [&](const Bezier& b, double u) {
        double px, py;
        b.At(u, px, py);
        out.x.push_back(px);
        out.y.push_back(py);
    };
    Bezier b{};
    for (std::int32_t k = 0; k < segments; ++k) {
        for (int i = 0; i < 4; ++i) {
            b.x[i] = spline.x[3 * k + i];
            b.y[i] = spline.y[3 * k + i];
        }
        append(b, 0.0);
        // Each segment starts again with the coarse step. Within a segment the step only gets
        // smaller.
        double u0 = 0.0, step = 0.01, u1 = 0.01;
        while (u1 < 1.0) {
            // At the smallest step a point is accepted even beyond the tolerance. Without this the
            // loop would halve for ever; with it a segment ends after at most about 6400 steps.
            if (b.Deviation(u0, u1) < tolerance || step <= kMinimumStep) {
                bool reachedEnd = false;
                do {
                    // Stretches the chord while it still fits the curve, so straight parts cost
                    // few points: a straight spline ends up with its two ends.
                    u1 += step;
                    if (u1 >= 1.0) {
                        reachedEnd = true;
                        break;
                    }
                } while (b.Deviation(u0, u1) < tolerance);
                if (reachedEnd) break;  // the segment's end point comes from the next one
                // The last step went too far, so the point before it is taken. That lies at least
                // one step after u0, so the loop always advances.
                u1 -= step;
                append(b, u1);
                u0 = u1;
                u1 = u0 + step;
            } else {
                step /= 2.0;
                u1 = u0 + step;
            }
        }
    }
    // `b` still holds the last segment here, and its end is the one point no following segment
    // supplies.
    append(b, 1.0);
    out.number = static_cast<std::int32_t>(out.x.size());
    return out;
}

}  // namespace cad::sxfexchange

VT_IMPLEMENT_DYNCREATE(CQoSxfSpline, CQoSxfFeature)

CQoSxfSpline::CQoSxfSpline(const SplineStruct& data, std::int32_t featureId, QoSxfAssemblyInfo* info)
    : CQoSxfFeatureOf(data, kQoSxfSpline, featureId, info) {}

void CQoSxfSpline::Transform(const PlaneTransform& t) {
    ForEachVertex(data_->number, data_->x, data_->y, [&t](double& x, double& y) { t.Point(x, y); });
}

int CQoSxfSpline::Emit(QoSxfFeatureCallback callback, void* user, const AssemblyList*,
                       const LocateStack* locates) {
    if (locates) ApplyLocates(locates);
    if (callback == nullptr) return 1;
    ReportRecord record;
    if (!record.Fill(*this)) return 1;
    int r = callback(record.get(), user);
    bool endSent = false;
    if (r != 0 && (r & kQoSxfWantPieces)) {
        const QoSxfSplineBody& p = record->spline;
        // The length of the control polygon, which is zero only if all points coincide.
        double length = 0.0;
        for (std::int32_t i = 0; i + 1 < p.count; ++i)
            length += std::hypot(p.points[i + 1].x - p.points[i].x, p.points[i + 1].y - p.points[i].y);
        // A spline without extent has no pieces; the read goes on.
        if (p.count >= 2 && length >= 0.000001) {
            // The tolerance is a ten-thousandth of the mean distance between control points, but
            // not below 0.001: a mean of 100 gives 0.01, a mean of 10 or less 0.001. The
            // coordinates are already placed, so it applies to the final size.
            const double t = std::max(length / (p.count - 1) / 10000.0, 0.001);
            const PolylineStruct sampled = SplineToPolyline(*data_, t);
            // With an end marker wanted, the lines go out directly under the spline's own record
            // and the marker closes them. Otherwise the sampled curve is reported as a polyline,
            // whose record comes first and whose answer decides about its lines.
            if (r & kQoSxfWantEndMarker) {
                for (std::int32_t i = 0; i + 1 < sampled.number; ++i) {
                    QoSxfFeatureRecord piece{};
                    piece.kind = kQoSxfLine;
                    CopyAttributes(p, piece.line);
                    piece.line.startX = sampled.x[i];
                    piece.line.startY = sampled.y[i];
                    piece.line.endX = sampled.x[i + 1];
                    piece.line.endY = sampled.y[i + 1];
                    if (callback(&piece, user) == 0) {
                        FreeRecord(record.get());
                        return 0;
                    }
                }
                // `r` now holds the answer to the marker, which may have the marker bit set again;
                // endSent keeps the check below from sending a second one.
                r = SendEndMarker(*record, callback, user);
                endSent = true;
            } else {
                CQoSxfPolyline polyline(sampled, id, assemblyInfo);
                // No placements are passed because the sampled points already include them.
                if (polyline.Emit(callback, user, nullptr, nullptr) == 0) {
                    FreeRecord(record.get());
                    return 0;
                }
            }
        }
    }
    if (!endSent && (r & kQoSxfWantEndMarker)) r = SendEndMarker(*record, callback, user);
    FreeRecord(record.get());
    return r != 0;
}

int CQoSxfSpline::FillRecord(QoSxfFeatureRecord* record) {
    if (record == nullptr || !data_) return 0;
    BeginRecord(record, *this);
    const SplineStruct& s = *data_;
    AttributeFields(s, record->spline, IntoBody{});
    record->spline.openClose = s.open_close;
    // The same order as for a polyline: the points first, as they may throw, then the count.
    record->spline.points = VertexPairs(s.number, s.x, s.y);
    record->spline.count = s.number > 0 ? s.number : 0;
    return 1;
}

void CQoSxfSpline::FreeRecord(QoSxfFeatureRecord* record) {
    if (record == nullptr) return;
    delete[] record->spline.points;
    record->spline.points = nullptr;
    record->spline.count = 0;
}

SplineStruct CQoSxfSpline::FromRecord(const QoSxfFeatureRecord& record) {
    SplineStruct s{};
    const QoSxfSplineBody& b = record.spline;
    AttributeFields(s, b, FromBody{});
    s.open_close = b.openClose;
    s.number = std::max<std::int32_t>(b.count, 0);
    PairsToArrays(s.number, b.points, s.x, s.y);
    return s;
}

// ---- CLOTHOID ----

VT_IMPLEMENT_DYNCREATE(CQoSxfClothoid, CQoSxfFeature)

CQoSxfClothoid::CQoSxfClothoid(const ClothoidStruct& data, std::int32_t featureId, QoSxfAssemblyInfo* info)
    : CQoSxfFeatureOf(data, kQoSxfClothoid, featureId, info) {}

void CQoSxfClothoid::Transform(const PlaneTransform& t) {
    ClothoidStruct& s = *data_;
    // The angle is brought up to date before the base point moves, since the scale case works it
    // out about the old base. A turn adds its angle directly, and a move changes only the base.
    if (t.kind == PlaneTransform::kRotate) s.angle = AngleInto180(s.angle + t.c);
    if (t.kind == PlaneTransform::kScale) s.angle = t.Angle(s.base_x, s.base_y, s.angle);
    t.Point(s.base_x, s.base_y);
}

int CQoSxfClothoid::FillRecord(QoSxfFeatureRecord* record) {
    return FillByFields(record, *this, &QoSxfFeatureRecord::clothoid, ClothoidFields);
}

ClothoidStruct CQoSxfClothoid::FromRecord(const QoSxfFeatureRecord& record) {
    return StructByFields<ClothoidStruct>(record.clothoid, ClothoidFields);
}
