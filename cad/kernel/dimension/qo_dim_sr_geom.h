// Small geometry steps that the progressive dimension and its parts share: directions,
// guide lines through a point, crossings and the side tests of the layout rules.
#pragma once

#include "cad/kernel/calc/records.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/dimension/qo_dim_ext_line.h"
#include "cad/kernel/dimension/qo_dimension.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/dt_point.h"

namespace dimsr {

inline DPoint Dir(double a, double len = 1.0) { return DPoint{len * cosd(a), len * sind(a)}; }
inline DPoint Add(const DPoint& a, const DPoint& b) { return DPoint{a.x + b.x, a.y + b.y}; }
inline DPoint Sub(const DPoint& a, const DPoint& b) { return DPoint{a.x - b.x, a.y - b.y}; }
inline int Same(const DPoint& a, const DPoint& b) { return CDtPoint::Compare(&a, &b); }
inline double Dist(const DPoint& a, const DPoint& b) { return CDtPoint::GetDistance(&a, &b); }
// The direction from a to b in [0, 360); 0 for the same point.
inline double AngleOf(const DPoint& a, const DPoint& b) { return atan2d(b.y - a.y, b.x - a.x); }

// The line from p to p + 100 dir(a).
inline CDtLine Along(const DPoint& p, double a) {
    const DPoint e = Add(p, Dir(a, 100.0));
    return CDtLine(&p, &e);
}

// The crossing of the two infinite lines; 0 when they are parallel.
inline int Cross(const CDtLine& a, const CDtLine& b, DPoint* out) {
    int onBoth = 0;
    return a.GetCrossPoint(&b, out, &onBoth) != 0 ? 1 : 0;
}

// p lies on opposite sides of the two (parallel, equally directed) lines.
inline int StrictlyBetween(const DPoint& p, const CDtLine& a, const CDtLine& b) {
    return a.Position(&p) * b.Position(&p) == -1 ? 1 : 0;
}

inline CDtLine Moved(const CDtLine& l, const DPoint& d) {
    CDtLine m(l);
    m.Prll(&d);
    return m;
}

// A length given on paper along a, turned into the model with the scale.
inline DPoint PaperStep(double a, double len, const DPoint& scale) {
    return CQoDimExtLine::PaperVector(a, len, scale);
}

// A given scale becomes the node's, a factor of 0 or less counting as 1.
inline void TakeScale(CQoDimension& node, const DPoint* scale) {
    if (scale == nullptr) return;
    node.SetScale(DPoint{scale->x > 0.0 ? scale->x : 1.0, scale->y > 0.0 ? scale->y : 1.0});
}

// The text record takes the other's base point, base codes and angle; its string stays.
inline void TakeTextPlace(CQoDimEntity* to, const CQoDimEntity* from) {
    DPoint base{};
    unsigned char h = 0, v = 0;
    double angle = 0.0;
    from->GetText(&base, &h, &v, &angle);
    const CString string = to->GetText(nullptr, nullptr, nullptr, nullptr);
    to->SetText(base, h, v, angle, string, 0);
}

}  // namespace dimsr
