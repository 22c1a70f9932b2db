// Arc and ellipse records for the tests of the calculation library and the value classes.
#pragma once

#include <cstdint>

#include "cad/kernel/calc/records.h"

namespace cad::calc::testing {

inline DtArc MakeArc(DPoint centre, double r, double as, double ae, std::uint16_t condition = 0) {
    DtArc a{};
    a.Center = centre;
    a.R = r;
    a.As = as;
    a.Ae = ae;
    a.Condition = condition;
    return a;
}

inline DtEllipse MakeEllipse(DPoint centre, double rl, double rs, double angle, double as,
                             double ae, std::uint16_t condition = 0) {
    DtEllipse e{};
    e.Center = centre;
    e.Rl = rl;
    e.Rs = rs;
    e.Angle = angle;
    e.As = as;
    e.Ae = ae;
    e.Condition = condition;
    return e;
}

}  // namespace cad::calc::testing
