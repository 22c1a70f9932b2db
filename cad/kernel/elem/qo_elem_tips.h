// Small readings of an element's tips shared by the chain algorithms: its start and end
// points and tangents as values, and point equality within the error distance.
#pragma once

#include "cad/kernel/elem/qo_elem.h"

namespace cad::elem {

inline bool Same(const DPoint& a, const DPoint& b) { return CDtPoint::Compare(&a, &b) != 0; }

// (0, 0) for an element without tips.
inline DPoint StartOf(const CQoElem& e) {
    DPoint s{}, t{};
    e.GetTipPoint(&s, &t);
    return s;
}
inline DPoint EndOf(const CQoElem& e) {
    DPoint s{}, t{};
    e.GetTipPoint(&s, &t);
    return t;
}
// The lines along the direction of travel at the start and at the end.
inline StLine StartTangent(const CQoElem& e) {
    StLine s{}, t{};
    e.GetTipTangentLine(&s, &t);
    return s;
}
inline StLine EndTangent(const CQoElem& e) {
    StLine s{}, t{};
    e.GetTipTangentLine(&s, &t);
    return t;
}

}  // namespace cad::elem
