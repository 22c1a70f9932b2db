// Growing a bounding rectangle by points, segments and arcs. A rectangle is empty when
// Max.x < Min.x (exact, x only; the kernel's start value is Min (1, 1), Max (-1, -1)); an
// empty rectangle becomes the first point added. Nothing here resets a rectangle.
#pragma once

#include "cad/kernel/calc/records.h"

extern "C" {

inline void qoComPmnx(DRect* r, const DPoint* p) noexcept {
    if (r->Max.x < r->Min.x) {
        r->Min = *p;
        r->Max = *p;
        return;
    }
    if (r->Min.x > p->x) r->Min.x = p->x;
    if (r->Min.y > p->y) r->Min.y = p->y;
    if (r->Max.x < p->x) r->Max.x = p->x;
    if (r->Max.y < p->y) r->Max.y = p->y;
}
inline void qoComLmnx(DRect* r, const DtLine* l) noexcept {
    qoComPmnx(r, &l->Start);
    qoComPmnx(r, &l->End);
}
// Both tips and every multiple of 90 degrees strictly inside the counter-clockwise span.
void qoComAmnx(DRect* r, const DtArc* c) noexcept;
// Grows the box given by its two corners in world coordinates and aligned to the frame
// turned by angle degrees.
void qoComPmnx2(DPoint corners[2], const DPoint* p, double angle) noexcept;

}  // extern "C"
