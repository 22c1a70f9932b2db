// The kernel's degree functions and plane-geometry calculations for automation clients,
// on element value objects. The object keeps no state: every member works on its
// arguments only, and an argument that is not a suitable value object gives the member's
// failure result (nothing raises).
#pragma once

#include "cad/kernel/automation/aut_object.h"

class CAutQoCalc : public CAutQoObject {
    VT_DECLARE_AUTOMATION(CAutQoCalc)

public:
    CAutQoCalc() = default;

    // A new arc object through the three points; null when one is not a point object or
    // they are collinear.
    platform::com::IDispatch* Arc3P(platform::com::IDispatch* p1, platform::com::IDispatch* p2,
                                    platform::com::IDispatch* p3);
    double Atan2d(double dy, double dx);
    double Sind(double x);
    double Cosd(double x);
    double Hypot(double dx, double dy);
    // The arc object's angles brought to first <= second <= first + 360, in place.
    bool NormalizeArc(platform::com::IDispatch* arc);
    // The crossings as an array of new point objects; empty when there are none.
    platform::com::VARIANT CrossElem(platform::com::IDispatch* elem1,
                                     platform::com::IDispatch* elem2);
    bool IsOnline(platform::com::IDispatch* elem, platform::com::IDispatch* point,
                  std::int32_t extend);
    // -1 left of a line or inside a circle, 1 right or outside, 0 on it; -9 without a point
    // or an element, -8 for an element without sides.
    std::int32_t AskSide(platform::com::IDispatch* elem, platform::com::IDispatch* point);
    platform::com::IDispatch* Perln(platform::com::IDispatch* elem,
                                    platform::com::IDispatch* point);
    // The shortest distance; the joining line (from elem1 to elem2) goes into `line` when
    // that is a line object. -9 without two elements.
    double DistElem(platform::com::IDispatch* elem1, platform::com::IDispatch* elem2,
                    platform::com::IDispatch* line);
    bool Parallel(platform::com::IDispatch* elem, double distance, std::int32_t side);
    double Tand(double x);
    double Atand(double x);
    double Acosd(double x);
    double Asind(double x);
    bool Rotate(platform::com::IDispatch* elem, platform::com::IDispatch* centre, double angle);
};
