/*
 * Breaks dimensions, labels and balloons into plain lines, arcs, circles and text, which become
 * children of the feature. The Decompose functions all run through DecomposeWith, which fetches
 * the struct, clears the old children, calls back for the geometry and adds the text last, so a
 * repeated call replaces the children instead of doubling them. Arrow marks are built by the
 * AddArrow functions, with AddArrowMark choosing one by its code. Angles are in degrees from +x
 * toward +y, and an arrow's theta is the direction in which its tip points.
 */
#include "cad/converters/sxfexchange/sxf_decompose.h"

#include <cmath>

#include "cad/converters/sxfexchange/sxf_dimension_features.h"
#include "cad/converters/sxfexchange/sxf_feature.h"
#include "cad/converters/sxfexchange/sxf_text_features.h"
#include "platform/sxf/sxf_structs.h"

using namespace platform::sxf;

namespace cad::sxfexchange {

namespace {

struct Vec {
    double x, y;
};

Vec Add(Vec a, Vec b) {
    return {a.x + b.x, a.y + b.y};
}
Vec Sub(Vec a, Vec b) {
    return {a.x - b.x, a.y - b.y};
}
Vec Mul(Vec a, double k) {
    return {a.x * k, a.y * k};
}
Vec Polar(double length, double angle) {
    return {length * std::cos(RadiansOf(angle)), length * std::sin(RadiansOf(angle))};
}

// v mod 360, the quotient truncated toward zero.
double Mod360(double v) {
    // The sign of v is kept: 450 gives 90 and -450 gives -90.
    return std::fmod(v, 360.0);
}

void AddLine(CQoSxfFeature* f, const ArrowStyle& st, Vec a, Vec b) {
    // The struct is filled by position, so the values must stay in the order of its fields: style
    // first, then start and end.
    const LineStruct s{st.layer, st.color, st.lineType, st.lineWidth, a.x, a.y, b.x, b.y};
    f->AddChild(CreateSxfFeature("LINE", &s, 0, f->assemblyInfo));
}

void AddCircle(CQoSxfFeature* f, const ArrowStyle& st, Vec c, double r) {
    const CircleStruct s{st.layer, st.color, st.lineType, st.lineWidth, c.x, c.y, r};
    f->AddChild(CreateSxfFeature("CIRCLE", &s, 0, f->assemblyInfo));
}

void AddArc(CQoSxfFeature* f, const ArrowStyle& st, Vec c, double r, double from, double to) {
    const ArcStruct s{st.layer, st.color, st.lineType, st.lineWidth, c.x, c.y, r, 0, from, to};
    f->AddChild(CreateSxfFeature("ARC", &s, 0, f->assemblyInfo));
}

void AddText(CQoSxfFeature* f, const TextBlock& block, std::int32_t layer, std::int32_t color) {
    // A text block with any flag but 1 adds no child.
    if (block.flag != 1) return;
    const TextStruct t = GetTextPart(block, layer, color);
    f->AddChild(CreateSxfFeature("TEXT", &t, 0, f->assemblyInfo));
}

void AddExtension(CQoSxfFeature* f, const ArrowStyle& st, const ExtensionLineBlock& e) {
    if (e.flag == 1) AddLine(f, st, {e.start_x, e.start_y}, {e.end_x, e.end_y});
}

template <class Struct>
ArrowStyle StyleOf(const Struct& s) {
    return {s.layer, s.color, s.type, s.line_width};
}

// The unit vector from a to b; +x when they coincide (no direction to take).
Vec UnitFrom(Vec a, Vec b) {
    const Vec d = Sub(b, a);
    const double length = std::hypot(d.x, d.y);
    // The negated comparison also catches a NaN length, which `length <= 0.0` would let through;
    // the second test catches an infinite one.
    if (!(length > 0.0) || !std::isfinite(length)) return {1.0, 0.0};
    return Mul(d, 1.0 / length);
}

// The back corners of an arrow head: A - 7.5s d -/+ 1.25s n.
void BackCorners(double s, Vec a, double theta, Vec& p1, Vec& p2) {
    // With s = 1, the tip at (0, 0) and theta = 0, d is (1, 0) and n is (0, 1), which gives p1 =
    // (-7.5, -1.25) and p2 = (-7.5, 1.25): a head 7.5 long and 2.5 wide.
    const Vec d = Polar(1.0, theta);
    const Vec n{-d.y, d.x};
    p1 = Sub(Sub(a, Mul(d, 7.5 * s)), Mul(n, 1.25 * s));
    p2 = Add(Sub(a, Mul(d, 7.5 * s)), Mul(n, 1.25 * s));
}

void SquareEdges(CQoSxfFeature* f, const ArrowStyle& st, double s, Vec a, double theta) {
    // Half the diagonal of a square with side 2.5s, centred on a. For s = 2 and theta = 0 it is
    // about 3.54, which puts the corners at 2.5 to each side of a.
    const double half = 1.25 * s * std::sqrt(2.0);
    const Vec c135 = Add(a, Polar(half, theta + 135.0));
    const Vec c45 = Add(a, Polar(half, theta + 45.0));
    const Vec c315 = Add(a, Polar(half, theta + 315.0));
    const Vec c225 = Add(a, Polar(half, theta + 225.0));
    AddLine(f, st, c135, c45);
    AddLine(f, st, c45, c315);
    AddLine(f, st, c315, c225);
    AddLine(f, st, c135, c225);
}

// The arrow of a linear or diameter dimension: toward -u when the direction code is
// `reversedCode`, else toward u; none for direction code 0.
void LineArrow(CQoSxfFeature* f, const ArrowStyle& st, const ArrowBlock& arrow, Vec u, std::int32_t reversedCode) {
    if (arrow.flag == 0) return;
    // Only the direction turns; the mark stays at the arrow's own stored point.
    const Vec along = arrow.flag == reversedCode ? Mul(u, -1.0) : u;
    const double a[2] = {arrow.x, arrow.y};
    AddArrowMark(f, arrow.code, st, arrow.scale, a, VectorAngleDeg(along.x, along.y));
}

// The two sides of an open arrow head from its tip a; its back corners into p1 and p2.
void HeadSides(CQoSxfFeature* f, const ArrowStyle& st, double s, const double a[2], double theta, Vec& p1,
               Vec& p2) {
    const Vec A{a[0], a[1]};
    BackCorners(s, A, theta, p1, p2);
    AddLine(f, st, A, p1);
    AddLine(f, st, A, p2);
}

}  // namespace

// The angle of a vector in degrees, for use in sines and cosines rather than for comparing, since
// it is not reduced below 360. (0, 1) gives 90, (0, -1) gives 270, (1, 0) gives 360 and (-1, 0)
// gives 540, which is the direction 180.
double VectorAngleDeg(double x, double y) {
    double a = DegreesOf(std::atan2(y, x));
    if (y <= 0.0) a += 360.0;
    return a;
}

int AddArrowClosed(CQoSxfFeature* f, const ArrowStyle& st, double s, const double a[2], double theta) {
    Vec p1, p2;
    HeadSides(f, st, s, a, theta, p1, p2);
    AddLine(f, st, p1, p2);
    return 1;
}

int AddArrowSquare(CQoSxfFeature* f, const ArrowStyle& st, double s, const double a[2], double theta) {
    SquareEdges(f, st, s, {a[0], a[1]}, theta);
    return 1;
}

// The angle has no name because a circle looks the same in every direction; it is there so that
// the marks share one signature.
int AddArrowCircle(CQoSxfFeature* f, const ArrowStyle& st, double s, const double a[2], double) {
    AddCircle(f, st, {a[0], a[1]}, 1.25 * s);
    return 1;
}

int AddArrowHatchedSquare(CQoSxfFeature* f, const ArrowStyle& st, double s, const double a[2], double theta) {
    const Vec A{a[0], a[1]};
    SquareEdges(f, st, s, A, theta);
    const Vec d = Polar(1.0, theta);
    const Vec n{-d.y, d.x};
    // Three strokes across the direction, which cut the square's side of 2.5s into four equal
    // strips. Their half length of 1.25s takes them exactly to the edges.
    for (double x : {0.625 * s, -0.625 * s, 0.0}) {
        const Vec base = Add(A, Mul(d, x));
        AddLine(f, st, Add(base, Mul(n, 1.25 * s)), Sub(base, Mul(n, 1.25 * s)));
    }
    return 1;
}

int AddArrowFilled(CQoSxfFeature* f, const ArrowStyle& st, double s, const double a[2], double theta) {
    const Vec A{a[0], a[1]};
    const Vec d = Polar(1.0, theta);
    const Vec n{-d.y, d.x};
    // The filling is three cross strokes at a quarter, a half and three quarters of the head's
    // length of 7.5s. The half width k/6 follows the head's taper, as 7.5/6 is the 1.25 of the
    // back corners, so the strokes end on the sides: at k = 3.75 and s = 1 it is 0.625.
    for (double k : {1.875, 3.75, 5.625}) {
        const Vec base = Sub(A, Mul(d, k * s));
        AddLine(f, st, Sub(base, Mul(n, k / 6.0 * s)), Add(base, Mul(n, k / 6.0 * s)));
    }
    Vec p1, p2;
    BackCorners(s, A, theta, p1, p2);
    AddLine(f, st, p1, p2);
    AddLine(f, st, A, p1);
    AddLine(f, st, A, p2);
    return 1;
}

int AddArrowDot(CQoSxfFeature* f, const ArrowStyle& st, double s, const double a[2], double) {
    // Concentric circles, each half the radius of the one before, stand for a filled dot.
    for (double k : {2.25, 1.125, 0.5625, 0.28125}) AddCircle(f, st, {a[0], a[1]}, k * s);
    return 1;
}

int AddArrowArcs(CQoSxfFeature* f, const ArrowStyle& st, double s, const double a[2], double theta) {
    const Vec A{a[0], a[1]};
    // Two quarter arcs, half a turn apart around the tip, with centres 2.5s away from it. For s =
    // 1 and theta = 0 the first has its centre near (1.77, 1.77), a radius of about 1.77, and runs
    // from 90 to 180.
    const double r = 2.5 * s * std::cos(RadiansOf(45.0));
    AddArc(f, st, Add(A, Polar(2.5 * s, theta + 45.0)), r, Mod360(theta + 90.0), Mod360(theta + 180.0));
    // The end angle is reduced too: with theta = 0 this arc runs from 270 to 0, not to 360.
    AddArc(f, st, Add(A, Polar(2.5 * s, theta + 225.0)), r, Mod360(theta + 270.0), Mod360(theta + 360.0));
    return 1;
}

int AddArrowOpen(CQoSxfFeature* f, const ArrowStyle& st, double s, const double a[2], double theta) {
    // The corners are needed only as outputs of HeadSides; leaving out the line between them is
    // what keeps this head open.
    Vec p1, p2;
    HeadSides(f, st, s, a, theta, p1, p2);
    return 1;
}

int AddArrowSlash(CQoSxfFeature* f, const ArrowStyle& st, double s, const double a[2], double theta) {
    const Vec A{a[0], a[1]};
    // One stroke through the tip, made of two lines that both start there. For s = 1 and theta = 0
    // they end near (1.77, 1.77) and (-1.77, -1.77).
    const Vec b = Polar(2.5 * s, theta + 45.0);
    AddLine(f, st, A, Add(A, b));
    AddLine(f, st, A, Sub(A, b));
    return 1;
}

void AddArrowMark(CQoSxfFeature* f, std::int32_t markCode, const ArrowStyle& st, double s, const double a[2],
                  double theta) {
    // Codes 1 and 11 share a mark, as do 3 and 4. A code outside 1 to 11 adds nothing, and the
    // rest of the dimension is still drawn.
    switch (markCode) {
        case 1:
        case 11: AddArrowClosed(f, st, s, a, theta); break;
        case 2: AddArrowSquare(f, st, s, a, theta); break;
        case 3:
        case 4: AddArrowCircle(f, st, s, a, theta); break;
        case 5: AddArrowHatchedSquare(f, st, s, a, theta); break;
        case 6: AddArrowFilled(f, st, s, a, theta); break;
        case 7: AddArrowDot(f, st, s, a, theta); break;
        case 8: AddArrowArcs(f, st, s, a, theta); break;
        case 9: AddArrowOpen(f, st, s, a, theta); break;
        case 10: AddArrowSlash(f, st, s, a, theta); break;
        default: break;
    }
}

namespace {

// Decomposes the feature's struct into children: clears them, has `parts` add the lines
// and marks in the struct's line style, then adds the text; 0 for a feature without its
// struct.
template <class Struct, class Parts>
int DecomposeWith(CQoSxfFeature* feature, Parts parts) {
    const auto* s = feature ? static_cast<const Struct*>(feature->GetFeatureStruct()) : nullptr;
    // The test stands before the clearing, so a feature without its struct keeps the children it
    // has.
    if (s == nullptr) return 0;
    feature->ClearChildren();
    parts(*s, StyleOf(*s));
    // The place of the text is settled at compile time: inside `block` where the struct has one
    // there, else directly in the struct. A further struct type must offer one of the two, besides
    // the layer, color, type and line_width that StyleOf reads.
    if constexpr (requires { s->block.text; })
        AddText(feature, s->block.text, s->layer, s->color);
    else
        AddText(feature, s->text, s->layer, s->color);
    return 1;
}

// The line of a linear, radius or diameter dimension's measured span: the unit vector
// from its first end to its second.
template <class Struct>
Vec AddSpan(CQoSxfFeature* f, const ArrowStyle& st, const Struct& s) {
    const Vec p1{s.sun_x1, s.sun_y1}, p2{s.sun_x2, s.sun_y2};
    // The line is added even when both ends coincide; the direction returned is then +x, so the
    // arrows still get a defined angle.
    AddLine(f, st, p1, p2);
    return UnitFrom(p1, p2);
}

// The leader lines, then the arrow at vertex 0 pointing away from vertex 1.
void Leader(CQoSxfFeature* f, const ArrowStyle& st, const LabelFixed& fixed, const DoubleArray& x,
            const DoubleArray& y, std::int32_t arrowCode, double arrowSize) {
    // n vertices give n - 1 lines, so 4 give 3. Writing the test as i + 1 < n keeps the second
    // vertex of each pair within the count.
    for (std::int32_t i = 0; i + 1 < fixed.vertex_number; ++i) {
        const QoSxfPoint a = LeaderVertex(fixed, x, y, i), b = LeaderVertex(fixed, x, y, i + 1);
        AddLine(f, st, {a.x, a.y}, {b.x, b.y});
    }
    const QoSxfPoint v0 = LeaderVertex(fixed, x, y, 0), v1 = LeaderVertex(fixed, x, y, 1);
    // Taken from vertex 1 to vertex 0, so the tip points out of the leader: with v0 = (0, 0) and
    // v1 = (10, 0) the direction is (-1, 0).
    const Vec u = UnitFrom({v1.x, v1.y}, {v0.x, v0.y});
    const double a[2] = {v0.x, v0.y};
    AddArrowMark(f, arrowCode, st, arrowSize, a, VectorAngleDeg(u.x, u.y));
}

}  // namespace

int DecomposeLinearDim(CQoSxfFeature* feature) {
    return DecomposeWith<LinearDimStruct>(feature, [feature](const LinearDimStruct& s, const ArrowStyle& st) {
        const Vec u = AddSpan(feature, st, s);
        AddExtension(feature, st, s.ho1);
        AddExtension(feature, st, s.ho2);
        // The reversed codes differ so that equal codes give opposite arrows. For a span along +x,
        // code 1 on both turns arr1 to -x and arr2 to +x, and code 2 on both does the reverse.
        LineArrow(feature, st, s.arr1, u, 1);
        LineArrow(feature, st, s.arr2, u, 2);
    });
}

int DecomposeAngularDim(CQoSxfFeature* feature) {
    return DecomposeWith<AngularDimStruct>(feature, [feature](const AngularDimStruct& s, const ArrowStyle& st) {
        AddArc(feature, st, {s.center_x, s.center_y}, s.radius, s.angle0, s.angle1);
        AddExtension(feature, st, s.ho1);
        AddExtension(feature, st, s.ho2);
        // The arrows stand across the arc at its ends; a direction code other than 1 and 2
        // points as code 1 does.
        if (s.arr1.flag != 0) {
            // The directions are tangents of the arc. With angle0 = 0 and angle1 = 90, code 1 on
            // both gives -90 and 180, which lead away from the arc's ends, and code 2 gives 90 and
            // 0, which lead into it.
            const double a[2] = {s.arr1.x, s.arr1.y};
            AddArrowMark(feature, s.arr1.code, st, s.arr1.scale, a,
                         s.arr1.flag == 2 ? s.angle0 + 90.0 : s.angle0 - 90.0);
        }
        if (s.arr2.flag != 0) {
            const double a[2] = {s.arr2.x, s.arr2.y};
            AddArrowMark(feature, s.arr2.code, st, s.arr2.scale, a,
                         s.arr2.flag == 2 ? s.angle1 - 90.0 : s.angle1 + 90.0);
        }
    });
}

int DecomposeRadiusDim(CQoSxfFeature* feature) {
    return DecomposeWith<RadiusDimStruct>(feature, [feature](const RadiusDimStruct& s, const ArrowStyle& st) {
        const Vec u = AddSpan(feature, st, s);
        // The arrow does not go through LineArrow, so direction code 0 does not suppress it here:
        // code 2 points back along the span and every other code forward.
        const Vec along = s.arr.flag == 2 ? Mul(u, -1.0) : u;
        const double a[2] = {s.arr.x, s.arr.y};
        AddArrowMark(feature, s.arr.code, st, s.arr.scale, a, VectorAngleDeg(along.x, along.y));
    });
}

int DecomposeDiameterDim(CQoSxfFeature* feature) {
    return DecomposeWith<DiameterDimStruct>(feature, [feature](const DiameterDimStruct& s, const ArrowStyle& st) {
        // The same arrow rule as for a linear dimension, but without extension lines.
        const Vec u = AddSpan(feature, st, s);
        LineArrow(feature, st, s.arr1, u, 1);
        LineArrow(feature, st, s.arr2, u, 2);
    });
}

int DecomposeLabel(CQoSxfFeature* feature) {
    return DecomposeWith<LabelStruct>(feature, [feature](const LabelStruct& s, const ArrowStyle& st) {
        Leader(feature, st, s, s.vertex_x, s.vertex_y, s.block.arr_code, s.block.arr_r);
    });
}

int DecomposeBalloon(CQoSxfFeature* feature) {
    return DecomposeWith<BalloonStruct>(feature, [feature](const BalloonStruct& s, const ArrowStyle& st) {
        Leader(feature, st, s, s.vertex_x, s.vertex_y, s.block.arr_code, s.block.arr_r);
        // The circle's centre and radius come from the block alone; the leader's lines are drawn
        // from vertex to vertex and are not trimmed to it.
        AddCircle(feature, st, {s.block.center_x, s.block.center_y}, s.block.radius);
    });
}

}  // namespace cad::sxfexchange
