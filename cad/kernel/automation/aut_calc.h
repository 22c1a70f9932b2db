// The kernel's degree functions and plane-geometry calculations for automation clients,
// on element value objects. The object keeps no state: every member works on its
// arguments only, and an argument that is not a suitable value object gives the member's
// failure result (nothing raises).
#pragma once

#include "cad/kernel/automation/aut_object.h"

// Dispinterface IAutQoCalc.
class CAutQoCalc : public CAutQoObject {
    VT_DECLARE_AUTOMATION(CAutQoCalc)

public:
    CAutQoCalc() = default;

    // A new arc object through the three points; null when one is not a point object or
    // they are collinear.
    platform::com::IDispatch* Arc3P(platform::com::IDispatch* pnt1, platform::com::IDispatch* pnt2,
                                    platform::com::IDispatch* pnt3);
    double Atan2d(double dy, double dx);
    double Sind(double x);
    double Cosd(double x);
    double Hypot(double dx, double dy);
    // The arc object's angles brought to first <= second <= first + 360, in place.
    bool NormalizeArc(platform::com::IDispatch* dtArc);
    // The crossings as an array of new point objects; empty when there are none.
    platform::com::VARIANT CrossElem(platform::com::IDispatch* Elem1,
                                     platform::com::IDispatch* Elem2);
    bool IsOnline(platform::com::IDispatch* Elem, platform::com::IDispatch* Point,
                  std::int32_t bExtend);
    // -1 left of a line or inside a circle, 1 right or outside, 0 on it (also for a line
    // without length); -9 without a point or an element, -8 for an element without sides.
    std::int32_t AskSide(platform::com::IDispatch* dspElem, platform::com::IDispatch* dspPoint);
    platform::com::IDispatch* Perln(platform::com::IDispatch* Elem,
                                    platform::com::IDispatch* Point);
    // The shortest distance; the joining line (from Elem1 to Elem2) goes into dspLine when
    // that is a line object. -9 without two elements.
    double DistElem(platform::com::IDispatch* Elem1, platform::com::IDispatch* Elem2,
                    platform::com::IDispatch* dspLine);
    bool Parallel(platform::com::IDispatch* Elem, double Dist, std::int32_t iSide);
    double Tand(double x);
    double Atand(double x);
    double Acosd(double x);
    double Asind(double x);
    bool Rotate(platform::com::IDispatch* Elem, platform::com::IDispatch* Center, double Angle);
};
