// Exact plane predicates over doubles: a floating-point filter with a proven error bound,
// and exact expansion arithmetic when the filter cannot decide. Each test works on the
// differences to one of its points, so large plane coordinates (1e8 mm) lose nothing.
#pragma once

namespace ombrel {

struct Vec2 {
    double x;
    double y;
};

// +1 when a, b, c turn counter-clockwise, -1 clockwise, 0 collinear (exactly).
int Orient2D(const Vec2& a, const Vec2& b, const Vec2& c);
// The sign of the in-circle determinant: +1 when d lies inside the circle through a, b, c
// taken counter-clockwise (outside when they turn clockwise), 0 on it (exactly).
int InCircle(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d);
// 1 when d lies inside or on the circle through a, b, c whatever their turn; 0 when it
// lies outside or the three points are collinear.
int InOrOnCircumcircle(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d);

}  // namespace ombrel
